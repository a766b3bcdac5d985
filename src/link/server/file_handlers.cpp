// File transfer, numbered names and folder trees. Every
// path from the wire goes through ConfineServerPath first.

#include <sys/stat.h>

#include "link/file_commands.h"
#include "link/frame_codec.h"
#include "link/server/command_handlers.h"
#include "link/server/confined_path.h"
#include "link/server/request_text.h"
#include "link/server_path.h"
#include "platform/file_io.h"
#include "platform/win_path.h"

namespace corvanta::handlers {
namespace {

// A bare little-endian result code, 0 for success and 1 for failure, with nothing of the request
// echoed; any content for the reply is put in session.reply_content instead.
Bytes ResultOnly(bool ok) {
  Bytes reply(kResultCodeSize, '\0');
  StoreLE<std::int32_t>(reinterpret_cast<std::uint8_t*>(reply.data()), ok ? 0 : 1);
  return reply;
}

// A file name that stays in its folder: no separators, no drive, no "..".
bool IsPlainName(std::string_view name) {
  // A control character below 0x20 is refused as well as both separators and the drive colon.
  if (name == "." || name == "..") return false;
  for (unsigned char c : name)
    if (c < 0x20 || c == '\\' || c == '/' || c == ':') return false;
  return true;
}

}  // namespace

// A pseudo path is answered by the monitor engine with its first character removed; any other path
// is confined, then read beneath its root with a limit one byte above the frame's room, and
// content longer than that room is refused after the read.
Bytes DownloadFile(CommandContext& context, std::string_view request) {
  const auto encoded = ReadRequestText(request, cmd_download_file::ServerPath);
  // The reply frame has room for the ResultCode and at most this much. The
  // content counts against the memory of the commands in flight before it
  // is read; a compressed reply needs room for its zlib stream as well.
  const auto admit = [&context](std::size_t size) {
    // With compression the content is counted twice to cover the zlib stream, so 10 000 bytes
    // reserve 20 000; with no reserve_memory hook set, everything is admitted.
    const std::size_t held = context.session.compression ? 2 * size : size;
    return !context.session.reserve_memory || context.session.reserve_memory(held);
  };
  if (encoded && IsPseudoServerPath(*encoded)) {
    MonitorEngine* monitor = context.installation.Monitor();
    auto content = monitor ? monitor->Download(std::string_view(*encoded).substr(1)) : std::nullopt;
    // Pseudo content faces the same frame room and memory reservation as a file.
    if (!content || content->size() > kMaxCommandBuffer - kResultCodeSize ||
        !admit(content->size()))
      return ResultOnly(false);
    context.session.reply_content = std::move(*content);
    return ResultOnly(true);
  }
  const auto path =
      encoded ? ConfineServerPath(*encoded, context.installation.Paths()) : std::nullopt;
  if (!path) return ResultOnly(false);
  FileContent file =
      context.installation.Roots().Read(*path, kMaxCommandBuffer - kResultCodeSize + 1, admit);
  if (file.outcome != ReadOutcome::Read || file.data.size() > kMaxCommandBuffer - kResultCodeSize)
    return ResultOnly(false);
  context.session.reply_content = std::move(file.data);
  return ResultOnly(true);
}

Bytes ExtractLog(CommandContext& context, std::string_view request) {
  using namespace cmd_extract_log;
  const auto from = ReadRequestText(request, From);
  const auto to = ReadRequestText(request, To);
  const auto filter = ReadRequestText(request, Filter);
  MonitorEngine* monitor = context.installation.Monitor();
  if (!monitor || !from || !to || !filter) return ResultOnly(false);
  // Any nonzero Option byte asks for per-day statistics.
  const bool per_day = static_cast<std::uint8_t>(request[Option.offset]) != 0;
  auto content = monitor->UserStatistics(*from, *to, *filter, per_day);
  // The same doubling as in DownloadFile: a compressed reply reserves twice the content size, and
  // nothing is reserved when there is no content.
  const std::size_t held = content && context.session.compression ? 2 * content->size()
                           : content                              ? content->size()
                                                                  : 0;
  // The size check runs before the reservation, so an oversized result reserves nothing.
  if (!content || content->size() > kMaxCommandBuffer - kResultCodeSize ||
      (context.session.reserve_memory && !context.session.reserve_memory(held)))
    return ResultOnly(false);
  context.session.reply_content = std::move(*content);
  return ResultOnly(true);
}

Bytes UploadFile(CommandContext& context, std::string_view request) {
  using namespace cmd_upload_file;
  const auto encoded = ReadRequestText(request, ServerPath);
  // A pseudo path goes to the monitor's Upload with the payload after the header; a delete request
  // on a pseudo path is always refused.
  if (encoded && IsPseudoServerPath(*encoded)) {
    MonitorEngine* monitor = context.installation.Monitor();
    return ResultOnly(
        request[DeleteFile.offset] == 0 && monitor &&
        monitor->Upload(std::string_view(*encoded).substr(1), request.substr(kHeaderLength)));
  }
  const auto path =
      encoded ? ConfineServerPath(*encoded, context.installation.Paths()) : std::nullopt;
  // A path with no file name part, such as a bare folder, is refused for both write and delete.
  if (!path || ExtractFileName(*path).empty()) return ResultOnly(false);
  const ConfinementRoots& roots = context.installation.Roots();
  // Only a file goes; a folder or a link is left alone.
  if (request[DeleteFile.offset] != 0) return ResultOnly(roots.RemoveFile(*path));
  const std::string folder = ExtractFilePath(*path);
  // A missing parent folder is created beneath its root first; the data is then written through
  // WriteAtomic.
  if (!roots.IsFolder(folder) && !roots.MakeFolders(folder)) return ResultOnly(false);
  return ResultOnly(roots.WriteAtomic(*path, request.substr(kHeaderLength)).ok());
}

// Confines the folder, checks that it lies in a root and that the suffix is a plain name, asks
// ServerLayout for a free numbered name from FirstNumber on, and returns it re-encoded as a server
// path together with the number used.
Bytes FindFreeFileName(CommandContext& context, std::string_view request) {
  using namespace cmd_find_free_file_name;
  auto buffer = RequestOf<FindFreeFileNameBuffer>(request);
  const ServerPaths& paths = context.installation.Paths();
  const auto encoded = ReadRequestText(buffer.Span(), Folder);
  const auto suffix = ReadRequestText(buffer.Span(), Suffix);
  const auto folder = encoded ? ConfineServerPath(*encoded, paths) : std::nullopt;
  const std::int32_t first = buffer.Get(FirstNumber);
  if (!folder || !suffix || !IsPlainName(*suffix) || first < 0 ||
      !context.installation.Roots().Contains(*folder))
    return ReplyOf(buffer, false);
  const auto numbered = ServerLayout::MakeNumberedFileName(*folder, *suffix, first);
  if (!numbered) return ReplyOf(buffer, false);
  const std::string chosen = EncodeServerPath(JoinPath(*folder, numbered->name), paths);
  // Fails when the encoded name does not fit the ChosenName field whole.
  if (!SetWholeText(buffer.Span(), ChosenName, chosen)) return ReplyOf(buffer, false);
  buffer.Set(NumberUsed, static_cast<std::int32_t>(numbered->number));
  return ReplyOf(buffer, true);
}

Bytes DeleteFolderTree(CommandContext& context, std::string_view request) {
  using namespace cmd_delete_folder_tree;
  const auto encoded = ReadRequestText(request, FolderPath);
  const auto owner = ReadRequestText(request, Owner);
  const ServerPaths& paths = context.installation.Paths();
  const auto folder = encoded ? ConfineServerPath(*encoded, paths) : std::nullopt;
  // The store deletes only mailbox folders: strictly below the mail folder; the
  // folder must also lie inside the roots this server was started with.
  if (!folder || !owner || !context.installation.Roots().Contains(*folder))
    return ResultOnly(false);
  return ResultOnly(context.installation.GetStore().DeleteFolderTree(*folder, *owner));
}

}  // namespace corvanta::handlers

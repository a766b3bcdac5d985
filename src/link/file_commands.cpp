/*
 * Builds the file command requests and reads their replies. Paths, folders and owner names go
 * through SetWholeText, and a builder returns nothing when it fails, so no request is built for
 * that text. Other fields are set directly. ReplyContent is the shared step that turns a download
 * reply into file bytes.
 */
#include "link/file_commands.h"

#include "link/frame_codec.h"

namespace corvanta {

std::optional<DownloadFileBuffer> BuildDownloadFileRequest(std::string_view server_path) {
  DownloadFileBuffer buffer(CmdDownloadFile);
  if (!SetWholeText(buffer.Span(), cmd_download_file::ServerPath, server_path)) return std::nullopt;
  return buffer;
}

std::optional<UploadFileHeader> BuildUploadFileHeader(std::string_view server_path,
                                                      bool delete_file, std::size_t content_size) {
  using namespace cmd_upload_file;
  // Only the header is built here, but the content that follows it must fit, together with the
  // header, within kMaxCommandBuffer.
  if (content_size > kMaxCommandBuffer - kHeaderLength) return std::nullopt;
  UploadFileHeader header(CmdUploadFile);
  if (!SetWholeText(header.Span(), ServerPath, server_path)) return std::nullopt;
  header.Set(DeleteFile, delete_file);
  return header;
}

std::optional<FindFreeFileNameBuffer> BuildFindFreeFileNameRequest(std::int32_t first_number,
                                                                   std::string_view folder,
                                                                   std::string_view suffix) {
  using namespace cmd_find_free_file_name;
  FindFreeFileNameBuffer buffer(CmdFindFreeFileName);
  buffer.Set(FirstNumber, first_number);
  if (!SetWholeText(buffer.Span(), Folder, folder)) return std::nullopt;
  if (!SetWholeText(buffer.Span(), Suffix, suffix)) return std::nullopt;
  return buffer;
}

ExtractLogBuffer BuildExtractLogRequest(std::string_view from, std::string_view to,
                                        std::string_view filter, std::uint8_t option) {
  using namespace cmd_extract_log;
  ExtractLogBuffer buffer(CmdExtractLog);
  // These fields use plain Set, so this builder has no way to fail.
  buffer.Set(From, from);
  buffer.Set(To, to);
  buffer.Set(Filter, filter);
  buffer.Set(Option, option);
  return buffer;
}

PrepareBackupBuffer BuildPrepareBackupRequest() {
  return PrepareBackupBuffer(CmdPrepareBackup);
}

std::optional<DeleteFolderTreeBuffer> BuildDeleteFolderTreeRequest(std::string_view folder_path,
                                                                   std::string_view owner) {
  using namespace cmd_delete_folder_tree;
  DeleteFolderTreeBuffer buffer(CmdDeleteFolderTree);
  if (!SetWholeText(buffer.Span(), FolderPath, folder_path)) return std::nullopt;
  if (!SetWholeText(buffer.Span(), Owner, owner)) return std::nullopt;
  return buffer;
}

// Nothing when the reply is too short for a ResultCode or the code is nonzero. Otherwise the rest
// after the code is the file, which may be empty.
std::optional<Bytes> ReplyContent(Bytes reply) {
  const auto result = ResultCodeOf(reply);
  if (!result || *result != 0) return std::nullopt;
  reply.erase(0, kResultCodeSize);
  return reply;
}

FreeFileName ReadFindFreeFileNameReply(const FindFreeFileNameBuffer& reply) {
  using namespace cmd_find_free_file_name;
  // Both fields are taken as they stand; this reader does not check a ResultCode.
  return {reply.Get(ChosenName), reply.Get(NumberUsed)};
}

}  // namespace corvanta

#include "policies/bwlist/imap_folder_server.h"

#include "link/server/confined_path.h"
#include "platform/file_io.h"
#include "platform/win_path.h"

namespace corvanta::bwlist {
namespace {

// "sharedimap.dat" is read up to this size.
constexpr std::size_t kMaxSharedFile = 1 << 20;

}  // namespace

ImapFolderServer::ImapFolderServer(MonitorEngine& next, const ServerLayout& layout,
                                   MailboxLookup lookup,
                                   std::function<bool(std::string_view)> inside_roots)
    : ForwardingMonitorEngine(&next),
      layout_(layout),
      lookup_(std::move(lookup)),
      inside_roots_(std::move(inside_roots)) {}

std::optional<Bytes> ImapFolderServer::Download(std::string_view path) {
  if (path.size() >= 2 && path[0] == '\x10' && path[1] == '(') return Folders(path.substr(2));
  return ForwardingMonitorEngine::Download(path);
}

std::optional<Bytes> ImapFolderServer::Folders(std::string_view mailbox_folder) {
  // The folder as an encoded server path (a root digit and the rest) or as
  // a plain absolute path. Only a folder inside the served folders is
  // walked; anything else gets an empty list, as a mailbox without
  // sub-folders does.
  std::optional<std::string> folder;
  if (!mailbox_folder.empty() && mailbox_folder[0] >= '1' && mailbox_folder[0] <= '3')
    folder = ConfineServerPath(mailbox_folder, layout_.Paths);
  else if (!mailbox_folder.empty() && mailbox_folder[0] == '0')
    folder = std::string(mailbox_folder.substr(1));
  else
    folder = std::string(mailbox_folder);
  std::string root = folder ? IncludeTrailingBackslash(*folder) : std::string();
  if (!IsAbsoluteName(root) || !inside_roots_(root)) root.clear();
  const std::string shared_file = layout_.Paths.ConfigDir + std::string(kSharedImapFile);
  std::string shared;
  if (!layout_.Paths.ConfigDir.empty() && inside_roots_(shared_file)) {
    const FileContent read = ReadFileBytes(shared_file, kMaxSharedFile);
    if (read.outcome == ReadOutcome::Read) shared = read.data;
  }
  const FolderFilter allowed = [this](std::string_view path) { return inside_roots_(path); };
  return EncodeFolderNames(ListRuleFolders(root, shared, {&layout_, lookup_, allowed}));
}

}  // namespace corvanta::bwlist

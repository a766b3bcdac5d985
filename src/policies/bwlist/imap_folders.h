#pragma once
// The folders an IMAP rule can move a message to ("Move to:" of the rules
// dialog): "Inbox", the sub-folders of the account's mailbox folder, then
// the shared folders "sharedimap.dat" defines, each under its shared name
// with its own sub-folders below it.
//
// A shared folder's line names the bound account and, after "\", a folder
// of that account's mailbox; the shared folder is that folder (the whole
// mailbox folder when none is named). Its sub-folders are listed only when
// the account is found and the named folder is a plain relative path.
//
// Locally the console walks the folders itself. Remotely admind walks them
// (ImapFolderServer, imap_folder_server.h) for the pseudo path
// ImapFoldersPath(encoded mailbox folder) and answers with the names, each
// followed by ";" (a last name without ";" is ignored).
//
// The walk is bounded: kMaxFolderDepth levels and kMaxFolderNames names in
// all, so a folder link that leads back up, or a mailbox with a huge tree,
// ends the walk instead of the program. A folder whose name holds ";" is
// left out with everything below it: a rule line could not name it.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/records/account_record.h"
#include "store/server_layout.h"

namespace corvanta::bwlist {

inline constexpr std::string_view kSharedImapFile = "sharedimap.dat";
inline constexpr int kMaxFolderDepth = 32;
inline constexpr std::size_t kMaxFolderNames = 10000;

// The account an address delivers to.
using MailboxLookup = std::function<std::optional<AccountRecord>(std::string_view address)>;
// Whether a folder (Windows form, trailing "\") may be read; empty: all.
using FolderFilter = std::function<bool(std::string_view folder)>;

struct FolderListSources {
  const ServerLayout* layout = nullptr;  // needed for the shared folders
  MailboxLookup lookup;                  // nothing found: no shared sub-folders
  FolderFilter allowed;
};

// The names below "Inbox": the sub-folders of `mailbox_folder` depth first
// in the order the file system lists them, named by their path below it
// ("\" between the levels; names beginning with "." or "~" are left out
// with everything below them; the top-level "inbox", any case, is not
// listed, its sub-folders are), then the shared folders of `shared_text`
// (the content of "sharedimap.dat": comments removed, lines trimmed).
std::vector<std::string> ListRuleFolders(std::string_view mailbox_folder,
                                         std::string_view shared_text,
                                         const FolderListSources& sources);

// "Inbox" first, then each of `names` once (compared without regard to
// case), in their order.
std::vector<std::string> WithInbox(const std::vector<std::string>& names);

// The pseudo path of the remote folder list (root "0" included) for the
// mailbox folder as EncodeServerPath gives it: admind puts its own folder
// in front of a relative path, so the list is right even when the console's
// folders differ from the server's. Admind takes a plain absolute path too.
std::string ImapFoldersPath(std::string_view encoded_mailbox_folder);
// Each name followed by ";".
std::string EncodeFolderNames(const std::vector<std::string>& names);
// The names of a reply; a last name without ";" and empty names are
// ignored.
std::vector<std::string> DecodeFolderNames(std::string_view reply);

}  // namespace corvanta::bwlist

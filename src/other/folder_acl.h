#pragma once
// "acl.dat" of a mailbox: one line per account, CR LF line ends. A line is
// the account, then for each folder with rights a ",", the folder, "=" and
// the rights letters. Accounts and folders compare without regard to letter
// case; folder levels are separated by "\" ("/" reads as "\").

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/records/account_record.h"

namespace corvanta {

class ServerLayout;

// The rights letters in the order the dialog writes them: Lookup, Read,
// Keep Seen Flag, Write, Insert, Post, Create, Delete, Administer.
inline constexpr std::string_view kFolderRightsLetters = "lrswipcda";

struct FolderRightsEntry {
  std::string Account;
  std::string Rights;
};

// Whether `name` may stand as an account or folder of a line: not blank and
// free of the separators ",", ";" and "=" and of line breaks, which would
// split the entry.
bool IsAclName(std::string_view name);

// The accounts with rights on `folder`, in file order.
std::vector<FolderRightsEntry> ReadFolderRights(std::string_view text, std::string_view folder);

// The text with one entry changed. The account's line loses the folder's
// entry (its rights remembered); when setting, rights beginning with "+"
// add their letters to the old rights, "-" removes them, any other rights
// replace them, and ",folder=rights" is appended to the line (a new line
// when the account had none). When removing, a line left without entries
// is dropped. Every other byte stays as it is; a new line ends with CR LF.
std::string ChangeFolderRights(std::string_view text, std::string_view folder,
                               std::string_view account, bool remove, std::string_view rights);

// ChangeFolderRights on a local file (missing: empty), written back
// atomically; false when it could not be read or written.
[[nodiscard]] bool SetFolderRights(std::string_view folder, std::string_view account,
                                   std::string_view file, bool remove, std::string_view rights);

// The "acl.dat" of the mailbox `address` names: in the mailbox folder of
// `account` when it was found, else MailDir + domain + "\" + local part +
// "\". The fallback takes only "local@domain" with both parts free of
// separators, ":" and control characters and neither "." nor "..", so the
// file never lies outside the mail folder; nothing otherwise.
std::optional<std::string> AclFilePath(const ServerLayout& layout,
                                       const std::optional<AccountRecord>& account,
                                       std::string_view address);

}  // namespace corvanta

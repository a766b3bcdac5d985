#pragma once
// "sharedimap.dat": one shared IMAP folder per line, CR LF line ends. A
// line holds three fields separated by ";": the bound IMAP account
// (followed by "\" and another mailbox's name when one is given), the
// folder's name and the domain the folder is restricted to.
//

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "other/item_lines.h"

namespace corvanta {

struct SharedFolderLine {
  std::string Account;  // IMAPEdit
  std::string Mailbox;  // FolderEdit: after the first "\" of field 1
  std::string Name;     // NameEdit
  std::string Domain;   // DomainEdit
};

// Splits at ";" and field 1 at its first "\"; every part trimmed.
SharedFolderLine ParseSharedFolderLine(std::string_view line);
// Account (at most 255 characters), "\" + Mailbox when Mailbox is not
// blank, ";", Name, ";", Domain.
std::string BuildSharedFolderLine(const SharedFolderLine& line);
// Why a line may not be stored, or nothing: ";" in any field would shift
// the fields of the line, "\" in the account would move the mailbox part.
// The texts are message texts of the item dialog.
std::optional<std::string> CheckSharedFolderLine(const SharedFolderLine& line);

// The file's lines (see TItemLines).
using TSharedFolders = TItemLines;

}  // namespace corvanta

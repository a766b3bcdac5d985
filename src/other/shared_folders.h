#pragma once
// "sharedimap.dat": one shared IMAP folder per line, CR LF line ends. A
// line holds three fields separated by ";": the bound IMAP account
// (followed by "\" and another mailbox's name when one is given), the
// folder's name and the domain the folder is restricted to.
//
// TSharedFolders keeps the file's lines (of the text trimmed as a whole),
// blank ones included, so a save after one change writes every other line
// back as it was; positions count the non-empty lines, as the page lists
// them.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

class TSharedFolders {
 public:
  TSharedFolders() = default;
  explicit TSharedFolders(std::string_view text);

  // The non-empty lines, trimmed.
  std::vector<std::string> Items() const;
  std::size_t Count() const { return items_.size(); }
  void Append(std::string line);
  void Replace(std::size_t index, std::string line);
  void Remove(std::size_t index);
  // The file's text: every line followed by CR LF; empty when there is no
  // non-empty line (the file is then deleted).
  std::string Text() const;

 private:
  void Index();

  std::vector<std::string> lines_;
  std::vector<std::size_t> items_;  // positions in lines_ of the non-empty lines
};

}  // namespace corvanta

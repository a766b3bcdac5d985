/*
 * Converts one line of the shared IMAP folder file to and from its four edit fields, and names why
 * a set of fields may not be written. Parsing trims every part, while building writes the fields
 * as given, with only the account cut to 255 characters.
 */
#include "other/shared_folders.h"

#include "platform/ansi_text.h"
#include "platform/file_io.h"

namespace corvanta {

SharedFolderLine ParseSharedFolderLine(std::string_view text) {
  const std::vector<std::string> fields = SplitAll(text, ';');
  // Missing fields read as empty, so a line with fewer than three ";"-separated parts still
  // parses. For example, "user\box" gives Account "user", Mailbox "box", and an empty Name and
  // Domain.
  const auto field = [&fields](std::size_t i) {
    return i < fields.size() ? fields[i] : std::string();
  };
  SharedFolderLine line;
  const std::string first = field(0);
  // Only the first backslash splits the field. With none, substr(0, npos) takes the whole field as
  // the account and Mailbox stays empty.
  const std::size_t slash = first.find('\\');
  line.Account = Trim(first.substr(0, slash));
  if (slash != std::string::npos) line.Mailbox = Trim(first.substr(slash + 1));
  line.Name = Trim(field(1));
  line.Domain = Trim(field(2));
  return line;
}

std::string BuildSharedFolderLine(const SharedFolderLine& line) {
  std::string text = line.Account.substr(0, 255);
  // A blank mailbox writes no backslash, so reading the line back gives an empty Mailbox.
  if (!Trim(line.Mailbox).empty()) text += "\\" + line.Mailbox;
  return text + ";" + line.Name + ";" + line.Domain;
}

std::optional<std::string> CheckSharedFolderLine(const SharedFolderLine& line) {
  // A backslash in the account would be taken as the start of the mailbox part when the line is
  // parsed again.
  if (line.Account.find('\\') != std::string::npos)
    return "The bound IMAP account must not contain \"\\\"; give another mailbox under \"Other "
           "IMAP mailbox:\".";
  for (const std::string* field : {&line.Account, &line.Mailbox, &line.Name, &line.Domain})
    if (field->find(';') != std::string::npos) return "The fields must not contain \";\".";
  return std::nullopt;
}

}  // namespace corvanta

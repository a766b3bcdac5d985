/*
 * Builds the directory entry of a user account, and escapes text for distinguished names and
 * search filters. BuildDirectoryEntry splits the account's ";"-separated aliases and derives the
 * given name and surname from the part of the name before any ";". It converts every value from
 * Windows-1252 to UTF-8 before that value enters an attribute. The DN is the first address,
 * escaped by EscapeDnValue, followed by DirectorySuffix, which puts the escaped domain in place of
 * "%s".
 */
#include "store/directory/directory_entry.h"

#include "platform/ansi_text.h"
#include "platform/codepage.h"

namespace corvanta {

namespace {

// Every separator starts a new trimmed item, so empty items are kept: "a;;b" gives "a", "", "b",
// and an empty text gives one empty item.
std::vector<std::string> SplitAt(std::string_view text, char separator) {
  std::vector<std::string> items;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find(separator, start);
    items.push_back(Trim(text.substr(start, end == std::string_view::npos ? end : end - start)));
    if (end == std::string_view::npos) return items;
    start = end + 1;
  }
}

// A backslash and two lower-case hex digits; for example '(' (0x28) gives "\28".
std::string Hex(unsigned char c) {
  static const char kDigits[] = "0123456789abcdef";
  return std::string{'\\', kDigits[c >> 4], kDigits[c & 15]};
}

}  // namespace

std::string EscapeDnValue(std::string_view utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const char c = utf8[i];
    const bool special = c == ',' || c == '+' || c == '"' || c == '\\' || c == '<' || c == '>' ||
                         c == ';' || c == '=';
    // Only the first and the last character can be an edge case; a blank in the middle passes
    // unescaped.
    const bool edge = (i == 0 && (c == '#' || c == ' ')) || (i + 1 == utf8.size() && c == ' ');
    if (c == '\0') {
      out += "\\00";
    } else if (special || edge) {
      out += '\\';
      out += c;
    } else {
      out += c;
    }
  }
  return out;
}

std::string EscapeFilterValue(std::string_view utf8) {
  std::string out;
  for (char c : utf8) {
    if (c == '*' || c == '(' || c == ')' || c == '\\' || c == '\0')
      out += Hex(static_cast<unsigned char>(c));
    else
      out += c;
  }
  return out;
}

std::string DirectorySuffix(std::string_view suffix, std::string_view domain) {
  const std::size_t at = suffix.find("%s");
  // Only the first "%s" is replaced. The text after it is converted but not escaped.
  if (at == std::string_view::npos) return AnsiToUtf8(suffix);
  return AnsiToUtf8(suffix.substr(0, at)) + EscapeDnValue(AnsiToUtf8(domain)) +
         AnsiToUtf8(suffix.substr(at + 2));
}

DirectoryEntry BuildDirectoryEntry(const AccountRecord& record, std::string_view domain,
                                   std::string_view suffix) {
  const std::vector<std::string> aliases = SplitAt(record.Get(account::common::Alias), ';');
  const std::string first = aliases.empty() ? std::string() : aliases.front();
  DirectoryEntry entry;
  entry.address = first + "@" + std::string(domain);

  const std::string name = record.Get(account::common::Name);
  // Only the text before the first ";" is the full name, split at its first blank: "Ann Lee Smith"
  // gives given "Ann" and surname "Lee Smith".
  std::string full = Trim(std::string_view(name).substr(0, name.find(';')));
  const std::size_t blank = full.find(' ');
  std::string given = full.substr(0, blank);
  std::string surname = blank == std::string::npos ? std::string() : Trim(full.substr(blank));
  if (given.empty()) given = first;
  // A one-word name such as "Ann" becomes sn "Ann" with an empty given name. An empty name first
  // falls back to the first alias.
  if (surname.empty()) {
    surname = given;
    given.clear();
  }
  if (full.empty()) full = surname;

  std::vector<std::string> mail;
  for (const std::string& alias : aliases) {
    // Addresses stop at the first empty alias, so aliases after ";;" get no mail value.
    if (alias.empty()) break;
    mail.push_back(AnsiToUtf8(alias + "@" + std::string(domain)));
  }
  entry.dn =
      "cn=" + EscapeDnValue(AnsiToUtf8(entry.address)) + "," + DirectorySuffix(suffix, domain);
  // The naming value must be one of the entry's own values, so "cn" holds
  // the address next to the full name.
  std::vector<std::string> cn{AnsiToUtf8(full)};
  // Compared without regard to case, so a full name equal to the address is not stored twice in
  // cn.
  if (LowerAnsi(full) != LowerAnsi(entry.address)) cn.push_back(AnsiToUtf8(entry.address));
  entry.attributes = {
      {"objectClass", {"inetOrgPerson"}},
      {"cn", cn},
      {"givenName", given.empty() ? std::vector<std::string>{} : std::vector{AnsiToUtf8(given)}},
      {"sn", {AnsiToUtf8(surname)}},
      {"mail", mail},
  };
  return entry;
}

}  // namespace corvanta

/*
 * Reads and edits the rights lines of a mailbox's acl.dat text and finds where that file lies.
 * ReadFolderRights scans every line for a folder's entry. ChangeFolderRights finds the account's
 * line and rebuilds only that line through ChangedLine and NewRights, or appends a new line.
 * SetFolderRights wraps this in a file read and an atomic write. Folders are compared through
 * FolderKey, so " Inbox/Sent " and "inbox\sent" match. AclFilePath picks the file from the account
 * record or else from the address.
 */
#include "other/folder_acl.h"

#include <algorithm>

#include "platform/ansi_text.h"
#include "platform/file_io.h"
#include "store/server_layout.h"

namespace corvanta {

namespace {

std::string FolderKey(std::string_view folder) {
  return LowerAnsi(ReplaceAll(Trim(folder), "/", "\\"));
}

// Old letters keep their order and only missing ones are appended, so "lr" plus "rw" gives "lrw".
std::string AddRights(std::string old, std::string_view letters) {
  for (char c : letters)
    if (old.find(c) == std::string::npos) old += c;
  return old;
}

// For example, "lrsw" minus "sx" gives "lrw".
std::string RemoveRights(std::string_view old, std::string_view letters) {
  std::string kept;
  for (char c : old)
    if (letters.find(c) == std::string_view::npos) kept += c;
  return kept;
}

// A path component that stays where it is put.
bool IsPlainComponent(std::string_view part) {
  if (part.empty() || part == "." || part == "..") return false;
  for (unsigned char c : part)
    if (c < 0x20 || c == '\\' || c == '/' || c == ':') return false;
  return true;
}

std::string_view TrimView(std::string_view text) {
  while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ') text.remove_prefix(1);
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') text.remove_suffix(1);
  return text;
}

std::string NewRights(std::string_view old, std::string_view rights) {
  if (!rights.empty() && rights.front() == '+')
    return AddRights(std::string(old), rights.substr(1));
  if (!rights.empty() && rights.front() == '-') return RemoveRights(old, rights.substr(1));
  // Rights without a leading sign replace the old ones; empty rights give an empty entry.
  return std::string(rights);
}

// The account's line without the folder's entry, and with the new one when
// setting; nothing when removing leaves no entry.
std::optional<std::string> ChangedLine(std::string_view line, std::string_view folder, bool remove,
                                       std::string_view rights) {
  const std::string key = FolderKey(folder);
  std::vector<std::string> items = SplitAll(line, ',');
  std::string old;
  // The scan starts after the first item, the account. Every matching item is erased, so duplicate
  // entries for the folder collapse into one, and old keeps the rights of the last match.
  for (auto item = items.begin() + 1; item != items.end();) {
    const std::size_t equals = item->find('=');
    if (FolderKey(item->substr(0, equals)) == key) {
      // An item with no "=" still matches when the whole item names the folder, but it leaves old
      // unchanged.
      if (equals != std::string::npos) old = item->substr(equals + 1);
      item = items.erase(item);
    } else {
      ++item;
    }
  }
  // Only the account is left, so the caller drops the line.
  if (remove && items.size() == 1) return std::nullopt;
  std::string rebuilt = items.front();
  for (std::size_t i = 1; i < items.size(); ++i) rebuilt += "," + items[i];
  // The folder is written as the caller passed it, with its letter case and any "/" kept.
  if (!remove) rebuilt += "," + std::string(folder) + "=" + NewRights(old, rights);
  return rebuilt;
}

}  // namespace

bool IsAclName(std::string_view name) {
  return !Trim(name).empty() && name.find_first_of(",;=\r\n") == std::string_view::npos;
}

std::vector<FolderRightsEntry> ReadFolderRights(std::string_view text, std::string_view folder) {
  const std::string marker = ";" + FolderKey(folder) + "=";
  std::vector<FolderRightsEntry> entries;
  for (const std::string& raw : SplitTextLines(text)) {
    // Commas become ";" so the marker matches any folder item but never the account at the line
    // start. Lowercasing and the "\" swap mirror FolderKey; the returned rights therefore come out
    // lowercase.
    const std::string line = LowerAnsi(ReplaceAll(ReplaceAll(raw, ",", ";"), "/", "\\"));
    const std::size_t at = line.find(marker);
    if (at == std::string::npos) continue;
    const std::size_t from = at + marker.size();
    const std::size_t end = line.find(';', from);
    // The account as written (letter case kept); the line's first item.
    const std::string account = Trim(raw.substr(0, raw.find(',')));
    // When no ";" follows, end is npos and the npos length takes the rest of the line.
    entries.push_back({account, line.substr(from, end == std::string::npos ? end : end - from)});
  }
  return entries;
}

// Only the account's line is rebuilt; every other byte of the file stays
// as it is, so a large file costs one scan and one copy.
std::string ChangeFolderRights(std::string_view text, std::string_view folder,
                               std::string_view account, bool remove, std::string_view rights) {
  const std::string_view wanted = TrimView(account);
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = pos;  // a plain loop: find_first_of tests each byte with memchr
    while (end < text.size() && text[end] != '\r' && text[end] != '\n') ++end;
    std::size_t next = end;
    // A CR LF pair counts as one line break, and a lone CR or LF counts as one; next is where the
    // following line starts.
    if (next < text.size()) next += text.compare(next, 2, "\r\n") == 0 ? 2 : 1;
    const std::string_view line = text.substr(pos, end - pos);
    // Only the first line whose trimmed account matches, ignoring case, is changed.
    if (EqualsNoCase(TrimView(line.substr(0, line.find(','))), wanted)) {
      std::string out;
      out.reserve(text.size() + folder.size() + rights.size() + 16);  // one allocation
      out.append(text.substr(0, pos));
      // When ChangedLine gives nothing, the line and its line break are both left out.
      if (const auto changed = ChangedLine(line, folder, remove, rights))
        out.append(*changed).append(text.substr(end, next - end));
      out.append(text.substr(next));
      return out;
    }
    pos = next;
  }
  std::string out(text);
  if (remove) return out;
  // CR LF is added only when the text does not already end in a line break, so the new line starts
  // on its own.
  if (!out.empty() && out.back() != '\n' && out.back() != '\r') out += "\r\n";
  // The account is written trimmed. With no old rights, "+lr" gives "lr" and "-l" gives an empty
  // entry.
  out.append(wanted).append(",").append(folder).append("=").append(NewRights({}, rights));
  return out + "\r\n";
}

bool SetFolderRights(std::string_view folder, std::string_view account, std::string_view file,
                     bool remove, std::string_view rights) {
  const FileContent read = ReadFileBytes(file);
  // Every outcome except Error, a missing file included, goes on with read.data.
  if (read.outcome == ReadOutcome::Error) return false;
  return WriteFileAtomic(file, ChangeFolderRights(read.data, folder, account, remove, rights)).ok();
}

std::optional<std::string> AclFilePath(const ServerLayout& layout,
                                       const std::optional<AccountRecord>& account,
                                       std::string_view address) {
  if (account)
    return layout.MailboxFolder(account->Get(account::user::MailBoxPath), false, {}) + "acl.dat";
  const std::string text = Trim(address);
  const std::size_t at = text.find('@');
  // Exactly one "@" is required: both "a@b@c" and "ab" give nothing.
  if (at == std::string::npos || text.find('@', at + 1) != std::string::npos) return std::nullopt;
  const std::string local = text.substr(0, at);
  const std::string domain = text.substr(at + 1);
  // For example, "..@example" fails because of "..", and "a/b@d" fails because of the "/".
  if (!IsPlainComponent(local) || !IsPlainComponent(domain)) return std::nullopt;
  return layout.Paths.MailDir + domain + "\\" + local + "\\acl.dat";
}

}  // namespace corvanta

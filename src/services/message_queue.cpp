/*
 * Lists mail queue files and acts on them. ListQueue maps a folder code to a folder with
 * QueueFolder. ScanFolder reads each regular file's name, modification time and size, plus its
 * From, Subject and To headers outside folder 1, into TMessageQueue records. Encode and Decode
 * turn those records into fixed-size byte records. ApplyQueueActions takes records back with an
 * action byte set, then deletes or renames the named files, building the new names with BounceName
 * and SendNowName. Header values come from ReadHeaderValue, which joins continuation lines and
 * decodes encoded words.
 */
#include "services/message_queue.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <ctime>

#include "platform/ansi_text.h"
#include "platform/day_date.h"
#include "platform/file_io.h"
#include "platform/text_slot.h"
#include "platform/win_path.h"
#include "services/encoded_words.h"

namespace corvanta {
namespace {

// At most this many header bytes are scanned, and at most kHeaderLines lines are looked at.
constexpr std::size_t kHeaderBytes = 65535;
constexpr int kHeaderLines = 2048;

// Keeps text within 255 bytes, to fit the 256-byte text slots that Encode writes.
std::string Cut255(std::string text) {
  if (text.size() > 255) text.resize(255);
  return text;
}

bool HasPrefixNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) !=
        std::tolower(static_cast<unsigned char>(prefix[i])))
      return false;
  return true;
}

// Converts a modification time to a day date in local time; 0 when the conversion fails.
double LocalDayDate(time_t seconds) {
  struct tm local {};
  if (!localtime_r(&seconds, &local)) return 0;
  const auto date = EncodeDayDate({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                                   local.tm_hour, local.tm_min, local.tm_sec, 0});
  return date.value_or(0);
}

// The last extension must be exactly ".tmp" or ".imap", in any case: "a.TMP" passes, while
// "a.tmpx" and "a" do not.
bool HasMailboxExtension(std::string_view name) {
  const auto dot = name.rfind('.');
  if (dot == std::string_view::npos) return false;
  const std::string_view ext = name.substr(dot);
  return HasPrefixNoCase(ext, ".tmp") ? ext.size() == 4
                                      : HasPrefixNoCase(ext, ".imap") && ext.size() == 5;
}

// Lists one folder into `out` until it holds `limit` entries.
void ScanFolder(const std::string& folder, std::uint8_t code, std::size_t limit,
                std::vector<TMessageQueue>& out) {
  // `out` is shared across folders, so `limit` also counts entries from earlier folders; a folder
  // that cannot be opened adds nothing.
  DIR* dir = opendir(NativePath(folder).c_str());
  if (!dir) return;
  const bool mailbox = code == 4 || code == 5;
  while (out.size() < limit) {
    const dirent* entry = readdir(dir);
    if (!entry) break;
    // Entries of unknown type are let through and checked after opening with fstat.
    if (entry->d_type != DT_REG && entry->d_type != DT_UNKNOWN) continue;
    const std::string name = FromNativePath(entry->d_name);
    if (mailbox && !HasMailboxExtension(name)) continue;
    // Opened relative to the directory with O_NOFOLLOW, so a symbolic link fails to open and is
    // skipped, along with any file that is not regular.
    const int fd =
        openat(dirfd(dir), entry->d_name, O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    struct stat st {};
    if (fd < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      if (fd >= 0) close(fd);
      continue;
    }
    TMessageQueue item;
    item.name = Cut255(name);
    item.folder = code;
    item.time = LocalDayDate(st.st_mtime);
    // Sizes above INT32_MAX are clamped to fit the 32-bit field.
    item.size = st.st_size > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(st.st_size);
    // Folder 1 records carry no headers; a header read that does not succeed gives empty values.
    if (code != 1) {
      const FileContent head = ReadOpenedFile(fd, kHeaderBytes, name);
      const std::string_view text =
          head.outcome == ReadOutcome::Read ? std::string_view(head.data) : std::string_view();
      item.from = Cut255(ReadHeaderValue(text, "From: "));
      item.subject = Cut255(ReadHeaderValue(text, "Subject: "));
      item.to = Cut255(ReadHeaderValue(text, "To: "));
      // sending is 1 when ".tm$" appears anywhere in the name.
      item.sending = name.find(".tm$") != std::string::npos ? 1 : 0;
    } else {
      close(fd);
    }
    out.push_back(std::move(item));
  }
  closedir(dir);
}

}  // namespace

// Layout: name, from, to and subject in 256-byte text slots at 0, 256, 512 and 768. The time is a
// little-endian double at 1024 and the size a little-endian int32 at 1032. The action, folder and
// sending bytes sit at 1036 to 1038, and the rest of kSize stays zero.
Bytes TMessageQueue::Encode() const {
  Bytes bytes(kSize, '\0');
  auto* p = reinterpret_cast<std::uint8_t*>(bytes.data());
  WriteTextSlot({p + 0, 256}, name);
  WriteTextSlot({p + 256, 256}, from);
  WriteTextSlot({p + 512, 256}, to);
  WriteTextSlot({p + 768, 256}, subject);
  StoreDoubleLE(p + 1024, time);
  StoreLE<std::int32_t>(p + 1032, size);
  p[1036] = action;
  p[1037] = folder;
  p[1038] = sending;
  return bytes;
}

TMessageQueue TMessageQueue::Decode(std::string_view bytes) {
  // Reads up to offset 1038 without checking the length, so the caller must pass a whole record;
  // DecodeQueueEntries passes kSize slices.
  const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.data());
  TMessageQueue item;
  item.name = ReadTextSlot({p + 0, 256});
  item.from = ReadTextSlot({p + 256, 256});
  item.to = ReadTextSlot({p + 512, 256});
  item.subject = ReadTextSlot({p + 768, 256});
  item.time = LoadDoubleLE(p + 1024);
  item.size = LoadLE<std::int32_t>(p + 1032);
  item.action = p[1036];
  item.folder = p[1037];
  item.sending = p[1038];
  return item;
}

Bytes EncodeQueueEntries(const std::vector<TMessageQueue>& entries) {
  Bytes bytes;
  bytes.reserve(entries.size() * TMessageQueue::kSize);
  for (const TMessageQueue& entry : entries) bytes += entry.Encode();
  return bytes;
}

std::vector<TMessageQueue> DecodeQueueEntries(std::string_view bytes) {
  std::vector<TMessageQueue> entries;
  // Trailing bytes too short for a whole record are ignored.
  for (std::size_t at = 0; at + TMessageQueue::kSize <= bytes.size(); at += TMessageQueue::kSize)
    entries.push_back(TMessageQueue::Decode(bytes.substr(at, TMessageQueue::kSize)));
  return entries;
}

MessageQueue::MessageQueue(const ServerLayout& layout, QueueAccountLookup lookup)
    : layout_(layout), lookup_(std::move(lookup)) {}

// Folder codes: 0 is forward, 2 is forward retry, and 1 is the temp folder (none when it is
// unset). 4 is an account's mailbox folder and 5 its ~Spam subfolder, both looked up by `address`.
// Any other code, 3 included, has no folder.
std::optional<std::string> MessageQueue::QueueFolder(std::uint8_t code,
                                                     std::string_view address) const {
  const std::string& mail = layout_.Paths.MailDir;
  switch (code) {
    case 0:
      return mail + "forward\\";
    case 1:
      if (layout_.Paths.TempDir.empty()) return std::nullopt;
      return IncludeTrailingBackslash(layout_.Paths.TempDir);
    case 2:
      return mail + "forward\\retry\\";
    case 4:
    case 5: {
      if (address.empty() || !lookup_) return std::nullopt;
      const auto account = lookup_(address);
      if (!account) return std::nullopt;
      const std::string mailbox = account->Get(account::user::MailBoxPath);
      // A mailbox path with a dot component gives no folder.
      if (HasDotComponent(mailbox)) return std::nullopt;
      if (code == 5) return layout_.MailboxFolder(mailbox, false, {}) + "~Spam\\";
      return layout_.MailboxFolder(mailbox, account->Get(account::user::AccountType) != 0,
                                   account->Get(account::user::IMAPMailbox));
    }
    default:
      return std::nullopt;
  }
}

std::vector<TMessageQueue> MessageQueue::ListQueue(int limit, std::uint8_t code,
                                                   std::string_view address) const {
  std::vector<TMessageQueue> entries;
  if (limit <= 0) return entries;
  const std::size_t cap = static_cast<std::size_t>(limit);
  // Code 3 lists folders 0, 2 and 1 in that order, all filling the same `limit`.
  const std::vector<std::uint8_t> codes =
      code == 3 ? std::vector<std::uint8_t>{0, 2, 1} : std::vector<std::uint8_t>{code};
  for (const std::uint8_t each : codes) {
    if (entries.size() >= cap) break;
    if (const auto folder = QueueFolder(each, address)) ScanFolder(*folder, each, cap, entries);
  }
  return entries;
}

void MessageQueue::ApplyQueueActions(const std::vector<TMessageQueue>& entries,
                                     std::string_view address) const {
  // Taken once for the whole batch, so every bounce name from one call carries the same stamp.
  const std::uint32_t packed = PackedLocalNow();
  for (const TMessageQueue& entry : entries) {
    const auto action = static_cast<QueueAction>(entry.action);
    // Folders 1, 4 and 5 accept only Delete; any other action on them is skipped.
    const bool delete_only = entry.folder == 1 || entry.folder == 4 || entry.folder == 5;
    if (delete_only && action != QueueAction::Delete) continue;
    // Names with a path separator, "..", or a NUL are refused before any path is built.
    if (!IsQueueFileName(entry.name)) continue;
    const auto folder = QueueFolder(entry.folder, address);
    if (!folder) continue;
    const std::string from = NativePath(*folder + entry.name);
    switch (action) {
      case QueueAction::Delete:
        unlink(from.c_str());
        break;
      case QueueAction::BounceBack:
      case QueueAction::SendNow: {
        const std::optional<std::string> target = action == QueueAction::BounceBack
                                                      ? BounceName(entry.name, packed)
                                                      : SendNowName(entry.name);
        if (!target) break;
        // Never over an existing message: both files stay when the name is taken.
        const std::string to = NativePath(*folder + *target);
        renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
        break;
      }
      default:
        break;
    }
  }
}

std::string ReadMessageStart(std::string_view path) {
  FileContent file = ReadFileBytes(path, kMessageStartBytes);
  return file.outcome == ReadOutcome::Read ? std::move(file.data) : std::string();
}

// Takes the first header line that starts with `name`, ignoring case, and appends each following
// line that begins with a blank or tab, minus that first character. For example "Subject: a\r\n b"
// gives "a" plus "b", that is "ab". Scanning stops at the first empty line, which ends the header,
// or after kHeaderLines lines. The value is then trimmed and its encoded words decoded.
std::string ReadHeaderValue(std::string_view head, std::string_view name) {
  if (head.size() > kHeaderBytes) head = head.substr(0, kHeaderBytes);
  std::string value;
  bool found = false;
  int lines = 0;
  std::size_t at = 0;
  while (at < head.size() && lines < kHeaderLines) {
    std::size_t end = head.find('\n', at);
    const bool last = end == std::string_view::npos;
    if (last) end = head.size();
    std::string_view line = head.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    at = last ? head.size() : end + 1;
    ++lines;
    if (line.empty()) break;
    if (found) {
      if (line[0] != ' ' && line[0] != '\t') break;
      value.append(line.substr(1));
    } else if (HasPrefixNoCase(line, name)) {
      value = std::string(line.substr(name.size()));
      found = true;
    }
  }
  return found ? DecodeEncodedWords(Trim(value)) : std::string();
}

bool IsQueueFileName(std::string_view name) {
  return !name.empty() && name.find_first_of("/\\") == std::string_view::npos &&
         name.find("..") == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

// Removes the part from the first "-" up to the next ".", then inserts "-<packed>_129" before the
// first ".". For example "abc-123.tmp" with packed 5 becomes "abc.tmp" and then "abc-5_129.tmp".
std::string BounceName(std::string_view name, std::uint32_t packed) {
  std::string result(name);
  const auto dash = result.find('-');
  if (dash != std::string::npos) {
    // Up to the first "." after the "-" (never a cut of negative length).
    const auto dot = result.find('.', dash);
    result.erase(dash, dot == std::string::npos ? std::string::npos : dot - dash);
  }
  auto dot = result.find('.');
  if (dot == std::string::npos) dot = result.size();
  result.insert(dot, "-" + std::to_string(packed) + "_129");
  return result;
}

std::optional<std::string> SendNowName(std::string_view name) {
  // Drops everything from the first "-" and adds ".tmp", so "abc-5_129.tmp" gives "abc.tmp". A
  // name without "-" gives nothing, and the entry is not renamed.
  const auto dash = name.find('-');
  if (dash == std::string_view::npos) return std::nullopt;
  return std::string(name.substr(0, dash)) + ".tmp";
}

std::uint32_t PackedLocalNow() {
  // Packs local time in the FAT/DOS date-time layout: years since 1980 in 7 bits, then month, day,
  // hour, minute and seconds halved. A year before 1980 packs as 0. For 02:04:06 the low 16 bits
  // are 2<<11 + 4<<5 + 3 = 4227.
  const DateTimeParts now = LocalNow();
  const int year = now.year < 1980 ? 0 : now.year - 1980;
  return (static_cast<std::uint32_t>(year & 0x7f) << 25) |
         (static_cast<std::uint32_t>(now.month) << 21) |
         (static_cast<std::uint32_t>(now.day) << 16) |
         (static_cast<std::uint32_t>(now.hour) << 11) |
         (static_cast<std::uint32_t>(now.minute) << 5) | static_cast<std::uint32_t>(now.second / 2);
}

std::string FormatQueueTime(double time) {
  const auto parts = DecodeDayDate(time);
  // A time of 0, or one that does not decode, gives an empty string.
  if (!parts || time == 0) return {};
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", parts->year, parts->month,
                parts->day, parts->hour, parts->minute);
  return text;
}

}  // namespace corvanta

/*
 * Works out the server's folders and names files inside them. ResolveStartupPaths sets every
 * folder to its default under the installation folder, then lets path.cfg override some of them
 * through ReadPathConfig, which keeps the parsed values in Overrides for later settings loads.
 * Each settings load runs ResolveSettingsPaths: first the settings-backed folders, then path.cfg's
 * bind list and host name, then the queue folders, which depend on the new MailDir.
 * MakeUniqueFileName keeps unique_counter_ under the Files lock.
 */
#include "store/server_layout.h"

#include <cstdio>
#include <mutex>

#include "platform/ansi_text.h"
#include "platform/day_date.h"
#include "platform/file_io.h"
#include "platform/win_path.h"
#include "store/file_catalogue.h"
#include "store/text_conventions.h"

namespace corvanta {

namespace {

constexpr std::size_t kPathCapacity = 255;
constexpr std::size_t kArchivePathLimit = 240;
constexpr std::size_t kListCapacity = 127;
constexpr std::size_t kImapFolderLimit = 63;
constexpr int kPathConfigLines = 11;

// A settings-backed folder: default when empty, trailing backslash added in
// the record while it fits, always in the resolved folder. A relative folder
// (the built-in defaults are "temp\", "mail\", "logs\") lies in the
// installation folder, whatever folder the program was started from.
std::string ResolveSettingsFolder(std::string& field, const std::string& fallback,
                                  const std::string& program_dir) {
  if (field.empty()) field = fallback.substr(0, kPathCapacity);
  const std::string folder = IncludeTrailingBackslash(field);
  // A 255-character field keeps its stored value, but the returned folder still gets the backslash
  // and is 256 characters long.
  if (folder.size() <= kPathCapacity) field = folder;
  return IsAbsoluteName(folder) ? folder : program_dir + folder;
}

// Splits a "share;user;password|share;user;password" line; missing parts stay empty and entries
// with an empty share are dropped, so "\\srv\a;bob|;x" gives one connection.
std::vector<ShareConnection> ParseShareConnections(std::string_view line) {
  std::vector<ShareConnection> shares;
  for (const std::string& entry : SplitAll(line, '|')) {
    const std::vector<std::string> parts = SplitAll(entry, ';');
    ShareConnection share;
    share.Share = Trim(parts[0]);
    if (parts.size() > 1) share.User = Trim(parts[1]);
    if (parts.size() > 2) share.Password = Trim(parts[2]);
    if (!share.Share.empty()) shares.push_back(std::move(share));
  }
  return shares;
}

}  // namespace

void ServerLayout::ResolveStartupPaths(std::string_view program_dir, ShareConnector& shares) {
  Paths = ServerPaths{};
  Paths.ProgramDir = IncludeTrailingBackslash(program_dir);
  const std::string& root = Paths.ProgramDir;
  Paths.ConfigDir = root + "config\\";
  Paths.HtmlDir = root + "html\\";
  Paths.HtmlTempDir = root + "html\\temp\\";
  Paths.SpamDir = root + "Spam\\";
  Paths.CalendarDir = root + "Calendar\\";
  Paths.TempDir = root + "temp\\";
  Paths.MailDir = root + "mail\\";
  Paths.LogDir = root + "logs\\";
  Paths.ArchiveDir = root + "archive\\";
  // path.cfg is read from the installation folder, not from ConfigDir, because its first line may
  // move ConfigDir.
  ReadPathConfig(root);
  // Queue folders come from the default MailDir for now, so they are usable before the settings
  // are loaded.
  ResolveQueueFolders();
  for (const ShareConnection& share : Overrides.ShareConnections)
    shares.Connect(share.Share, share.User, share.Password);  // a failure is not reported
  ReadServerTitle(Paths.ConfigDir, Text);
}

PathOverrides ParsePathConfig(std::string_view text) {
  PathOverrides overrides;
  int counter = 0;
  for (const std::string& raw : SplitTextLines(text)) {
    // Empty and comment-only lines still count: the line number is the meaning.
    if (++counter > kPathConfigLines) break;
    const std::string line = Trim(StripComments(raw));
    if (line.empty()) continue;
    const std::string folder_value = IncludeTrailingBackslash(line);
    switch (counter) {
      case 1:
        overrides.ConfigDir = folder_value;
        break;
      case 2:
        overrides.HtmlDir = folder_value;
        break;
      case 3:
        overrides.HtmlTempDir = folder_value;
        break;
      case 4:
        overrides.UniqueNamePrefix = line;
        break;
      case 5:
        overrides.ShareConnections = ParseShareConnections(line);
        break;
      case 6:
        overrides.SpamDir = folder_value;
        break;
      case 7:
        overrides.CalendarDir = folder_value;
        break;
      case 8:
        overrides.ForwardDir = folder_value;
        break;
      case 9:
        overrides.RetryDir = folder_value;
        break;
      case 10: {
        // Example: "a b | c" gives BindIPs "a b" and OutgoingBindAddress "c"; with no bar, substr
        // up to npos puts the whole line into BindIPs.
        const std::size_t bar = line.find('|');
        overrides.BindIPs = Trim(line.substr(0, bar));
        if (bar != std::string::npos) overrides.OutgoingBindAddress = Trim(line.substr(bar + 1));
        break;
      }
      case 11:
        overrides.HostName = line;
        break;
    }
  }
  return overrides;
}

void ServerLayout::ReadPathConfig(std::string_view folder) {
  FileContent file = ReadFileBytes(JoinPath(folder, files::kPathCfg));
  // A missing file leaves Overrides as an earlier read set them, and later settings loads keep
  // applying those values.
  if (file.outcome != ReadOutcome::Read) return;
  PathOverrides overrides = ParsePathConfig(file.data);
  // Relative folders lie in the folder that holds path.cfg (the
  // installation folder), whatever folder the program was started from.
  for (std::string* dir :
       {&overrides.ConfigDir, &overrides.HtmlDir, &overrides.HtmlTempDir, &overrides.SpamDir,
        &overrides.CalendarDir, &overrides.ForwardDir, &overrides.RetryDir}) {
    // Example: folder C:\srv and line "data\cfg" (already "data\cfg\") become C:\srv\data\cfg\.
    if (!dir->empty() && !IsAbsoluteName(*dir)) *dir = IncludeTrailingBackslash(folder) + *dir;
  }

  // Replaced as a whole, so a line removed from the file no longer applies on the next settings
  // load.
  Overrides = std::move(overrides);
  auto apply = [](std::string& target, const std::string& value) {
    if (!value.empty()) target = value;
  };
  // Only these five folders are set here; ForwardDir and RetryDir wait for ResolveQueueFolders,
  // whose defaults need MailDir.
  apply(Paths.ConfigDir, Overrides.ConfigDir);
  apply(Paths.HtmlDir, Overrides.HtmlDir);
  apply(Paths.HtmlTempDir, Overrides.HtmlTempDir);
  apply(Paths.SpamDir, Overrides.SpamDir);
  apply(Paths.CalendarDir, Overrides.CalendarDir);
  if (!Overrides.OutgoingBindAddress.empty())
    Text.OutgoingBindAddress = Overrides.OutgoingBindAddress.substr(0, kPathCapacity);
}

void ServerLayout::ResolveSettingsPaths(SettingsPathFields& fields) {
  ResolveSettingsFolders(fields);
  ApplyPathConfigToSettings(fields);
  ResolveQueueFolders();
}

void ServerLayout::ResolveSettingsFolders(SettingsPathFields& fields) {
  const std::string& root = Paths.ProgramDir;
  Paths.TempDir = ResolveSettingsFolder(fields.TempPath, root + "temp\\", root);
  Paths.MailDir = ResolveSettingsFolder(fields.MailPath, root + "mail\\", root);
  Paths.LogDir = ResolveSettingsFolder(fields.LogPath, root + "logs\\", root);
  // After this cut the trailing backslash brings the value to at most 241 characters, so the
  // record always gets the backslash.
  if (fields.ArchivePath.size() > kArchivePathLimit) fields.ArchivePath.resize(kArchivePathLimit);
  Paths.ArchiveDir = ResolveSettingsFolder(fields.ArchivePath, root + "archive\\", root);

  // Example: "  AB7 " is trimmed to "AB7" and cut to "AB".
  fields.FileNameTag = Trim(fields.FileNameTag).substr(0, 2);
  UniqueNamePrefix = Overrides.UniqueNamePrefix + fields.FileNameTag;
}

void ServerLayout::ApplyPathConfigToSettings(SettingsPathFields& fields) const {
  if (!Overrides.BindIPs.empty()) fields.BindIPs = Overrides.BindIPs.substr(0, kListCapacity);
  if (!Overrides.HostName.empty()) fields.HostName = Overrides.HostName.substr(0, kListCapacity);
}

void ServerLayout::ResolveQueueFolders() {
  Paths.ForwardDir =
      Overrides.ForwardDir.empty() ? Paths.MailDir + "forward\\" : Overrides.ForwardDir;
  Paths.RetryDir =
      Overrides.RetryDir.empty() ? Paths.MailDir + "forward\\retry\\" : Overrides.RetryDir;
}

std::string ServerLayout::ResolveConfigFile(std::string_view name) const {
  if (name.empty()) return {};
  if (IsAbsoluteName(name)) return std::string(name);
  return Paths.ConfigDir + std::string(name);
}

std::string ServerLayout::ResolveDomainFile(std::string_view domain, std::string_view subfolder,
                                            std::string_view name) const {
  if (IsAbsoluteName(name)) return std::string(name);
  // No backslash is added after subfolder, so a non-empty subfolder must end in one: domain "d",
  // subfolder "lists\" and name "a.txt" give ConfigDir + "d\lists\a.txt".
  return Paths.ConfigDir + std::string(domain) + "\\" + std::string(subfolder) + std::string(name);
}

std::string ServerLayout::MailboxFolder(std::string_view mailbox_path, bool add_imap_folder,
                                        std::string_view imap_folder) const {
  std::string folder = IsAbsoluteName(mailbox_path) ? std::string(mailbox_path)
                                                    : Paths.MailDir + std::string(mailbox_path);
  folder = IncludeTrailingBackslash(folder);
  if (add_imap_folder) {
    // Example: imap_folder "Junk;x" gives "Junk\" and an empty one gives "inbox\"; the cut to 63
    // applies to the part before ";".
    std::string delivery(imap_folder.substr(0, imap_folder.find(';')).substr(0, kImapFolderLimit));
    folder += (delivery.empty() ? std::string("inbox") : delivery) + "\\";
  }
  return folder;
}

std::string ServerLayout::LogFileName(std::string_view prefix, int year, int month, int day) const {
  char date[16];
  std::snprintf(date, sizeof date, "%04d%02d%02d", year, month, day);
  return Paths.LogDir + std::string(prefix) + date + ".log";
}

std::string ServerLayout::MakeUniqueFileName(std::string_view folder, std::string_view extension) {
  // The Files lock serialises unique_counter_ and the claiming of a name between threads; because
  // it is recursive, a caller that already holds it may call in.
  std::lock_guard<std::recursive_mutex> guard(locks_.Get(StoreLock::Files));
  if (!EnsureFolder(folder)) return {};
  const DateTimeParts now = clock_();
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%04d%02d%02d%02d%02d%02d", now.year, now.month, now.day,
                now.hour, now.minute, now.second);
  const std::string base = IncludeTrailingBackslash(folder) + UniqueNamePrefix + stamp;
  // The counter wraps within its four digits; a name already taken (by this
  // process after a wrap, or by another one) moves on to the next counter.
  for (std::uint32_t attempt = 0; attempt < 0x10000; ++attempt) {
    // Masked to 0..FFFF so "%04X" always prints four digits; a fresh layout's first name ends in
    // 0001, and after FFFF comes 0000.
    unique_counter_ = (unique_counter_ + 1) & 0xFFFF;
    char counter[8];
    std::snprintf(counter, sizeof counter, "%04X", unique_counter_);
    std::string name = base + counter + std::string(extension);
    // The exclusive creation is the claim: if the name exists, the creation fails and the loop
    // tries the next counter.
    if (CreateFileExclusive(name)) return name;
  }
  // Reached only when all 65536 counters are taken for this second's stamp.
  return {};
}

std::optional<ServerLayout::NumberedName> ServerLayout::MakeNumberedFileName(
    std::string_view folder, std::string_view suffix, int start) {
  // A negative start begins at 0. Example: with suffix ".msg", start 3 and 00003.msg present, the
  // result is 00004.msg and 4. Only existence is checked; no file is created.
  for (int number = start < 0 ? 0 : start; number <= 99999; ++number) {
    char digits[8];
    std::snprintf(digits, sizeof digits, "%05d", number);
    std::string name = std::string(digits) + std::string(suffix);
    if (!PathExists(JoinPath(folder, name))) return NumberedName{std::move(name), number};
  }
  return std::nullopt;
}

bool EnsureFolder(std::string_view path) {
  const std::string folder = ExcludeTrailingBackslash(path);
  // Two characters or fewer, such as "C:" or "\", are only checked, never created.
  if (folder.size() <= 2) return FolderExists(folder);
  // Tried first; the parents are walked only when this fails.
  if (CreateFolder(folder)) return true;
  // Create the missing parents one by one from the top, then the folder.
  for (std::size_t i = 1; i < folder.size(); ++i) {
    // Starting at index 1 skips a leading separator; each later separator ends one parent prefix.
    if (!IsPathSeparator(folder[i])) continue;
    const std::string parent = folder.substr(0, i);
    // A level that cannot be made shows in the check of the folder below.
    if (parent.size() > 2 && !FolderExists(parent)) (void)CreateFolder(parent);
  }
  (void)CreateFolder(folder);  // another program may have made it meanwhile
  // The result rests on this check, not on any CreateFolder return value.
  return FolderExists(folder);
}

}  // namespace corvanta

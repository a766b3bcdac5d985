#pragma once
// The server's folders, the path.cfg overrides, and the names the store
// makes inside them.
//
// Folders are Windows-form strings (see platform/win_path.h), at most 255
// characters, ending in a backslash once resolved. One ServerLayout belongs
// to one installation; the program creates it once and passes it down.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/day_date.h"
#include "platform/share_connection.h"
#include "store/server_text_files.h"
#include "store/store_locks.h"

namespace corvanta {

struct ServerPaths {
  std::string ProgramDir;   // installation folder
  std::string ConfigDir;    // ProgramDir + "config\"      (path.cfg line 1)
  std::string HtmlDir;      // ProgramDir + "html\"        (line 2)
  std::string HtmlTempDir;  // ProgramDir + "html\temp\"   (line 3)
  std::string SpamDir;      // ProgramDir + "Spam\"        (line 6)
  std::string CalendarDir;  // ProgramDir + "Calendar\"    (line 7)
  std::string TempDir;      // settings TempPath, default ProgramDir + "temp\"
  std::string MailDir;      // settings MailPath, default ProgramDir + "mail\"
  std::string LogDir;       // settings LogPath, default ProgramDir + "logs\"
  std::string ArchiveDir;   // settings ArchivePath, default ProgramDir + "archive\"
  std::string ForwardDir;   // MailDir + "forward\"        (line 8)
  std::string RetryDir;     // MailDir + "forward\retry\"  (line 9)
};

struct ShareConnection {
  std::string Share, User, Password;
};

// The values of path.cfg; an empty text means the line gave nothing.
struct PathOverrides {
  std::string ConfigDir, HtmlDir, HtmlTempDir;       // lines 1-3
  std::string UniqueNamePrefix;                       // line 4, trimmed
  std::vector<ShareConnection> ShareConnections;      // line 5
  std::string SpamDir, CalendarDir;                   // lines 6-7
  std::string ForwardDir, RetryDir;                   // lines 8-9
  std::string BindIPs, OutgoingBindAddress;           // line 10, "bind|outgoing"
  std::string HostName;                               // line 11
};

// The settings fields that the layout reads and normalises on every
// settings load. The settings load copies them out of the record, calls
// ResolveSettingsPaths and copies them back.
struct SettingsPathFields {
  std::string TempPath, MailPath, LogPath, ArchivePath;  // text[255]
  std::string BindIPs, HostName;                         // text[127]
  std::string FileNameTag;                               // text[2]
};

// Parses the text of a path.cfg. Lines count from 1, empty and
// comment-only lines included; only lines 1 to 11 have a meaning.
PathOverrides ParsePathConfig(std::string_view text);

class ServerLayout {
 public:
  using Clock = DateTimeParts (*)();
  explicit ServerLayout(StoreLocks& locks, Clock clock = LocalNow) : locks_(locks), clock_(clock) {}

  ServerPaths Paths;
  PathOverrides Overrides;
  ServerTextValues Text;         // bind.dat, servertitle.dat, strings.dat
  std::string UniqueNamePrefix;  // path.cfg line 4 + FileNameTag

  // Start-up: ProgramDir and the defaults of ConfigDir, HtmlDir and
  // HtmlTempDir (and of every other folder, so a layout is usable before the
  // settings are loaded), then path.cfg, the share connections, and
  // servertitle.dat from the resolved ConfigDir.
  void ResolveStartupPaths(std::string_view program_dir, ShareConnector& shares);

  // Reads folder + "path.cfg" into Overrides and the folders; a missing or
  // unreadable file changes nothing.
  void ReadPathConfig(std::string_view folder);

  // After every settings read, the three steps below in this order (the
  // settings load normalises its list fields between the first and the
  // second, and runs the third even when no file was read).
  void ResolveSettingsPaths(SettingsPathFields& fields);

  // Step 1: defaults and trailing backslashes of the four settings-backed
  // folders (ArchivePath cut to 240 first), FileNameTag trimmed and cut to
  // 2, UniqueNamePrefix rebuilt. A path that already holds 255 characters
  // keeps its stored value; the backslash goes into Paths only.
  void ResolveSettingsFolders(SettingsPathFields& fields);
  // Step 2: a non-empty path.cfg line 10 (first part) replaces BindIPs and a
  // non-empty line 11 replaces HostName, each cut to 127 characters.
  void ApplyPathConfigToSettings(SettingsPathFields& fields) const;
  // Step 3: ForwardDir and RetryDir from path.cfg lines 8 and 9 or MailDir.
  void ResolveQueueFolders();

  // "" for an empty name; an absolute name unchanged; else ConfigDir + name.
  std::string ResolveConfigFile(std::string_view name) const;
  // An absolute name unchanged; else ConfigDir + domain + "\" + subfolder + name.
  std::string ResolveDomainFile(std::string_view domain, std::string_view subfolder,
                                std::string_view name) const;
  // MailDir + mailbox path (or the path itself when absolute), with a
  // trailing backslash; with add_imap_folder, the delivery sub-folder named
  // by the IMAP folder setting (text before ";", at most 63 characters) or
  // "inbox".
  std::string MailboxFolder(std::string_view mailbox_path, bool add_imap_folder,
                            std::string_view imap_folder) const;

  // LogDir + prefix + "yyyymmdd" + ".log" for the service log of one day.
  std::string LogFileName(std::string_view prefix, int year, int month, int day) const;

  // folder + UniqueNamePrefix + "yyyymmddhhnnss" + 4 hex digits + extension.
  // The file is created empty (exclusively), so a returned name is always
  // new; "" when the folder cannot be made or no name could be claimed.
  std::string MakeUniqueFileName(std::string_view folder, std::string_view extension);

  struct NumberedName {
    std::string name;  // file name only, without the folder
    int number = 0;
  };
  // The first "%05d" + suffix from `start` on that does not exist in the
  // folder; nullopt after 99999.
  static std::optional<NumberedName> MakeNumberedFileName(std::string_view folder,
                                                          std::string_view suffix, int start);

 private:
  StoreLocks& locks_;
  Clock clock_;  // local time for unique names; tests fix it
  std::uint32_t unique_counter_ = 0;
};

// Creates the folder, and its missing parents from the top down; true when
// the folder exists afterwards. A path of two characters or fewer is never
// created.
bool EnsureFolder(std::string_view path);

}  // namespace corvanta

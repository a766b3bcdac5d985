#pragma once
// The FTP service's sites and their file "ftpserver.cfg", an XML document
// written and read with TXMLObject: root "FTP", one child per site.
//
// Elements and attributes the console does not know are kept with the site,
// user or job they were read in and written back after the known ones, and
// elements of the document beside "FTP" are written back after it, so a file
// the console wrote reads and writes back byte for byte.

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace corvanta {

class TXMLObject;

// What a reader kept of one element without interpreting it: unknown
// attributes (escaped form) and unknown child elements (as their text).
struct TFTPKept {
  std::vector<std::pair<std::string, std::string>> attributes;
  std::string children;
  bool operator==(const TFTPKept&) const = default;
};

// The nine flags of a path permission, in file order.
enum FTPFlag {
  kFtpRead,
  kFtpRename,
  kFtpWrite,
  kFtpDelete,
  kFtpAppend,
  kFtpList,
  kFtpAccess,
  kFtpMakeDir,
  kFtpRemoveDir,
  kFtpFlagCount
};

struct TFTPPermission {
  std::string Path = "/";
  std::array<bool, kFtpFlagCount> Flags{};
  TFTPKept Kept;
  bool operator==(const TFTPPermission&) const = default;
};

struct TFTPAccess {
  std::string User;
  std::string Name;
  std::string Pass;
  int Type = 0;  // 0 Local, 1 System, 2 Anonymous
  std::string Account;
  std::vector<TFTPPermission> Permissions;
  TFTPKept Kept;
  bool operator==(const TFTPAccess&) const = default;
};

struct TFTPSync {
  std::string Description;
  int SourceType = 0;  // 0 FTP, 1 HTTP, 2 Directory
  std::string Server;
  std::string User;
  std::string Pass;
  std::string Directory;
  bool Recursive = true;
  std::string DestDirectory;
  std::array<bool, 7> Days{true, true, true, true, true, true, true};  // Sunday first
  int ScheduleType = 0;  // 0 every Every minutes, 1 once at At, 2 disabled
  int Every = 1;
  int AtHour = 0;
  int AtMinute = 0;
  TFTPKept Kept;
  bool operator==(const TFTPSync&) const = default;
};

struct TFTPAlias {
  std::string Source;
  std::string Dest;
  bool operator==(const TFTPAlias&) const = default;
};

struct TFTPIPRule {
  std::string IP;
  int Mode = 0;  // 0 Deny, 1 Grant
  bool operator==(const TFTPIPRule&) const = default;
};

struct TFTPService {
  std::string Name;
  std::string Description;
  std::string Path;
  std::string Welcome;
  int MaxUsers = 0;
  int PassiveFrom = 4048;
  int PassiveTo = 5191;
  bool Logging = false;
  std::string LoggingPath;
  std::vector<std::string> BindIPs;
  std::vector<TFTPAlias> Aliases;
  std::vector<TFTPIPRule> IPAccess;
  std::vector<TFTPAccess> Users;
  std::vector<TFTPSync> Syncs;
  std::string ElementName = "HOST";  // as read: every child of "FTP" is a site
  TFTPKept Kept;
  bool operator==(const TFTPService&) const = default;
};

struct TFTPConfig {
  std::vector<TFTPService> Sites;
  // The document's other top-level elements, as text.
  std::string Others;
  bool operator==(const TFTPConfig&) const = default;
};

// The permission path as stored: lower case, "/" separators, "/" when empty.
std::string NormalizeFtpPath(std::string_view path);

// Reads the document (never fails: a damaged document gives what could be
// parsed; no "FTP" element gives no sites).
TFTPConfig ReadFtpConfig(std::string_view text);
// The whole file's text (no XML declaration, CR LF after every element).
std::string WriteFtpConfig(const TFTPConfig& config);

}  // namespace corvanta

#pragma once
// "proxy.cfg": the proxy service's settings, lines of KEY=VALUE with CR LF
// line ends. The writer emits the fifteen keys of TProxyConfig in a fixed
// order; the reader takes them in any order, upper-case compared, each line
// through StripComments.
//
// Every read starts from the defaults below, so a key the file lacks shows
// its default, never a value left over from another file or server. Since
// the server strips "#" comments from every line, the writer doubles each
// "#" of a text value ("##" reads back as "#"), so a password or a path
// holding "#" survives.

#include <string>
#include <string_view>

namespace corvanta {

inline constexpr int kProxyTextLimit = 255;

struct TProxyConfig {
  bool Active = false;
  bool Logging = false;
  std::string LoggingPath;
  std::string ParentProxy;
  std::string FilterFile = "proxyfilter.dat";
  std::string TunnelFilterFile = "proxytunnelfilter.dat";
  bool Authenticate = false;
  std::string Users;   // "user:password" entries separated by ";"
  int DayLogging = 0;  // 0 Standard, 1 Day
  int DeleteLogs = 0;  // days
  int CommonLog = 0;   // 0 Standard, 1 W3C extended
  bool Antivirus = false;
  int AntivirusSize = 8192;
  int AntivirusPercentage = 50;
  std::string AntivirusBypass = ".gif;.jpg;.png";

  bool operator==(const TProxyConfig&) const = default;
};

// Never fails: unknown lines are ignored, a missing key keeps its default.
// Texts are trimmed and cut to 255 characters ("Users=" is only trimmed);
// flags are true only for "1"; numbers are the leading integer.
TProxyConfig ReadProxyConfig(std::string_view text);
// The fifteen lines, each ended by CR LF.
std::string WriteProxyConfig(const TProxyConfig& config);

// What the page shows and takes back.
// The bypass list without one leading and one trailing ";" (only when it
// is longer than two characters).
std::string ProxyBypassShown(std::string_view bypass);
// Users one per line ("\r\n") instead of ";".
std::string ProxyUsersShown(std::string_view users);
// The memo's text trimmed, every line break (CR LF, LF or CR) turned into ";".
std::string ProxyUsersStored(std::string_view memo);

}  // namespace corvanta

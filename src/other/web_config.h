#pragma once
// The web service's sites and their file "webserver.cfg".
//
// The file is CR LF text in sections ("[Settings]", "[MIME]", ...). The
// default site (entry 0, empty name) is the file itself; every virtual host
// is one line of its "[Virtual-Host]" section whose value is the host's home
// folder, "|" and the Base64 form of the host's own block, written in the
// same section syntax.
//
// Reading keeps what it does not understand: unknown keys, comment lines and
// lines of known sections that it skips stay with their section (unknown
// sections in the order read) and are written back after the known lines of
// that section, so a file the console wrote reads and writes back byte for
// byte, and a hand-edited one loses none of its lines.
//
// Values are written with "#" and "// " escaped as StripComments expects,
// so passwords, headers and folders holding them read back unchanged.

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace corvanta {

// A name and its value: user and password, alias and folder, extension and
// type, source and destination URL, virtual path and folder.
struct TWebPair {
  std::string key;
  std::string value;
  bool operator==(const TWebPair&) const = default;
};

struct TWebFilter {
  std::string extension;
  std::string application;
  std::string parameter;
  bool operator==(const TWebFilter&) const = default;
};

struct TWebError {
  std::string error;
  int source = 0;  // 0 Default, 1 File, 2 URL
  std::string value;
  bool operator==(const TWebError&) const = default;
};

struct TWebIPRule {
  std::string ip;
  int access = 0;  // 0 Deny, 1 Grant
  bool operator==(const TWebIPRule&) const = default;
};

// Lines of one section that the reader kept without interpreting them.
// `section` is the header as read ("[Custom]"); lines of the nameless
// section go with "[Settings]".
struct TWebKeptLines {
  std::string section;
  std::vector<std::string> lines;
  bool operator==(const TWebKeptLines&) const = default;
};

struct TWebHost {
  bool UseGlobal = false;
  std::string Name;
  std::string Description;
  std::string DefaultPath;
  bool NoKeepOpenHTTP = false;
  bool Logging = false;
  std::string LoggingPath;
  bool NoScripts = false;
  int ExpireMode = 0;  // 0 none, 1 immediate, 2 after ExpireMins
  int ExpireMins = 0;
  int AuthMode = 0;  // 0 anonymous, 1 user login
  bool AuthAdmin = false;
  bool AuthDomainAdmin = false;
  bool AuthUser = false;
  std::vector<TWebPair> AuthUsers;
  std::vector<TWebFilter> Filters;
  std::vector<std::string> Documents;
  std::vector<TWebPair> Aliases;
  std::vector<TWebPair> MimeTypes;
  std::vector<std::string> Headers;
  std::vector<TWebPair> Redirects;
  std::vector<TWebPair> VirtualDirs;
  std::vector<TWebError> Errors;
  std::vector<TWebIPRule> IPRestrictions;
  std::vector<TWebKeptLines> Kept;

  bool operator==(const TWebHost&) const = default;

  // A cleared entry with the ten default MIME types.
  static TWebHost Fresh();
  // Adds or replaces the type of `extension` (both lower-cased).
  void SetMimeType(std::string_view extension, std::string_view type);
};

inline constexpr int kDefaultRestartISAPI = 20000;

class TWebConfig {
 public:
  int RestartISAPI = kDefaultRestartISAPI;
  bool HTTP10 = false;

  const std::vector<TWebHost>& Hosts() const { return hosts_; }
  const TWebHost& Host(std::size_t index) const { return hosts_[index]; }
  bool Empty() const { return hosts_.empty(); }
  // Entry 0 with a fresh default site when the list is empty.
  void EnsureDefaultSite();
  // Appends `host`; returns its index.
  std::size_t Add(TWebHost host);
  // Replaces entry `index` (entry 0 keeps its empty name).
  void Replace(std::size_t index, TWebHost host);
  // Removes entry `index`; false for entry 0 or an index out of range.
  bool Remove(std::size_t index);
  void Clear();

  // FindHost: the index of the entry named `name` cut at its first ":",
  // compared exactly; -1 when none; 0 for an empty name.
  int FindHost(std::string_view name) const;

 private:
  void Reindex();
  std::vector<TWebHost> hosts_;
  std::unordered_map<std::string, int> index_;  // virtual host names, first entry wins
};

// Reads the text of "webserver.cfg" into a new list (entry 0 the default
// site). Never fails: what cannot be read is kept as lines or ignored.
TWebConfig ReadWebConfig(std::string_view text);
// The whole file's text.
std::string WriteWebConfig(const TWebConfig& config);

// Display name of an entry: "[Default]" for entry 0.
std::string WebHostCaption(const TWebConfig& config, std::size_t index);

}  // namespace corvanta

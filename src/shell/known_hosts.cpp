/*
 * Stores and looks up trusted certificate digests per server in one text file. Each call reads the
 * file afresh and splits it with Lines and ParseLine; Remember rebuilds the whole text, replacing
 * or appending the server's line, creates missing folders and writes the file atomically.
 */
#include "shell/known_hosts.h"

#include <vector>

#include "platform/ansi_text.h"
#include "platform/file_io.h"

namespace corvanta {

namespace {

constexpr std::string_view kPrefix = "SHA256:";
constexpr std::size_t kDigestDigits = 64;
// A known-hosts file is a few lines per server; anything far larger is not one.
constexpr std::size_t kMaxFileBytes = 4 * 1024 * 1024;

struct Entry {
  std::string_view key;
  std::string_view digest;
};

bool IsLowerHex(std::string_view text) {
  for (const char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

// The server and certificate of a line; nothing for comments and for lines
// of another form.
std::optional<Entry> ParseLine(std::string_view line) {
  // A Windows line end leaves "\r" behind after splitting at "\n", so it is dropped before the
  // form is checked.
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  if (line.empty() || line.front() == '#') return std::nullopt;
  const std::size_t blank = line.find(' ');
  // The key runs up to the first blank and must not be empty; the rest must be the prefix plus
  // exactly 64 lower-case hex digits, so upper-case digits make the line no entry.
  if (blank == std::string_view::npos || blank == 0) return std::nullopt;
  std::string_view digest = line.substr(blank + 1);
  if (!digest.starts_with(kPrefix)) return std::nullopt;
  digest.remove_prefix(kPrefix.size());
  if (digest.size() != kDigestDigits || !IsLowerHex(digest)) return std::nullopt;
  return Entry{line.substr(0, blank), digest};
}

// A final "\n" yields no extra empty line: "a\nb\n" gives "a" and "b", while blank lines in
// between stay as empty views.
std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    lines.push_back(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

// "/name" and "name" both give an empty parent, so no folder is created for them.
std::string ParentFolder(const std::string& file) {
  const std::size_t slash = file.rfind('/');
  return slash == std::string::npos || slash == 0 ? std::string() : file.substr(0, slash);
}

}  // namespace

// A colon marks an IPv6 host: "::1" with 443 gives "[::1]:443", "mail" with 993 gives "mail:993".
std::string KnownHostKey(std::string_view host, std::uint16_t port) {
  const bool ipv6 = host.find(':') != std::string_view::npos;
  std::string key = ipv6 ? "[" + std::string(host) + "]" : std::string(host);
  return key + ":" + std::to_string(port);
}

std::string DefaultKnownHostsFile(const char* xdg_config_home, const char* home) {
  std::string config;
  if (xdg_config_home != nullptr && xdg_config_home[0] == '/')
    config = xdg_config_home;
  else if (home != nullptr && home[0] == '/')
    config = std::string(home) + "/.config";
  else
    return {};
  return config + "/Halvermin/corvanta-known-hosts";
}

std::optional<std::string> KnownHosts::Lookup(std::string_view host, std::uint16_t port,
                                              std::string* error) const {
  if (file_.empty()) return std::nullopt;
  const FileContent content = ReadFileBytes(file_, kMaxFileBytes);
  // Only an Error outcome fills `error`; any other outcome besides Read gives nothing silently.
  if (content.outcome == ReadOutcome::Error && error != nullptr) *error = content.error;
  if (content.outcome != ReadOutcome::Read) return std::nullopt;
  const std::string key = KnownHostKey(host, port);
  for (const std::string_view line : Lines(content.data)) {
    const std::optional<Entry> entry = ParseLine(line);
    // When the file holds several lines for one server, the first matching line wins.
    if (entry && EqualsNoCase(entry->key, key)) return std::string(entry->digest);
  }
  return std::nullopt;
}

Status KnownHosts::Remember(std::string_view host, std::uint16_t port,
                            std::string_view certificate_sha256) const {
  if (file_.empty()) return Status::Ok();
  // The digest is checked before the file is read, so a bad one never changes the file.
  if (certificate_sha256.size() != kDigestDigits || !IsLowerHex(certificate_sha256))
    return Status::Error("not a certificate SHA-256: \"" + std::string(certificate_sha256) + "\"");
  const FileContent content = ReadFileBytes(file_, kMaxFileBytes);
  // Only Error stops here; other outcomes go on with whatever content.data holds.
  if (content.outcome == ReadOutcome::Error) return Status::Error(content.error);
  const std::string key = KnownHostKey(host, port);
  const std::string fresh = key + " " + std::string(kPrefix) + std::string(certificate_sha256);
  std::string text;
  bool replaced = false;
  for (const std::string_view line : Lines(content.data)) {
    const std::optional<Entry> entry = ParseLine(line);
    if (entry && EqualsNoCase(entry->key, key)) {
      // The first line for the server is replaced in place, and later ones for it are dropped.
      if (replaced) continue;  // one line per server
      text += fresh;
      replaced = true;
    } else {
      text += line;
    }
    text += '\n';
  }
  if (!replaced) text += fresh + "\n";
  // The folders of the user's configuration may not exist yet.
  const std::string folder = ParentFolder(file_);
  if (!folder.empty() && !FolderExists(folder)) {
    const std::string parent = ParentFolder(folder);
    // Only one level above the folder is tried, and its result is ignored; only the folder's own
    // creation decides the error.
    if (!parent.empty() && !FolderExists(parent)) (void)CreateFolder(parent);
    if (!CreateFolder(folder)) return Status::Error("cannot create the folder " + folder);
  }
  return WriteFileAtomic(file_, text, FileSecrecy::Secret);
}

}  // namespace corvanta

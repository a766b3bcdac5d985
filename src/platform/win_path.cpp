/*
 * Converts and splits Windows-form path strings and turns them into native paths. NativePath drops
 * a drive letter, converts the text to UTF-8, turns and collapses separators, then ResolveCase
 * walks the components on disk, replacing each missing one by a case-insensitive match until one
 * cannot be found. FromNativePath goes back without touching the disk.
 */
#include "platform/win_path.h"

#include <dirent.h>
#include <sys/stat.h>

#include <vector>

#include "platform/ansi_text.h"
#include "platform/codepage.h"

namespace corvanta {

std::string IncludeTrailingBackslash(std::string_view path) {
  std::string out(path);
  if (!out.empty() && !IsPathSeparator(out.back())) out += '\\';
  return out;
}

std::string ExcludeTrailingBackslash(std::string_view path) {
  // Stops at one character so a root such as "\" or "/" survives; "C:\mail\\" becomes "C:\mail".
  std::string out(path);
  while (out.size() > 1 && IsPathSeparator(out.back())) out.pop_back();
  return out;
}

std::string JoinPath(std::string_view folder, std::string_view name) {
  while (!name.empty() && IsPathSeparator(name.front())) name.remove_prefix(1);
  if (folder.empty()) return std::string(name);
  return IncludeTrailingBackslash(folder) + std::string(name);
}

bool IsAbsoluteName(std::string_view name) {
  if (name.empty()) return false;
  return name.find(':') != std::string_view::npos || name.find("\\\\") != std::string_view::npos ||
         IsPathSeparator(name.front());
}

std::string ExtractFileName(std::string_view path) {
  // A colon cuts as well, so "C:file.txt" gives "file.txt".
  const std::size_t cut = path.find_last_of("\\/:");
  return std::string(cut == std::string_view::npos ? path : path.substr(cut + 1));
}

std::string ExtractFilePath(std::string_view path) {
  const std::size_t cut = path.find_last_of("\\/:");
  return cut == std::string_view::npos ? std::string() : std::string(path.substr(0, cut + 1));
}

namespace {

bool Exists(const std::string& native) {
  struct stat st;
  // lstat, so a symbolic link counts as existing even when its target is gone.
  return lstat(native.c_str(), &st) == 0;
}

// Finds `component` in `folder` (native) ignoring letter case; empty when absent.
std::string FindNoCase(const std::string& folder, const std::string& component) {
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return {};
  const std::string wanted = Utf8ToAnsi(component);
  std::string found;
  while (dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    // Both names go through Utf8ToAnsi so case is compared on Windows-1252 text; the first match
    // readdir yields wins.
    if (EqualsNoCase(Utf8ToAnsi(name), wanted)) {
      found = name;
      break;
    }
  }
  closedir(dir);
  return found;
}

std::string ResolveCase(const std::string& native) {
  // An exact hit costs one lstat and skips every directory scan.
  if (native.empty() || Exists(native)) return native;
  const bool rooted = native.front() == '/';
  std::vector<std::string> parts = SplitAll(rooted ? native.substr(1) : native, '/');
  std::string resolved = rooted ? "/" : "";
  bool still_existing = true;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    std::string part = parts[i];
    // Empty, "." and ".." parts are appended unchanged; once a component cannot be found, every
    // later one is kept as written.
    if (still_existing && !part.empty() && part != "." && part != "..") {
      const std::string exact = resolved + part;
      if (!Exists(exact)) {
        // Example: for "/srv/Mail/USERS.CFG" with "/srv/mail/users.cfg" on disk, "Mail" becomes
        // "mail" and then "USERS.CFG" becomes "users.cfg".
        const std::string match = FindNoCase(resolved.empty() ? "." : resolved, part);
        if (match.empty()) {
          still_existing = false;
        } else {
          part = match;
        }
      }
    }
    resolved += part;
    if (i + 1 < parts.size()) resolved += '/';
  }
  return resolved;
}

}  // namespace

std::string NativePath(std::string_view windows_path) {
  std::string_view p = windows_path;
  // Only an ASCII letter followed by ':' is a drive; "C:\mail\" becomes "\mail\" here and "/mail/"
  // below.
  if (p.size() >= 2 && p[1] == ':' &&
      ((p[0] >= 'A' && p[0] <= 'Z') || (p[0] >= 'a' && p[0] <= 'z')))
    p.remove_prefix(2);
  std::string native = AnsiToUtf8(p);
  // Replacing after the conversion is sound because every byte of a multibyte UTF-8 sequence is
  // 0x80 or above and never equals '\'.
  for (char& c : native)
    if (c == '\\') c = '/';
  // Collapse runs of separators ("\\server\share" and doubled joins alike).
  std::string collapsed;
  collapsed.reserve(native.size());
  for (char c : native)
    if (!(c == '/' && !collapsed.empty() && collapsed.back() == '/')) collapsed += c;
  return ResolveCase(collapsed);
}

std::string FromNativePath(std::string_view native_path) {
  std::string out = Utf8ToAnsi(native_path);
  for (char& c : out)
    if (c == '/') c = '\\';
  return out;
}

bool HasDotComponent(std::string_view path) {
  std::size_t start = 0;
  // Using <= lets the last component be checked, even an empty one after a trailing separator;
  // "a\..\b" gives true, "a..b" false.
  while (start <= path.size()) {
    std::size_t end = start;
    while (end < path.size() && !IsPathSeparator(path[end])) ++end;
    const std::string_view part = path.substr(start, end - start);
    if (part == "." || part == "..") return true;
    start = end + 1;
  }
  return false;
}

}  // namespace corvanta

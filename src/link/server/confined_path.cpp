/*
 * Turns an encoded server path into a Windows-form path only when it stays inside an installation
 * folder. ConfineServerPath first rejects control characters and any ".." component by text alone.
 * It then picks the folder or folders from the root character and asks ResolvesInside.
 * ResolvesInside compares both paths component by component, after ResolvedComponents has resolved
 * them on disk.
 */
#include "link/server/confined_path.h"

#include <filesystem>
#include <vector>

#include "link/server_path.h"
#include "platform/win_path.h"

namespace corvanta {
namespace {

namespace fs = std::filesystem;

// Checks every component, the last included, because reaching the end counts as a final separator.
// "a/../b" and ".." are caught; "..." and "x.." are not.
bool HasParentStep(std::string_view path) {
  std::size_t start = 0;
  for (std::size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || IsPathSeparator(path[i])) {
      if (path.substr(start, i - start) == "..") return true;
      start = i + 1;
    }
  }
  return false;
}

bool HasControlCharacter(std::string_view path) {
  for (unsigned char c : path)
    if (c < 0x20 || c == 0x7f) return true;
  return false;
}

}  // namespace

// Only absolute native paths are accepted. weakly_canonical follows links in the existing part,
// and the root and empty pieces are dropped, so "/" yields an empty vector.
std::optional<std::vector<std::string>> ResolvedComponents(const std::string& native) {
  if (native.empty() || native.front() != '/') return std::nullopt;
  std::error_code error;
  const fs::path resolved = fs::weakly_canonical(fs::path(native), error);
  if (error) return std::nullopt;
  std::vector<std::string> parts;
  for (const fs::path& part : resolved.lexically_normal()) {
    const std::string text = part.string();
    if (!text.empty() && text != "/") parts.push_back(text);
  }
  return parts;
}

bool ResolvesInside(std::string_view path, std::string_view folder) {
  // An empty folder setting contains nothing, so every path is refused for it.
  if (folder.empty()) return false;
  const auto target = ResolvedComponents(NativePath(path));
  const auto container = ResolvedComponents(NativePath(IncludeTrailingBackslash(folder)));
  // A container with no components is the file system root, and it is refused.
  if (!target || !container || container->empty()) return false;
  if (target->size() < container->size()) return false;
  // A prefix test on whole components: /srv/mail/a lies in /srv/mail, but /srv/mailbox/a does not.
  for (std::size_t i = 0; i < container->size(); ++i)
    if ((*target)[i] != (*container)[i]) return false;
  return true;
}

std::optional<std::string> ConfineServerPath(std::string_view encoded, const ServerPaths& paths) {
  if (encoded.empty() || HasControlCharacter(encoded)) return std::nullopt;
  const char root = encoded.front();
  const std::string_view rest = encoded.substr(1);
  if (HasParentStep(rest)) return std::nullopt;

  // For roots 1 to 3 the rest must be relative. The decoded path must still resolve inside the
  // chosen folder, for example MailDir for root 3.
  if (root == '1' || root == '2' || root == '3') {
    if (IsAbsoluteName(rest)) return std::nullopt;
    const std::string& folder = root == '1'   ? paths.ConfigDir
                                : root == '2' ? paths.ProgramDir
                                              : paths.MailDir;
    const std::string path = DecodeServerPath(encoded, paths);
    if (!ResolvesInside(path, folder)) return std::nullopt;
    return path;
  }
  // Root 0 carries an absolute rest. It is returned unchanged as soon as it resolves inside any
  // listed folder.
  if (root != '0' || !IsAbsoluteName(rest)) return std::nullopt;
  const std::string* const folders[] = {
      &paths.ProgramDir, &paths.ConfigDir,   &paths.HtmlDir,    &paths.HtmlTempDir,
      &paths.SpamDir,    &paths.CalendarDir, &paths.TempDir,    &paths.MailDir,
      &paths.LogDir,     &paths.ArchiveDir,  &paths.ForwardDir, &paths.RetryDir,
  };
  for (const std::string* folder : folders)
    if (ResolvesInside(rest, *folder)) return std::string(rest);
  return std::nullopt;
}

}  // namespace corvanta

#include "store/storage/folder_tree.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/ansi_text.h"
#include "platform/win_path.h"

namespace corvanta {

namespace {

namespace fs = std::filesystem;

// The path with every existing component resolved (links included) and the
// rest normalised lexically; empty when it cannot be resolved.
fs::path Resolved(const std::string& native) {
  std::error_code error;
  fs::path resolved = fs::weakly_canonical(fs::path(native), error);
  if (error) return {};
  return resolved.lexically_normal();
}

// Components of a normalised absolute path, without a trailing empty one.
std::vector<std::string> Components(const fs::path& path) {
  std::vector<std::string> parts;
  for (const fs::path& part : path) {
    const std::string text = part.string();
    if (!text.empty() && text != "/") parts.push_back(text);
  }
  return parts;
}

// True when `inner` lies below `outer` (strictly).
bool StrictlyInside(const std::vector<std::string>& inner, const std::vector<std::string>& outer) {
  if (inner.size() <= outer.size()) return false;
  for (std::size_t i = 0; i < outer.size(); ++i)
    if (inner[i] != outer[i]) return false;
  return true;
}

// Deletes everything inside the open folder `dir` (consumed).
void RemoveContents(FileSystem& files, int dir) {
  DIR* stream = ::fdopendir(dir);
  if (!stream) {
    ::close(dir);
    return;
  }
  std::vector<std::string> names;
  while (const dirent* entry = ::readdir(stream)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  // Entries are deleted after the listing, so the listing is not disturbed.
  const int fd = ::dirfd(stream);
  for (const std::string& name : names) {
    struct stat st;
    if (::fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      const int sub = ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (sub >= 0) RemoveContents(files, sub);
      // What stays is found by the check of the top folder at the end.
      (void)files.RemoveAt(fd, name, true);
    } else {
      (void)files.RemoveAt(fd, name, false);
    }
  }
  ::closedir(stream);
}

}  // namespace

bool FolderTreeDeletable(std::string_view folder, std::string_view container,
                         std::span<const std::string> roots) {
  if (Trim(folder).size() <= 2 || HasDotComponent(folder) || Trim(container).empty()) return false;
  const std::string native = NativePath(IncludeTrailingBackslash(folder));
  if (native.empty() || native.front() != '/') return false;
  struct stat st;
  const std::string top = ExcludeTrailingBackslash(native);
  if (::lstat(top.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) return false;

  const std::vector<std::string> target = Components(Resolved(native));
  const std::vector<std::string> mail = Components(Resolved(NativePath(container)));
  if (target.empty() || mail.empty() || !StrictlyInside(target, mail)) return false;
  for (const std::string& root : roots) {
    if (Trim(root).empty()) continue;
    const std::vector<std::string> other = Components(Resolved(NativePath(root)));
    // Neither a root itself nor anything that holds one.
    if (target.size() <= other.size() && std::equal(target.begin(), target.end(), other.begin()))
      return false;
    // Nothing inside another folder kept in the mail folder (the queues).
    if (StrictlyInside(other, mail) && StrictlyInside(target, other)) return false;
  }
  return true;
}

bool RemoveFolderTree(FileSystem& files, std::string_view folder) {
  const std::string native = ExcludeTrailingBackslash(NativePath(IncludeTrailingBackslash(folder)));
  const int dir = ::open(native.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (dir >= 0) {
    RemoveContents(files, dir);
    // The folder itself, as an entry of its parent (the result is the
    // check below).
    const std::size_t slash = native.find_last_of('/');
    const std::string parent =
        slash == 0 || slash == std::string::npos ? "/" : native.substr(0, slash);
    const int up = ::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (up >= 0) {
      (void)files.RemoveAt(up, native.substr(slash + 1), true);
      ::close(up);
    }
  }
  struct stat st;
  return ::lstat(native.c_str(), &st) != 0 && errno == ENOENT;
}

}  // namespace corvanta

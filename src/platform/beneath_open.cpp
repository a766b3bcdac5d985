/*
 * Opens files by name so that symbolic links and ".." cannot carry the open outside a given
 * folder. OpenBeneath normalizes the relative path and tries openat2 with resolve limits, falling
 * back to a walk of one component at a time only when the kernel lacks openat2. OpenPlainFile
 * opens the file's folder through OpenParentFolder, then opens the file beneath it and checks that
 * it is a regular file. Each helper saves errno across its cleanup closes.
 */
#include "platform/beneath_open.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string>
#include <vector>

namespace corvanta {
namespace {

// The components of a relative path, "." and empty ones left out; false
// for an absolute path or one with "..".
bool SplitRelative(std::string_view relative, std::vector<std::string>& parts) {
  // For example, "a//./b/" yields {"a","b"}. The code refuses "", "/x" and "a/../b", and also a
  // path made only of "." or slashes, because no component would remain.
  if (relative.empty() || relative.front() == '/') return false;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= relative.size(); ++i) {
    if (i < relative.size() && relative[i] != '/') continue;
    const std::string_view part = relative.substr(start, i - start);
    start = i + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") return false;
    parts.emplace_back(part);
  }
  return !parts.empty();
}

int Openat2(int dir_fd, const std::string& path, int flags, mode_t mode) {
  open_how how{};
  how.flags = static_cast<std::uint64_t>(flags);
  // openat2 rejects a nonzero mode unless the open can create a file, so the mode is passed only
  // with O_CREAT or O_TMPFILE.
  how.mode = (flags & (O_CREAT | O_TMPFILE)) != 0 ? mode : 0;
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS | RESOLVE_NO_SYMLINKS;
  long fd;
  do {
    fd = ::syscall(SYS_openat2, dir_fd, path.c_str(), &how, sizeof how);
  } while (fd < 0 && (errno == EINTR || errno == EAGAIN));
  return static_cast<int>(fd);
}

// One component at a time, none of them followed when it is a link.
int WalkBeneath(int dir_fd, const std::vector<std::string>& parts, int flags, mode_t mode) {
  int current = dir_fd;
  // Every component but the last must be a real folder. The caller's dir_fd is never closed; only
  // descriptors opened here are closed.
  for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
    const int next =
        ::openat(current, parts[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    const int saved = errno;
    if (current != dir_fd) ::close(current);
    if (next < 0) {
      errno = saved;
      return -1;
    }
    current = next;
  }
  const int fd = ::openat(current, parts.back().c_str(), flags | O_NOFOLLOW, mode);
  const int saved = errno;
  if (current != dir_fd) ::close(current);
  errno = saved;
  return fd;
}

}  // namespace

int OpenBeneath(int dir_fd, std::string_view relative, int flags, mode_t mode) {
  std::vector<std::string> parts;
  if (!SplitRelative(relative, parts)) {
    errno = EXDEV;
    return -1;
  }
  flags |= O_CLOEXEC;
  std::string joined;
  for (const std::string& part : parts) joined += (joined.empty() ? "" : "/") + part;
  const int fd = Openat2(dir_fd, joined, flags, mode);
  // Any result other than ENOSYS is final, including a refusal because of a link; the walk runs
  // only where openat2 is missing.
  if (fd >= 0 || errno != ENOSYS) return fd;
  return WalkBeneath(dir_fd, parts, flags, mode);
}

int OpenParentFolder(std::string_view native, std::string& name) {
  const std::size_t slash = native.rfind('/');
  name = std::string(slash == std::string_view::npos ? native : native.substr(slash + 1));
  const std::string folder(slash == std::string_view::npos ? "." : native.substr(0, slash));
  if (name.empty() || name == "." || name == "..") {
    errno = EISDIR;
    return -1;
  }
  const int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
  // A file directly under the root, such as "/f", leaves an empty folder part.
  if (folder.empty()) return ::open("/", flags);
  // The folder's own name is opened beneath the folder above it, so a link
  // there (a planted domain folder) is refused, race or not.
  const std::size_t cut = folder.rfind('/');
  // "/srv/d/f" gives above "/srv" and last "d"; "/d/f" gives above "/"; "d/f" gives above ".". A
  // folder ending in "." or ".." is opened plainly.
  const std::string above =
      cut == std::string::npos ? "." : (cut == 0 ? "/" : folder.substr(0, cut));
  const std::string last = cut == std::string::npos ? folder : folder.substr(cut + 1);
  if (last.empty() || last == "." || last == "..") return ::open(folder.c_str(), flags);
  const int above_fd = ::open(above.c_str(), flags);
  if (above_fd < 0) return -1;
  const int fd = OpenBeneath(above_fd, last, flags);
  const int saved = errno;
  ::close(above_fd);
  errno = saved;
  return fd;
}

int OpenPlainFileBeneath(int dir_fd, std::string_view relative, int flags, mode_t mode) {
  // O_NONBLOCK keeps the open from waiting on a FIFO; it is cleared again once the descriptor is
  // known to be a regular file, so later reads and writes block normally.
  const int fd = OpenBeneath(dir_fd, relative, flags | O_NONBLOCK | O_NOCTTY, mode);
  if (fd < 0) return -1;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    // When fstat fails, st stays zeroed, so the error reported is EINVAL.
    const int saved = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    ::close(fd);
    errno = saved;
    return -1;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

int OpenPlainFile(std::string_view native, int flags, mode_t mode) {
  std::string name;
  const int folder = OpenParentFolder(native, name);
  if (folder < 0) return -1;
  const int fd = OpenPlainFileBeneath(folder, name, flags, mode);
  const int saved = errno;
  ::close(folder);
  errno = saved;
  return fd;
}

}  // namespace corvanta

/*
 * Keeps an open directory descriptor for each served folder and runs file operations relative to
 * them. The constructor resolves and opens each folder. Folders it cannot open, or that resolve to
 * the root, go to missing_. Each operation maps a Windows-form path to the deepest root whose
 * components prefix it, with the remainder as a relative path. It then opens beneath that root's
 * descriptor. The destructor closes the root descriptors. Writing, removal, folder creation and
 * the folder test close whatever they open before returning.
 */
#include "link/server/confinement_roots.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "link/server/confined_path.h"
#include "platform/beneath_open.h"
#include "platform/win_path.h"
#include "store/secret_files.h"

namespace corvanta {
namespace {

namespace fs = std::filesystem;

// The components of a native path with its existing part resolved (links
// followed) and the rest normalised; nothing for a relative path, one with
// "..", or one that cannot be resolved.
std::optional<std::vector<std::string>> ResolvedParts(const std::string& native) {
  // A ".." component is refused here, before ResolvedComponents resolves the path.
  for (const fs::path& part : fs::path(native))
    if (part == "..") return std::nullopt;
  return ResolvedComponents(native);
}

}  // namespace

ConfinementRoots::ConfinementRoots(const std::vector<std::string>& folders) {
  for (const std::string& folder : folders) {
    auto parts = ResolvedParts(folder);
    // A folder is opened only when its path resolved. O_DIRECTORY makes a plain file fail the
    // open, so it lands in missing_.
    const int fd = parts ? ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
    // A root at the file system's own root would confine nothing.
    if (fd < 0 || parts->empty()) {
      if (fd >= 0) ::close(fd);
      missing_.push_back(folder);
      continue;
    }
    // The components are kept for matching, and the descriptor is kept for every later operation
    // under this root.
    roots_.push_back({std::move(*parts), fd});
  }
}

ConfinementRoots::~ConfinementRoots() {
  for (const Root& root : roots_) ::close(root.fd);
}

std::optional<ConfinementRoots::Place> ConfinementRoots::Locate(
    std::string_view windows_path) const {
  // Resolved the same way as the roots, so a link that leads out of a root no longer shares that
  // root's prefix.
  const auto parts = ResolvedParts(NativePath(windows_path));
  if (!parts) return std::nullopt;
  const Root* best = nullptr;
  for (const Root& root : roots_) {
    if (root.parts.size() > parts->size()) continue;
    if (!std::equal(root.parts.begin(), root.parts.end(), parts->begin())) continue;
    // Among the matching roots, the longest one wins. For example, with roots /srv and /srv/mail,
    // the path /srv/mail/a picks /srv/mail with the relative part "a".
    if (best == nullptr || root.parts.size() > best->parts.size()) best = &root;
  }
  if (best == nullptr) return std::nullopt;
  Place place{best->fd, {}};
  // The remaining components are joined with "/"; the result is empty when the path is the root
  // folder itself.
  for (std::size_t i = best->parts.size(); i < parts->size(); ++i)
    place.relative += (place.relative.empty() ? "" : "/") + (*parts)[i];
  return place;
}

int ConfinementRoots::OpenFolderOf(const Place& place, std::string& name) {
  // The last component is the name to act on. The folder before it is opened beneath the root. A
  // path naming the root itself has no name and fails with EISDIR.
  const std::size_t slash = place.relative.rfind('/');
  name = slash == std::string::npos ? place.relative : place.relative.substr(slash + 1);
  if (name.empty()) {
    errno = EISDIR;
    return -1;
  }
  // A name directly under the root gets a duplicate of the root descriptor, so the caller closes
  // the result in every case.
  if (slash == std::string::npos) return ::fcntl(place.root_fd, F_DUPFD_CLOEXEC, 0);
  return OpenBeneath(place.root_fd, place.relative.substr(0, slash), O_RDONLY | O_DIRECTORY);
}

FileContent ConfinementRoots::Read(std::string_view windows_path, std::size_t max_bytes,
                                   const std::function<bool(std::size_t size)>& admit) const {
  const auto place = Locate(windows_path);
  if (!place) {
    FileContent refused;
    refused.outcome = ReadOutcome::Error;
    refused.error = "outside the folders served";
    return refused;
  }
  // The root folder itself is never opened as a file.
  const int fd = place->relative.empty()
                     ? (errno = EISDIR, -1)
                     : OpenPlainFileBeneath(place->root_fd, place->relative, O_RDONLY);
  struct stat st;
  // admit is asked with the file size capped at max_bytes, so it is asked about no more than will
  // be read.
  if (fd >= 0 && admit && ::fstat(fd, &st) == 0 &&
      !admit(std::min<std::size_t>(static_cast<std::size_t>(st.st_size), max_bytes))) {
    ::close(fd);
    FileContent refused;
    refused.outcome = ReadOutcome::Error;
    refused.error = "no memory left for " + place->relative;
    return refused;
  }
  return ReadOpenedFile(fd, max_bytes, place->relative);
}

Status ConfinementRoots::WriteAtomic(std::string_view windows_path, std::string_view data) const {
  const auto place = Locate(windows_path);
  if (!place) return Status::Error("outside the folders served");
  std::string name;
  const int folder = OpenFolderOf(*place, name);
  if (folder < 0) return Status::Error("cannot open the folder of " + place->relative);
  struct stat st;
  // Never over a folder or through a link.
  if (::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(st.st_mode)) {
    ::close(folder);
    return Status::Error(place->relative + " is not a regular file");
  }
  // A name that does not exist passes the check, so the write can create it. The secrecy level is
  // chosen from the file name alone.
  Status status = WriteFileAtomicAt(folder, name, data, SecrecyOfServerFile(name), place->relative);
  ::close(folder);
  return status;
}

bool ConfinementRoots::RemoveFile(std::string_view windows_path) const {
  const auto place = Locate(windows_path);
  if (!place) return false;
  std::string name;
  const int folder = OpenFolderOf(*place, name);
  if (folder < 0) return false;
  struct stat st;
  // Only a regular file is unlinked; a folder, a link or a missing name gives false.
  const bool removed = ::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
                       S_ISREG(st.st_mode) && ::unlinkat(folder, name.c_str(), 0) == 0;
  ::close(folder);
  return removed;
}

bool ConfinementRoots::MakeFolders(std::string_view windows_folder) const {
  const auto place = Locate(windows_folder);
  if (!place) return false;
  // Works on a duplicate, so the root descriptor is never closed. Each step creates one component,
  // accepts one that already exists, and descends into it with OpenBeneath. An empty relative path
  // creates nothing and returns true.
  int current = ::fcntl(place->root_fd, F_DUPFD_CLOEXEC, 0);
  std::size_t start = 0;
  while (current >= 0 && start < place->relative.size()) {
    std::size_t end = place->relative.find('/', start);
    if (end == std::string::npos) end = place->relative.size();
    const std::string part = place->relative.substr(start, end - start);
    start = end + 1;
    if (::mkdirat(current, part.c_str(), 0755) != 0 && errno != EEXIST) {
      ::close(current);
      return false;
    }
    const int next = OpenBeneath(current, part, O_RDONLY | O_DIRECTORY);
    ::close(current);
    current = next;
  }
  if (current < 0) return false;
  ::close(current);
  return true;
}

bool ConfinementRoots::IsFolder(std::string_view windows_path) const {
  const auto place = Locate(windows_path);
  if (!place) return false;
  // The root folder itself counts as a folder without any open.
  if (place->relative.empty()) return true;
  const int fd = OpenBeneath(place->root_fd, place->relative, O_RDONLY | O_DIRECTORY);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

}  // namespace corvanta

#pragma once
// The folders admind may touch, fixed when it starts: the installation
// folder and the folders its command line names. Settings that arrive over
// the link may move the mail or log folders around inside them, never out.
//
// Each root is opened once, at start; every file a command names is then
// opened beneath the descriptor of the root that holds it (OpenBeneath),
// with no symbolic link followed, so a link planted in a root, or swapped
// in between a check and the open, cannot lead out.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_io.h"
#include "platform/status.h"

namespace corvanta {

class ConfinementRoots {
 public:
  // `folders` are native paths; those that cannot be opened as folders are
  // left out (Missing lists them).
  explicit ConfinementRoots(const std::vector<std::string>& folders);
  ~ConfinementRoots();
  ConfinementRoots(const ConfinementRoots&) = delete;
  ConfinementRoots& operator=(const ConfinementRoots&) = delete;

  const std::vector<std::string>& Missing() const { return missing_; }

  // A Windows-form path as the root that holds it and the native path
  // below that root; nothing when no root holds it (empty relative: the
  // root itself).
  struct Place {
    int root_fd = -1;
    std::string relative;
  };
  std::optional<Place> Locate(std::string_view windows_path) const;
  bool Contains(std::string_view windows_path) const { return Locate(windows_path).has_value(); }

  // Whole files beneath a root: the file_io contracts, and a failure for a
  // path outside every root or through a link.
  // `admit`, when given, is asked with the file's size (at most max_bytes)
  // before anything is read; when it answers false the read fails.
  FileContent Read(std::string_view windows_path, std::size_t max_bytes,
                   const std::function<bool(std::size_t size)>& admit = {}) const;
  Status WriteAtomic(std::string_view windows_path, std::string_view data) const;
  // Removes a regular file; false for anything else.
  bool RemoveFile(std::string_view windows_path) const;
  // Creates the missing folders of a path (the last component included).
  bool MakeFolders(std::string_view windows_folder) const;
  bool IsFolder(std::string_view windows_path) const;

 private:
  struct Root {
    std::vector<std::string> parts;  // the resolved path's components
    int fd = -1;
  };
  // The folder holding the file at `place` opened beneath its root, and
  // the file's name; -1 when it cannot be opened.
  static int OpenFolderOf(const Place& place, std::string& name);

  std::vector<Root> roots_;
  std::vector<std::string> missing_;
};

}  // namespace corvanta

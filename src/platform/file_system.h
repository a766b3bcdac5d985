#pragma once
// FileSystem: the one way the store changes files (whole-file writes,
// in-place writes into an open file, renames and deletions), so that tests
// can make a chosen call fail, or fail after some bytes, and check that a
// failed save or deletion leaves the old files as they were and says so.
//
// RealFileSystem() is the file access of file_io.h. The installation's
// SettingsStore holds the FileSystem its Store uses (SetFileSystem).

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/file_io.h"
#include "platform/status.h"

namespace corvanta {

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // Replaces the whole file atomically (WriteFileAtomic).
  [[nodiscard]] virtual Status WriteWhole(std::string_view path, std::string_view data,
                                          FileSecrecy secrecy) = 0;
  // Writes all of `data` at `offset` of the open file `fd` (with EINTR
  // retried); errno tells why when it returns false.
  [[nodiscard]] virtual bool WriteAt(int fd, std::string_view data, std::int64_t offset) = 0;
  // Renames `from` to `to` (a file or a folder), replacing a file at `to`.
  [[nodiscard]] virtual bool Rename(std::string_view from, std::string_view to) = 0;
  // The same for two names in the open folder `folder_fd`.
  [[nodiscard]] virtual bool RenameAt(int folder_fd, const std::string& from,
                                      const std::string& to) = 0;
  // Removes a file, or a link itself (RemoveFile).
  [[nodiscard]] virtual bool Remove(std::string_view path) = 0;
  // Removes entry `name` of the open folder `folder_fd`: an empty folder
  // when `folder` is true, else a file or a link.
  [[nodiscard]] virtual bool RemoveAt(int folder_fd, const std::string& name, bool folder) = 0;
};

// The real file access; one object for the whole program.
FileSystem& RealFileSystem();

}  // namespace corvanta

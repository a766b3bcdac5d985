/*
 * Implements FileSystem with real file access: whole-file writes, renames by path and removals by
 * path go to the file_io.h functions, while the descriptor-relative calls go straight to pwrite,
 * renameat and unlinkat. RealFileSystem hands out one function-local static object, built on first
 * use.
 */
#include "platform/file_system.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace corvanta {

namespace {

class RealFiles final : public FileSystem {
 public:
  Status WriteWhole(std::string_view path, std::string_view data, FileSecrecy secrecy) override {
    return WriteFileAtomic(path, data, secrecy);
  }

  // pwrite may write only part of the data, so each round resumes at offset + done. A 10-byte
  // write that stops after 4 bytes continues with 6 bytes at offset + 4. EINTR repeats the round
  // without moving.
  bool WriteAt(int fd, std::string_view data, std::int64_t offset) override {
    std::size_t done = 0;
    while (done < data.size()) {
      const ssize_t n = ::pwrite(fd, data.data() + done, data.size() - done,
                                 static_cast<off_t>(offset) + static_cast<off_t>(done));
      if (n < 0) {
        if (errno == EINTR) continue;
        return false;
      }
      done += static_cast<std::size_t>(n);
    }
    return true;
  }

  bool Rename(std::string_view from, std::string_view to) override { return RenameFile(from, to); }

  bool RenameAt(int folder_fd, const std::string& from, const std::string& to) override {
    return ::renameat(folder_fd, from.c_str(), folder_fd, to.c_str()) == 0;
  }

  bool Remove(std::string_view path) override { return RemoveFile(path); }

  bool RemoveAt(int folder_fd, const std::string& name, bool folder) override {
    return ::unlinkat(folder_fd, name.c_str(), folder ? AT_REMOVEDIR : 0) == 0;
  }
};

}  // namespace

FileSystem& RealFileSystem() {
  static RealFiles files;
  return files;
}

}  // namespace corvanta

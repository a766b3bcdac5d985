#pragma once
// A FileSystem that fails on request: the Nth call (counting every call),
// or every call on a name that ends in a given text. A failing WriteAt
// first writes `fail_after_bytes` of its bytes, as a full disk would;
// every other call does the real thing.

#include <cerrno>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace corvanta::testing {

class FaultyFileSystem final : public FileSystem {
 public:
  int fail_call = 0;                 // 1 for the first call; 0 for none
  std::string fail_name;             // fails the calls on names ending so; empty for none
  std::size_t fail_after_bytes = 0;  // what a failing WriteAt writes first
  int calls = 0;                     // calls so far
  int failures = 0;                  // calls failed so far

  Status WriteWhole(std::string_view path, std::string_view data, FileSecrecy secrecy) override {
    if (Fails(path))
      return Status::Error(StatusCode::IoError, "injected failure writing " + std::string(path));
    return RealFileSystem().WriteWhole(path, data, secrecy);
  }
  bool WriteAt(int fd, std::string_view data, std::int64_t offset) override {
    if (!Fails("")) return RealFileSystem().WriteAt(fd, data, offset);
    (void)RealFileSystem().WriteAt(fd, data.substr(0, fail_after_bytes), offset);
    errno = ENOSPC;
    return false;
  }
  bool Rename(std::string_view from, std::string_view to) override {
    return !Fails(from) && RealFileSystem().Rename(from, to);
  }
  bool RenameAt(int folder_fd, const std::string& from, const std::string& to) override {
    return !Fails(from) && RealFileSystem().RenameAt(folder_fd, from, to);
  }
  bool Remove(std::string_view path) override {
    return !Fails(path) && RealFileSystem().Remove(path);
  }
  bool RemoveAt(int folder_fd, const std::string& name, bool folder) override {
    return !Fails(name) && RealFileSystem().RemoveAt(folder_fd, name, folder);
  }

 private:
  bool Fails(std::string_view name) {
    ++calls;
    const bool fails =
        calls == fail_call || (!fail_name.empty() && name.ends_with(std::string_view(fail_name)));
    if (fails) {
      ++failures;
      errno = EIO;
    }
    return fails;
  }
};

}  // namespace corvanta::testing

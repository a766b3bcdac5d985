#pragma once
// A private temporary folder for one test, removed with everything in it.

#include <string>
#include <string_view>

namespace corvanta::testing {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& Native() const { return native_; }  // "/tmp/corvanta-XXXXXX"
  // Windows form with a trailing backslash, as ServerPaths hold folders.
  std::string Folder() const;
  // Writes a file (native relative name, "/" separated); folders are created.
  void Write(std::string_view relative, std::string_view data) const;
  std::string Read(std::string_view relative) const;
  bool Exists(std::string_view relative) const;

 private:
  std::string native_;
};

}  // namespace corvanta::testing

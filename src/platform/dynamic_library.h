#pragma once
// A shared library loaded at run time (dlopen), and the addresses of its
// exported functions. The library stays loaded until the object goes.

#include <string>
#include <string_view>

namespace corvanta {

class DynamicLibrary {
 public:
  DynamicLibrary() = default;
  ~DynamicLibrary();
  DynamicLibrary(const DynamicLibrary&) = delete;
  DynamicLibrary& operator=(const DynamicLibrary&) = delete;

  // Loads the library at the native `path` (an unloaded one first); false,
  // with Error() set, when it cannot be loaded.
  bool Open(const std::string& path);
  void Close();
  bool IsOpen() const { return handle_ != nullptr; }
  // The address of the exported `name`; null when the library lacks it.
  void* Symbol(const std::string& name) const;
  const std::string& Error() const { return error_; }

 private:
  void* handle_ = nullptr;
  std::string error_;
};

}  // namespace corvanta

/*
 * Owns one uniquely named folder under the system temporary directory for the object's lifetime;
 * files are addressed by names relative to it, and the whole tree is removed on destruction.
 */
#include "support/temp_dir.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/win_path.h"

namespace corvanta::testing {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "corvanta-XXXXXX").string();
  // mkdtemp replaces the XXXXXX in place and creates the folder, so pattern ends up holding the
  // real name.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  native_ = pattern;
}

TempDir::~TempDir() {
  // Errors while removing are ignored, so the destructor never throws.
  std::error_code ignored;
  std::filesystem::remove_all(native_, ignored);
}

std::string TempDir::Folder() const { return IncludeTrailingBackslash(FromNativePath(native_)); }

void TempDir::Write(std::string_view relative, std::string_view data) const {
  const std::filesystem::path path = std::filesystem::path(native_) / relative;
  // Creates missing parent folders; an existing file is replaced.
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(data.data(), static_cast<std::streamsize>(data.size()));
}

std::string TempDir::Read(std::string_view relative) const {
  std::ifstream in(std::filesystem::path(native_) / relative, std::ios::binary);
  std::ostringstream content;
  // A file that cannot be opened yields an empty string.
  content << in.rdbuf();
  return content.str();
}

bool TempDir::Exists(std::string_view relative) const {
  return std::filesystem::exists(std::filesystem::path(native_) / relative);
}

}  // namespace corvanta::testing

/*
 * Maps the operations' read outcomes onto an optional text, and turns storing empty content into a
 * delete.
 */
#include "other/page_files.h"

#include "link/operations.h"

namespace corvanta {

std::optional<std::string> ReadPageFile(Operations& operations, const std::string& path) {
  FileRead read = operations.ReadServerFile(path);
  if (read.outcome == FileReadOutcome::Read) return std::move(read.data);
  if (read.outcome == FileReadOutcome::Failed) return std::nullopt;
  // Any outcome other than Read and Failed reads as an empty file.
  return std::string();
}

bool StorePageFile(Operations& operations, const std::string& path, std::string_view content) {
  if (content.empty()) {
    (void)operations.DeleteServerFile(path);
    return true;
  }
  return operations.WriteServerFile(path, content);
}

}  // namespace corvanta

#pragma once
// FilterFileAccess over the console's Operations: locally the installation's
// files, remotely the server's through the file commands (CmdDownloadFile,
// CmdUploadFile, CmdFindFreeFileName). Failures are shown by the operations.

#include "link/operations.h"
#include "policies/content_filters.h"

namespace corvanta {

class OperationsFilterFiles final : public FilterFileAccess {
 public:
  explicit OperationsFilterFiles(Operations& operations) : operations_(operations) {}
  std::string ConfigDir() override;
  FileRead Read(std::string_view path) override;
  bool Write(std::string_view path, std::string_view data) override;
  bool Delete(std::string_view path) override;
  std::optional<std::pair<std::string, int>> FreeName(std::string_view suffix, int start) override;

 private:
  Operations& operations_;
};

}  // namespace corvanta

/*
 * Implements FilterFileAccess by forwarding each call to the console's Operations. The server
 * layout's ConfigDir supplies the configuration folder, and FreeName searches that folder, then
 * repacks the found name and number as a pair.
 */
#include "policies/operations_filter_files.h"

namespace corvanta {

std::string OperationsFilterFiles::ConfigDir() {
  return operations_.Layout().Paths.ConfigDir;
}

FileRead OperationsFilterFiles::Read(std::string_view path) {
  return operations_.ReadServerFile(path);
}

bool OperationsFilterFiles::Write(std::string_view path, std::string_view data) {
  return operations_.WriteServerFile(path, data);
}

bool OperationsFilterFiles::Delete(std::string_view path) {
  return operations_.DeleteServerFile(path);
}

std::optional<std::pair<std::string, int>> OperationsFilterFiles::FreeName(std::string_view suffix,
                                                                           int start) {
  std::optional<ServerLayout::NumberedName> name =
      operations_.FindFreeFileName(ConfigDir(), suffix, start);
  if (!name) return std::nullopt;
  return std::make_pair(name->name, name->number);
}

}  // namespace corvanta

/*
 * Builds the three list paths by plain concatenation and moves whole list texts through
 * FilterFileAccess, turning each read outcome into a loaded list, an empty list or no list at all.
 */
#include "policies/bwlist/bw_list_file.h"

namespace corvanta::bwlist {

std::string GlobalListPath(std::string_view config_dir) {
  return std::string(config_dir) + std::string(kListFileName);
}

std::string DomainListPath(std::string_view config_dir, std::string_view domain) {
  return std::string(config_dir) + std::string(domain) + "\\" + std::string(kListFileName);
}

std::string AccountListPath(std::string_view folder) {
  return std::string(folder) + std::string(kListFileName);
}

std::string UsableListPath(std::string_view path) {
  // The search starts at index 1, so a path opening with "\\" is not refused for that start alone;
  // DomainListPath with an empty domain gives two backslashes before filter.dat when ConfigDir
  // ends in one, and is refused.
  if (path.size() > 1 && path.find("\\\\", 1) != std::string_view::npos) return {};
  return std::string(path);
}

std::optional<BWListText> LoadList(FilterFileAccess& files, std::string_view path) {
  if (UsableListPath(path).empty()) return BWListText();
  FileRead read = files.Read(path);
  switch (read.outcome) {
    case FileReadOutcome::Read:
      return BWListText(read.data);
    case FileReadOutcome::Absent:
    case FileReadOutcome::Refused:
      return BWListText();
    case FileReadOutcome::Failed:
      break;
  }
  return std::nullopt;
}

bool SaveList(FilterFileAccess& files, std::string_view path, const BWListText& list) {
  if (UsableListPath(path).empty()) return true;
  // A non-empty list replaces the whole file with its text.
  if (!list.Empty()) return files.Write(path, list.Text());
  if (files.Delete(path)) return true;
  // Nothing was deleted: fine when there is no file, a failure when it is
  // still there.
  return !files.Read(path).ok();
}

}  // namespace corvanta::bwlist

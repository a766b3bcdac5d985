/*
 * Loads a configuration file through the operations, and skips the read when the local file's
 * stamp equals the one remembered. In remote mode there is never a stamp, so every load reads.
 */
#include "other/service_config_file.h"

#include "link/operations.h"

namespace corvanta {

std::optional<FileStamp> ServiceConfigFile::LocalStamp() const {
  if (operations_.RemoteMode()) return std::nullopt;
  return StatFile(path_);
}

ConfigText ServiceConfigFile::Load(bool force) {
  const auto stamp = LocalStamp();
  // Needs both stamps to skip the read, so the first load, or the first after Forget, always
  // reads.
  if (!force && stamp && stamp_ && *stamp == *stamp_) return {ConfigLoad::Unchanged, {}};
  FileRead read = operations_.ReadServerFile(path_);
  switch (read.outcome) {
    case FileReadOutcome::Read:
      // Remembers the stamp taken before the read.
      stamp_ = stamp;
      return {ConfigLoad::Read, std::move(read.data)};
    case FileReadOutcome::Absent:
    case FileReadOutcome::Refused:
      // Forgetting the stamp here makes the next Load read again; a failed read does the same
      // below.
      stamp_.reset();
      return {ConfigLoad::Absent, {}};
    case FileReadOutcome::Failed:
      break;
  }
  stamp_.reset();
  return {ConfigLoad::Failed, {}};
}

bool ServiceConfigFile::Save(std::string_view text) {
  if (!operations_.WriteServerFile(path_, text)) return false;
  // Refreshed after the write, so the next Load does not read back the file just saved.
  stamp_ = LocalStamp();
  return true;
}

}  // namespace corvanta

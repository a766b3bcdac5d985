/*
 * Loads and saves a list's whole file through Operations, turning each read outcome into success
 * or an error message.
 */
#include "shell/lists/list_storage.h"

namespace corvanta {

ListFileLoad LoadListFile(Operations& operations, std::string_view path) {
  FileRead read = operations.ReadServerFile(path);
  ListFileLoad load;
  switch (read.outcome) {
    case FileReadOutcome::Read:
      load.bytes = std::move(read.data);
      load.ok = true;
      break;
    case FileReadOutcome::Absent:
    case FileReadOutcome::Refused:
      load.ok = true;
      break;
    case FileReadOutcome::Failed:
      // The operations' own detail comes first, and the fallback message names the mode.
      load.error = operations.FailureDetail();
      if (load.error.empty())
        load.error = operations.RemoteMode() ? "The server's file could not be fetched."
                                             : "The file could not be read.";
      break;
  }
  return load;
}

bool SaveListFile(Operations& operations, std::string_view path, std::string_view bytes) {
  if (!bytes.empty()) return operations.WriteServerFile(path, bytes);
  if (operations.DeleteServerFile(path)) return true;
  // Nothing deleted: fine when there was nothing to delete.
  const FileRead left = operations.ReadServerFile(path);
  return left.outcome == FileReadOutcome::Absent || left.outcome == FileReadOutcome::Refused;
}

}  // namespace corvanta

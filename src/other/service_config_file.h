#pragma once
// ServiceConfigFile: one whole configuration file of a service page
// ("webserver.cfg", "ftpserver.cfg"), read and written through the
// operations, locally or on the server.
//
// Remotely the file travels in memory (a download and an upload); no copy
// of it is left on the console's disk.
//
// The file is read again only when it changed: locally when its
// modification time, size or inode differ from those remembered at the last read or
// write; remotely every time a read is asked for. Forget() clears the
// remembered time (the full reload), so a reconnected console never keeps
// another server's data.

#include <optional>
#include <string>
#include <string_view>

#include "platform/file_io.h"

namespace corvanta {

class Operations;

enum class ConfigLoad {
  Read,       // `text` is the whole file
  Unchanged,  // same modification time as last read: keep what is loaded
  Absent,     // no such file (remotely: the server sent none)
  Failed,     // the file could not be read or the download failed
};

struct ConfigText {
  ConfigLoad outcome = ConfigLoad::Failed;
  std::string text;
};

class ServiceConfigFile {
 public:
  // `operations` must outlive the object; `path` is the Windows-form path
  // (ConfigDir + name).
  ServiceConfigFile(Operations& operations, std::string path)
      : operations_(operations), path_(std::move(path)) {}

  const std::string& Path() const { return path_; }
  // `force` reads even an unchanged file.
  ConfigText Load(bool force);
  // Replaces the whole file (atomically locally, by an upload remotely);
  // false, with the error shown by the operation, when it was not written.
  bool Save(std::string_view text);
  void Forget() { stamp_.reset(); }

 private:
  std::optional<FileStamp> LocalStamp() const;

  Operations& operations_;
  std::string path_;
  std::optional<FileStamp> stamp_;
};

}  // namespace corvanta

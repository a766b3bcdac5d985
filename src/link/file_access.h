#pragma once
// FileAccess: whole server files (lists, INI-like and XML files) for the
// views, in either mode.
//
// Locally a server file is the file itself. Remotely it lives on the server:
// it is read by a download (CmdDownloadFile), written by an upload (CmdUploadFile) and deleted
// by an upload with the delete flag; a view that edits the text in an
// editor gets a private temporary copy, uploaded after the save and deleted
// when the view is done with it.
//
// A failed download is an error, never an empty file: a view that saved an
// empty list over a file it merely could not fetch would wipe the server's
// list. The server answers a download of a missing file and of a file it
// cannot read the same way (a refusal), so remotely "absent" cannot be told
// from "unreadable"; that answer has an outcome of its own and the caller
// decides what it means for its file.
//
// Paths are the console's Windows-form paths (ConfigDir + name and the
// like); remotely they travel encoded (server_path.h), and a path too long
// for its slot fails without an exchange.

#include <optional>
#include <string>
#include <string_view>

#include "link/link_session.h"
#include "platform/bytes.h"
#include "platform/status.h"
#include "store/server_layout.h"

namespace corvanta {

enum class FileReadOutcome {
  Read,     // `data` is the whole file (possibly empty)
  Absent,   // local: there is no such file
  Refused,  // remote: the server sent no file (it has none there, or cannot read it)
  Failed,   // local: the file exists but could not be read; remote: the exchange failed
};

struct FileRead {
  FileReadOutcome outcome = FileReadOutcome::Failed;
  Bytes data;
  bool ok() const { return outcome == FileReadOutcome::Read; }
};

// A local file that stands for a server file while a view edits it:
// locally the server file itself, remotely a private temporary copy
// (mode 0600, since configuration files may hold passwords) that Commit
// uploads and the destructor deletes.
class EditedFile {
 public:
  EditedFile(EditedFile&& other) noexcept;
  EditedFile& operator=(EditedFile&& other) noexcept;
  EditedFile(const EditedFile&) = delete;
  EditedFile& operator=(const EditedFile&) = delete;
  ~EditedFile();

  // The file to open, Windows form.
  const std::string& Path() const { return path_; }
  bool IsCopy() const { return link_ != nullptr; }
  // After the view saved Path(): uploads the copy over the server file.
  // Locally there is nothing to do. An error when the copy cannot be read
  // or the server did not take it.
  Status Commit();

 private:
  friend class FileAccess;
  EditedFile(LinkSession* link, std::string server_path, std::string path)
      : link_(link), server_path_(std::move(server_path)), path_(std::move(path)) {}
  void Discard();

  LinkSession* link_ = nullptr;  // set for a remote copy
  std::string server_path_;      // encoded
  std::string path_;
};

class FileAccess {
 public:
  // Both must outlive the object; `paths` are the console's own folders,
  // used to encode server paths.
  FileAccess(LinkSession& link, const ServerPaths& paths) : link_(link), paths_(paths) {}

  FileRead Read(std::string_view path, bool remote);
  // Replaces the whole file: locally atomically (creating its folder),
  // remotely by an upload. An error when it was not written.
  Status Write(std::string_view path, std::string_view data, bool remote);
  // True when a file was there and is gone. A missing file is not deleted
  // either way (the server refuses to delete what it does not have).
  bool Delete(std::string_view path, bool remote);

  // The file for an editor. Remotely the server file is downloaded into a
  // private copy; a refused download fails unless `missing_is_empty`, which
  // starts the copy empty (for a file the view may create). Nothing when
  // the download failed or no copy could be made. Locally the path itself,
  // whether or not the file exists.
  std::optional<EditedFile> Edit(std::string_view path, bool remote, bool missing_is_empty);

 private:
  std::optional<std::string> Encoded(std::string_view path) const;

  LinkSession& link_;
  const ServerPaths& paths_;
};

}  // namespace corvanta

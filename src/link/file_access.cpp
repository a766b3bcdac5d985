/*
 * Carries out FileAccess's reads, writes, deletes and edit copies, either on the local filesystem
 * or through the LinkSession, as `remote` selects. Remotely every path is first encoded, and one
 * that has no file name or does not fit its slot fails before any exchange. Edit downloads through
 * Read, writes the data to a private temporary file and returns an EditedFile that owns it. Commit
 * uploads that file, and Discard or the destructor deletes it.
 */
#include "link/file_access.h"

#include <utility>

#include "link/file_commands.h"
#include "link/private_temp_file.h"
#include "link/server_path.h"
#include "platform/file_io.h"
#include "platform/win_path.h"
#include "store/secret_files.h"

namespace corvanta {

// The moved-from object loses link_, so its destructor no longer deletes the copy that this object
// now owns.
EditedFile::EditedFile(EditedFile&& other) noexcept
    : link_(std::exchange(other.link_, nullptr)),
      server_path_(std::move(other.server_path_)),
      path_(std::move(other.path_)) {}

EditedFile& EditedFile::operator=(EditedFile&& other) noexcept {
  if (this != &other) {
    // The copy this object held is deleted first; otherwise it would be left behind once link_ is
    // overwritten.
    Discard();
    link_ = std::exchange(other.link_, nullptr);
    server_path_ = std::move(other.server_path_);
    path_ = std::move(other.path_);
  }
  return *this;
}

EditedFile::~EditedFile() {
  Discard();
}

void EditedFile::Discard() {
  // Only a copy is ours to delete; locally Path() is the server's file.
  if (link_ != nullptr) (void)RemoveFile(path_);  // a copy left behind is only a temporary file
  link_ = nullptr;
}

Status EditedFile::Commit() {
  // A local edit was saved in place already.
  if (link_ == nullptr) return Status::Ok();
  if (!link_->UploadFile(server_path_, path_, false, false))
    return Status::Error("the server did not take " + path_);
  return Status::Ok();
}

std::optional<std::string> FileAccess::Encoded(std::string_view path) const {
  // A path without a file name, such as a bare folder, gets no server path.
  if (ExtractFileName(path).empty()) return std::nullopt;
  return EncodeServerPath(path, paths_);
}

FileRead FileAccess::Read(std::string_view path, bool remote) {
  FileRead read;
  if (!remote) {
    FileContent file = ReadFileBytes(path);
    switch (file.outcome) {
      case ReadOutcome::Read:
        read.outcome = FileReadOutcome::Read;
        read.data = std::move(file.data);
        break;
      case ReadOutcome::Absent:
        read.outcome = FileReadOutcome::Absent;
        break;
      case ReadOutcome::Error:
        read.outcome = FileReadOutcome::Failed;
        break;
    }
    return read;
  }
  const auto encoded = Encoded(path);
  // No request when the encoded path does not fit its slot; `read` then keeps its default outcome,
  // Failed.
  const auto request = encoded ? BuildDownloadFileRequest(*encoded) : std::nullopt;
  if (!request) return read;
  auto reply = link_.Exchange(request->View());
  // No reply, or one too short to hold a ResultCode: the exchange failed.
  if (!reply || !ResultCodeOf(*reply)) return read;
  // A reply with a nonzero ResultCode is the server's refusal.
  auto content = ReplyContent(std::move(*reply));
  if (!content) {
    read.outcome = FileReadOutcome::Refused;
    return read;
  }
  read.outcome = FileReadOutcome::Read;
  read.data = std::move(*content);
  return read;
}

Status FileAccess::Write(std::string_view path, std::string_view data, bool remote) {
  if (!remote) {
    const std::string folder = ExtractFilePath(path);
    // An empty folder means a bare file name, with no folder to create.
    if (!folder.empty() && !EnsureFolder(folder))
      return Status::Error("cannot create the folder " + folder);
    return WriteFileAtomic(path, data, SecrecyOfServerFile(path));
  }
  const auto encoded = Encoded(path);
  if (!encoded) return Status::Error("no server path for " + std::string(path));
  if (!link_.UploadFile(*encoded, data, false, true))
    return Status::Error("the server did not take " + std::string(path));
  return Status::Ok();
}

bool FileAccess::Delete(std::string_view path, bool remote) {
  // The existence check makes a missing file report false instead of a removal attempt.
  if (!remote) return FileExists(path) && RemoveFile(path);
  const auto encoded = Encoded(path);
  // A remote delete is an upload of empty data with the delete flag set.
  return encoded && link_.UploadFile(*encoded, {}, true, true);
}

std::optional<EditedFile> FileAccess::Edit(std::string_view path, bool remote,
                                           bool missing_is_empty) {
  if (!remote) return EditedFile(nullptr, {}, std::string(path));
  const auto encoded = Encoded(path);
  if (!encoded) return std::nullopt;
  FileRead read = Read(path, true);
  // Refused is turned into an empty file that the view may create; `data` is still empty here.
  if (read.outcome == FileReadOutcome::Refused && missing_is_empty) {
    read.outcome = FileReadOutcome::Read;
  }
  if (!read.ok()) return std::nullopt;
  auto copy = WritePrivateTempFile(link_.TempFolder(), read.data);
  if (!copy) return std::nullopt;
  // Keeping &link_ is what makes Commit upload this file and the destructor delete it.
  return EditedFile(&link_, *encoded, std::move(*copy));
}

}  // namespace corvanta

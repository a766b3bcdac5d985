// The file operations: whole server files, numbered file names, folder
// trees and the remote backup.

#include <charconv>

#include "link/file_commands.h"
#include "link/operations.h"
#include "link/server_path.h"
#include "platform/ansi_text.h"
#include "platform/file_io.h"
#include "platform/win_path.h"

namespace corvanta {

// ---- Whole server files ------------------------------------------------------------------

FileRead Operations::ReadServerFile(std::string_view path) {
  // The read outcome decides what is reported. A read or an absent file is a quiet success, and a
  // refusal is a quiet failure. Only Failed shows an error: remotely by setting operation_failed_
  // and calling ShowRemoteError, locally through CheckLocal. The FileRead is returned unchanged in
  // every case, so callers can still tell Absent from Read.
  FileRead read = files_.Read(path, remote_mode_);
  switch (read.outcome) {
    case FileReadOutcome::Read:
    case FileReadOutcome::Absent:
      Quiet(true);
      break;
    case FileReadOutcome::Refused:
      Quiet(false);
      break;
    case FileReadOutcome::Failed:
      if (remote_mode_) {
        operation_failed_ = true;
        ShowRemoteError();
      } else {
        CheckLocal(false);
      }
      break;
  }
  return read;
}

bool Operations::WriteServerFile(std::string_view path, std::string_view data) {
  const Status status = files_.Write(path, data, remote_mode_);
  // Local writes report through CheckLocal. Remote writes turn the status into a result code, 0
  // for success and -1 otherwise, so that CheckResult reports it as it would a command reply.
  if (!remote_mode_) return CheckLocal(status.ok());
  return CheckResult(status.ok() ? 0 : -1);
}

bool Operations::DeleteServerFile(std::string_view path) {
  return Quiet(files_.Delete(path, remote_mode_));
}

std::optional<EditedFile> Operations::EditServerFile(std::string_view path, bool missing_is_empty) {
  auto edited = files_.Edit(path, remote_mode_, missing_is_empty);
  if (!edited) {
    operation_failed_ = true;
    ShowRemoteError();  // only a remote edit can fail to start
    return std::nullopt;
  }
  // Success is recorded only once the edit has started.
  Quiet(true);
  return edited;
}

// ---- Numbered names and folder trees -------------------------------------------------------

std::optional<ServerLayout::NumberedName> Operations::FindFreeFileName(std::string_view folder,
                                                                       std::string_view suffix,
                                                                       int start) {
  // Locally the name comes straight from ServerLayout, and Quiet records whether one was found.
  if (!remote_mode_) {
    auto numbered = ServerLayout::MakeNumberedFileName(folder, suffix, start);
    Quiet(numbered.has_value());
    return numbered;
  }
  auto buffer =
      BuildFindFreeFileNameRequest(start, EncodeServerPath(folder, store_.Layout().Paths), suffix);
  // A request that could not be built and a failed send both end quietly with no name.
  if (!buffer || !link_.SendCommand(*buffer)) {
    Quiet(false);
    return std::nullopt;
  }
  // The server answers with the whole path, encoded; the caller wants the
  // name, as the local routine gives it.
  const FreeFileName chosen = ReadFindFreeFileNameReply(*buffer);
  const std::string name = ExtractFileName(DecodeServerPath(chosen.name, store_.Layout().Paths));
  // Quiet returns its argument, so the same step records the outcome and rejects an empty decoded
  // name.
  if (!Quiet(!name.empty())) return std::nullopt;
  return ServerLayout::NumberedName{name, chosen.number};
}

bool Operations::DeleteFolderTree(std::string_view folder, std::string_view owner) {
  // Both sides report through Quiet. Remotely the folder is first encoded with the layout's path
  // table.
  if (!remote_mode_) return Quiet(store_.DeleteFolderTree(folder, owner));
  return Quiet(link_.DeleteFolderTree(EncodeServerPath(folder, store_.Layout().Paths), owner));
}

// ---- The remote backup -----------------------------------------------------------------------

bool Operations::DownloadRemoteBackup(std::string_view local_file) {
  // Only the remote side has a backup to download, so locally this is a quiet failure.
  if (!remote_mode_) return Quiet(false);
  PrepareBackupBuffer buffer = BuildPrepareBackupRequest();
  // The send failure, the download failure and the write failure all share this path: it sets
  // operation_failed_ and shows the backup failure text.
  const auto failure = [this] {
    operation_failed_ = true;
    messages_.ShowError(messages_.Text(OperationText::BackupFailure));
    return false;
  };
  if (!link_.SendCommand(buffer)) return failure();
  // The prepare reply carries the backup size in bytes. At kLargeBackupSize or more, the user is
  // asked before the download starts.
  const std::int32_t size = buffer.Get(cmd_prepare_backup::BackupSize);
  if (size >= kLargeBackupSize) {
    // kB with two decimals, whatever the locale.
    char kilobytes[32];
    // to_chars writes no terminating zero, so written.ptr marks the end of the digits. For
    // example, 2,621,440 bytes gives "2560.00", which replaces each "%s" in the question.
    const auto written = std::to_chars(kilobytes, kilobytes + sizeof kilobytes, size / 1024.0,
                                       std::chars_format::fixed, 2);
    const std::string question =
        ReplaceAll(messages_.Text(OperationText::RemoteBackupQuestion), "%s",
                   std::string_view(kilobytes, static_cast<std::size_t>(written.ptr - kilobytes)));
    // Declining is not an error: it returns false quietly, with no failure message.
    if (!messages_.AskYesNo(question)) return Quiet(false);
  }
  const auto backup = link_.DownloadFile(kBackupServerPath, true);
  // A failed download and a failed local write both end in failure().
  if (!backup || !WriteFileAtomic(local_file, *backup).ok()) return failure();
  Quiet(true);
  messages_.ShowInformation(messages_.Text(OperationText::BackupSuccessful));
  return true;
}

}  // namespace corvanta

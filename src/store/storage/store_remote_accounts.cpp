// Store: remote accounts in "remote.cfg".

#include "platform/ansi_text.h"
#include "platform/file_io.h"
#include "platform/win_path.h"
#include "store/file_catalogue.h"
#include "store/records/remote_account_conversions.h"
#include "store/storage/store.h"

namespace corvanta {

namespace {

// A stem names files inside ConfigDir only: "domain\name" or a plain name,
// each part a plain file name. Anything else (absolute, "..", more levels)
// is left alone rather than deleted.
bool StemStaysInConfigDir(std::string_view stem) {
  if (stem.empty() || IsAbsoluteName(stem)) return false;
  // Only the first separator splits the stem, so for "a\b\c" the second part is "b\c", passed
  // whole to CheckStemDomain.
  const std::size_t cut = stem.find_first_of("\\/");
  if (cut == std::string_view::npos) return records::CheckStemDomain(stem).ok();
  return records::CheckStemDomain(stem.substr(0, cut)).ok() &&
         records::CheckStemDomain(stem.substr(cut + 1)).ok();
}

}  // namespace

RemoteAccountRead Store::ReadRemoteAccount(int index) {
  const std::string path = JoinPath(Layout().Paths.ConfigDir, files::kRemoteCfg);
  RemoteAccountRead result;
  // A missing or unreadable file counts as 0. The count is filled even when the indexed read
  // fails, and then record keeps its default value.
  result.count = static_cast<int>(CountRecords(path, kRemoteAccountRecordSize).value_or(0));
  Bytes bytes;
  if (ReadRecordAt(path, index, kRemoteAccountRecordSize, bytes) == ReadOutcome::Read)
    result.record = RemoteAccountRecord::FromBytes(bytes);
  return result;
}

RecordSave Store::WriteRemoteAccount(const RemoteAccountRecord& record, int index) {
  RecordSave saved;
  {
    // The lock covers folder creation and the write. It is released before POP3 is told, so the
    // notice is never sent while the lock is held.
    auto files_lock = LockFiles();
    const std::string& config_dir = Layout().Paths.ConfigDir;
    if (!EnsureFolder(config_dir))
      return RecordSave{Status::Error(StatusCode::IoError, "Cannot create " + config_dir)};
    RecordWrite where;
    // WriteRecordAt reports through where the slot it used and whether it appended. These become
    // the returned index and created flag.
    saved.status = WriteRecordAt(Files(), JoinPath(config_dir, files::kRemoteCfg), index,
                                 record.View(), &where);
    if (!saved.status.ok()) return saved;
    saved.index = static_cast<int>(where.index);
    saved.created = where.appended;
  }
  // Reached only after a successful write, because every failure returns early without telling
  // POP3.
  services_.SendServiceMessage(ServiceKind::POP3, kRemoteAccountsChangedMessage, 0, 0);
  return saved;
}

Status Store::DeleteRemoteAccount(int index) {
  RemoteAccountRecord removed;
  {
    auto files_lock = LockFiles();
    // The callback keeps the removed record so its list files can still be found once the record
    // is gone.
    Status deleted = DeleteRecordAt(
        Files(), JoinPath(Layout().Paths.ConfigDir, files::kRemoteCfg), index,
        kRemoteAccountRecordSize,
        [&removed](const Bytes& bytes) { removed = RemoteAccountRecord::FromBytes(bytes); });
    if (!deleted.ok()) return deleted;
    DeleteRemoteListFiles(removed);
  }
  services_.SendServiceMessage(ServiceKind::POP3, kRemoteAccountsChangedMessage, 0, 0);
  return Status::Ok();
}

void Store::DeleteRemoteListFiles(const RemoteAccountRecord& record) {
  const std::string stem = Trim(record.Get(remote_account::FileStem));
  // When the stem fails the check, its files stay in place and the delete still succeeds.
  if (!StemStaysInConfigDir(stem)) return;
  const std::string base = Layout().ResolveConfigFile(stem);
  // The empty extension removes the bare stem file itself, along with its .hdr, .dom and .rt
  // companions.
  for (std::string_view extension : {"", ".hdr", ".dom", ".rt"}) {
    const std::string path = base + std::string(extension);
    // The record is gone already; a list file left over is only unused.
    if (FileExists(path)) (void)Files().Remove(path);
  }
}

}  // namespace corvanta

/*
 * Checks a remote account against the global schedule, chooses a FileStem for a new account and
 * fills the fields every save writes.
 */
#include "accounts/remote_account_save.h"

#include <algorithm>

#include "link/operations.h"
#include "platform/ansi_text.h"
#include "store/records/remote_account_conversions.h"

namespace corvanta {

Status PrepareRemoteAccountSave(Operations& ops, RemoteAccountRecord& record,
                                const std::string& domain, int domain_index, bool is_new,
                                std::span<const std::string> stems_in_use) {
  const ServerPaths& paths = ops.Layout().Paths;
  const FileRead schedule_file = ops.ReadServerFile(paths.ConfigDir + "schedule.cfg");
  // A read that failed refuses with an empty message. A file that is merely absent gives a block
  // built from empty bytes.
  if (schedule_file.outcome == FileReadOutcome::Failed) return Status::Error("");
  const ScheduleBlock global =
      ScheduleBlock::FromBytes(schedule_file.ok() ? schedule_file.data : Bytes());
  if (Status status = records::CheckRemoteAccountComplete(record, global); !status.ok())
    return status;
  // A stem made already, when one of its lists was opened before the first
  // save, is kept: a new one would leave those lists behind.
  const std::string made = record.Get(remote_account::FileStem);
  // A stem already in the record is kept only if CheckFileStem accepts it for this domain and no
  // other account uses it, compared without case.
  const bool keep = records::CheckFileStem(made, domain).ok() &&
                    std::none_of(stems_in_use.begin(), stems_in_use.end(),
                                 [&made](const std::string& s) { return EqualsNoCase(s, made); });
  // Existing accounts never get a new stem here. PickFileStem looks in the domain's folder under
  // ConfigDir.
  if (is_new && !keep) {
    const auto stem = records::PickFileStem(paths.ConfigDir + domain + "\\", domain,
                                            record.Get(remote_account::RemoteName), stems_in_use);
    if (!stem) return Status::Error(stem.reason());
    record.Set(remote_account::FileStem, *stem);
  }
  records::PrepareRemoteAccountForSave(record, domain, domain_index);
  return Status::Ok();
}

}  // namespace corvanta

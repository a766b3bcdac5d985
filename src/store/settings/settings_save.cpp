// SaveSettings: "domains.cfg" and "settings.cfg", each replaced atomically.

#include <mutex>

#include "platform/file_io.h"
#include "platform/win_path.h"
#include "store/settings/scramble.h"
#include "store/settings/settings_store.h"

namespace corvanta {

Status SettingsStore::SaveSettings() {
  if (!save_allowed_) {
    return Status::Error(StatusCode::Refused,
                         "the settings were not read successfully; nothing was saved");
  }
  std::lock_guard<std::recursive_mutex> files_lock(locks_.Get(StoreLock::Files));
  const std::string& config_dir = layout_.Paths.ConfigDir;
  if (!EnsureFolder(config_dir))
    return Status::Error(StatusCode::IoError, "cannot create " + config_dir);

  // The table first: when its write fails neither file has changed, and
  // "settings.cfg" never carries a DomainCount for a table that is not on
  // disk.
  Status domains = files_->WriteWhole(JoinPath(config_dir, kDomainsFileName), table_.Serialize(),
                                      FileSecrecy::Normal);
  if (!domains.ok()) return domains;
  // A scrambled copy: the record itself is never seen scrambled. The file
  // holds passwords (dial-up, account database), so only its owner reads it.
  return files_->WriteWhole(JoinPath(config_dir, kSettingsFileName),
                            ScrambledCopy(record_.View(), 0), FileSecrecy::Secret);
}

}  // namespace corvanta

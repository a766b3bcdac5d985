#include "link/server/served_installation.h"

#include "platform/win_path.h"

namespace corvanta {

ServedInstallation::ServedInstallation(Store& store, StoreLocks& locks, AddressChecks& checks,
                                       ServiceChannel& services)
    : store_(store),
      checks_(checks),
      services_(services),
      store_lock_(locks.Get(StoreLock::Files)) {}

ServedInstallation::Stamps ServedInstallation::CurrentStamps() {
  const std::string& config = store_.Layout().Paths.ConfigDir;
  return {StatFile(JoinPath(config, kSettingsFileName)),
          StatFile(JoinPath(config, kDomainsFileName))};
}

void ServedInstallation::RefreshIfChanged() {
  if (known_ && *known_ == CurrentStamps()) return;
  Reload();
}

bool ServedInstallation::Reload() {
  const Stamps before = CurrentStamps();
  const bool ok = store_.Settings().LoadSettings(false, false).ok;
  // A failed read is tried again by the next command.
  if (ok) {
    known_ = before;
  } else {
    known_.reset();
  }
  return ok;
}

Status ServedInstallation::SaveSettings() {
  Status status = store_.Settings().SaveSettings();
  if (status.ok()) {
    known_ = CurrentStamps();
  } else {
    known_.reset();
  }
  return status;
}

}  // namespace corvanta

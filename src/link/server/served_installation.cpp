#include "link/server/served_installation.h"

#include "platform/win_path.h"

namespace corvanta {
namespace {

std::vector<std::string> RootFolders(Store& store, const std::vector<std::string>& extra) {
  std::vector<std::string> folders{
      NativePath(ExcludeTrailingBackslash(store.Layout().Paths.ProgramDir))};
  folders.insert(folders.end(), extra.begin(), extra.end());
  return folders;
}

}  // namespace

ServedInstallation::ServedInstallation(Store& store, StoreLocks& locks, AddressChecks& checks,
                                       ServiceChannel& services,
                                       const std::vector<std::string>& extra_roots)
    : store_(store),
      checks_(checks),
      services_(services),
      store_lock_(locks.Get(StoreLock::Files)),
      roots_(RootFolders(store, extra_roots)) {}

ServedInstallation::Stamps ServedInstallation::CurrentStamps() {
  const std::string& config = store_.Layout().Paths.ConfigDir;
  return {StatFile(JoinPath(config, kSettingsFileName)),
          StatFile(JoinPath(config, kDomainsFileName))};
}

void ServedInstallation::RefreshIfChanged() {
  if (!known_ || *known_ != CurrentStamps()) Reload();
  // In database storage a load leaves the domain table to be read from the
  // database; commands that take a domain index read the table as it is,
  // so it is brought in here, before any of them runs.
  (void)store_.DomainCountNow();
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

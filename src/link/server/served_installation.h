#pragma once
// The installation admind serves, as all its sessions share it: the store,
// the address checks, the service channel, and the freshness of the
// settings and domain table admind holds in memory.
//
// Admind owns the domain table while it runs: every change a command makes
// to it is saved at once. Other programs may still write "settings.cfg"
// or "domains.cfg" (a console in local mode, the server's own tools);
// before each command admind compares both files with what it last read or
// wrote and reads them again when either changed, so it never saves a
// table or a record over a newer one.
//
// Every member is used under StoreLock::Files (CommandLock).

#include <mutex>
#include <optional>

#include "link/server/address_checks.h"
#include "link/server/confinement_roots.h"
#include "link/server/monitor_engine.h"
#include "platform/file_io.h"
#include "platform/service_channel.h"
#include "platform/status.h"
#include "store/storage/store.h"
#include "store/store_locks.h"

namespace corvanta {

class ServedInstallation {
 public:
  // All must outlive the object; `locks` are the store's. The store's
  // settings must have been loaded once. The folders commands may touch
  // are fixed here: the installation folder and `extra_roots` (native
  // paths), whatever the settings say later.
  ServedInstallation(Store& store, StoreLocks& locks, AddressChecks& checks,
                     ServiceChannel& services, const std::vector<std::string>& extra_roots = {});
  ServedInstallation(const ServedInstallation&) = delete;
  ServedInstallation& operator=(const ServedInstallation&) = delete;

  Store& GetStore() { return store_; }
  AddressChecks& Checks() { return checks_; }
  ServiceChannel& Services() { return services_; }
  // The services' last status records (CmdServiceCounters keeps a record
  // whose fetch failed); used under CommandLock.
  ServiceStatusRecords& StatusRecords() { return status_records_; }
  const ServerPaths& Paths() { return store_.Layout().Paths; }
  const ConfinementRoots& Roots() const { return roots_; }
  // The monitoring engines (monitor_engine.h); null until installed, and
  // then the monitoring requests are refused. Must outlive the object.
  void SetMonitor(MonitorEngine* engine) { monitor_ = engine; }
  MonitorEngine* Monitor() { return monitor_; }

  // Lock 0 of the store: every command runs under it.
  std::recursive_mutex& CommandLock() { return store_lock_; }

  // Reads the settings and the domain table again when either file changed
  // since admind last read or wrote it.
  void RefreshIfChanged();
  // Reads them again now, with everything a load sets up from them (the
  // account database, the cache sizes), as the server's services do when
  // their settings change; false when a file exists but cannot be read.
  bool Reload();
  // Saves the settings record and the domain table. After a failure the
  // files are read again before the next command, so memory never claims
  // what the disk does not hold.
  Status SaveSettings();

 private:
  struct Stamps {
    std::optional<FileStamp> settings;
    std::optional<FileStamp> domains;
    friend bool operator==(const Stamps&, const Stamps&) = default;
  };
  Stamps CurrentStamps();

  Store& store_;
  AddressChecks& checks_;
  ServiceChannel& services_;
  ServiceStatusRecords status_records_;
  std::recursive_mutex& store_lock_;
  ConfinementRoots roots_;
  MonitorEngine* monitor_ = nullptr;
  std::optional<Stamps> known_;  // nothing: read again before the next command
};

}  // namespace corvanta

#pragma once
// The systemd back end of ServiceManager: one unit per service (names
// configurable), its state read and changed over the system bus.
//
// SystemdBus is the small part of systemd's manager interface this needs;
// SdBusSystemd speaks it with sd-bus, tests give a fake.

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "platform/service_manager.h"

namespace corvanta {

class SystemdBus {
 public:
  virtual ~SystemdBus() = default;
  // The unit's LoadState ("loaded", "not-found", ...) and ActiveState
  // ("active", "inactive", "activating", ...); nothing when the bus call
  // failed.
  virtual std::optional<std::string> LoadState(const std::string& unit) = 0;
  virtual std::optional<std::string> ActiveState(const std::string& unit) = 0;
  // Queues a start or stop job (mode "replace"); true when it was queued.
  virtual bool StartUnit(const std::string& unit) = 0;
  virtual bool StopUnit(const std::string& unit) = 0;
};

// The system bus through sd-bus. Nothing when the bus cannot be opened.
std::unique_ptr<SystemdBus> OpenSystemBus();
// Whether PID 1 is systemd (the check systemd's own sd_booted makes).
bool SystemdBooted();

// The unit names, by the order of RunnableServices() (SMTP, POP3, Instant
// Messaging, GroupWare, Control).
using ServiceUnits = std::array<std::string, 5>;
ServiceUnits DefaultServiceUnits();

class SystemdServiceManager final : public ServiceManager {
 public:
  SystemdServiceManager(SystemdBus& bus, ServiceUnits units);
  bool Installed(ServiceKind kind) override;  // the unit is loaded
  bool Running(ServiceKind kind) override;    // ActiveState "active" or "reloading"
  bool Start(ServiceKind kind) override;
  bool Stop(ServiceKind kind) override;
  // The unit of a kind (IMAP: the POP3 unit); empty for kinds without one.
  std::string UnitOf(ServiceKind kind) const;

 private:
  SystemdBus& bus_;
  ServiceUnits units_;
};

}  // namespace corvanta

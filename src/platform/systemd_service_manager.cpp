/*
 * Runs the suite's services as systemd units. SystemdServiceManager maps each ServiceKind to its
 * configured unit name, and SdBusSystemd makes the calls: a state is read by loading the unit's
 * object path with LoadUnit and then reading a string property of that object, and start and stop
 * queue manager jobs. Unit names are kept in RunnableServices order, which DefaultServiceUnits and
 * UnitOf must both follow.
 */
#include "platform/systemd_service_manager.h"

#include <systemd/sd-bus.h>
#include <systemd/sd-daemon.h>

#include "platform/service_kinds.h"

namespace corvanta {
namespace {

constexpr const char* kDestination = "org.freedesktop.systemd1";
constexpr const char* kManagerPath = "/org/freedesktop/systemd1";
constexpr const char* kManager = "org.freedesktop.systemd1.Manager";
constexpr const char* kUnit = "org.freedesktop.systemd1.Unit";

class SdBusSystemd final : public SystemdBus {
 public:
  explicit SdBusSystemd(sd_bus* bus) : bus_(bus) {}
  // Flushes queued outgoing messages, then closes and drops the bus this object owns.
  ~SdBusSystemd() override { sd_bus_flush_close_unref(bus_); }

  std::optional<std::string> LoadState(const std::string& unit) override {
    return UnitProperty(unit, "LoadState");
  }
  std::optional<std::string> ActiveState(const std::string& unit) override {
    return UnitProperty(unit, "ActiveState");
  }
  bool StartUnit(const std::string& unit) override { return Job("StartUnit", unit); }
  bool StopUnit(const std::string& unit) override { return Job("StopUnit", unit); }

 private:
  // LoadUnit gives the unit's object path, loading its file when needed.
  std::optional<std::string> UnitPath(const std::string& unit) {
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    std::optional<std::string> path;
    // A failed call or an unreadable reply leaves `path` empty, which UnitProperty turns into
    // nothing.
    if (sd_bus_call_method(bus_, kDestination, kManagerPath, kManager, "LoadUnit", &error, &reply,
                           "s", unit.c_str()) >= 0) {
      const char* text = nullptr;
      if (sd_bus_message_read(reply, "o", &text) >= 0 && text) path = text;
    }
    // Error and reply are released on every path; unref of a null reply does nothing.
    sd_bus_error_free(&error);
    sd_bus_message_unref(reply);
    return path;
  }

  std::optional<std::string> UnitProperty(const std::string& unit, const char* name) {
    const std::optional<std::string> path = UnitPath(unit);
    if (!path) return std::nullopt;
    sd_bus_error error = SD_BUS_ERROR_NULL;
    char* value = nullptr;
    std::optional<std::string> result;
    if (sd_bus_get_property_string(bus_, kDestination, path->c_str(), kUnit, name, &error,
                                   &value) >= 0 &&
        value)
      result = value;
    // sd-bus allocates the string with malloc, so it is released with free after being copied.
    free(value);
    sd_bus_error_free(&error);
    return result;
  }

  bool Job(const char* method, const std::string& unit) {
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    // Success means the manager accepted the job, not that the unit has reached its state.
    const int r = sd_bus_call_method(bus_, kDestination, kManagerPath, kManager, method, &error,
                                     &reply, "ss", unit.c_str(), "replace");
    sd_bus_error_free(&error);
    sd_bus_message_unref(reply);
    return r >= 0;
  }

  sd_bus* bus_;
};

}  // namespace

std::unique_ptr<SystemdBus> OpenSystemBus() {
  sd_bus* bus = nullptr;
  // No bus gives nullptr rather than an object without a connection.
  if (sd_bus_open_system(&bus) < 0) return nullptr;
  return std::make_unique<SdBusSystemd>(bus);
}

bool SystemdBooted() {
  return sd_booted() > 0;
}

ServiceUnits DefaultServiceUnits() {
  ServiceUnits units;
  std::size_t i = 0;
  // Fills the array in RunnableServices order, the same order UnitOf counts in.
  for (const ServiceKindInfo& info : RunnableServices()) units[i++] = std::string(info.unit);
  return units;
}

SystemdServiceManager::SystemdServiceManager(SystemdBus& bus, ServiceUnits units)
    : bus_(bus), units_(std::move(units)) {}

std::string SystemdServiceManager::UnitOf(ServiceKind kind) const {
  const ServiceKindInfo* info = FindServiceKind(kind);
  if (!info) return {};
  std::size_t i = 0;
  for (const ServiceKindInfo& entry : RunnableServices()) {
    // FindServiceKind gives IMAP the POP3 entry, so comparing info->kind rather than `kind` makes
    // IMAP find the POP3 unit at index 1.
    if (entry.kind == info->kind) return units_[i];
    ++i;
  }
  return {};
}

bool SystemdServiceManager::Installed(ServiceKind kind) {
  const std::string unit = UnitOf(kind);
  // A failed bus call gives nothing, which never equals "loaded", so it counts as not installed.
  return !unit.empty() && bus_.LoadState(unit) == "loaded";
}

bool SystemdServiceManager::Running(ServiceKind kind) {
  const std::string unit = UnitOf(kind);
  if (unit.empty()) return false;
  const std::optional<std::string> state = bus_.ActiveState(unit);
  // A unit still "activating" counts as not running yet, and so does a failed read.
  return state == "active" || state == "reloading";
}

bool SystemdServiceManager::Start(ServiceKind kind) {
  const std::string unit = UnitOf(kind);
  return !unit.empty() && bus_.StartUnit(unit);
}

bool SystemdServiceManager::Stop(ServiceKind kind) {
  const std::string unit = UnitOf(kind);
  return !unit.empty() && bus_.StopUnit(unit);
}

}  // namespace corvanta

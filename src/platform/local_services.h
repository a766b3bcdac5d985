#pragma once
// LocalServices: the services of an installation on this machine, through
// a ServiceManager (running states, start, stop) and their channels
// (Unix-domain sockets "<run folder>/Corvanta<suffix>").
//
// Start and stop with `wait` poll the manager every `poll` until the state
// is reached or `control_wait` passed (monotonic clock); channel requests
// have the deadlines of ChannelLimits. Between the slices of every wait the
// ProcessEvents hook runs, so the console's window stays live.
//
// Messages and requests go only to the five runnable kinds (IMAP reaches
// POP3) and only to a running service.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/channel_socket.h"
#include "platform/service_manager.h"
#include "platform/systemd_service_manager.h"

namespace corvanta {

struct ServiceControlLimits {
  std::chrono::milliseconds control_wait{20000};
  std::chrono::milliseconds poll{10};
  ChannelLimits channel;
};

class LocalServices final : public ServiceChannel {
 public:
  // `run_dir` is a native folder ending in '/'.
  LocalServices(ServiceManager& manager, std::string run_dir, ServiceControlLimits limits = {});

  void SetProcessEvents(std::function<void()> process_events) {
    process_events_ = std::move(process_events);
  }
  ServiceControlLimits& limits() { return limits_; }
  const std::string& run_dir() const { return run_dir_; }
  ServiceManager& manager() { return manager_; }

  bool SendServiceMessage(ServiceKind service, std::int32_t message, std::int32_t wparam,
                          std::int32_t lparam) override;
  std::optional<Bytes> ChannelRequest(ServiceKind service, std::string_view request) override;
  Delivery DeliverServiceMessage(ServiceKind service, std::int32_t message, std::int32_t wparam,
                                 std::int32_t lparam) override;
  std::optional<std::int32_t> SendServiceRequest(ServiceKind service, std::int32_t message,
                                                 std::int32_t wparam, std::int32_t lparam) override;
  bool IsServiceRunning(ServiceKind kind) override;
  void ControlService(ServiceKind kind, bool start, bool wait) override;
  void FetchStatusRecords(ServiceStatusRecords& records) override;

  // The status record a running service reports (selector 1 on the POP3
  // channel: IMAP); nothing when the fetch failed or the reply was short.
  std::optional<ServiceStatusRecord> FetchServiceStatus(ServiceKind kind, std::uint8_t selector);
  // The session list of a service (length-prefixed text).
  std::optional<Bytes> FetchSessionList(ServiceKind kind);
  // The native path of a kind's channel; empty for kinds without one.
  std::string ChannelPath(ServiceKind kind) const;
  // Waits `duration`, running the events hook.
  void Pause(std::chrono::milliseconds duration) override;

 private:
  std::optional<Bytes> Exchange(ServiceKind kind, std::string_view request, ChannelReply shape);

  ServiceManager& manager_;
  std::string run_dir_;
  ServiceControlLimits limits_;
  std::function<void()> process_events_;
};

// Which ServiceManager an installation uses, read from "services.conf" in
// its program folder (see the README). Lines "key = value"; '#' starts a
// comment:
//   manager = auto | process | systemd   (auto: systemd when PID 1 is
//                                          systemd and the SMTP unit is
//                                          loaded, else process)
//   unit.smtp = corvanta-smtp.service    (and unit.pop3, unit.im,
//                                          unit.groupware, unit.control)
struct ServiceManagerConfig {
  enum class Kind { Auto, Process, Systemd } manager = Kind::Auto;
  ServiceUnits units = DefaultServiceUnits();
};
ServiceManagerConfig ParseServiceManagerConfig(std::string_view text);

// An installation's services, with the manager its configuration chooses.
class InstallationServices {
 public:
  // `program_dir` is the installation's native folder ending in '/'; the run
  // folder is "<program_dir>run/".
  explicit InstallationServices(const std::string& program_dir);
  ~InstallationServices();
  LocalServices& services() { return *services_; }
  bool uses_systemd() const { return bus_ != nullptr; }

 private:
  std::unique_ptr<SystemdBus> bus_;
  std::unique_ptr<ServiceManager> manager_;
  std::unique_ptr<LocalServices> services_;
};

}  // namespace corvanta

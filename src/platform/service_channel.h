#pragma once
// The server's running services as the console reaches them locally:
// messages and channel requests, their running states, starting and
// stopping them, and their status records.
//
// The store tells services about changes it made (for example
// kRemoteAccountsChangedMessage to POP3 after "remote.cfg" changed) and sends
// them channel requests (for example kGroupWareFunctionRequest to the
// groupware service). On Linux the channels are Unix-domain sockets under
// the installation's run folder (LocalServices, platform/local_services.h);
// the store only sees this interface, so tests can record what would have
// been sent.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/bytes.h"
#include "platform/service_status_record.h"

namespace corvanta {

// What became of a service message.
enum class Delivery : std::uint8_t {
  Delivered,   // written to the service's channel
  NotRunning,  // the service does not run (it reads the configuration when it starts)
  Failed,      // the service runs but the channel refused or dropped the message
};

enum class ServiceKind : std::uint8_t {
  SMTP = 0,
  POP3 = 1,
  Control = 2,  // web and control
  InstantMessaging = 3,
  GroupWare = 4,
  LDAP = 7,
  IMAP = 8,  // served by the POP3 service
  AntiVirus = 9,
};

class ServiceChannel {
 public:
  virtual ~ServiceChannel() = default;
  // Posts a service message; true when it was delivered to a running service.
  virtual bool SendServiceMessage(ServiceKind service, std::int32_t message, std::int32_t wparam,
                                  std::int32_t lparam) = 0;
  // Sends a whole channel request and returns the service's reply; nullopt
  // when the service is not running or the exchange failed.
  virtual std::optional<Bytes> ChannelRequest(ServiceKind service, std::string_view request) = 0;

  // Service control. The defaults are an installation where nothing runs
  // and nothing can be started.
  virtual Delivery DeliverServiceMessage(ServiceKind service, std::int32_t message,
                                         std::int32_t wparam, std::int32_t lparam) {
    return SendServiceMessage(service, message, wparam, lparam) ? Delivery::Delivered
                                                                : Delivery::Failed;
  }
  // The integer reply of a send-message request; nothing when the service
  // does not run or the exchange failed.
  virtual std::optional<std::int32_t> SendServiceRequest(ServiceKind, std::int32_t, std::int32_t,
                                                         std::int32_t) {
    return std::nullopt;
  }
  virtual bool IsServiceRunning(ServiceKind) { return false; }
  // Starts or stops the service; with `wait`, until it has the wanted state
  // or the control deadline passed. Failures leave the service as it is.
  virtual void ControlService(ServiceKind, bool /*start*/, bool /*wait*/) {}
  // Refreshes the six records (order of StatusSlot): a service that does
  // not run gets a zero record; a running one the record it reports; a
  // record whose fetch failed or came short stays as it was.
  virtual void FetchStatusRecords(ServiceStatusRecords&) {}
  // Lets `duration` pass (the pause after a start or stop), keeping the
  // caller's events going where the implementation can.
  virtual void Pause(std::chrono::milliseconds) {}
};

// For installations with no running services (and the console before the
// service channels exist): nothing is delivered.
class NoServiceChannel final : public ServiceChannel {
 public:
  bool SendServiceMessage(ServiceKind, std::int32_t, std::int32_t, std::int32_t) override {
    return false;
  }
  std::optional<Bytes> ChannelRequest(ServiceKind, std::string_view) override {
    return std::nullopt;
  }
};

// Passes every call to the channel attached last; with none attached it is
// a NoServiceChannel. For programs that learn their installation after the
// store was built.
class ForwardingServiceChannel final : public ServiceChannel {
 public:
  void Attach(ServiceChannel* target) { target_ = target ? target : &none_; }

  bool SendServiceMessage(ServiceKind service, std::int32_t message, std::int32_t wparam,
                          std::int32_t lparam) override {
    return target_->SendServiceMessage(service, message, wparam, lparam);
  }
  std::optional<Bytes> ChannelRequest(ServiceKind service, std::string_view request) override {
    return target_->ChannelRequest(service, request);
  }
  Delivery DeliverServiceMessage(ServiceKind service, std::int32_t message, std::int32_t wparam,
                                 std::int32_t lparam) override {
    return target_->DeliverServiceMessage(service, message, wparam, lparam);
  }
  std::optional<std::int32_t> SendServiceRequest(ServiceKind service, std::int32_t message,
                                                 std::int32_t wparam,
                                                 std::int32_t lparam) override {
    return target_->SendServiceRequest(service, message, wparam, lparam);
  }
  bool IsServiceRunning(ServiceKind kind) override { return target_->IsServiceRunning(kind); }
  void ControlService(ServiceKind kind, bool start, bool wait) override {
    target_->ControlService(kind, start, wait);
  }
  void FetchStatusRecords(ServiceStatusRecords& records) override {
    target_->FetchStatusRecords(records);
  }
  void Pause(std::chrono::milliseconds duration) override { target_->Pause(duration); }

 private:
  NoServiceChannel none_;
  ServiceChannel* target_ = &none_;
};

}  // namespace corvanta

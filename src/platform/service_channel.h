#pragma once
// Messages and requests to the server's running services.
//
// The store tells services about changes it made (for example
// kRemoteAccountsChangedMessage to POP3 after "remote.cfg" changed) and sends
// them channel requests (for example kGroupWareFunctionRequest to the
// groupware service). On Linux the channels are
// Unix-domain sockets under the installation's run folder; the store only
// sees this interface, so tests can record what would have been sent.

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/bytes.h"

namespace corvanta {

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

}  // namespace corvanta

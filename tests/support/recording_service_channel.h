#pragma once
// A service channel that records what the store would have sent to the
// running services, and answers channel requests with a fixed reply.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/service_channel.h"

namespace corvanta::testing {

class RecordingServiceChannel final : public ServiceChannel {
 public:
  struct Message {
    ServiceKind service;
    std::int32_t message, wparam, lparam;
    friend bool operator==(const Message&, const Message&) = default;
  };
  struct Request {
    ServiceKind service;
    Bytes bytes;
    friend bool operator==(const Request&, const Request&) = default;
  };

  bool SendServiceMessage(ServiceKind service, std::int32_t message, std::int32_t wparam,
                          std::int32_t lparam) override {
    messages.push_back({service, message, wparam, lparam});
    return true;
  }
  std::optional<Bytes> ChannelRequest(ServiceKind service, std::string_view request) override {
    requests.push_back({service, Bytes(request)});
    return reply;
  }

  std::vector<Message> messages;
  std::vector<Request> requests;
  std::optional<Bytes> reply = Bytes();
};

}  // namespace corvanta::testing

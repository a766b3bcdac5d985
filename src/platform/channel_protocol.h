#pragma once
// The requests a console sends over a service channel, and their replies.
// All integers are 32-bit little-endian; each request is one packet.
//
//   request                 bytes                              reply
//   kPostMessageRequest     code, message, wParam, lParam      none
//   kSendMessageRequest     code, message, wParam, lParam      one packet; first 4 bytes the
//                                                              integer result (0 when fewer)
//   kStatusRequest          code, selector byte (0 itself,     one packet: the 120-byte
//                           1 IMAP on the POP3 channel)        ServiceStatusRecord
//   kSessionListRequest     code                               i32 length, then that many bytes,
//                                                              in one or more packets
// Other codes (the groupware functions) are answered with one packet.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/bytes.h"

namespace corvanta {

inline constexpr std::int32_t kPostMessageRequest = 4096;
inline constexpr std::int32_t kStatusRequest = 4098;
inline constexpr std::int32_t kSendMessageRequest = 4099;
inline constexpr std::int32_t kSessionListRequest = 4101;

// The largest reply packet a console reads; longer packets are cut.
inline constexpr std::size_t kChannelReplyMax = 2048;
// The largest session list a console accepts; a longer announced length is
// an error, so a service cannot make the console allocate without bound.
inline constexpr std::size_t kSessionListMax = 16u << 20;

Bytes BuildMessageRequest(std::int32_t code, std::int32_t message, std::int32_t wparam,
                          std::int32_t lparam);
Bytes BuildStatusRequest(std::uint8_t selector);
Bytes BuildSessionListRequest();
// The request code of a packet; nothing when it has fewer than 4 bytes.
std::optional<std::int32_t> RequestCode(std::string_view packet);
// The integer result of a kSendMessageRequest reply (0 when it is shorter
// than 4 bytes).
std::int32_t MessageResult(std::string_view reply);

struct ChannelMessage {
  std::int32_t message = 0, wparam = 0, lparam = 0;
};
// The message of a post or send request; nothing when it is short.
std::optional<ChannelMessage> ReadMessageRequest(std::string_view packet);

}  // namespace corvanta

/*
 * Builds and reads the fixed 32-bit little-endian fields of console channel requests and replies.
 */
#include "platform/channel_protocol.h"

namespace corvanta {
namespace {

void Put(Bytes& out, std::int32_t value) {
  std::uint8_t bytes[4];
  StoreLE<std::int32_t>(bytes, value);
  out.append(reinterpret_cast<const char*>(bytes), 4);
}

// Reads an integer at `offset` without checking bounds; each caller tests the packet length first.
std::int32_t At(std::string_view packet, std::size_t offset) {
  return LoadLE<std::int32_t>(reinterpret_cast<const std::uint8_t*>(packet.data() + offset));
}

}  // namespace

Bytes BuildMessageRequest(std::int32_t code, std::int32_t message, std::int32_t wparam,
                          std::int32_t lparam) {
  Bytes out;
  // Builds a 16-byte packet: the code at offset 0, then message, wParam and lParam, which
  // ReadMessageRequest reads back from offsets 4, 8 and 12.
  for (std::int32_t value : {code, message, wparam, lparam}) Put(out, value);
  return out;
}

Bytes BuildStatusRequest(std::uint8_t selector) {
  Bytes out;
  Put(out, kStatusRequest);
  // Five bytes in all: the code, then the selector byte.
  out.push_back(static_cast<char>(selector));
  return out;
}

Bytes BuildSessionListRequest() {
  Bytes out;
  Put(out, kSessionListRequest);
  return out;
}

std::optional<std::int32_t> RequestCode(std::string_view packet) {
  if (packet.size() < 4) return std::nullopt;
  return At(packet, 0);
}

std::int32_t MessageResult(std::string_view reply) {
  return reply.size() < 4 ? 0 : At(reply, 0);
}

std::optional<ChannelMessage> ReadMessageRequest(std::string_view packet) {
  if (packet.size() < 16) return std::nullopt;
  return ChannelMessage{At(packet, 4), At(packet, 8), At(packet, 12)};
}

}  // namespace corvanta

/*
 * Reads the ResultCode from the front of a raw reply, and writes a text slot only when the whole
 * text fits the slot's capacity.
 */
#include "link/command_buffer.h"

namespace corvanta {

std::optional<std::int32_t> ResultCodeOf(std::string_view reply) {
  if (reply.size() < kResultCodeSize) return std::nullopt;
  return LoadLE<std::int32_t>(reinterpret_cast<const std::uint8_t*>(reply.data()));
}

bool SetWholeText(std::span<std::uint8_t> buffer, TextField field, std::string_view text) {
  if (text.size() > field.Capacity()) return false;
  FieldAccess::Set(buffer, field, text);
  return true;
}

}  // namespace corvanta

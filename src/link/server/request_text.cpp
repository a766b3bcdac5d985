/*
 * Reads a length-prefixed text slot from a request buffer, refusing any slot that overruns the
 * buffer or claims more characters than it can hold.
 */
#include "link/server/request_text.h"

#include "platform/bytes.h"

namespace corvanta {

std::optional<std::string> ReadRequestText(std::span<const std::uint8_t> buffer, TextField field) {
  // The offset is tested first so the subtraction cannot wrap below zero; a zero-width slot is
  // refused.
  if (field.width == 0 || field.offset > buffer.size() ||
      buffer.size() - field.offset < field.width) {
    return std::nullopt;
  }
  const std::size_t length = buffer[field.offset];
  if (length > field.Capacity()) return std::nullopt;
  return std::string(reinterpret_cast<const char*>(buffer.data() + field.offset + 1), length);
}

std::optional<std::string> ReadRequestText(std::string_view buffer, TextField field) {
  return ReadRequestText(AsBytes(buffer), field);
}

}  // namespace corvanta

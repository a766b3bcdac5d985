#include "platform/text_slot.h"

#include <algorithm>
#include <cstring>

namespace corvanta {

std::string ReadTextSlot(std::span<const std::uint8_t> slot) {
  if (slot.empty()) return {};
  const std::size_t capacity = slot.size() - 1;
  const std::size_t length = std::min<std::size_t>(slot[0], capacity);
  return std::string(reinterpret_cast<const char*>(slot.data() + 1), length);
}

void WriteTextSlot(std::span<std::uint8_t> slot, std::string_view text) {
  if (slot.empty()) return;
  const std::size_t capacity = std::min<std::size_t>(slot.size() - 1, 255);
  const std::size_t length = std::min(text.size(), capacity);
  slot[0] = static_cast<std::uint8_t>(length);
  // An empty view may hold no pointer at all; memcpy must not see it.
  if (length != 0) std::memcpy(slot.data() + 1, text.data(), length);
}

}  // namespace corvanta

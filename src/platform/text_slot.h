#pragma once
// text[N] slots: a length byte followed by N bytes of Windows-ANSI text,
// N + 1 bytes in all.
//
// Reads clamp a length byte above N to N, so a damaged record never makes a
// reader look outside the slot. Writes cut the text to N bytes and leave the
// bytes after the new length exactly as they were: records are carried
// through byte for byte, including whatever an earlier, longer text left
// behind.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace corvanta {

// `slot` is the whole N + 1 bytes; N = slot.size() - 1. An empty span reads "".
std::string ReadTextSlot(std::span<const std::uint8_t> slot);
void WriteTextSlot(std::span<std::uint8_t> slot, std::string_view text);

}  // namespace corvanta

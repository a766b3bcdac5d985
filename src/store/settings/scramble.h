#pragma once
// The light byte scrambling of the stored records: the settings record,
// domain, account and remote-account records.
//
// Byte i of a range is XORed with key byte (i + phase) mod 16. It is not
// encryption; it only keeps the files from being read as text. Applying it
// twice with the same phase restores the data. The phase lets a range that
// starts inside a file be (de)scrambled as the whole file would be: a range
// starting at file offset k uses phase k mod 16.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/bytes.h"

namespace corvanta {

inline constexpr std::array<std::uint8_t, 16> kStoreScrambleKey = {
    0x5a, 0xc3, 0x1e, 0x97, 0xe0, 0x4d, 0x62, 0xb8, 0x0f, 0x3a, 0xd5, 0x71, 0x8c, 0x29, 0xf4, 0xa6};

// Scrambles (or descrambles) `bytes` in place.
void ScrambleRecord(std::span<std::uint8_t> bytes, std::size_t phase);

// A scrambled copy; the input is left as it is, so no reader ever sees a
// record half scrambled.
Bytes ScrambledCopy(std::string_view bytes, std::size_t phase);

}  // namespace corvanta

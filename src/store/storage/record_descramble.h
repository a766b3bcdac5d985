#pragma once
// Descrambling straight from a file buffer into a record, for the walks
// over large "users.cfg" files: one pass over the bytes instead of a copy
// followed by a separate scrambling pass.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace corvanta {

// out[i] = scrambled[i] ^ key[(i + phase) mod 16] for every byte of `out`;
// `scrambled` holds at least out.size() bytes. The result equals
// ScrambleRecord applied to a copy.
void DescrambleInto(std::span<std::uint8_t> out, std::string_view scrambled, std::size_t phase);

}  // namespace corvanta

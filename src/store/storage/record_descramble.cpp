/*
 * Undoes the store's record scrambling straight from a scrambled buffer into the caller's record.
 * WordsForPhase rotates the key by the phase and packs it into two words. DescrambleInto then XORs
 * whole key-length blocks with those words and the remaining bytes one at a time.
 */
#include "store/storage/record_descramble.h"

#include <array>
#include <cstring>

#include "store/settings/scramble.h"

namespace corvanta {

namespace {

// The key as two 64-bit words for each phase, so whole 16-byte blocks are
// handled with two XORs.
struct KeyWords {
  std::uint64_t low, high;
};

constexpr std::size_t kKeySize = kStoreScrambleKey.size();

KeyWords WordsForPhase(std::size_t phase) {
  std::array<std::uint8_t, kKeySize> rotated{};
  // Byte i of the rotated key lines up with offset i of every block, since each block starts at a
  // multiple of the key length.
  for (std::size_t i = 0; i < kKeySize; ++i) rotated[i] = kStoreScrambleKey[(i + phase) % kKeySize];
  KeyWords words{};
  std::memcpy(&words.low, rotated.data(), 8);
  std::memcpy(&words.high, rotated.data() + 8, 8);
  return words;
}

}  // namespace

void DescrambleInto(std::span<std::uint8_t> out, std::string_view scrambled, std::size_t phase) {
  const std::size_t n = out.size() <= scrambled.size() ? out.size() : scrambled.size();
  const auto* in = reinterpret_cast<const std::uint8_t*>(scrambled.data());
  const KeyWords key = WordsForPhase(phase % kKeySize);
  std::size_t i = 0;
  for (; i + kKeySize <= n; i += kKeySize) {
    std::uint64_t a, b;
    std::memcpy(&a, in + i, 8);
    std::memcpy(&b, in + i + 8, 8);
    a ^= key.low;
    b ^= key.high;
    std::memcpy(out.data() + i, &a, 8);
    std::memcpy(out.data() + i + 8, &b, 8);
  }
  // The remaining bytes use the unrotated key at (i + phase), which matches the block path.
  for (; i < n; ++i) out[i] = in[i] ^ kStoreScrambleKey[(i + phase) % kKeySize];
}

}  // namespace corvanta

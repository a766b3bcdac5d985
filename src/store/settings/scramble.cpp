#include "store/settings/scramble.h"

namespace corvanta {

void ScrambleRecord(std::span<std::uint8_t> bytes, std::size_t phase) {
  // The key turned to the phase, then applied a whole key length at a time
  // (a loop the compiler turns into vector operations): files of thousands
  // of records pass through here.
  constexpr std::size_t kLength = kStoreScrambleKey.size();
  std::array<std::uint8_t, kLength> key;
  for (std::size_t k = 0; k < kLength; ++k) key[k] = kStoreScrambleKey[(k + phase) % kLength];
  std::size_t i = 0;
  for (; i + kLength <= bytes.size(); i += kLength)
    for (std::size_t k = 0; k < kLength; ++k) bytes[i + k] ^= key[k];
  for (std::size_t k = 0; i < bytes.size(); ++i, ++k) bytes[i] ^= key[k];
}

Bytes ScrambledCopy(std::string_view bytes, std::size_t phase) {
  Bytes copy(bytes);
  ScrambleRecord({reinterpret_cast<std::uint8_t*>(copy.data()), copy.size()}, phase);
  return copy;
}

}  // namespace corvanta

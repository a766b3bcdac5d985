#include "store/settings/scramble.h"

namespace corvanta {

void ScrambleRecord(std::span<std::uint8_t> bytes, std::size_t phase) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    bytes[i] ^= kStoreScrambleKey[(i + phase) % kStoreScrambleKey.size()];
  }
}

Bytes ScrambledCopy(std::string_view bytes, std::size_t phase) {
  Bytes copy(bytes);
  ScrambleRecord({reinterpret_cast<std::uint8_t*>(copy.data()), copy.size()}, phase);
  return copy;
}

}  // namespace corvanta

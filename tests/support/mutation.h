#pragma once
// Deterministic corruption of a valid sample: every single-bit flip and
// every truncation. A decoder under test must turn each variant into a clean
// error or a valid value, never a crash or an out-of-bounds access (the
// sanitizer build catches those).

#include <cstddef>
#include <string>
#include <string_view>

namespace corvanta::testing {

template <typename Visit>
void ForEachBitFlip(std::string_view sample, Visit&& visit) {
  std::string mutated(sample);
  for (std::size_t i = 0; i < mutated.size(); ++i) {
    for (int bit = 0; bit < 8; ++bit) {
      mutated[i] = static_cast<char>(mutated[i] ^ (1 << bit));
      visit(std::string_view(mutated));
      mutated[i] = static_cast<char>(mutated[i] ^ (1 << bit));
    }
  }
}

template <typename Visit>
void ForEachTruncation(std::string_view sample, Visit&& visit) {
  for (std::size_t n = 0; n < sample.size(); ++n) visit(sample.substr(0, n));
}

}  // namespace corvanta::testing

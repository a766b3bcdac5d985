// The record scrambling: key, phases, and that it undoes itself.
#include <gtest/gtest.h>

#include <string>

#include "store/settings/scramble.h"

namespace corvanta {
namespace {

TEST(SettingsScramble, ZeroBytesShowTheKeyFromThePhaseOn) {
  const std::string zeros(20, '\0');
  const Bytes phase0 = ScrambledCopy(zeros, 0);
  EXPECT_EQ(static_cast<std::uint8_t>(phase0[0]), 0x5a);
  EXPECT_EQ(static_cast<std::uint8_t>(phase0[15]), 0xa6);
  EXPECT_EQ(static_cast<std::uint8_t>(phase0[16]), 0x5a);  // the key repeats every 16 bytes
  const Bytes phase8 = ScrambledCopy(zeros, 8);
  EXPECT_EQ(static_cast<std::uint8_t>(phase8[0]), 0x0f);
  EXPECT_EQ(static_cast<std::uint8_t>(phase8[7]), 0xa6);
  EXPECT_EQ(static_cast<std::uint8_t>(phase8[8]), 0x5a);
}

// A range starting at file offset k, scrambled with phase k mod 16, matches
// the same bytes of the whole file scrambled with phase 0: this is how the
// older layout's domain table behind the settings is read.
TEST(SettingsScramble, PhaseMatchesAnOffsetInTheWholeFile) {
  std::string file(20344 + 200, '\0');
  for (std::size_t i = 0; i < file.size(); ++i) file[i] = static_cast<char>(i * 7 + 3);
  const Bytes whole = ScrambledCopy(file, 0);
  const Bytes tail = ScrambledCopy(std::string_view(file).substr(20344), 20344 % 16);
  EXPECT_EQ(tail, whole.substr(20344));
  EXPECT_EQ(20344 % 16, 8);
}

TEST(SettingsScramble, TwiceRestoresAndCopyLeavesTheInputAlone) {
  const std::string text = "The record scrambled and unscrambled.";
  for (std::size_t phase : {0u, 5u, 15u}) {
    const Bytes once = ScrambledCopy(text, phase);
    EXPECT_NE(once, text);
    Bytes twice = once;
    ScrambleRecord({reinterpret_cast<std::uint8_t*>(twice.data()), twice.size()}, phase);
    EXPECT_EQ(twice, text);
  }
}

}  // namespace
}  // namespace corvanta

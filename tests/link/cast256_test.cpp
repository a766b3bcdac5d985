/*
 * Checks the Cast256 block cipher three ways: against the published test vectors, with the output
 * buffer aliasing the input, and on which key lengths Create accepts. Key and block hex text is
 * turned into raw bytes by the test support helpers, and hex output is compared as text.
 */
#include "link/cast256.h"

#include <gtest/gtest.h>

#include <cstring>

#include "link_test_support.h"

namespace corvanta {
namespace {

using testing::FromHex;
using testing::ToHex;

// Copies exactly one block from the front of the bytes, so the input must hold at least a block;
// each plaintext here is 32 hex digits, which is 16 bytes.
Cast256::Block ToBlock(const Bytes& bytes) {
  Cast256::Block block{};
  std::memcpy(block.data(), bytes.data(), block.size());
  return block;
}

std::string BlockHex(const Cast256::Block& block) {
  // Views the unsigned block bytes as chars so ToHex can render them for a text comparison with
  // the expected cipher hex.
  return ToHex({reinterpret_cast<const char*>(block.data()), block.size()});
}

// RFC 2612, Appendix A: one all-zero plaintext block under three keys.
struct Vector {
  const char* name;
  const char* key;
  const char* plain;
  const char* cipher;
};
constexpr Vector kRfc2612Vectors[] = {
    {"128-bit key", "2342bb9efa38542c0af75647f29f615d", "00000000000000000000000000000000",
     "c842a08972b43d20836c91d1b7530f6b"},
    {"192-bit key", "2342bb9efa38542cbed0ac83940ac298bac77a7717942863",
     "00000000000000000000000000000000", "1b386c0210dcadcbdd0e41aa08a7a7e8"},
    {"256-bit key", "2342bb9efa38542cbed0ac83940ac2988d7c47ce264908461cc1b5137ae6b604",
     "00000000000000000000000000000000", "4f6a2038286897b9c9870136553317fa"},
};

TEST(Cast256Test, MatchesRfc2612Vectors) {
  for (const Vector& v : kRfc2612Vectors) {
    SCOPED_TRACE(v.name);
    const Bytes key = FromHex(v.key);
    auto cipher = Cast256::Create(AsBytes(key));
    ASSERT_TRUE(cipher.has_value());
    const Cast256::Block plain = ToBlock(FromHex(v.plain));
    const Cast256::Block encrypted = cipher->Encrypt(plain);
    EXPECT_EQ(BlockHex(encrypted), v.cipher);
    // Decrypting the ciphertext must give back the all-zero plaintext, so each vector checks both
    // directions.
    EXPECT_EQ(cipher->Decrypt(encrypted), plain);
  }
}

TEST(Cast256Test, EncryptsInPlace) {
  const Bytes key = FromHex(kRfc2612Vectors[0].key);
  auto cipher = Cast256::Create(AsBytes(key));
  ASSERT_TRUE(cipher.has_value());
  Cast256::Block block{};
  // The same pointer is used for input and output, so Encrypt must finish reading the block before
  // it overwrites it.
  cipher->Encrypt(block.data(), block.data());
  EXPECT_EQ(BlockHex(block), kRfc2612Vectors[0].cipher);
  cipher->Decrypt(block.data(), block.data());
  EXPECT_EQ(block, Cast256::Block{});
}

TEST(Cast256Test, TakesOnlyKeyLengthsOfRfc2612) {
  const Bytes material(40, '\x5a');
  for (std::size_t n = 0; n <= material.size(); ++n) {
    // Accepted lengths are 16, 20, 24, 28 and 32 bytes, which is 5 of the 41 lengths tried. For
    // example, 18 fails the multiple-of-4 rule and 36 is above 32.
    const bool valid = n >= 16 && n <= 32 && n % 4 == 0;
    EXPECT_EQ(Cast256::Create(AsBytes(std::string_view(material).substr(0, n))).has_value(), valid)
        << n << " key bytes";
  }
}

}  // namespace
}  // namespace corvanta

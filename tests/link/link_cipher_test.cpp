#include "link/link_cipher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "link/cast256.h"
#include "link_test_support.h"

namespace corvanta {
namespace {

using testing::FromHex;
using testing::ToHex;
using Block = Cast256::Block;

// SHA-1 of kLinkKeyText, computed outside this code base (coreutils sha1sum).
constexpr char kLinkKeyDigest[] = "e20682df909c4f3179aa3c07c843b1bd7d748941";

Block Xor(const Block& a, const Block& b) {
  Block out;
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = a[i] ^ b[i];
  return out;
}

Block BlockAt(std::string_view bytes, std::size_t offset) {
  Block block{};
  std::memcpy(block.data(), bytes.data() + offset, block.size());
  return block;
}

std::string AsString(const Block& block) {
  return {reinterpret_cast<const char*>(block.data()), block.size()};
}

Bytes Pattern(std::size_t n) {
  Bytes out(n, '\0');
  for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<char>(i * 7 + 1);
  return out;
}

// The raw block cipher under the link key, built from the digest alone, so the
// expectations below do not go through LinkCipher's own keying or mode.
class LinkCipherTest : public ::testing::Test {
 protected:
  LinkCipherTest() : raw_(*Cast256::Create(AsBytes(FromHex(kLinkKeyDigest)))) {
    Block all_ones;
    all_ones.fill(0xFF);
    iv_ = raw_.Encrypt(all_ones);
  }

  LinkCipher cipher_;
  Cast256 raw_;
  Block iv_{};
};

TEST_F(LinkCipherTest, InitialVectorIsAllOnesEncryptedUnderTheDigestKey) {
  EXPECT_EQ(cipher_.InitialVector(), iv_);
}

TEST_F(LinkCipherTest, ChainsWholeBlocksAndXorsTheTailWithEncryptedRegister) {
  // Two whole blocks and a one-byte tail, spelled out step by step:
  //   C1 = E(P1 ^ IV), F1 = C1 ^ IV; C2 = E(P2 ^ F1), F2 = C2 ^ F1;
  //   tail = P3 ^ E(F2)[0].
  const Bytes plain = Pattern(33);
  const Block c1 = raw_.Encrypt(Xor(BlockAt(plain, 0), iv_));
  const Block f1 = Xor(c1, iv_);
  const Block c2 = raw_.Encrypt(Xor(BlockAt(plain, 16), f1));
  const Block f2 = Xor(c2, f1);
  const char tail = static_cast<char>(plain[32] ^ raw_.Encrypt(f2)[0]);
  const Bytes expected = AsString(c1) + AsString(c2) + tail;

  const Bytes enciphered = cipher_.Encipher(plain);
  EXPECT_EQ(ToHex(enciphered), ToHex(expected));
  EXPECT_EQ(cipher_.Decipher(enciphered), plain);
}

TEST_F(LinkCipherTest, ShortMessageIsOnlyTheKeyStreamOfTheInitialVector) {
  // Fewer than 16 bytes: no block is enciphered, the bytes are XORed with E(IV).
  const Bytes plain = Pattern(15);
  const Block pad = raw_.Encrypt(iv_);
  Bytes expected = plain;
  for (std::size_t i = 0; i < expected.size(); ++i) expected[i] ^= static_cast<char>(pad[i]);
  EXPECT_EQ(ToHex(cipher_.Encipher(plain)), ToHex(expected));
}

TEST_F(LinkCipherTest, RoundTripsAnyLengthKeepingTheLength) {
  for (std::size_t n : {0, 1, 15, 16, 17, 31, 32, 33, 1000, 4099}) {
    SCOPED_TRACE(n);
    const Bytes plain = Pattern(n);
    const Bytes enciphered = cipher_.Encipher(plain);
    EXPECT_EQ(enciphered.size(), n);
    if (n > 0) {
      EXPECT_NE(enciphered, plain);
    }
    EXPECT_EQ(cipher_.Decipher(enciphered), plain);
  }
}

TEST_F(LinkCipherTest, EveryMessageStartsFromTheInitialVector) {
  // The register is not carried over: the same request twice gives the same
  // bytes, and a message deciphers on its own after others.
  const Bytes first = Pattern(40);
  const Bytes a = cipher_.Encipher(first);
  const Bytes other = cipher_.Encipher(Pattern(23));
  EXPECT_EQ(cipher_.Encipher(first), a);
  EXPECT_EQ(cipher_.Decipher(a), first);
  EXPECT_EQ(cipher_.Decipher(other), Pattern(23));
}

// A message processed by a LinkCipherStream fed the pieces that `cuts` (sorted
// offsets) make of it, each call given what the previous one left over
// followed by the next piece, as a reader gives what has arrived.
Bytes ProcessInPieces(const LinkCipher& cipher, LinkCipherStream::Direction direction,
                      std::string_view message, const std::vector<std::size_t>& cuts) {
  LinkCipherStream stream(cipher, direction, message.size());
  Bytes out(message);
  std::size_t arrived = 0;
  std::vector<std::size_t> ends = cuts;
  ends.push_back(message.size());
  for (std::size_t end : ends) {
    arrived = std::max(arrived, end);
    const std::size_t before = stream.Processed();
    const std::size_t done =
        stream.Process({reinterpret_cast<std::uint8_t*>(out.data()) + before, arrived - before});
    EXPECT_EQ(stream.Processed(), before + done);
    // Only the start of a whole block may wait; the tail never does.
    if (arrived > stream.Processed()) {
      EXPECT_LT(arrived - stream.Processed(), Cast256::kBlockSize);
      EXPECT_LE(stream.Processed() + Cast256::kBlockSize, message.size());
    }
  }
  EXPECT_TRUE(stream.Done());
  return out;
}

TEST_F(LinkCipherTest, StreamGivesTheOneShotBytesWhereverThePiecesSplit) {
  // Every split into two and three pieces, for lengths that end on a block,
  // just after one (a one-byte tail) and just before one (a 15-byte tail),
  // so cuts fall inside blocks, between them, and inside the tail.
  for (std::size_t n : {16, 17, 31, 32, 47, 50}) {
    const Bytes plain = Pattern(n);
    const Bytes enciphered = cipher_.Encipher(plain);
    for (std::size_t i = 0; i <= n; ++i) {
      for (std::size_t j = i; j <= n; ++j) {
        SCOPED_TRACE(std::to_string(n) + " bytes cut at " + std::to_string(i) + " and " +
                     std::to_string(j));
        const std::vector<std::size_t> cuts = {i, j};
        ASSERT_EQ(ProcessInPieces(cipher_, LinkCipherStream::Direction::Encipher, plain, cuts),
                  enciphered);
        ASSERT_EQ(ProcessInPieces(cipher_, LinkCipherStream::Direction::Decipher, enciphered, cuts),
                  plain);
      }
    }
  }
}

TEST_F(LinkCipherTest, StreamLeavesBytesPastTheMessageAlone) {
  Bytes buffer = Pattern(20) + "after";
  LinkCipherStream stream(cipher_, LinkCipherStream::Direction::Encipher, 20);
  EXPECT_EQ(stream.Process({reinterpret_cast<std::uint8_t*>(buffer.data()), buffer.size()}), 20u);
  EXPECT_TRUE(stream.Done());
  EXPECT_EQ(buffer.substr(0, 20), cipher_.Encipher(Pattern(20)));
  EXPECT_EQ(buffer.substr(20), "after");
  EXPECT_EQ(stream.Process({reinterpret_cast<std::uint8_t*>(buffer.data()) + 20, 5}), 0u);
}

}  // namespace
}  // namespace corvanta

// Replies longer than the reader takes: FrameDecoder::SetBufferLimit and
// InflatePrefix keep the first bytes, check the whole stream, and bound the
// memory by what is kept.

#include <gtest/gtest.h>

#include "link/compression.h"
#include "link/frame_codec.h"
#include "link_test_support.h"

namespace corvanta {
namespace {

Bytes Pattern(std::size_t n) {
  Bytes out(n, '\0');
  for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<char>(i * 7 % 251);
  return out;
}

TEST(InflatePrefixTest, KeepsThePrefixAndChecksTheWholeStream) {
  const Bytes plain = Pattern(100000);
  const Bytes packed = *Deflate(plain);
  const struct {
    std::size_t keep, limit;
    InflateStatus status;
    std::size_t kept;
  } cases[] = {
      {0, 100000, InflateStatus::Ok, 0},
      {1, 100000, InflateStatus::Ok, 1},
      {21784, 100000, InflateStatus::Ok, 21784},
      {100000, 100000, InflateStatus::Ok, 100000},
      {500000, 100000, InflateStatus::Ok, 100000},
      {21784, 99999, InflateStatus::TooLarge, 0},  // the whole stream is over the limit
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.keep << "/" << c.limit);
    Bytes out = "stale";
    EXPECT_EQ(InflatePrefix(packed, c.keep, c.limit, out), c.status);
    EXPECT_EQ(out, plain.substr(0, c.kept));
    if (c.status == InflateStatus::Ok) {
      EXPECT_LE(out.capacity(), std::min(c.keep, c.limit) * 2 + 256);
    }
  }
  // A damaged check value past the kept prefix is still found.
  Bytes damaged = packed;
  damaged.back() = static_cast<char>(damaged.back() ^ 1);
  Bytes out;
  EXPECT_EQ(InflatePrefix(damaged, 100, 1 << 20, out), InflateStatus::Corrupt);
  EXPECT_EQ(InflatePrefix(packed.substr(0, packed.size() - 1), 100, 1 << 20, out),
            InflateStatus::Truncated);
  EXPECT_EQ(InflatePrefix(packed + "x", 100, 1 << 20, out), InflateStatus::TrailingData);
}

TEST(FrameBufferLimitTest, CutsPlainAndCompressedBuffersAlike) {
  const LinkCipher cipher;
  const Bytes buffer = Pattern(30000);
  for (bool compressed : {false, true}) {
    SCOPED_TRACE(compressed);
    Bytes frame;
    ASSERT_TRUE(EncodeFrame(buffer, compressed, cipher, frame).ok());
    FrameDecoder decoder(cipher);
    decoder.SetCompression(compressed);
    decoder.SetBufferLimit(21784);
    const auto decoded = testing::DecodeAll(decoder, frame);
    ASSERT_EQ(decoded.buffers.size(), 1u);
    EXPECT_EQ(decoded.buffers[0], buffer.substr(0, 21784));
  }
}

}  // namespace
}  // namespace corvanta

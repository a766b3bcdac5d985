#include "link/compression.h"

#include <gtest/gtest.h>

#include <zlib.h>

namespace corvanta {
namespace {

// A command-buffer-like input: mostly zeros with some text, as records are.
Bytes SampleBuffer(std::size_t n) {
  Bytes out(n, '\0');
  for (std::size_t i = 0; i < n; i += 97) out[i] = static_cast<char>('a' + i % 26);
  return out;
}

// Data that deflate cannot shrink, so sizes near the limits are easy to hit.
Bytes Noise(std::size_t n) {
  Bytes out(n, '\0');
  std::uint32_t x = 12345;
  for (auto& c : out) {
    x = x * 1103515245u + 12345u;
    c = static_cast<char>(x >> 24);
  }
  return out;
}

TEST(CompressionTest, RoundTripsThroughAZlibStream) {
  for (std::size_t n : {0, 1, 8, 255, 256, 257, 21784, 300000}) {
    SCOPED_TRACE(n);
    const Bytes plain = SampleBuffer(n);
    const auto packed = Deflate(plain);
    ASSERT_TRUE(packed.has_value());
    // RFC 1950 header of deflate with a 32 KiB window at the default level.
    ASSERT_GE(packed->size(), 6u);
    EXPECT_EQ(static_cast<unsigned char>((*packed)[0]), 0x78);
    EXPECT_EQ(static_cast<unsigned char>((*packed)[1]), 0x9C);
    Bytes out;
    ASSERT_EQ(Inflate(*packed, 1 << 20, out), InflateStatus::Ok);
    EXPECT_EQ(out, plain);
  }
}

TEST(CompressionTest, InflatesStreamsFromPlainZlib) {
  // A stream made by zlib's own one-shot compress(), not by Deflate.
  const Bytes plain = Noise(5000) + SampleBuffer(5000);
  Bytes packed(compressBound(plain.size()), '\0');
  uLongf packed_size = packed.size();
  ASSERT_EQ(compress(reinterpret_cast<Bytef*>(packed.data()), &packed_size,
                     reinterpret_cast<const Bytef*>(plain.data()), plain.size()),
            Z_OK);
  packed.resize(packed_size);
  Bytes out;
  ASSERT_EQ(Inflate(packed, plain.size(), out), InflateStatus::Ok);
  EXPECT_EQ(out, plain);
}

TEST(CompressionTest, StopsAtTheLimit) {
  // A stream inflating to exactly `size` bytes passes a limit of `size` and
  // fails one byte below it, including a highly compressible "bomb".
  for (const Bytes& plain : {Noise(1000), Bytes(1 << 20, '\0'), Bytes(1, 'x')}) {
    SCOPED_TRACE(plain.size());
    const Bytes packed = *Deflate(plain);
    Bytes out;
    EXPECT_EQ(Inflate(packed, plain.size(), out), InflateStatus::Ok);
    EXPECT_EQ(out, plain);
    EXPECT_EQ(Inflate(packed, plain.size() - 1, out), InflateStatus::TooLarge);
    EXPECT_TRUE(out.empty());
  }
  Bytes out;
  EXPECT_EQ(Inflate(*Deflate(""), 0, out), InflateStatus::Ok);
  EXPECT_TRUE(out.empty());
}

TEST(CompressionTest, ReportsDamagedStreams) {
  const Bytes packed = *Deflate(SampleBuffer(3000));
  const std::size_t last = packed.size() - 1;
  auto flip = [&](std::size_t at) {
    Bytes damaged = packed;
    damaged[at] ^= 0x01;
    return damaged;
  };
  struct Case {
    const char* name;
    Bytes input;
    InflateStatus expected;
  };
  const Case cases[] = {
      {"empty input", "", InflateStatus::Truncated},
      {"header only", packed.substr(0, 2), InflateStatus::Truncated},
      {"check value cut", packed.substr(0, last), InflateStatus::Truncated},
      {"byte after the end", packed + '\0', InflateStatus::TrailingData},
      {"bad header check", flip(1), InflateStatus::Corrupt},
      {"bad check value", flip(last), InflateStatus::Corrupt},
      {"raw deflate, no header", packed.substr(2), InflateStatus::Corrupt},
      {"not compressed", "plain text", InflateStatus::Corrupt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes out = "left over";
    EXPECT_EQ(Inflate(c.input, 1 << 20, out), c.expected);
    EXPECT_TRUE(out.empty());
  }
}

}  // namespace
}  // namespace corvanta

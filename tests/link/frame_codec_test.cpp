#include "link/frame_codec.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "link/cast256.h"
#include "link/compression.h"
#include "link_test_support.h"

namespace corvanta {
namespace {

using testing::DecodeAll;
using testing::FromHex;
using testing::ToHex;

// The first frame a console sends after connecting: the compression offer,
// command CmdNegotiateCompression in an 8-byte buffer whose byte 4 is 1, always uncompressed.
const Bytes kCompressionOffer("\x29\x10\x00\x00\x01\x00\x00\x00", 8);
// Its wire bytes: length 12, then the 8 bytes XORed with E(IV) (no whole
// block). Derived by hand below as well.
constexpr char kCompressionOfferFrame[] = "0c000000 c888e4f25b19e16e";

// A reply-sized buffer that compresses well, as records full of zeros do.
Bytes AccountSizedBuffer() {
  Bytes buffer(2864, '\0');
  StoreLE<std::int32_t>(reinterpret_cast<std::uint8_t*>(buffer.data()), 4102);
  buffer.replace(16, 11,
                 "\x0A"
                 "admin@test");
  return buffer;
}

Bytes Encode(std::string_view buffer, bool compress) {
  static const LinkCipher cipher;
  Bytes frame;
  EXPECT_TRUE(EncodeFrame(buffer, compress, cipher, frame).ok());
  return frame;
}

Bytes LengthPrefix(std::uint32_t length) {
  Bytes prefix(4, '\0');
  StoreLE<std::uint32_t>(reinterpret_cast<std::uint8_t*>(prefix.data()), length);
  return prefix;
}

class FrameCodecTest : public ::testing::Test {
 protected:
  LinkCipher cipher_;
  FrameDecoder decoder_{cipher_};
};

TEST_F(FrameCodecTest, CompressionOfferHasTheKnownWireBytes) {
  // Independent of LinkCipher's mode: SHA-1 of the key text (from coreutils'
  // sha1sum) keys the raw block cipher; IV = E(FF..FF); pad = E(IV).
  auto raw = Cast256::Create(AsBytes(FromHex("e20682df909c4f3179aa3c07c843b1bd7d748941")));
  ASSERT_TRUE(raw.has_value());
  Cast256::Block all_ones;
  all_ones.fill(0xFF);
  const Cast256::Block pad = raw->Encrypt(raw->Encrypt(all_ones));
  Bytes derived = LengthPrefix(12) + kCompressionOffer;
  for (std::size_t i = 0; i < 8; ++i) derived[4 + i] ^= static_cast<char>(pad[i]);
  ASSERT_EQ(ToHex(derived), ToHex(FromHex(kCompressionOfferFrame)));

  EXPECT_EQ(ToHex(Encode(kCompressionOffer, false)), ToHex(derived));
  const auto decoded = DecodeAll(decoder_, derived);
  ASSERT_EQ(decoded.buffers.size(), 1u);
  EXPECT_EQ(decoded.buffers[0], kCompressionOffer);
  EXPECT_EQ(decoded.held_at_end, 0u);
}

TEST_F(FrameCodecTest, CompressedFrameIsAnEncipheredZlibStream) {
  const Bytes buffer = AccountSizedBuffer();
  const Bytes frame = Encode(buffer, true);
  ASSERT_GT(frame.size(), 4u);
  EXPECT_LT(frame.size(), buffer.size() / 4);
  EXPECT_EQ(LoadLE<std::uint32_t>(reinterpret_cast<const std::uint8_t*>(frame.data())),
            frame.size());
  Bytes inflated;
  ASSERT_EQ(Inflate(cipher_.Decipher(frame.substr(4)), buffer.size(), inflated), InflateStatus::Ok);
  EXPECT_EQ(inflated, buffer);

  decoder_.SetCompression(true);
  const auto decoded = DecodeAll(decoder_, frame);
  ASSERT_EQ(decoded.buffers.size(), 1u);
  EXPECT_EQ(decoded.buffers[0], buffer);
}

TEST_F(FrameCodecTest, EncodeRefusesWhatNoPeerWouldTake) {
  Bytes frame = "stale";
  EXPECT_FALSE(EncodeFrame("", false, cipher_, frame).ok());
  EXPECT_TRUE(frame.empty());
  // Compressed, an empty buffer is a valid (8-byte) zlib stream.
  EXPECT_TRUE(EncodeFrame("", true, cipher_, frame).ok());
  EXPECT_EQ(frame.size(), 12u);
  EXPECT_FALSE(EncodeFrame(Bytes(kMaxCommandBuffer + 1, '\0'), true, cipher_, frame).ok());
  EXPECT_TRUE(frame.empty());
}

TEST_F(FrameCodecTest, ReassemblesAFrameArrivingOneByteAtATime) {
  const Bytes buffer = AccountSizedBuffer();
  const Bytes frame = Encode(buffer, false);
  Bytes out;
  for (std::size_t i = 0; i < frame.size(); ++i) {
    const std::size_t wanted = i < 4 ? 4 - i : frame.size() - i;
    ASSERT_EQ(decoder_.BytesWanted(), wanted) << "after " << i << " bytes";
    ASSERT_EQ(decoder_.Next(out), FrameStatus::Incomplete);
    ASSERT_EQ(decoder_.Feed(frame.substr(i, 1)), 1u);
  }
  EXPECT_EQ(decoder_.BytesWanted(), 0u);
  EXPECT_EQ(decoder_.Feed("x"), 0u);  // nothing more until the frame is taken
  ASSERT_EQ(decoder_.Next(out), FrameStatus::Ready);
  EXPECT_EQ(out, buffer);
  EXPECT_EQ(decoder_.BytesWanted(), 4u);
  EXPECT_EQ(decoder_.Buffered(), 0u);
}

TEST_F(FrameCodecTest, TakesBackToBackFramesOneAtATime) {
  const Bytes first = Encode(kCompressionOffer, false);
  const Bytes second = Encode(AccountSizedBuffer(), false);
  const Bytes stream = first + second + second.substr(0, 3);
  EXPECT_EQ(decoder_.Feed(stream), first.size());

  const auto decoded = DecodeAll(decoder_, std::string_view(stream).substr(first.size()));
  // The frame already held is taken first, then the rest of the stream.
  ASSERT_EQ(decoded.buffers.size(), 2u);
  EXPECT_EQ(decoded.buffers[0], kCompressionOffer);
  EXPECT_EQ(decoded.buffers[1], AccountSizedBuffer());
  EXPECT_EQ(decoded.held_at_end, 3u);
}

TEST_F(FrameCodecTest, ChecksTheLengthPrefixBeforeTakingMore) {
  struct Case {
    std::uint32_t length;
    bool valid;
  };
  const Case cases[] = {
      {0, false},
      {3, false},
      {4, false},  // no payload: every command buffer has at least one byte
      {5, true},
      {kMaxFrameLength, true},
      {kMaxFrameLength + 1, false},
      {0xFFFFFFFF, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    FrameDecoder decoder(cipher_);
    const Bytes stream = LengthPrefix(c.length) + "payload";
    const std::size_t taken = decoder.Feed(stream);
    Bytes out;
    if (c.valid) {
      EXPECT_EQ(taken, std::min<std::size_t>(stream.size(), c.length));
      EXPECT_EQ(decoder.BytesWanted(), c.length - taken);
      EXPECT_FALSE(decoder.broken());
    } else {
      EXPECT_EQ(taken, 4u);
      EXPECT_TRUE(decoder.broken());
      EXPECT_EQ(decoder.BytesWanted(), 0u);
      EXPECT_EQ(decoder.Buffered(), 0u);
      EXPECT_EQ(decoder.Next(out), FrameStatus::BadLength);
      // Out of step for good: a valid frame after it is not taken.
      EXPECT_EQ(decoder.Feed(Encode(kCompressionOffer, false)), 0u);
      EXPECT_EQ(decoder.Next(out), FrameStatus::BadLength);
    }
  }
}

TEST_F(FrameCodecTest, UninflatablePayloadIsDroppedAndTheStreamStaysInStep) {
  // An uncompressed frame read while compression is on, then a good one.
  decoder_.SetCompression(true);
  const Bytes stream = Encode(kCompressionOffer, false) + Encode(AccountSizedBuffer(), true);
  const auto decoded = DecodeAll(decoder_, stream);
  ASSERT_EQ(decoded.statuses.size(), 2u);
  EXPECT_EQ(decoded.statuses[0], FrameStatus::BadPayload);
  EXPECT_EQ(decoded.statuses[1], FrameStatus::Ready);
  ASSERT_EQ(decoded.buffers.size(), 1u);
  EXPECT_EQ(decoded.buffers[0], AccountSizedBuffer());
}

TEST_F(FrameCodecTest, CompressionSettingAppliesToFramesTakenAfterTheChange) {
  // As after the compression offer: its reply travels plain, later frames
  // compressed, and both may already be buffered when the switch happens.
  const Bytes plain = Encode(kCompressionOffer, false);
  const Bytes packed = Encode(AccountSizedBuffer(), true);
  ASSERT_EQ(decoder_.Feed(plain + packed), plain.size());
  Bytes out;
  ASSERT_EQ(decoder_.Next(out), FrameStatus::Ready);
  EXPECT_EQ(out, kCompressionOffer);
  decoder_.SetCompression(true);
  ASSERT_EQ(decoder_.Feed(packed), packed.size());
  ASSERT_EQ(decoder_.Next(out), FrameStatus::Ready);
  EXPECT_EQ(out, AccountSizedBuffer());
}

// With the command limits a server has, a compressed buffer inflates no
// further than its command's longest request and one byte: an over-long one
// arrives cut to that, a hostile one as well, whatever it would inflate to.
TEST_F(FrameCodecTest, CompressedBuffersInflateOnlyAsFarAsTheirCommandAllows) {
  constexpr std::int32_t kShortCommand = 4102;
  constexpr std::size_t kLongest = 2864;
  decoder_.SetCompression(true);
  decoder_.SetCommandLimit(
      [](std::int32_t code) { return code == kShortCommand ? kLongest + 1 : std::size_t{4}; });
  const auto command = [](std::int32_t code, std::size_t size) {
    Bytes buffer(size, '\0');
    StoreLE<std::int32_t>(reinterpret_cast<std::uint8_t*>(buffer.data()), code);
    return buffer;
  };
  struct Case {
    const char* what;
    Bytes buffer;
    std::size_t delivered;
  };
  const Case cases[] = {
      {"as long as allowed", command(kShortCommand, kLongest), kLongest},
      {"one byte long", command(kShortCommand, kLongest + 1), kLongest + 1},
      {"inflating to 64 MB", command(kShortCommand, 64 << 20), kLongest + 1},
      {"unknown command", command(4103, 1 << 20), 4},
      {"shorter than a code", Bytes("\x01\x02", 2), 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Bytes frame = Encode(c.buffer, true);
    ASSERT_EQ(decoder_.Feed(frame), frame.size());
    Bytes out;
    ASSERT_EQ(decoder_.Next(out), FrameStatus::Ready);
    EXPECT_EQ(out.size(), c.delivered);
    EXPECT_EQ(out, c.buffer.substr(0, c.delivered));
  }
  // A payload that is no zlib stream is still refused.
  decoder_.SetCompression(false);
  const Bytes plain = Encode(command(kShortCommand, 100), false);
  decoder_.SetCompression(true);
  ASSERT_EQ(decoder_.Feed(plain), plain.size());
  Bytes out;
  EXPECT_EQ(decoder_.Next(out), FrameStatus::BadPayload);
}

TEST_F(FrameCodecTest, DecoderGivesTheOneShotBufferWhereverTheFrameSplits) {
  // 37 payload bytes plain (two blocks and a 5-byte tail) and a compressed
  // frame, cut into three pieces at every pair of offsets: inside the length
  // prefix, inside and between blocks, and inside the tail.
  Bytes plain_buffer = AccountSizedBuffer().substr(0, 37);
  plain_buffer[20] = 'x';
  for (bool compressed : {false, true}) {
    const Bytes buffer = compressed ? AccountSizedBuffer() : plain_buffer;
    const Bytes frame = Encode(buffer, compressed);
    for (std::size_t i = 0; i <= frame.size(); ++i) {
      for (std::size_t j = i; j <= frame.size(); ++j) {
        SCOPED_TRACE("compressed " + std::to_string(compressed) + ", cut at " + std::to_string(i) +
                     " and " + std::to_string(j));
        FrameDecoder decoder(cipher_);
        decoder.SetCompression(compressed);
        const std::string_view whole = frame;
        Bytes out;
        ASSERT_EQ(decoder.Feed(whole.substr(0, i)), i);
        ASSERT_EQ(decoder.Feed(whole.substr(i, j - i)), j - i);
        if (j < frame.size()) {
          ASSERT_EQ(decoder.Next(out), FrameStatus::Incomplete);
        }
        ASSERT_EQ(decoder.Feed(whole.substr(j)), frame.size() - j);
        ASSERT_EQ(decoder.Next(out), FrameStatus::Ready);
        ASSERT_EQ(out, buffer);
      }
    }
  }
}

// A buffer of several pieces with a tail, in parts that do not line up with
// the pieces.
Bytes MultiPieceBuffer() {
  Bytes buffer(2 * kFramePiece + 21, '\0');
  for (std::size_t i = 0; i < buffer.size(); ++i) buffer[i] = static_cast<char>(i * 131 + i / 977);
  return buffer;
}

TEST_F(FrameCodecTest, WriteFrameSendsTheBytesOfEncodeFramePieceByPiece) {
  const Bytes buffer = MultiPieceBuffer();
  const std::string_view whole = buffer;
  const std::string_view parts[] = {whole.substr(0, 4), whole.substr(4, kFramePiece),
                                    whole.substr(4 + kFramePiece, 3),
                                    whole.substr(7 + kFramePiece)};
  for (bool compressed : {false, true}) {
    SCOPED_TRACE(compressed);
    std::vector<Bytes> pieces;
    ASSERT_EQ(WriteFrame(parts, compressed, cipher_,
                         [&](std::string_view piece) {
                           pieces.emplace_back(piece);
                           return true;
                         }),
              FrameWriteResult::Written);
    Bytes joined;
    for (const Bytes& piece : pieces) joined += piece;
    const Bytes frame = Encode(buffer, compressed);
    ASSERT_EQ(joined.size(), frame.size());
    EXPECT_TRUE(joined == frame);
    if (!compressed) {
      // The length prefix rides with the first piece; only the last is short.
      ASSERT_EQ(pieces.size(), 3u);
      EXPECT_EQ(pieces[0].size(), kFrameLengthSize + kFramePiece);
      EXPECT_EQ(pieces[1].size(), kFramePiece);
      EXPECT_EQ(pieces[2].size(), 21u);
    }
  }
}

TEST_F(FrameCodecTest, WriteFrameStopsAtAFailedWriteAndRefusesBeforeWriting) {
  const Bytes buffer = MultiPieceBuffer();
  const std::string_view whole = buffer;
  int writes = 0;
  const auto fail_second = [&](std::string_view) { return ++writes < 2; };
  EXPECT_EQ(WriteFrame(std::span(&whole, 1), false, cipher_, fail_second),
            FrameWriteResult::WriteFailed);
  EXPECT_EQ(writes, 2);

  // Refused frames write nothing: an empty buffer, and one over the limit
  // (made of views of one block, so nothing that large is allocated).
  writes = 0;
  const std::string_view empty;
  EXPECT_EQ(WriteFrame(std::span(&empty, 1), false, cipher_, fail_second),
            FrameWriteResult::Refused);
  const std::vector<std::string_view> too_large(kMaxCommandBuffer / buffer.size() + 1, whole);
  EXPECT_EQ(WriteFrame(too_large, true, cipher_, fail_second), FrameWriteResult::Refused);
  EXPECT_EQ(writes, 0);
}

}  // namespace
}  // namespace corvanta

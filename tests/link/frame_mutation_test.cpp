// Every single-bit change and every truncation of valid frames: the decoder
// gives a clean result each time, never a crash or a read outside its buffer
// (run under the sanitizer build to make the latter visible).

#include <gtest/gtest.h>

#include "link/frame_codec.h"
#include "link_test_support.h"
#include "support/mutation.h"

namespace corvanta {
namespace {

using testing::DecodeAll;
using testing::ForEachBitFlip;
using testing::ForEachTruncation;

struct Sample {
  const char* name;
  bool compressed;
};
constexpr Sample kSamples[] = {{"plain", false}, {"compressed", true}};

Bytes SampleBuffer() {
  Bytes buffer(300, '\0');
  StoreLE<std::int32_t>(reinterpret_cast<std::uint8_t*>(buffer.data()), 4109);
  buffer.replace(8, 12,
                 "\x0B"
                 "example.org");
  return buffer;
}

class FrameMutationTest : public ::testing::Test {
 protected:
  Bytes Frame(bool compressed) {
    Bytes frame;
    EXPECT_TRUE(EncodeFrame(SampleBuffer(), compressed, cipher_, frame).ok());
    return frame;
  }
  LinkCipher cipher_;
};

TEST_F(FrameMutationTest, EveryFlippedBitGivesACleanResult) {
  for (const Sample& sample : kSamples) {
    SCOPED_TRACE(sample.name);
    const Bytes frame = Frame(sample.compressed);
    ForEachBitFlip(frame, [&](std::string_view mutated) {
      FrameDecoder decoder(cipher_);
      decoder.SetCompression(sample.compressed);
      const auto decoded = DecodeAll(decoder, mutated);
      if (mutated.substr(0, 4) != std::string_view(frame).substr(0, 4)) {
        // A changed length: any clean outcome will do, but not the original.
        for (const Bytes& buffer : decoded.buffers) EXPECT_NE(buffer, SampleBuffer());
        return;
      }
      // A changed payload keeps the frame whole: it is taken as one frame.
      ASSERT_EQ(decoded.statuses.size(), 1u);
      EXPECT_EQ(decoded.held_at_end, 0u);
      if (sample.compressed) {
        // Deciphering spreads the change and the zlib check catches it, except
        // in the few bits near the end that inflate never looks at, where the
        // content is intact.
        if (decoded.statuses[0] == FrameStatus::Ready) {
          EXPECT_EQ(decoded.buffers[0], SampleBuffer());
        } else {
          EXPECT_EQ(decoded.statuses[0], FrameStatus::BadPayload);
        }
      } else {
        // The link itself has no integrity check: same length, other bytes.
        ASSERT_EQ(decoded.statuses[0], FrameStatus::Ready);
        EXPECT_EQ(decoded.buffers[0].size(), SampleBuffer().size());
        EXPECT_NE(decoded.buffers[0], SampleBuffer());
      }
    });
  }
}

TEST_F(FrameMutationTest, EveryTruncationWaitsForMore) {
  for (const Sample& sample : kSamples) {
    SCOPED_TRACE(sample.name);
    const Bytes frame = Frame(sample.compressed);
    ForEachTruncation(frame, [&](std::string_view cut) {
      const std::size_t n = cut.size();
      SCOPED_TRACE(n);
      FrameDecoder decoder(cipher_);
      decoder.SetCompression(sample.compressed);
      const auto decoded = DecodeAll(decoder, cut);
      EXPECT_TRUE(decoded.statuses.empty());
      EXPECT_EQ(decoded.held_at_end, n);
      EXPECT_EQ(decoder.BytesWanted(), n < 4 ? 4 - n : frame.size() - n);
    });
  }
}

}  // namespace
}  // namespace corvanta

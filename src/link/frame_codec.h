#pragma once
// Wire frames of the administration link, the same in both directions:
//
//   offset 0, 4 bytes: N, the whole frame's length including these 4 bytes,
//                      unsigned 32-bit little-endian, never enciphered
//   offset 4, N-4:     the payload: the command buffer, compressed into a
//                      zlib stream when compression is on, then enciphered
//                      with LinkCipher (which keeps the length)
//
// A payload holds at least one byte and at most kMaxFramePayload bytes; a
// length prefix outside that range can only come from a broken stream. An
// inflated command buffer is capped at kMaxCommandBuffer bytes.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>

#include "link/link_cipher.h"
#include "platform/bytes.h"
#include "platform/status.h"

namespace corvanta {

inline constexpr std::size_t kFrameLengthSize = 4;
// Replies of up to 200 MiB (a large log extract or download) must pass; more
// is refused before anything is allocated for it.
inline constexpr std::size_t kMaxFramePayload = 209'715'200;
inline constexpr std::size_t kMaxFrameLength = kMaxFramePayload + kFrameLengthSize;
inline constexpr std::size_t kMaxCommandBuffer = 209'715'200;

// Builds the frame for one command buffer: compress when `compress`, then
// encipher, then prefix the length. Fails when the buffer is longer than
// kMaxCommandBuffer, when the payload would be empty or longer than
// kMaxFramePayload (the peer would refuse it), or when zlib fails; `frame`
// is then empty.
[[nodiscard]] Status EncodeFrame(std::string_view buffer, bool compress, const LinkCipher& cipher,
                                 Bytes& frame);

// Plain payload bytes enciphered per piece of WriteFrame (a multiple of the
// cipher block, so no piece but the last carries a partial block): small
// enough that the peer deciphers one piece while the next is enciphered,
// large enough that system calls do not count.
inline constexpr std::size_t kFramePiece = 256 * 1024;

enum class FrameWriteResult {
  Written,
  Refused,      // the frame could not be built (as EncodeFrame fails); nothing was written
  WriteFailed,  // `write` failed: the frame is cut short and the stream out of step
};

// Sends one frame through `write` in pieces, each enciphered just before it
// goes, so a large payload is never copied whole and the receiver works on
// one piece while the next is made. The command buffer is `parts` one after
// the other; the bytes written are exactly EncodeFrame's for that buffer.
[[nodiscard]] FrameWriteResult WriteFrame(std::span<const std::string_view> parts, bool compress,
                                          const LinkCipher& cipher,
                                          const std::function<bool(std::string_view)>& write);

enum class FrameStatus {
  Incomplete,  // no whole frame yet: feed more bytes
  Ready,       // the next command buffer was taken
  BadPayload,  // a whole frame arrived but did not inflate; it was dropped and
               // the stream stays in step, so the next frame can follow
  BadLength,   // a length prefix out of range: the stream is out of step and the
               // decoder refuses everything from then on
};

// Reassembles frames from bytes as they arrive (in any split) and yields their
// command buffers. It holds at most one frame at a time, checks the length
// prefix before holding any payload byte, and sizes its buffer by the bytes
// that arrived (doubling, and all of the checked length once a sixteenth of
// it is in, never past it), so memory stays within
// kMaxFrameLength plus kMaxCommandBuffer whatever the peer sends or claims.
// Payload bytes are deciphered as they are fed (whole blocks at once, the
// tail byte by byte), so deciphering a large frame overlaps its transfer;
// only inflating waits for the whole frame.
class FrameDecoder {
 public:
  // `cipher` must outlive the decoder.
  explicit FrameDecoder(const LinkCipher& cipher) : cipher_(cipher) {}

  // Whether payloads are zlib streams. It applies to the frames taken by
  // Next from then on, so it can change between a request and the next one.
  void SetCompression(bool on) { compression_ = on; }
  bool compression() const { return compression_; }

  // The most bytes of a command buffer the reader will take. Next cuts a
  // longer buffer to this size; a compressed payload is still inflated and
  // checked whole (up to kMaxCommandBuffer), but only its first `limit`
  // bytes are kept, so memory follows what the reader takes. Defaults to
  // kMaxCommandBuffer.
  void SetBufferLimit(std::size_t limit) { buffer_limit_ = limit; }
  // For a reader that knows how long each command may be: the bytes it takes
  // of a buffer that starts with `code` (the command's longest request and
  // one byte more, so that the reader still sees an over-long one). A
  // compressed payload is then inflated only that far, so a small frame that
  // would inflate far past its command's length costs neither memory nor
  // the work of inflating it all; the reader gets the cut buffer and refuses
  // it by its length.
  void SetCommandLimit(std::function<std::size_t(std::int32_t code)> limit) {
    command_limit_ = std::move(limit);
  }
  std::size_t buffer_limit() const { return buffer_limit_; }

  // Takes bytes up to the end of the current frame and returns how many it
  // took; the caller feeds the rest after Next has taken the frame. Takes
  // nothing while a whole frame waits or once the stream is out of step.
  std::size_t Feed(std::string_view bytes);

  // How many more bytes complete the length prefix or the frame it announces;
  // 0 when a whole frame waits or the stream is out of step. A reader can ask
  // for exactly this many (or fewer) bytes.
  std::size_t BytesWanted() const;

  // Once a whole frame waits: the most bytes Next can give for it (zlib
  // makes at most about 1032 bytes of one), within the buffer limit and the
  // command limit. Lets a reader reserve memory before inflating.
  std::size_t BufferAtMost() const;

  // Deciphers (and inflates) the frame once it is whole. Only Ready sets
  // `buffer`. After Ready or BadPayload the decoder waits for the next frame.
  [[nodiscard]] FrameStatus Next(Bytes& buffer);

  // Bytes held of the frame being read, length prefix included.
  std::size_t Buffered() const { return prefix_size_ + payload_.size(); }
  bool broken() const { return broken_; }

 private:
  void Reset();
  // The limit SetCommandLimit gives a deciphered payload (inflating its
  // first bytes when compressed); kMaxCommandBuffer without command limits,
  // nothing when a compressed payload does not start a zlib stream.
  std::optional<std::size_t> LimitOf(std::string_view payload) const;

  const LinkCipher& cipher_;
  bool compression_ = false;
  bool broken_ = false;
  std::size_t buffer_limit_ = kMaxCommandBuffer;
  std::function<std::size_t(std::int32_t)> command_limit_;
  std::array<char, kFrameLengthSize> prefix_{};
  std::size_t prefix_size_ = 0;     // bytes of the length prefix read so far
  std::uint32_t frame_length_ = 0;  // 0 until a valid length prefix is in
  Bytes payload_;                   // the payload read so far, deciphered up to deciphering_
  std::optional<LinkCipherStream> deciphering_;  // set with a valid length prefix
};

}  // namespace corvanta

#pragma once
// Helpers of the link tests: hex literals (where the exact bytes are the
// point) and a loop that drives a FrameDecoder the way a reader would.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "link/frame_codec.h"
#include "platform/bytes.h"

namespace corvanta::testing {

// "2342bb9e..." -> bytes; blanks are ignored so long literals can be grouped.
inline Bytes FromHex(std::string_view hex) {
  auto nibble = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  Bytes out;
  int high = -1;
  for (char c : hex) {
    const int v = nibble(c);
    if (v < 0) continue;
    if (high < 0) {
      high = v;
    } else {
      out.push_back(static_cast<char>(high * 16 + v));
      high = -1;
    }
  }
  return out;
}

inline std::string ToHex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    out.push_back(kDigits[c >> 4]);
    out.push_back(kDigits[c & 15]);
  }
  return out;
}

// What a decoder made of a stream of bytes: every status Next returned except
// the final Incomplete, the buffers of the Ready ones, and how many bytes of
// an unfinished frame it still holds at the end.
struct Decoded {
  std::vector<FrameStatus> statuses;
  std::vector<Bytes> buffers;
  std::size_t held_at_end = 0;
};

// Feeds `stream` as a reader would (only what Feed takes, Next after each
// Feed) until the bytes run out or the stream is out of step.
inline Decoded DecodeAll(FrameDecoder& decoder, std::string_view stream) {
  Decoded result;
  for (;;) {
    stream.remove_prefix(decoder.Feed(stream));
    Bytes buffer;
    const FrameStatus status = decoder.Next(buffer);
    if (status == FrameStatus::Incomplete) {
      result.held_at_end = decoder.Buffered();
      return result;
    }
    result.statuses.push_back(status);
    if (status == FrameStatus::Ready) result.buffers.push_back(buffer);
    if (status == FrameStatus::BadLength) return result;
  }
}

}  // namespace corvanta::testing

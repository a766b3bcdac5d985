// libFuzzer target for the link's frame decoder: arbitrary bytes arrive in
// chunks of a size the input chooses, with compression on or off. The decoder
// must give a clean result for anything; a frame it accepts in plain mode must
// encode back to exactly the bytes it came from.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_seeds.h"
#include "link/command_buffer.h"
#include "link/frame_codec.h"
#include "link/link_cipher.h"
#include "link/login_commands.h"

namespace {

// A few frames of the largest requests (records with their headers).
constexpr std::size_t kInputSize = 1 + 4 * 24 * 1024;

void MakeSeeds(corvanta::fuzz::SeedWriter& seeds) {
  using namespace corvanta;
  const LinkCipher cipher;
  for (const bool compressed : {false, true}) {
    std::string stream(1, static_cast<char>((compressed ? 1 : 0) | (63 << 1)));
    const std::string requests[] = {
        std::string(BuildGetServerVersionRequest().View()),
        std::string(BuildNegotiateCompressionRequest(true).View()),
        std::string(BuildLoginRequest("admin@example.com", "secret").View()),
        std::string(8192, '\0'),
    };
    for (const std::string& buffer : requests) {
      Bytes frame;
      if (EncodeFrame(buffer, compressed, cipher, frame).ok()) stream += std::string(frame);
    }
    seeds.Add(stream);
  }
}

}  // namespace

CORVANTA_FUZZ_SEEDS(kInputSize, MakeSeeds)

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace corvanta;
  if (size == 0) return 0;
  static const LinkCipher cipher;

  // First byte: bit 0 compression, the rest the chunk size (1 to 128).
  const bool compressed = (data[0] & 1) != 0;
  const std::size_t chunk = 1 + (data[0] >> 1);
  const std::string_view stream(reinterpret_cast<const char*>(data + 1), size - 1);

  FrameDecoder decoder(cipher);
  decoder.SetCompression(compressed);
  std::size_t position = 0;
  std::size_t frame_start = 0;
  Bytes buffer;
  for (;;) {
    const std::string_view next = stream.substr(position, chunk);
    const std::size_t taken = decoder.Feed(next);
    if (taken > next.size()) __builtin_trap();
    position += taken;
    const FrameStatus status = decoder.Next(buffer);
    if (status == FrameStatus::BadLength) break;
    if (status == FrameStatus::Incomplete) {
      if (position == stream.size()) break;
      if (taken == 0) __builtin_trap();  // wants more, yet took none
      continue;
    }
    if (status == FrameStatus::Ready && !compressed) {
      Bytes again;
      if (!EncodeFrame(buffer, false, cipher, again).ok() ||
          again != stream.substr(frame_start, position - frame_start)) {
        __builtin_trap();
      }
    }
    frame_start = position;
  }
  return 0;
}

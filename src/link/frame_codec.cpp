#include "link/frame_codec.h"

#include <algorithm>
#include <optional>
#include <span>

#include "link/compression.h"

namespace corvanta {
namespace {

std::span<std::uint8_t> Writable(Bytes& bytes, std::size_t offset) {
  return {reinterpret_cast<std::uint8_t*>(bytes.data()) + offset, bytes.size() - offset};
}

}  // namespace

Status EncodeFrame(std::string_view buffer, bool compress, const LinkCipher& cipher, Bytes& frame) {
  frame.clear();
  if (buffer.size() > kMaxCommandBuffer) return Status::Error("command buffer too large");
  std::optional<Bytes> compressed;
  if (compress) {
    compressed = Deflate(buffer);
    if (!compressed) return Status::Error("compression failed");
  }
  const std::string_view payload = compressed ? std::string_view(*compressed) : buffer;
  if (payload.empty()) return Status::Error("empty command buffer");
  if (payload.size() > kMaxFramePayload) return Status::Error("frame payload too large");

  frame.resize(kFrameLengthSize + payload.size());
  StoreLE<std::uint32_t>(reinterpret_cast<std::uint8_t*>(frame.data()),
                         static_cast<std::uint32_t>(frame.size()));
  std::copy(payload.begin(), payload.end(), frame.begin() + kFrameLengthSize);
  cipher.EncipherInPlace(Writable(frame, kFrameLengthSize));
  return Status::Ok();
}

std::size_t FrameDecoder::BytesWanted() const {
  if (broken_) return 0;
  if (frame_length_ == 0) return kFrameLengthSize - frame_.size();
  return frame_length_ - frame_.size();
}

std::size_t FrameDecoder::Feed(std::string_view bytes) {
  std::size_t taken = 0;
  while (taken < bytes.size()) {
    const std::size_t wanted = BytesWanted();
    if (wanted == 0) break;
    const std::size_t now = std::min(wanted, bytes.size() - taken);
    // Grow with what actually arrives, doubling, but never past the announced
    // length: a peer that only claims a large frame gets no large buffer.
    if (frame_length_ != 0 && frame_.capacity() < frame_.size() + now) {
      frame_.reserve(std::min<std::size_t>(frame_length_,
                                           std::max(frame_.size() + now, 2 * frame_.capacity())));
    }
    frame_.append(bytes.substr(taken, now));
    taken += now;
    if (frame_length_ == 0 && frame_.size() == kFrameLengthSize) {
      const auto length =
          LoadLE<std::uint32_t>(reinterpret_cast<const std::uint8_t*>(frame_.data()));
      if (length <= kFrameLengthSize || length > kMaxFrameLength) {
        broken_ = true;
        frame_ = Bytes();
        break;
      }
      frame_length_ = length;
    }
  }
  return taken;
}

FrameStatus FrameDecoder::Next(Bytes& buffer) {
  if (broken_) return FrameStatus::kBadLength;
  if (frame_length_ == 0 || frame_.size() < frame_length_) return FrameStatus::kIncomplete;

  Bytes payload = std::move(frame_);
  frame_ = Bytes();
  frame_length_ = 0;
  payload.erase(0, kFrameLengthSize);
  cipher_.DecipherInPlace(Writable(payload, 0));
  if (!compression_) {
    if (payload.size() > buffer_limit_) payload.resize(buffer_limit_);
    buffer = std::move(payload);
    return FrameStatus::kReady;
  }
  Bytes inflated;
  if (InflatePrefix(payload, buffer_limit_, kMaxCommandBuffer, inflated) != InflateStatus::kOk) {
    return FrameStatus::kBadPayload;
  }
  buffer = std::move(inflated);
  return FrameStatus::kReady;
}

}  // namespace corvanta

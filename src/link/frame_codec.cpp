#include "link/frame_codec.h"

#include <algorithm>
#include <vector>

#include "link/compression.h"

namespace corvanta {
namespace {

// The share of an announced payload (1/16) that must have arrived before
// the decoder holds room for all of it.
constexpr std::size_t kWholeBufferShare = 16;

std::span<std::uint8_t> Writable(Bytes& bytes, std::size_t offset) {
  return {reinterpret_cast<std::uint8_t*>(bytes.data()) + offset, bytes.size() - offset};
}

// The plain payload of a frame, before enciphering: the caller's parts as
// they are, or the zlib stream made of them.
struct PlainPayload {
  std::vector<Bytes> compressed;
  std::vector<std::string_view> parts;
  std::size_t size = 0;
};

Status PreparePayload(std::span<const std::string_view> parts, bool compress,
                      PlainPayload& payload) {
  std::size_t size = 0;
  for (std::string_view part : parts) size += part.size();
  if (size > kMaxCommandBuffer) return Status::Error("command buffer too large");
  if (compress) {
    auto pieces = DeflatePieces(parts);
    if (!pieces) return Status::Error("compression failed");
    payload.compressed = std::move(*pieces);
    size = 0;
    for (const Bytes& piece : payload.compressed) {
      payload.parts.push_back(piece);
      size += piece.size();
    }
  } else {
    payload.parts.assign(parts.begin(), parts.end());
  }
  if (size == 0) return Status::Error("empty command buffer");
  if (size > kMaxFramePayload) return Status::Error("frame payload too large");
  payload.size = size;
  return Status::Ok();
}

// Writes the length prefix and the payload, kFramePiece plain bytes at a
// time, each piece enciphered in a buffer of its own just before it goes.
bool StreamFrame(const PlainPayload& payload, const LinkCipher& cipher,
                 const std::function<bool(std::string_view)>& write) {
  LinkCipherStream stream(cipher, LinkCipherStream::Direction::Encipher, payload.size);
  Bytes piece;
  piece.reserve(kFrameLengthSize + std::min(payload.size, kFramePiece));
  piece.resize(kFrameLengthSize);
  StoreLE<std::uint32_t>(reinterpret_cast<std::uint8_t*>(piece.data()),
                         static_cast<std::uint32_t>(kFrameLengthSize + payload.size));
  std::size_t part = 0;
  std::size_t offset = 0;  // into parts[part]
  do {
    const std::size_t start = piece.size();  // after the length prefix in the first piece
    std::size_t room = std::min(kFramePiece, payload.size - stream.Processed());
    while (room > 0) {
      const std::string_view from = payload.parts[part];
      const std::size_t now = std::min(room, from.size() - offset);
      piece.append(from.substr(offset, now));
      room -= now;
      offset += now;
      if (offset == from.size()) {
        ++part;
        offset = 0;
      }
    }
    // Whole blocks but for the message's tail, so the piece goes all at once.
    stream.Process(Writable(piece, start));
    if (!write(piece)) return false;
    piece.clear();
  } while (!stream.Done());
  return true;
}

}  // namespace

Status EncodeFrame(std::string_view buffer, bool compress, const LinkCipher& cipher, Bytes& frame) {
  frame.clear();
  PlainPayload payload;
  if (Status prepared = PreparePayload(std::span(&buffer, 1), compress, payload); !prepared) {
    return prepared;
  }
  frame.reserve(kFrameLengthSize + payload.size);
  StreamFrame(payload, cipher, [&frame](std::string_view piece) {
    frame.append(piece);
    return true;
  });
  return Status::Ok();
}

FrameWriteResult WriteFrame(std::span<const std::string_view> parts, bool compress,
                            const LinkCipher& cipher,
                            const std::function<bool(std::string_view)>& write) {
  PlainPayload payload;
  if (!PreparePayload(parts, compress, payload).ok()) return FrameWriteResult::Refused;
  return StreamFrame(payload, cipher, write) ? FrameWriteResult::Written
                                             : FrameWriteResult::WriteFailed;
}

std::size_t FrameDecoder::BytesWanted() const {
  if (broken_) return 0;
  if (frame_length_ == 0) return kFrameLengthSize - prefix_size_;
  return frame_length_ - kFrameLengthSize - payload_.size();
}

void FrameDecoder::Reset() {
  prefix_size_ = 0;
  frame_length_ = 0;
  Bytes().swap(payload_);  // an empty string assigned would keep the buffer
  deciphering_.reset();
}

std::size_t FrameDecoder::Feed(std::string_view bytes) {
  std::size_t taken = 0;
  if (frame_length_ == 0 && !broken_) {
    const std::size_t now = std::min(kFrameLengthSize - prefix_size_, bytes.size());
    std::copy_n(bytes.data(), now, prefix_.data() + prefix_size_);
    prefix_size_ += now;
    taken = now;
    if (prefix_size_ < kFrameLengthSize) return taken;
    const auto length =
        LoadLE<std::uint32_t>(reinterpret_cast<const std::uint8_t*>(prefix_.data()));
    if (length <= kFrameLengthSize || length > kMaxFrameLength) {
      broken_ = true;
      Reset();
      return taken;
    }
    frame_length_ = length;
    deciphering_.emplace(cipher_, LinkCipherStream::Direction::Decipher, length - kFrameLengthSize);
  }
  const std::size_t now = std::min(BytesWanted(), bytes.size() - taken);
  if (now == 0) return taken;
  // Grow with what actually arrives, doubling, but never past the announced
  // length: a peer that only claims a large frame gets no large buffer.
  // Once a sixteenth of the payload is in, the buffer takes the announced
  // length at once, so a large transfer does not pay the copies (and the
  // fresh pages) of every doubling.
  const std::size_t payload_length = frame_length_ - kFrameLengthSize;
  if (payload_.capacity() < payload_.size() + now) {
    const std::size_t arrived = payload_.size() + now;
    payload_.reserve(arrived >= payload_length / kWholeBufferShare
                         ? payload_length
                         : std::min(payload_length, std::max(arrived, 2 * payload_.capacity())));
  }
  payload_.append(bytes.substr(taken, now));
  taken += now;
  // Decipher what can be deciphered now; the start of a block waits for
  // its other bytes.
  deciphering_->Process(Writable(payload_, deciphering_->Processed()));
  return taken;
}

std::optional<std::size_t> FrameDecoder::LimitOf(std::string_view payload) const {
  if (!command_limit_) return kMaxCommandBuffer;
  std::int32_t code = 0;
  if (compression_) {
    const std::optional<Bytes> head = InflateHead(payload, sizeof code);
    if (!head) return std::nullopt;
    if (head->size() == sizeof code)
      code = LoadLE<std::int32_t>(reinterpret_cast<const std::uint8_t*>(head->data()));
  } else if (payload.size() >= sizeof code) {
    code = LoadLE<std::int32_t>(reinterpret_cast<const std::uint8_t*>(payload.data()));
  }
  return std::min(kMaxCommandBuffer, command_limit_(code));
}

std::size_t FrameDecoder::BufferAtMost() const {
  if (frame_length_ == 0 || !deciphering_->Done()) return 0;
  const std::size_t command = LimitOf(payload_).value_or(0);
  const std::size_t inflated = compression_ ? payload_.size() * 1032 : payload_.size();
  return std::min({buffer_limit_, command, inflated});
}

FrameStatus FrameDecoder::Next(Bytes& buffer) {
  if (broken_) return FrameStatus::BadLength;
  if (frame_length_ == 0 || !deciphering_->Done()) return FrameStatus::Incomplete;

  Bytes payload = std::move(payload_);
  Reset();
  if (!compression_) {
    if (payload.size() > buffer_limit_) payload.resize(buffer_limit_);
    buffer = std::move(payload);
    return FrameStatus::Ready;
  }
  const std::optional<std::size_t> command_limit = LimitOf(payload);
  if (!command_limit) return FrameStatus::BadPayload;
  const std::size_t limit = *command_limit;
  const std::size_t keep = std::min(buffer_limit_, limit);
  Bytes inflated;
  const InflateStatus status = InflatePrefix(payload, keep, limit, inflated);
  if (status == InflateStatus::TooLarge && command_limit_) {
    // Longer than its command allows: the reader refuses it by its length.
    std::optional<Bytes> cut = InflateHead(payload, keep);
    if (!cut) return FrameStatus::BadPayload;
    buffer = std::move(*cut);
    return FrameStatus::Ready;
  }
  if (status != InflateStatus::Ok) return FrameStatus::BadPayload;
  buffer = std::move(inflated);
  return FrameStatus::Ready;
}

}  // namespace corvanta

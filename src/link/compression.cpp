#include "link/compression.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <limits>

namespace corvanta {
namespace {

constexpr int kWindowBits = 15;
constexpr int kMemoryLevel = 8;
// zlib counts input and output in uInt; larger inputs are fed in pieces.
constexpr std::size_t kMaxChunk = std::numeric_limits<uInt>::max();
// The output room Inflate starts with at the least.
constexpr std::size_t kInflateStart = 16 * 1024;

Bytef* Writable(Bytes& bytes, std::size_t offset) {
  return reinterpret_cast<Bytef*>(bytes.data()) + offset;
}

}  // namespace

std::optional<Bytes> Deflate(std::string_view data) {
  return Deflate(std::span<const std::string_view>(&data, 1));
}

std::optional<Bytes> Deflate(std::span<const std::string_view> parts) {
  auto pieces = DeflatePieces(parts);
  if (!pieces) return std::nullopt;
  std::size_t total = 0;
  for (const Bytes& piece : *pieces) total += piece.size();
  Bytes out;
  out.reserve(total);
  for (const Bytes& piece : *pieces) out += piece;
  return out;
}

std::optional<std::vector<Bytes>> DeflatePieces(std::span<const std::string_view> parts) {
  z_stream stream{};
  if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, kWindowBits, kMemoryLevel,
                   Z_DEFAULT_STRATEGY) != Z_OK) {
    return std::nullopt;
  }
  std::vector<Bytes> pieces;
  std::size_t part = 0;      // the part being fed
  std::size_t consumed = 0;  // bytes of it fed so far
  int rc = Z_OK;
  while (rc != Z_STREAM_END) {
    while (part < parts.size() && consumed == parts[part].size()) {
      ++part;
      consumed = 0;
    }
    if (pieces.empty() || pieces.back().size() == kDeflatePiece) {
      pieces.emplace_back().reserve(kDeflatePiece);
    }
    Bytes& out = pieces.back();
    const std::size_t produced = out.size();
    out.resize(kDeflatePiece);
    const std::string_view data = part < parts.size() ? parts[part] : std::string_view();
    const std::size_t in_now = std::min(data.size() - consumed, kMaxChunk);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data() + consumed));
    stream.avail_in = static_cast<uInt>(in_now);
    stream.next_out = Writable(out, produced);
    stream.avail_out = static_cast<uInt>(kDeflatePiece - produced);
    const bool last =
        part >= parts.size() || (part + 1 == parts.size() && consumed + in_now == data.size());
    rc = deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
    out.resize(kDeflatePiece - stream.avail_out);
    if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) {
      deflateEnd(&stream);
      return std::nullopt;
    }
    consumed += in_now - stream.avail_in;
  }
  deflateEnd(&stream);
  return pieces;
}

InflateStatus Inflate(std::string_view data, std::size_t limit, Bytes& out) {
  out.clear();
  if (data.size() > kMaxChunk) return InflateStatus::TooLarge;
  z_stream stream{};
  if (inflateInit2(&stream, kWindowBits) != Z_OK) return InflateStatus::Corrupt;
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  stream.avail_in = static_cast<uInt>(data.size());

  // Start near the input size (at least a few pages: small streams, such as
  // a record of an account file, then inflate in one go) and double, never
  // past `limit`. Once the output holds `limit` bytes, one spare byte
  // outside it tells a stream that ends exactly there from one that would
  // go on.
  std::size_t capacity =
      std::min(limit, std::max<std::size_t>(kInflateStart, (data.size() + 255) / 256 * 256));
  out.resize(capacity);
  stream.next_out = Writable(out, 0);
  stream.avail_out = static_cast<uInt>(capacity);
  Bytef spare = 0;
  bool at_limit = false;

  InflateStatus status = InflateStatus::Ok;
  for (;;) {
    if (stream.avail_out == 0) {
      if (at_limit) {
        status = InflateStatus::TooLarge;
        break;
      }
      const std::size_t used = out.size();
      if (used >= limit) {
        at_limit = true;
        stream.next_out = &spare;
        stream.avail_out = 1;
      } else {
        const std::size_t grown = std::min({limit, used * 2, used + kMaxChunk});
        out.resize(grown);
        stream.next_out = Writable(out, used);
        stream.avail_out = static_cast<uInt>(grown - used);
      }
    }
    const int rc = inflate(&stream, Z_NO_FLUSH);
    if (rc == Z_STREAM_END) {
      if (at_limit && stream.avail_out == 0) {
        status = InflateStatus::TooLarge;  // the spare byte was needed
      } else if (stream.avail_in != 0) {
        status = InflateStatus::TrailingData;
      }
      break;
    }
    if (rc == Z_OK) continue;
    if (rc == Z_BUF_ERROR && stream.avail_out == 0) continue;  // room runs out: grow
    if (rc == Z_BUF_ERROR) {
      status = InflateStatus::Truncated;  // room left, but no input to go on with
    } else {
      status = InflateStatus::Corrupt;  // Z_DATA_ERROR, Z_NEED_DICT, Z_MEM_ERROR
    }
    break;
  }

  const std::size_t produced = at_limit ? out.size() : out.size() - stream.avail_out;
  inflateEnd(&stream);
  if (status != InflateStatus::Ok) {
    out.clear();
    out.shrink_to_fit();
    return status;
  }
  out.resize(produced);
  return status;
}

InflateStatus InflatePrefix(std::string_view data, std::size_t keep, std::size_t limit,
                            Bytes& out) {
  out.clear();
  if (data.size() > kMaxChunk) return InflateStatus::TooLarge;
  z_stream stream{};
  if (inflateInit2(&stream, kWindowBits) != Z_OK) return InflateStatus::Corrupt;
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  stream.avail_in = static_cast<uInt>(data.size());

  keep = std::min(keep, limit);
  out.resize(std::min(keep, std::max<std::size_t>(256, (data.size() + 255) / 256 * 256)));
  std::array<Bytef, 16384> scratch;
  std::size_t kept = 0;   // bytes of `out` filled
  std::size_t total = 0;  // bytes the stream inflated to so far

  InflateStatus status = InflateStatus::Ok;
  for (;;) {
    Bytef* target = nullptr;
    std::size_t room = 0;
    const bool keeping = kept < keep;
    if (keeping) {
      if (kept == out.size()) out.resize(std::min({keep, out.size() * 2, out.size() + kMaxChunk}));
      target = Writable(out, kept);
      room = out.size() - kept;
    } else {
      // One byte more than the limit allows tells a stream that ends exactly
      // at the limit from one that goes on.
      target = scratch.data();
      room = std::min(scratch.size(), limit - total + 1);
    }
    stream.next_out = target;
    stream.avail_out = static_cast<uInt>(room);
    const int rc = inflate(&stream, Z_NO_FLUSH);
    const std::size_t produced = room - stream.avail_out;
    if (keeping) kept += produced;
    total += produced;
    if (total > limit) {
      status = InflateStatus::TooLarge;
      break;
    }
    if (rc == Z_STREAM_END) {
      if (stream.avail_in != 0) status = InflateStatus::TrailingData;
      break;
    }
    if (rc == Z_OK) continue;
    if (rc == Z_BUF_ERROR && stream.avail_out == 0) continue;  // room runs out: go on
    status = rc == Z_BUF_ERROR ? InflateStatus::Truncated : InflateStatus::Corrupt;
    break;
  }
  inflateEnd(&stream);
  if (status != InflateStatus::Ok) {
    out.clear();
    out.shrink_to_fit();
    return status;
  }
  out.resize(kept);
  return status;
}

std::optional<Bytes> InflateHead(std::string_view data, std::size_t count) {
  if (data.size() > kMaxChunk || count > kMaxChunk) return std::nullopt;
  z_stream stream{};
  if (inflateInit2(&stream, kWindowBits) != Z_OK) return std::nullopt;
  Bytes out(count, '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  stream.avail_in = static_cast<uInt>(data.size());
  stream.next_out = Writable(out, 0);
  stream.avail_out = static_cast<uInt>(count);
  int rc = Z_OK;
  while (stream.avail_out > 0 && rc == Z_OK) rc = inflate(&stream, Z_NO_FLUSH);
  const std::size_t produced = count - stream.avail_out;
  inflateEnd(&stream);
  if (rc != Z_OK && rc != Z_STREAM_END && !(rc == Z_BUF_ERROR && produced > 0)) return std::nullopt;
  out.resize(produced);
  return out;
}

}  // namespace corvanta

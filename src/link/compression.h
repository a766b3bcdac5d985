#pragma once
// zlib compression of link payloads: the zlib stream format (RFC 1950) with
// deflate, a 15-bit window, memory level 8, the default strategy and the
// default level, which is what both ends of the link use.

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/bytes.h"

namespace corvanta {

// Compresses `data` into one complete zlib stream. Nothing only when zlib
// itself fails (out of memory).
std::optional<Bytes> Deflate(std::string_view data);
// The same for the bytes of `parts` one after the other, without joining
// them first.
std::optional<Bytes> Deflate(std::span<const std::string_view> parts);
// The zlib stream of `parts` in pieces of at most kDeflatePiece bytes, the
// stream being their concatenation. Memory follows what the stream really
// takes: nothing is sized for the worst case of incompressible data.
inline constexpr std::size_t kDeflatePiece = 1024 * 1024;
std::optional<std::vector<Bytes>> DeflatePieces(std::span<const std::string_view> parts);

enum class InflateStatus {
  Ok,
  Corrupt,       // not a zlib stream, bad deflate data, a wrong check value (or no memory)
  Truncated,     // the input ends before the stream does
  TooLarge,      // the stream inflates to more than the limit
  TrailingData,  // bytes follow the end of the stream
};

// Inflates exactly one zlib stream that fills all of `data` into `out`.
// The output never grows past `limit` bytes, whatever the input claims or
// holds, so a small hostile input cannot make the caller allocate more than
// that. On any failure `out` is empty.
[[nodiscard]] InflateStatus Inflate(std::string_view data, std::size_t limit, Bytes& out);

// Inflates exactly one zlib stream that fills all of `data`, keeping only its
// first `keep` bytes in `out`: the rest is inflated into a small scratch
// buffer and dropped, so the stream's check value is still verified. The
// whole stream must inflate to at most `limit` bytes (TooLarge otherwise),
// which bounds the work a hostile stream can cause; `out` grows
// geometrically and never past min(keep, limit). On any failure `out` is
// empty.
[[nodiscard]] InflateStatus InflatePrefix(std::string_view data, std::size_t keep,
                                          std::size_t limit, Bytes& out);

// The first `count` bytes the zlib stream in `data` inflates to (fewer when
// the stream is shorter), without inflating the rest and without checking
// the stream's end. Nothing when the data is not a zlib stream.
std::optional<Bytes> InflateHead(std::string_view data, std::size_t count);

}  // namespace corvanta

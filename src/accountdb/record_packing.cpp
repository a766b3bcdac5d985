#include "accountdb/record_packing.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

namespace corvanta::accountdb {
namespace {

constexpr std::size_t kMaxRun = 128;     // bytes of one literal run
constexpr std::size_t kLongZeros = 128;  // zero runs this long take three bytes
// Zero runs shorter than this stay inside the literal around them: a run
// costs one byte, and breaking a literal costs another.
constexpr std::size_t kMinZeroRun = 3;

// The end of the run of zero bytes starting at `at`.
std::size_t ZerosEnd(const unsigned char* in, std::size_t at, std::size_t size) {
  while (at + 8 <= size) {
    std::uint64_t word;
    std::memcpy(&word, in + at, 8);
    if (word != 0) break;
    at += 8;
  }
  while (at < size && in[at] == 0) ++at;
  return at;
}

// Writes runs into a buffer of the record's size; once a run does not fit,
// packing gains nothing and the record is kept as it is.
struct RunWriter {
  char* at;
  char* end;
  bool full = false;

  void Literal(const unsigned char* in, std::size_t from, std::size_t to) {
    while (from < to && !full) {
      const std::size_t n = std::min(kMaxRun, to - from);
      if (static_cast<std::size_t>(end - at) < n + 1) {
        full = true;
        return;
      }
      *at++ = static_cast<char>(n - 1);
      std::memcpy(at, in + from, n);
      at += n;
      from += n;
    }
  }
  void Zeros(std::size_t count) {
    while (count > 0 && !full) {
      if (count < kLongZeros) {
        if (at == end) {
          full = true;
          return;
        }
        *at++ = static_cast<char>(127 + count);
        return;
      }
      const std::size_t n = std::min<std::size_t>(count, 0xFFFF);
      if (end - at < 3) {
        full = true;
        return;
      }
      *at++ = static_cast<char>(0xFF);
      *at++ = static_cast<char>(n & 0xFF);
      *at++ = static_cast<char>(n >> 8);
      count -= n;
    }
  }
};

}  // namespace

std::string PackRecord(const unsigned char* record, std::size_t size) {
  // Records are packed into a buffer on the stack (a heap one for a size
  // beyond it), and only the packed bytes are copied out.
  std::array<char, 4096> local;
  std::vector<char> heap(size > local.size() ? size : 0);
  char* const buffer = heap.empty() ? local.data() : heap.data();
  RunWriter writer{buffer, buffer + size};
  std::size_t literal = 0;  // where the bytes not written yet begin
  std::size_t at = 0;
  while (at < size && !writer.full) {
    if (record[at] != 0) {
      ++at;
      continue;
    }
    const std::size_t end = ZerosEnd(record, at, size);
    if (end - at >= kMinZeroRun || end == size) {
      writer.Literal(record, literal, at);
      writer.Zeros(end - at);
      literal = end;
    }
    at = end;
  }
  writer.Literal(record, literal, size);
  // A packed record exactly as long as the record would read as the record.
  if (writer.full || writer.at == writer.end)
    return std::string(reinterpret_cast<const char*>(record), size);
  return std::string(buffer, writer.at);
}

bool UnpackRecord(std::string_view stored, unsigned char* record, std::size_t size) {
  if (stored.size() == size) {
    std::memcpy(record, stored.data(), size);
    return true;
  }
  if (stored.size() > size) return false;
  // The zeros are written first, at once; the runs then only move on.
  std::memset(record, 0, size);
  std::size_t in = 0, out = 0;
  while (in < stored.size()) {
    const unsigned c = static_cast<unsigned char>(stored[in++]);
    if (c == 0xFF) {
      if (stored.size() - in < 2) return false;
      out += static_cast<unsigned char>(stored[in]) |
             static_cast<std::size_t>(static_cast<unsigned char>(stored[in + 1])) << 8;
      in += 2;
      if (out > size) return false;
      continue;
    }
    if (c >= 128) {
      out += c - 127;
      if (out > size) return false;
      continue;
    }
    const std::size_t n = c + 1;
    if (n > stored.size() - in || n > size - out) return false;
    std::memcpy(record + out, stored.data() + in, n);
    in += n;
    out += n;
  }
  return out == size;
}

}  // namespace corvanta::accountdb

#pragma once
// Little-endian field access and a bounded byte reader/writer.
//
// Every file and wire parser goes through these: each access checks the
// length first, so no input can make a parser read or write outside its
// buffer. A failed ByteReader/ByteWriter call returns false and leaves the
// cursor where it was.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace corvanta {

using Bytes = std::string;  // owned binary data; bytes stay bytes, no encoding implied

// Reads an integer of sizeof(T) bytes, little-endian, at `p`. The caller has
// checked the bounds.
template <typename T>
  requires std::is_integral_v<T>
T LoadLE(const std::uint8_t* p) {
  std::make_unsigned_t<T> v = 0;
  for (std::size_t i = 0; i < sizeof(T); ++i) v |= static_cast<decltype(v)>(p[i]) << (8 * i);
  return static_cast<T>(v);
}

template <typename T>
  requires std::is_integral_v<T>
void StoreLE(std::uint8_t* p, T value) {
  auto v = static_cast<std::make_unsigned_t<T>>(value);
  for (std::size_t i = 0; i < sizeof(T); ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

inline double LoadDoubleLE(const std::uint8_t* p) {
  return std::bit_cast<double>(LoadLE<std::uint64_t>(p));
}
inline void StoreDoubleLE(std::uint8_t* p, double value) {
  StoreLE<std::uint64_t>(p, std::bit_cast<std::uint64_t>(value));
}

inline std::span<const std::uint8_t> AsBytes(std::string_view s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// Sequential bounded reader over a byte range it does not own.
class ByteReader {
 public:
  explicit ByteReader(std::span<const std::uint8_t> data) : data_(data) {}
  explicit ByteReader(std::string_view data) : data_(AsBytes(data)) {}

  std::size_t Position() const { return pos_; }
  std::size_t Remaining() const { return data_.size() - pos_; }

  template <typename T>
    requires std::is_integral_v<T>
  [[nodiscard]] bool Read(T& out) {
    if (Remaining() < sizeof(T)) return false;
    out = LoadLE<T>(data_.data() + pos_);
    pos_ += sizeof(T);
    return true;
  }
  [[nodiscard]] bool ReadDouble(double& out) {
    if (Remaining() < 8) return false;
    out = LoadDoubleLE(data_.data() + pos_);
    pos_ += 8;
    return true;
  }
  // Copies `n` bytes; fails without moving when fewer remain.
  [[nodiscard]] bool ReadBytes(std::size_t n, Bytes& out) {
    if (Remaining() < n) return false;
    out.assign(reinterpret_cast<const char*>(data_.data() + pos_), n);
    pos_ += n;
    return true;
  }
  [[nodiscard]] bool Skip(std::size_t n) {
    if (Remaining() < n) return false;
    pos_ += n;
    return true;
  }

 private:
  std::span<const std::uint8_t> data_;
  std::size_t pos_ = 0;
};

// Sequential bounded writer into a fixed byte range it does not own.
class ByteWriter {
 public:
  explicit ByteWriter(std::span<std::uint8_t> data) : data_(data) {}

  std::size_t Position() const { return pos_; }
  std::size_t Remaining() const { return data_.size() - pos_; }

  template <typename T>
    requires std::is_integral_v<T>
  [[nodiscard]] bool Write(T value) {
    if (Remaining() < sizeof(T)) return false;
    StoreLE<T>(data_.data() + pos_, value);
    pos_ += sizeof(T);
    return true;
  }
  [[nodiscard]] bool WriteBytes(std::string_view bytes) {
    if (Remaining() < bytes.size()) return false;
    std::memcpy(data_.data() + pos_, bytes.data(), bytes.size());
    pos_ += bytes.size();
    return true;
  }

 private:
  std::span<std::uint8_t> data_;
  std::size_t pos_ = 0;
};

}  // namespace corvanta

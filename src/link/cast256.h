#pragma once
// CAST-256 block cipher (RFC 2612): 128-bit blocks, keys of 128 to 256 bits
// in steps of 32, words taken big-endian. A thin owner of the Crypto++ key
// schedules so that no other file includes Crypto++.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

namespace corvanta {

class Cast256 {
 public:
  static constexpr std::size_t kBlockSize = 16;
  using Block = std::array<std::uint8_t, kBlockSize>;

  // Keys the cipher. Returns nothing unless the key holds 16, 20, 24, 28 or
  // 32 bytes; shorter keys of that set are padded with zeros to 256 bits as
  // RFC 2612 prescribes.
  static std::optional<Cast256> Create(std::span<const std::uint8_t> key);

  Cast256(Cast256&&) noexcept;
  Cast256& operator=(Cast256&&) noexcept;
  ~Cast256();

  // One block each; `in` and `out` may be the same block.
  void Encrypt(const std::uint8_t* in, std::uint8_t* out) const;
  void Decrypt(const std::uint8_t* in, std::uint8_t* out) const;

  Block Encrypt(const Block& in) const;
  Block Decrypt(const Block& in) const;

 private:
  struct Schedules;
  explicit Cast256(std::unique_ptr<Schedules> schedules);
  std::unique_ptr<Schedules> schedules_;
};

}  // namespace corvanta

/*
 * Keeps Crypto++'s CAST-256 encryption and decryption objects behind Cast256. Create keys both
 * from one key, and each call passes one 16-byte block through the matching object.
 */
#include "link/cast256.h"

#include <cryptopp/cast.h>

namespace corvanta {

// Defined here so the header needs no Crypto++ types. unique_ptr needs Schedules complete where
// the moves and destructor are defined, hence their defaults below.
struct Cast256::Schedules {
  CryptoPP::CAST256::Encryption encryption;
  CryptoPP::CAST256::Decryption decryption;
};

std::optional<Cast256> Cast256::Create(std::span<const std::uint8_t> key) {
  // Crypto++ throws on a key length it does not take; check first so that a
  // bad length is a result, not an exception.
  const std::size_t n = key.size();
  // For example, 20 bytes pass, while 18 (not a multiple of 4) or 36 (over 32) give nothing.
  if (n < 16 || n > 32 || n % 4 != 0) return std::nullopt;
  auto schedules = std::make_unique<Schedules>();
  schedules->encryption.SetKey(key.data(), n);
  schedules->decryption.SetKey(key.data(), n);
  return Cast256(std::move(schedules));
}

Cast256::Cast256(std::unique_ptr<Schedules> schedules) : schedules_(std::move(schedules)) {}
Cast256::Cast256(Cast256&&) noexcept = default;
Cast256& Cast256::operator=(Cast256&&) noexcept = default;
Cast256::~Cast256() = default;

void Cast256::Encrypt(const std::uint8_t* in, std::uint8_t* out) const {
  schedules_->encryption.ProcessBlock(in, out);
}

void Cast256::Decrypt(const std::uint8_t* in, std::uint8_t* out) const {
  schedules_->decryption.ProcessBlock(in, out);
}

// The Block overloads forward to the pointer forms, writing into a fresh array.
Cast256::Block Cast256::Encrypt(const Block& in) const {
  Block out;
  Encrypt(in.data(), out.data());
  return out;
}

Cast256::Block Cast256::Decrypt(const Block& in) const {
  Block out;
  Decrypt(in.data(), out.data());
  return out;
}

}  // namespace corvanta

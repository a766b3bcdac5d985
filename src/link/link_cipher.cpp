#include "link/link_cipher.h"

#include <cryptopp/sha.h>

#include <array>
#include <cstddef>

namespace corvanta {
namespace {

constexpr std::size_t kBlock = Cast256::kBlockSize;

Cast256 KeyFromText(std::string_view key_text) {
  std::array<std::uint8_t, CryptoPP::SHA1::DIGESTSIZE> digest{};
  CryptoPP::SHA1().CalculateDigest(
      digest.data(), reinterpret_cast<const CryptoPP::byte*>(key_text.data()), key_text.size());
  // A 20-byte key is always one CAST-256 accepts.
  return std::move(*Cast256::Create(digest));
}

void XorInto(std::uint8_t* target, const std::uint8_t* other, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) target[i] ^= other[i];
}

}  // namespace

LinkCipher::LinkCipher(std::string_view key_text) : block_(KeyFromText(key_text)) {
  Cast256::Block all_ones;
  all_ones.fill(0xFF);
  initial_vector_ = block_.Encrypt(all_ones);
}

void LinkCipher::EncipherInPlace(std::span<std::uint8_t> message) const {
  Cast256::Block chain = initial_vector_;
  std::uint8_t* p = message.data();
  std::size_t left = message.size();
  for (; left >= kBlock; p += kBlock, left -= kBlock) {
    XorInto(p, chain.data(), kBlock);
    block_.Encrypt(p, p);
    XorInto(chain.data(), p, kBlock);
  }
  if (left > 0) {
    const Cast256::Block pad = block_.Encrypt(chain);
    XorInto(p, pad.data(), left);
  }
}

void LinkCipher::DecipherInPlace(std::span<std::uint8_t> message) const {
  Cast256::Block chain = initial_vector_;
  std::uint8_t* p = message.data();
  std::size_t left = message.size();
  for (; left >= kBlock; p += kBlock, left -= kBlock) {
    // The register takes the ciphertext before the block is overwritten.
    Cast256::Block next = chain;
    XorInto(next.data(), p, kBlock);
    block_.Decrypt(p, p);
    XorInto(p, chain.data(), kBlock);
    chain = next;
  }
  if (left > 0) {
    // The tail is a key stream in both directions: encryption, not decryption.
    const Cast256::Block pad = block_.Encrypt(chain);
    XorInto(p, pad.data(), left);
  }
}

Bytes LinkCipher::Encipher(std::string_view plain) const {
  Bytes out(plain);
  EncipherInPlace({reinterpret_cast<std::uint8_t*>(out.data()), out.size()});
  return out;
}

Bytes LinkCipher::Decipher(std::string_view cipher) const {
  Bytes out(cipher);
  DecipherInPlace({reinterpret_cast<std::uint8_t*>(out.data()), out.size()});
  return out;
}

}  // namespace corvanta

/*
 * Implements the link cipher. The key is the SHA-1 digest of the key text, given to CAST-256.
 * LinkCipherStream runs the chaining mode over a message piece by piece, keeping the register, the
 * count processed and the tail pad between calls. The one-shot calls build a stream the length of
 * the whole message and process it in one call, so both paths share one loop.
 */
#include "link/link_cipher.h"

#include <cryptopp/sha.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>

namespace corvanta {
namespace {

constexpr std::size_t kBlock = Cast256::kBlockSize;

// The digest is 20 bytes whatever the text's length.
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

// One whole block, the hot path of every large transfer: two 64-bit words.
void XorBlock(std::uint8_t* target, const std::uint8_t* other) {
  // memcpy into words lets the byte buffers have any alignment.
  std::uint64_t a[2], b[2];
  std::memcpy(a, target, kBlock);
  std::memcpy(b, other, kBlock);
  a[0] ^= b[0];
  a[1] ^= b[1];
  std::memcpy(target, a, kBlock);
}

}  // namespace

LinkCipher::LinkCipher(std::string_view key_text) : block_(KeyFromText(key_text)) {
  Cast256::Block all_ones;
  all_ones.fill(0xFF);
  initial_vector_ = block_.Encrypt(all_ones);
}

void LinkCipher::EncipherInPlace(std::span<std::uint8_t> message) const {
  LinkCipherStream(*this, LinkCipherStream::Direction::Encipher, message.size()).Process(message);
}

void LinkCipher::DecipherInPlace(std::span<std::uint8_t> message) const {
  LinkCipherStream(*this, LinkCipherStream::Direction::Decipher, message.size()).Process(message);
}

LinkCipherStream::LinkCipherStream(const LinkCipher& cipher, Direction direction,
                                   std::size_t length)
    : cipher_(&cipher),
      direction_(direction),
      length_(length),
      blocks_end_(length - length % kBlock),
      chain_(cipher.initial_vector_) {}

std::size_t LinkCipherStream::Process(std::span<std::uint8_t> pending) {
  const Cast256& block = cipher_->block_;
  std::uint8_t* p = pending.data();
  // Clamping to the bytes still owed leaves anything past the message's end untouched.
  std::size_t left = std::min(pending.size(), length_ - processed_);
  const std::size_t start = processed_;
  if (direction_ == Direction::Encipher) {
    // A block is processed only when all 16 of its bytes are at hand. Fewer are left as they are,
    // to lead the next call.
    for (; processed_ < blocks_end_ && left >= kBlock; p += kBlock, left -= kBlock) {
      XorBlock(p, chain_.data());
      block.Encrypt(p, p);
      XorBlock(chain_.data(), p);
      processed_ += kBlock;
    }
  } else {
    for (; processed_ < blocks_end_ && left >= kBlock; p += kBlock, left -= kBlock) {
      // The register takes the ciphertext before the block is overwritten.
      Cast256::Block next = chain_;
      XorBlock(next.data(), p);
      block.Decrypt(p, p);
      XorBlock(p, chain_.data());
      chain_ = next;
      processed_ += kBlock;
    }
  }
  // Tail bytes may arrive a few at a time, because the pad offset follows processed_. For example,
  // with length 40, 3 tail bytes and then 5 use pad_[0..2] and then pad_[3..7].
  if (processed_ >= blocks_end_ && left > 0) {
    // The tail is a key stream in both directions: encryption, not
    // decryption, of the register left by the last whole block.
    if (!pad_ready_) {
      // Computed once: chain_ no longer changes after the last whole block.
      pad_ = block.Encrypt(chain_);
      pad_ready_ = true;
    }
    XorInto(p, pad_.data() + (processed_ - blocks_end_), left);
    processed_ += left;
  }
  return processed_ - start;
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

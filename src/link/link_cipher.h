#pragma once
// The cipher of the administration link: CAST-256 (RFC 2612) keyed from a
// fixed key text, in the link's own chaining mode. Console and admind must
// derive the same key, so the key text and the derivation are fixed.
//
// Keying: the 160-bit key is SHA-1 (FIPS 180-1) of the key text's bytes; the
// initial vector is E(sixteen 0xFF bytes) under that key.
//
// Mode, applied to each message on its own (the chaining register F starts at
// the initial vector every time, so equal messages give equal ciphertext):
//   each whole 16-byte block P:  C = E(P xor F), then F = C xor F
//   a tail of n < 16 bytes:      C = P xor first n bytes of E(F)
// Deciphering mirrors it (P = D(C) xor F, then F = C xor F; the tail again
// uses E(F)). Ciphertext and plaintext always have the same length.

#include <cstdint>
#include <span>
#include <string_view>

#include "link/cast256.h"
#include "platform/bytes.h"

namespace corvanta {

// The key text shared by the console and admind (59 characters).
inline constexpr std::string_view kLinkKeyText =
    "Vq4!#Rt%wZp2&Lm9^Vb4*Hx8(Nc3)Yd6#Gf1$Js5+Pe0=Ua7~Ko2?Wi9<Bx";

class LinkCipher {
 public:
  // Keys from `key_text` as described above. Any text works; the link uses
  // kLinkKeyText.
  explicit LinkCipher(std::string_view key_text = kLinkKeyText);

  // Enciphers or deciphers one whole message in place; any length, 0 included.
  void EncipherInPlace(std::span<std::uint8_t> message) const;
  void DecipherInPlace(std::span<std::uint8_t> message) const;

  Bytes Encipher(std::string_view plain) const;
  Bytes Decipher(std::string_view cipher) const;

  const Cast256::Block& InitialVector() const { return initial_vector_; }

 private:
  Cast256 block_;
  Cast256::Block initial_vector_{};
};

}  // namespace corvanta

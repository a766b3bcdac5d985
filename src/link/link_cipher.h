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
//
// LinkCipherStream applies the same mode to a message whose bytes come in
// pieces (a large reply enciphered as it is sent, or deciphered as it
// arrives); any split gives the bytes of the one-shot calls.

#include <cstddef>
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
  friend class LinkCipherStream;

  Cast256 block_;
  Cast256::Block initial_vector_{};
};

// One message, enciphered or deciphered in place piece by piece. The
// message's length must be known from the start: it fixes where the last
// whole block ends and the tail (keyed by E(F)) begins.
class LinkCipherStream {
 public:
  enum class Direction { Encipher, Decipher };

  // `cipher` must outlive the stream.
  LinkCipherStream(const LinkCipher& cipher, Direction direction, std::size_t length);

  // `pending` holds the message's bytes from Processed() on, as many as are
  // at hand; bytes past the message's end are left alone. Processes in place
  // every whole block among them and every byte of the tail, and returns how
  // many bytes that was. The rest (the start of a block, fewer than 16
  // bytes) is left as it is and must lead `pending` of the next call.
  std::size_t Process(std::span<std::uint8_t> pending);

  std::size_t Processed() const { return processed_; }
  std::size_t Length() const { return length_; }
  bool Done() const { return processed_ == length_; }

 private:
  const LinkCipher* cipher_;
  Direction direction_;
  std::size_t length_;
  std::size_t blocks_end_;  // where the tail begins: `length_` rounded down to a block
  std::size_t processed_ = 0;
  Cast256::Block chain_;  // the register F
  Cast256::Block pad_{};  // E(F) for the tail, once the last whole block is done
  bool pad_ready_ = false;
};

}  // namespace corvanta

#pragma once
// One-time passwords (RFC 2289) with MD5: the server names a seed and a
// count, the client answers with the secret hashed count + 1 times, as 16
// hexadecimal digits or six words of the standard dictionary.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace corvanta {

// Largest count accepted from a challenge; it bounds the hashing work.
inline constexpr std::uint32_t kMaxOtpCount = 65535;

// The one-time password for `count` (0 is the first hash step), as a
// 64-bit number whose highest byte is the first byte of the folded digest.
// The seed is used in lower case, as the RFC requires.
std::uint64_t ComputeOtp(std::string_view secret, std::string_view seed, std::uint32_t count);

// Six dictionary words (upper case, separated by one blank) for a one-time
// password, its checksum included.
std::string OtpToWords(std::uint64_t otp);
// The one-time password six dictionary words spell (any letter case, any
// blanks between them); nullopt for an unknown word, a wrong number of
// words or a checksum that does not match.
std::optional<std::uint64_t> OtpFromWords(std::string_view words);
// 16 hexadecimal digits (any letter case; blanks between them ignored).
std::optional<std::uint64_t> OtpFromHex(std::string_view hex);

struct OtpChallenge {
  std::string seed;
  std::uint32_t count = 0;
};
// "seed count", or the RFC's own form "otp-md5 count seed" (anything after
// it is ignored). The seed must be 1 to 16 letters and digits, the count
// 0 to kMaxOtpCount.
std::optional<OtpChallenge> ParseOtpChallenge(std::string_view challenge);

// True when `response` (hexadecimal or six words, optionally prefixed
// "hex:" or "word:") is the one-time password of `secret` for the
// challenge.
bool OtpResponseMatches(std::string_view secret, std::string_view challenge,
                        std::string_view response);

}  // namespace corvanta

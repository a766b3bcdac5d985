/*
 * Checks one-time password answers, RFC 2289 style, with MD5. ParseOtpChallenge reads the seed and
 * count from the challenge. ComputeOtp hashes the lower-cased seed and the secret, then refolds
 * the result count times. OtpResponseMatches compares that value with the client's answer, read as
 * 16 hex digits or as six dictionary words. The words carry the 64-bit value followed by a two-bit
 * checksum, which OtpToWords writes and OtpFromWords checks.
 */
#include "store/resolution/one_time_password.h"

#include <vector>

#include "platform/ansi_text.h"
#include "store/resolution/login_digests.h"
#include "store/resolution/otp_dictionary.h"

namespace corvanta {

namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Splits on spaces, tabs and line breaks; runs of blanks, and blanks at either end, produce no
// empty tokens.
std::vector<std::string> Tokens(std::string_view text) {
  std::vector<std::string> out;
  std::string current;
  for (char c : text) {
    if (IsBlank(c)) {
      if (!current.empty()) out.push_back(std::move(current));
      current.clear();
    } else {
      current += c;
    }
  }
  if (!current.empty()) out.push_back(std::move(current));
  return out;
}

// MD5 folded to 64 bits: the two halves of the digest exclusive-ored.
std::string FoldedMd5(std::string_view data) {
  const Bytes digest = Md5Digest(data);
  // A digest of the wrong size gives an empty string, which ends ComputeOtp's loop and makes its
  // value zero.
  if (digest.size() != 16) return {};
  std::string folded(8, '\0');
  // Byte i is digest byte i XOR byte i + 8; for example, 0x12 and 0x34 give 0x26.
  for (std::size_t i = 0; i < 8; ++i) folded[i] = static_cast<char>(digest[i] ^ digest[i + 8]);
  return folded;
}

// Sum of the 32 two-bit pairs of the password, modulo 4.
unsigned Checksum(std::uint64_t otp) {
  unsigned sum = 0;
  for (int shift = 0; shift < 64; shift += 2) sum += static_cast<unsigned>((otp >> shift) & 3);
  // sum & 3 is the sum modulo 4. The largest possible sum, 32 pairs of 3 = 96, fits easily in an
  // unsigned.
  return sum & 3;
}

// Bit `index` of the 66-bit string: the password, highest bit first, then
// the two checksum bits.
unsigned Bit(std::uint64_t otp, unsigned checksum, unsigned index) {
  if (index < 64) return static_cast<unsigned>((otp >> (63 - index)) & 1);
  // Index 64 is the checksum's high bit and 65 its low bit, so checksum 2 (binary 10) gives bit 64
  // = 1 and bit 65 = 0.
  return (checksum >> (65 - index)) & 1;
}

std::optional<unsigned> WordIndex(std::string_view word) {
  const std::string upper = UpperAnsi(word);
  // This is a linear search of the upper-cased word, so words match in any letter case. The word's
  // position supplies its bits.
  for (std::size_t i = 0; i < kOtpDictionary.size(); ++i)
    if (kOtpDictionary[i] == upper) return static_cast<unsigned>(i);
  return std::nullopt;
}

bool IsAlphanumeric(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

std::optional<std::uint32_t> ParseCount(std::string_view text) {
  // At most nine digits keeps the value below 10^9, within uint32, so the loop cannot overflow
  // before the kMaxOtpCount check.
  if (text.empty() || text.size() > 9) return std::nullopt;
  std::uint32_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint32_t>(c - '0');
  }
  if (value > kMaxOtpCount) return std::nullopt;
  return value;
}

}  // namespace

std::uint64_t ComputeOtp(std::string_view secret, std::string_view seed, std::uint32_t count) {
  std::string key = FoldedMd5(LowerAnsi(seed) + std::string(secret));
  // The first fold covers the lower-cased seed followed by the secret. Each of count further folds
  // rehashes the previous 8 bytes, so count 0 uses the first fold alone.
  for (std::uint32_t i = 0; i < count && !key.empty(); ++i) key = FoldedMd5(key);
  std::uint64_t otp = 0;
  // The 8 folded bytes are read big-endian, with the first byte highest.
  for (char c : key) otp = (otp << 8) | static_cast<unsigned char>(c);
  return otp;
}

std::string OtpToWords(std::uint64_t otp) {
  const unsigned checksum = Checksum(otp);
  std::string out;
  for (unsigned word = 0; word < 6; ++word) {
    unsigned index = 0;
    for (unsigned bit = 0; bit < 11; ++bit)
      index = (index << 1) | Bit(otp, checksum, word * 11 + bit);
    if (!out.empty()) out += ' ';
    out += kOtpDictionary[index];
  }
  return out;
}

std::optional<std::uint64_t> OtpFromWords(std::string_view words) {
  const std::vector<std::string> tokens = Tokens(words);
  if (tokens.size() != 6) return std::nullopt;
  std::uint64_t otp = 0;
  unsigned checksum = 0;
  unsigned position = 0;  // bits taken so far
  for (const std::string& token : tokens) {
    const std::optional<unsigned> index = WordIndex(token);
    if (!index) return std::nullopt;
    // Each word's 11 bits are taken highest first. The first 64 bits overall fill the password,
    // and the last two, from the sixth word, fill the checksum.
    for (int bit = 10; bit >= 0; --bit, ++position) {
      const unsigned value = (*index >> bit) & 1;
      if (position < 64) {
        otp = (otp << 1) | value;
      } else {
        checksum = (checksum << 1) | value;
      }
    }
  }
  // A checksum mismatch rejects the answer even when every word is in the dictionary.
  if (checksum != Checksum(otp)) return std::nullopt;
  return otp;
}

std::optional<std::uint64_t> OtpFromHex(std::string_view hex) {
  std::string digits;
  for (char c : hex)
    if (!IsBlank(c)) digits += c;
  Bytes bytes;
  // Blanks are removed first, so "0123 4567 89ab cdef" is accepted; exactly 16 digits must remain.
  if (digits.size() != 16 || !ParseHex(digits, bytes)) return std::nullopt;
  std::uint64_t otp = 0;
  for (char c : bytes) otp = (otp << 8) | static_cast<unsigned char>(c);
  return otp;
}

std::optional<OtpChallenge> ParseOtpChallenge(std::string_view challenge) {
  const std::vector<std::string> tokens = Tokens(challenge);
  std::string seed, count;
  // A challenge starting with "otp-" must read "otp-md5 count seed", with any further tokens
  // ignored, and any other "otp-" algorithm is refused. Otherwise the challenge must be exactly
  // "seed count".
  if (!tokens.empty() && StartsWithNoCase(tokens[0], "otp-")) {
    if (!EqualsNoCase(tokens[0], "otp-md5") || tokens.size() < 3) return std::nullopt;
    count = tokens[1];
    seed = tokens[2];
  } else {
    if (tokens.size() != 2) return std::nullopt;
    seed = tokens[0];
    count = tokens[1];
  }
  // The seed must be 1 to 16 ASCII letters or digits. Its case does not change the hash, since
  // ComputeOtp lower-cases it.
  if (seed.empty() || seed.size() > 16) return std::nullopt;
  for (char c : seed)
    if (!IsAlphanumeric(c)) return std::nullopt;
  const std::optional<std::uint32_t> value = ParseCount(count);
  if (!value) return std::nullopt;
  return OtpChallenge{seed, *value};
}

bool OtpResponseMatches(std::string_view secret, std::string_view challenge,
                        std::string_view response) {
  const std::optional<OtpChallenge> parsed = ParseOtpChallenge(challenge);
  if (!parsed) return false;
  const std::uint64_t expected = ComputeOtp(secret, parsed->seed, parsed->count);
  const std::string text = Trim(response);
  const auto is = [&](const std::optional<std::uint64_t>& given) {
    return given && *given == expected;
  };
  // An explicit "hex:" or "word:" prefix, in any letter case, selects a single reading of the rest
  // of the answer.
  if (StartsWithNoCase(text, "hex:")) return is(OtpFromHex(text.substr(4)));
  if (StartsWithNoCase(text, "word:")) return is(OtpFromWords(text.substr(5)));
  // A few six-word answers ("A AD BE BED FADE DEAF") are also 16 hex
  // digits, so both readings are tried.
  return is(OtpFromHex(text)) || is(OtpFromWords(text));
}

}  // namespace corvanta

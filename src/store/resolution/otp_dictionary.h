#pragma once
// The standard dictionary of one-time passwords (RFC 2289 appendix D): six
// of its words, 11 bits each, spell a 64-bit one-time password and a 2-bit
// checksum.

#include <array>
#include <cstddef>
#include <string_view>

namespace corvanta {

inline constexpr std::size_t kOtpDictionarySize = 2048;
extern const std::array<std::string_view, kOtpDictionarySize> kOtpDictionary;

}  // namespace corvanta

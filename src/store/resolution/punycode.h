#pragma once
// Punycode (RFC 3492), the encoding of internationalised domain labels.

#include <optional>
#include <string>
#include <string_view>

namespace corvanta {

// Decodes a Punycode string (the label without its "xn--" prefix) into
// code points. Case annotations are ignored. nullopt on anything invalid:
// a character that is not a basic code point, a bad digit, a truncated
// number, an integer overflow (checked as RFC 3492 section 6.4 does), or a
// result outside the Unicode range or in the surrogate range.
std::optional<std::u32string> PunycodeDecode(std::string_view input);

// Encodes code points as Punycode (without the "xn--" prefix); nullopt on
// overflow or an invalid code point.
std::optional<std::string> PunycodeEncode(std::u32string_view input);

}  // namespace corvanta

#pragma once
// The percent encoding used in stored descriptions, saved connections and
// list lines: every byte other than A-Z, a-z, 0-9, "-", ".", "/" and "_"
// becomes "%" and two upper-case hexadecimal digits. Decoding turns "+"
// into a blank and "%" with two hexadecimal digits into that byte; a "%"
// not followed by two hexadecimal digits is kept as it is, and a decoded
// "%" is not decoded again.

#include <string>
#include <string_view>

namespace corvanta {

enum class HexDigits { Upper, Lower };

// The list members' parameters write lower-case digits; everything else
// upper-case ones.
std::string PercentEncode(std::string_view bytes, HexDigits digits = HexDigits::Upper);
std::string PercentDecode(std::string_view text);

}  // namespace corvanta

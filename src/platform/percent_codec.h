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

std::string PercentEncode(std::string_view bytes);
std::string PercentDecode(std::string_view text);

}  // namespace corvanta

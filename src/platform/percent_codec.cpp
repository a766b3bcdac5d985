/*
 * Turns bytes into percent escapes and back, working byte by byte on unsigned values.
 */
#include "platform/percent_codec.h"

namespace corvanta {

namespace {
bool Kept(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '/' || c == '_';
}
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  // A non-hexadecimal character gives -1, so the decoder copies the "%" as plain text.
  return -1;
}
}  // namespace

std::string PercentEncode(std::string_view bytes, HexDigits digits) {
  const char* hex = digits == HexDigits::Upper ? "0123456789ABCDEF" : "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size());
  for (char ch : bytes) {
    const auto c = static_cast<unsigned char>(ch);
    if (Kept(c)) {
      out += ch;
    } else {
      out += '%';
      // High nibble first, then low: byte 0xE9 becomes "%E9", or "%e9" with lower-case digits.
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

std::string PercentDecode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '+') {
      out += ' ';
    } else if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
               HexValue(text[i + 2]) >= 0) {
      out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
      // Skips both digits, so "%2B" yields "+" and that "+" is not read again as a blank.
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace corvanta

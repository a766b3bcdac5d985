/*
 * Converts text between Windows-1252 bytes and UTF-8, one character at a time. Both directions go
 * through Unicode code points and share the 32-entry table kHigh. Decoding looks each byte up with
 * CodePoint and encodes the result with AppendUtf8. Encoding parses each UTF-8 sequence into a
 * code point and maps it back to a byte with AnsiFor.
 */
#include "platform/codepage.h"

#include <array>
#include <cstdint>

namespace corvanta {

namespace {

// Code points of bytes 0x80..0x9F; the rest of the range is Latin-1.
constexpr std::array<std::uint16_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

// Bytes below 0x80 and from 0xA0 on are their own code points; only 0x80..0x9F go through the
// table, at index b - 0x80.
std::uint32_t CodePoint(unsigned char b) { return (b >= 0x80 && b < 0xA0) ? kHigh[b - 0x80] : b; }

// Three bytes are enough because CodePoint never yields a value of 0x10000 or more. Example: 0xE9
// gives 0xC0 | 3 = 0xC3, then 0x80 | 0x29 = 0xA9.
void AppendUtf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// A linear search over the 32 table entries suffices. Any code point found neither in Latin-1 nor
// in the table, including everything decoded from a four-byte sequence, becomes '?'.
char AnsiFor(std::uint32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<char>(cp);
  for (std::size_t i = 0; i < kHigh.size(); ++i)
    if (kHigh[i] == cp) return static_cast<char>(0x80 + i);
  return '?';
}

}  // namespace

std::string AnsiToUtf8(std::string_view ansi) {
  std::string out;
  // Each input byte yields at least one output byte.
  out.reserve(ansi.size());
  for (char c : ansi) AppendUtf8(out, CodePoint(static_cast<unsigned char>(c)));
  return out;
}

std::string Utf8ToAnsi(std::string_view utf8) {
  std::string out;
  // Each sequence or rejected byte yields exactly one byte, so the output is never longer than the
  // input.
  out.reserve(utf8.size());
  std::size_t i = 0;
  while (i < utf8.size()) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    std::size_t extra = 0;
    std::uint32_t cp = 0;
    if (lead < 0x80) {
      cp = lead;
    } else if ((lead & 0xE0) == 0xC0) {
      extra = 1, cp = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
      extra = 2, cp = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
      extra = 3, cp = lead & 0x07;
    } else {
      out += '?';
      ++i;
      continue;
    }
    // The last continuation byte, at i + extra, must lie inside the text. Example: a lone 0xC3 at
    // the end gives i = 0, extra = 1 and 1 < 1 false, so '?'.
    bool valid = i + extra < utf8.size();
    for (std::size_t k = 1; valid && k <= extra; ++k) {
      const auto b = static_cast<unsigned char>(utf8[i + k]);
      if ((b & 0xC0) != 0x80) valid = false;
      cp = (cp << 6) | (b & 0x3F);
    }
    // Only the lead byte is skipped, so the bytes after it are read again as leads. A stray
    // continuation byte 0x80..0xBF matches no lead pattern and becomes '?' too.
    if (!valid) {
      out += '?';
      ++i;
      continue;
    }
    out += AnsiFor(cp);
    i += extra + 1;
  }
  return out;
}

}  // namespace corvanta

#include "shell/xml/xml_escape.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "platform/ansi_text.h"
#include "platform/codepage.h"

namespace corvanta {

namespace {

unsigned char Byte(char c) {
  return static_cast<unsigned char>(c);
}

bool HasHighByte(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) { return Byte(c) >= 0x80; });
}

// Length of the well-formed UTF-8 sequence that starts at `i` (RFC 3629: no
// overlong forms, no surrogates, nothing above U+10FFFF), or 0 when the bytes
// there do not form one. Every continuation byte is checked and never read
// past the end of the text.
std::size_t SequenceLength(std::string_view s, std::size_t i) {
  const unsigned char lead = Byte(s[i]);
  const auto follows = [&](std::size_t k, unsigned char low = 0x80, unsigned char high = 0xBF) {
    return i + k < s.size() && Byte(s[i + k]) >= low && Byte(s[i + k]) <= high;
  };
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return follows(1) ? 2 : 0;
  if (lead == 0xE0) return follows(1, 0xA0) && follows(2) ? 3 : 0;
  if (lead == 0xED) return follows(1, 0x80, 0x9F) && follows(2) ? 3 : 0;
  if (lead >= 0xE1 && lead <= 0xEF) return follows(1) && follows(2) ? 3 : 0;
  if (lead == 0xF0) return follows(1, 0x90) && follows(2) && follows(3) ? 4 : 0;
  if (lead >= 0xF1 && lead <= 0xF3) return follows(1) && follows(2) && follows(3) ? 4 : 0;
  if (lead == 0xF4) return follows(1, 0x80, 0x8F) && follows(2) && follows(3) ? 4 : 0;
  return 0;
}

// UTF-8 to Windows-1252 where the text is UTF-8; stray bytes stay bytes.
// Runs of well-formed sequences go through the shared code-page table.
std::string DecodeUtf8Leniently(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  std::size_t run = 0;  // start of the current run of well-formed sequences
  std::size_t i = 0;
  while (i < s.size()) {
    const std::size_t n = SequenceLength(s, i);
    if (n > 0) {
      i += n;
      continue;
    }
    out += Utf8ToAnsi(s.substr(run, i - run));
    out += s[i];
    run = ++i;
  }
  out += Utf8ToAnsi(s.substr(run));
  return out;
}

struct Entity {
  std::string_view name;  // without "&", with ";"
  char character;
};
constexpr std::array<Entity, 5> kEntities = {{
    {"amp;", '&'},
    {"quot;", '"'},
    {"apos;", '\''},
    {"lt;", '<'},
    {"gt;", '>'},
}};

int DigitValue(char c, int base) {
  if (c >= '0' && c <= '9') return c - '0';
  if (base == 16) {
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  }
  return -1;
}

// Reads a numeric reference whose "&#" starts at `amp`. On success stores the
// byte and the reference's length. Only the low 8 bits are kept, so the
// number is reduced as it is read and no length of digits can overflow.
bool ReadNumericReference(std::string_view s, std::size_t amp, char& byte, std::size_t& length) {
  std::size_t i = amp + 2;
  int base = 10;
  if (i < s.size() && (s[i] == 'x' || s[i] == 'X')) {
    base = 16;
    ++i;
  }
  const std::size_t digits = i;
  unsigned value = 0;
  for (int d; i < s.size() && (d = DigitValue(s[i], base)) >= 0; ++i)
    value = (value * static_cast<unsigned>(base) + static_cast<unsigned>(d)) & 0xFFu;
  if (i == digits || i >= s.size() || s[i] != ';') return false;
  byte = static_cast<char>(value);
  length = i + 1 - amp;
  return true;
}

}  // namespace

std::string EscapeText(std::string_view text, bool keep_ansi) {
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&apos;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      default:
        out += c;
    }
  }
  if (!keep_ansi && HasHighByte(out)) return AnsiToUtf8(out);
  return out;
}

std::string UnescapeText(std::string_view text, bool keep_ansi) {
  std::string decoded;
  if (!keep_ansi && HasHighByte(text)) {
    decoded = DecodeUtf8Leniently(text);
    text = decoded;
  }
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] != '&') {
      const std::size_t next = std::min(text.find('&', i), text.size());
      out.append(text.substr(i, next - i));
      i = next;
      continue;
    }
    const std::string_view rest = text.substr(i + 1);
    bool replaced = false;
    for (const Entity& entity : kEntities) {
      if (rest.size() >= entity.name.size() &&
          EqualsNoCase(rest.substr(0, entity.name.size()), entity.name)) {
        out += entity.character;
        i += 1 + entity.name.size();
        replaced = true;
        break;
      }
    }
    if (replaced) continue;
    char byte = 0;
    std::size_t length = 0;
    if (!rest.empty() && rest[0] == '#' && ReadNumericReference(text, i, byte, length)) {
      out += byte;
      i += length;
      continue;
    }
    out += '&';
    ++i;
  }
  return out;
}

}  // namespace corvanta

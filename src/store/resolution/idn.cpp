#include "store/resolution/idn.h"

#include <vector>

#include "platform/ansi_text.h"
#include "platform/codepage.h"
#include "store/resolution/punycode.h"

namespace corvanta {

namespace {

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// The Windows-1252 byte of a code point, when there is one. Control
// characters (C0 and C1, which the code page table maps its five undefined
// bytes to) do not belong in a domain name and count as missing.
std::optional<char> AnsiChar(char32_t cp) {
  if (cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp < 0xA0)) return std::nullopt;
  std::string utf8;
  AppendUtf8(utf8, cp);
  const std::string ansi = Utf8ToAnsi(utf8);
  if (ansi.size() != 1 || (ansi[0] == '?' && cp != U'?')) return std::nullopt;
  return ansi[0];
}

}  // namespace

std::optional<std::string> DecodeIdnLabel(std::string_view label) {
  if (label.size() < 4 || !StartsWithNoCase(label, "xn--")) return std::nullopt;
  const std::optional<std::u32string> decoded = PunycodeDecode(label.substr(4));
  if (!decoded || decoded->empty()) return std::nullopt;
  std::string out;
  for (char32_t cp : *decoded) {
    const std::optional<char> c = AnsiChar(cp);
    if (!c) return std::nullopt;
    out += *c;
  }
  return out;
}

std::string DecodeIdnDomain(std::string_view name) {
  if (name.size() < 5 || LowerAnsi(name).find("xn--") == std::string::npos)
    return std::string(name);
  std::string out;
  bool first = true;
  for (const std::string& label : SplitAll(name, '.')) {
    if (!first) out += '.';
    first = false;
    const std::optional<std::string> decoded = DecodeIdnLabel(label);
    out += decoded ? *decoded : label;
  }
  return out;
}

}  // namespace corvanta

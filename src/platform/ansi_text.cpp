/*
 * Byte-level text helpers for Windows-1252: trimming of blanks and control bytes, case mapping
 * that covers ASCII and the accented Latin letters, case-blind comparison, non-overlapping
 * substring replacement, splitting, and an integer reader that saturates instead of overflowing.
 */
#include "platform/ansi_text.h"

#include <limits>

namespace corvanta {

namespace {
// Bytes are compared unsigned, so bytes 0x80 and above, such as accented letters, are never
// trimmed.
bool IsTrimmed(char c) { return static_cast<unsigned char>(c) <= 32; }
}  // namespace

std::string TrimLeft(std::string_view s) {
  std::size_t b = 0;
  while (b < s.size() && IsTrimmed(s[b])) ++b;
  return std::string(s.substr(b));
}

std::string TrimRight(std::string_view s) {
  std::size_t e = s.size();
  while (e > 0 && IsTrimmed(s[e - 1])) --e;
  return std::string(s.substr(0, e));
}

std::string Trim(std::string_view s) { return TrimLeft(TrimRight(s)); }

char LowerAnsi(char c) {
  const auto u = static_cast<unsigned char>(c);
  if (u >= 'A' && u <= 'Z') return static_cast<char>(u + 32);
  // À..Þ except × (0xD7); Š Œ Ž (0x8A 0x8C 0x8E) pair with š œ ž; Ÿ (0x9F) with ÿ.
  if (u >= 0xC0 && u <= 0xDE && u != 0xD7) return static_cast<char>(u + 32);
  if (u == 0x8A || u == 0x8C || u == 0x8E) return static_cast<char>(u + 16);
  if (u == 0x9F) return static_cast<char>(0xFF);
  return c;
}

char UpperAnsi(char c) {
  const auto u = static_cast<unsigned char>(c);
  if (u >= 'a' && u <= 'z') return static_cast<char>(u - 32);
  // Mirrors LowerAnsi and skips ÷ (0xF7). ß (0xDF) lies outside both ranges, so it maps to itself
  // either way.
  if (u >= 0xE0 && u <= 0xFE && u != 0xF7) return static_cast<char>(u - 32);
  if (u == 0x9A || u == 0x9C || u == 0x9E) return static_cast<char>(u - 16);
  if (u == 0xFF) return static_cast<char>(0x9F);
  return c;
}

std::string LowerAnsi(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = LowerAnsi(c);
  return out;
}

std::string UpperAnsi(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = UpperAnsi(c);
  return out;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  // Different lengths never match; the per-byte mapping keeps lengths equal.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (LowerAnsi(a[i]) != LowerAnsi(b[i])) return false;
  return true;
}

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && EqualsNoCase(s.substr(0, prefix.size()), prefix);
}

std::string ReplaceAll(std::string_view s, std::string_view from, std::string_view to) {
  // An empty pattern would match everywhere without advancing, so the text is returned as it is.
  if (from.empty()) return std::string(s);
  std::string out;
  std::size_t pos = 0;
  for (;;) {
    const std::size_t hit = s.find(from, pos);
    if (hit == std::string_view::npos) break;
    out.append(s.substr(pos, hit - pos)).append(to);
    // The search resumes after each match, so matches never overlap. Replacing "aa" in "aaa" makes
    // one replacement and leaves the final "a".
    pos = hit + from.size();
  }
  out.append(s.substr(pos));
  return out;
}

std::vector<std::string> SplitAll(std::string_view s, char sep) {
  std::vector<std::string> items;
  std::size_t pos = 0;
  for (;;) {
    const std::size_t hit = s.find(sep, pos);
    if (hit == std::string_view::npos) break;
    items.emplace_back(s.substr(pos, hit - pos));
    pos = hit + 1;
  }
  // "a,,b" gives "a", "" and "b"; a trailing separator adds a final empty item.
  items.emplace_back(s.substr(pos));
  return items;
}

long long LeadingInteger(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  bool negative = false;
  // A sign with no digits after it gives 0.
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
  constexpr long long kMax = std::numeric_limits<long long>::max();
  long long value = 0;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
    const int digit = s[i] - '0';
    // The check comes before multiplying. A value of kMax/10 followed by the digit 8 would pass
    // kMax, so the result saturates.
    if (value > (kMax - digit) / 10) return negative ? std::numeric_limits<long long>::min() : kMax;
    value = value * 10 + digit;
  }
  return negative ? -value : value;
}

}  // namespace corvanta

/*
 * These ASCII-only text helpers change case only for the letters A to Z and a to z, and compare
 * case-insensitively the same way, so bytes 0x80 and above pass through unchanged and no locale is
 * used. Trimming treats every byte up to and including the space character, control characters
 * among them, as blank.
 */
#include "shell/text_case.h"

namespace corvanta {

namespace {
char Upper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}
char Lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
bool Blank(char c) {
  return static_cast<unsigned char>(c) <= ' ';
}
}  // namespace

std::string UpperAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = Upper(c);
  return out;
}

std::string LowerAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = Lower(c);
  return out;
}

std::string TrimAscii(std::string_view text) {
  std::size_t begin = 0, end = text.size();
  while (begin < end && Blank(text[begin])) ++begin;
  while (end > begin && Blank(text[end - 1])) --end;
  return std::string(text.substr(begin, end - begin));
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  // Case folding never changes the length, so inputs of different lengths can be rejected before
  // any character is compared.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

}  // namespace corvanta

#pragma once
// The characters and attributes of a start tag as TXMLObject reads them,
// shared by the document reader and the scans that read one attribute of
// many tags in place.

#include <cstddef>
#include <string_view>

namespace corvanta::xml_tag {

inline bool IsNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == ':';
}

inline bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

inline bool IsQuote(char c) {
  return c == '"' || c == '\'';
}

// Calls take(name, value) for each attribute of a tag, in order, until it
// returns false. `rest` is the tag text after the element name (without a
// self-closing "/"). A name runs from after the last blank outside quotes up
// to "=" (it may be empty); the value is quoted with either quote character
// or runs to the next blank, and is passed still escaped. Quoted text that
// is no value is passed over: its blanks do not count.
template <typename Take>
void ForEachAttribute(std::string_view rest, Take&& take) {
  std::size_t name_start = 0;
  std::size_t i = 0;
  while (i < rest.size()) {
    const char c = rest[i];
    if (IsBlank(c)) {
      name_start = ++i;
      continue;
    }
    if (IsQuote(c)) {
      const std::size_t close = rest.find(c, i + 1);
      i = close == std::string_view::npos ? rest.size() : close + 1;
      continue;
    }
    if (c != '=') {
      ++i;
      continue;
    }
    const std::string_view name = rest.substr(name_start, i - name_start);
    ++i;
    std::string_view value;
    if (i < rest.size() && IsQuote(rest[i])) {
      const std::size_t close = rest.find(rest[i], i + 1);
      const std::size_t end = close == std::string_view::npos ? rest.size() : close;
      value = rest.substr(i + 1, end - i - 1);
      i = close == std::string_view::npos ? rest.size() : close + 1;
    } else {
      std::size_t end = i;
      while (end < rest.size() && !IsBlank(rest[end])) ++end;
      value = rest.substr(i, end - i);
      i = end;
    }
    name_start = i;
    if (!take(name, value)) return;
  }
}

}  // namespace corvanta::xml_tag

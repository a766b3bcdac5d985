#include "accounts/text_document.h"

#include "platform/codepage.h"

namespace corvanta {

std::string DecodeTextFile(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find('\n', start);
    const bool last = end == std::string_view::npos;
    if (last) end = bytes.size();
    std::size_t line_end = end;
    // Only the CR of a CR LF belongs to the line break; a CR elsewhere is text.
    if (!last && line_end > start && bytes[line_end - 1] == '\r') --line_end;
    text += AnsiToUtf8(bytes.substr(start, line_end - start));
    if (!last) text += '\n';
    start = end + 1;
  }
  if (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

std::string EncodeTextFile(std::string_view utf8_text) {
  std::string bytes;
  bytes.reserve(utf8_text.size() + utf8_text.size() / 16);
  if (utf8_text.empty()) return bytes;
  // Every piece between line breaks is a line, the empty one after a final
  // break included: DecodeTextFile took one final break off.
  std::size_t start = 0;
  for (;;) {
    std::size_t end = utf8_text.find('\n', start);
    const bool last = end == std::string_view::npos;
    if (last) end = utf8_text.size();
    bytes += Utf8ToAnsi(utf8_text.substr(start, end - start));
    bytes += "\r\n";
    if (last) return bytes;
    start = end + 1;
  }
}

}  // namespace corvanta

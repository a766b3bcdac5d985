#include "accounts/text_document.h"

#include <cstring>

namespace corvanta {

std::string DecodeTextFile(std::string bytes) {
  // Each line moves down over the CRs taken out before it; a file without
  // CR LF moves nothing.
  char* const data = bytes.data();
  const std::size_t size = bytes.size();
  std::size_t kept = 0;
  std::size_t start = 0;
  while (start < size) {
    const void* found = std::memchr(data + start, '\n', size - start);
    const std::size_t end =
        found ? static_cast<std::size_t>(static_cast<const char*>(found) - data) : size;
    std::size_t line_end = end;
    // Only the CR of a CR LF belongs to the line break; a CR elsewhere is text.
    if (found && line_end > start && data[line_end - 1] == '\r') --line_end;
    if (kept != start) std::memmove(data + kept, data + start, line_end - start);
    kept += line_end - start;
    if (found) data[kept++] = '\n';
    start = end + 1;
  }
  if (kept > 0 && data[kept - 1] == '\n') --kept;
  bytes.resize(kept);
  return bytes;
}

bool EncodeTextFile(std::string_view text, const std::function<bool(std::string_view)>& write) {
  if (text.empty()) return true;
  constexpr std::size_t kPiece = 1 << 20;
  std::string piece;
  piece.reserve(kPiece + 256);
  // Every part between line breaks is a line, the empty one after a final
  // break included: DecodeTextFile took one final break off.
  std::size_t start = 0;
  for (;;) {
    std::size_t end = text.find('\n', start);
    const bool last = end == std::string_view::npos;
    if (last) end = text.size();
    piece.append(text, start, end - start);
    piece += "\r\n";
    if (last || piece.size() >= kPiece) {
      if (!write(piece)) return false;
      piece.clear();
    }
    if (last) return true;
    start = end + 1;
  }
}

std::string EncodeTextFile(std::string_view text) {
  std::string bytes;
  bytes.reserve(text.size() + text.size() / 16 + 2);
  EncodeTextFile(text, [&bytes](std::string_view piece) {
    bytes += piece;
    return true;
  });
  return bytes;
}

}  // namespace corvanta

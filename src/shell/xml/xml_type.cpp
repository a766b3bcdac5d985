/*
 * Implements TXMLType's forward-only scanning. OpenFile and OpenText replace the buffer and reset
 * the cursor; NextTagName, FindElement and FindAll then search from the stored position with plain
 * string finds. The position is kept one past the real offset, so Offset and MoveTo translate it,
 * and zero means the start of the buffer. Each search either moves past what it found or moves to
 * the end.
 */
#include "shell/xml/xml_type.h"

#include <algorithm>

#include "platform/file_io.h"
#include "shell/xml/xml_escape.h"

namespace corvanta {

namespace {

// The characters that may follow a tag name: blanks, the "/" of an empty element, or ">".
bool EndsTagName(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '/' || c == '>';
}

}  // namespace

bool TXMLType::OpenFile(std::string_view path) {
  // Reset first, so a failed open leaves an empty buffer rather than the previous text.
  OpenText({});
  if (path.empty()) return false;
  FileContent file = ReadFileBytes(path);
  if (file.outcome != ReadOutcome::Read) return false;
  buffer = std::move(file.data);
  return true;
}

void TXMLType::OpenText(std::string_view text) {
  buffer.assign(text);
  name.clear();
  position = 0;
}

std::optional<std::string> TXMLType::FirstTagName() {
  position = 0;
  return NextTagName();
}

std::optional<std::string> TXMLType::NextTagName() {
  std::size_t at = Offset();
  while ((at = buffer.find('<', at)) != std::string::npos) {
    const std::size_t start = at + 1;
    std::size_t end = start;
    while (end < buffer.size() && !EndsTagName(buffer[end])) ++end;
    const bool markup = start < buffer.size() && (buffer[start] == '?' || buffer[start] == '!');
    // A name must be non-empty and followed by a terminator inside the buffer; "</x>" gives an
    // empty name, since "/" ends it at once.
    if (end > start && end < buffer.size() && !markup) {
      MoveTo(end);
      name = buffer.substr(start, end - start);
      return name;
    }
    // Resume just after this "<" so the next one is tried.
    at = start;
  }
  MoveTo(buffer.size());
  return std::nullopt;
}

std::optional<std::string> TXMLType::FindElement(std::string_view tag, bool whole, bool unescape) {
  name.assign(tag);
  const std::string opening = "<" + std::string(tag);
  std::size_t start = Offset();
  for (;;) {
    start = buffer.find(opening, start);
    if (start == std::string::npos) break;
    const std::size_t after = start + opening.size();
    // Rejects prefix matches: for tag "ab", "<abc" is skipped while "<ab>" or "<ab " stops the
    // search.
    if (after < buffer.size() && EndsTagName(buffer[after])) break;
    ++start;
  }
  if (tag.empty() || start == std::string::npos) {
    MoveTo(buffer.size());
    return std::nullopt;
  }
  const std::size_t gt = buffer.find('>', start + opening.size());
  if (gt == std::string::npos) {
    MoveTo(buffer.size());
    return std::nullopt;
  }
  std::string content;
  // A ">" directly after "/" marks "<tag/>", which has no closing tag to look for.
  if (buffer[gt - 1] == '/') {
    if (whole) content = buffer.substr(start, gt + 1 - start);
    MoveTo(gt + 1);
  } else {
    const std::string closing = "</" + std::string(tag) + ">";
    const std::size_t end = buffer.find(closing, gt + 1);
    if (end == std::string::npos) {
      MoveTo(buffer.size());
      return std::nullopt;
    }
    content = whole ? buffer.substr(start, end + closing.size() - start)
                    : buffer.substr(gt + 1, end - gt - 1);
    MoveTo(end + closing.size());
  }
  if (unescape && !content.empty()) content = UnescapeText(content);
  return content;
}

std::string TXMLType::FindAll(std::string_view tag, bool whole, bool unescape, bool drop_last) {
  position = 0;
  std::string all;
  while (const auto content = FindElement(tag, whole, unescape)) {
    all += *content;
    all += ";;";
  }
  // For contents "a" and "b" the joined text is "a;;b;;", trimmed to "a;;b"; an empty element
  // still adds ";;".
  if (drop_last && all.size() >= 2) all.resize(all.size() - 2);
  return all;
}

}  // namespace corvanta

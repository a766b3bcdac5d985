/*
 * Finds and rewrites a SpamAssassin configuration's setting lines by scanning the text line by
 * line. FindLine gives the byte span of a name's line, and both the reader and the rewriter go
 * through it, so they agree on which line counts.
 */
#include "policies/antivirus/spam_assassin_config.h"

namespace corvanta {
namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

struct Line {
  std::size_t begin = 0;  // first byte of the line
  std::size_t end = 0;    // the line's end, before "\r\n" or "\n"
};

// The words of the text from `begin` to `end`.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && IsBlank(line[i])) ++i;
    const std::size_t start = i;
    while (i < line.size() && !IsBlank(line[i])) ++i;
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

std::optional<Line> FindLine(std::string_view text, std::string_view name) {
  std::size_t begin = 0;
  while (begin < text.size()) {
    std::size_t next = text.find('\n', begin);
    std::size_t end = next == std::string_view::npos ? text.size() : next;
    // A CR before the line feed is left outside the span, so a replacement keeps the file's own
    // line end.
    if (end > begin && text[end - 1] == '\r') --end;
    const std::string_view line = text.substr(begin, end - begin);
    const std::vector<std::string_view> words = Words(line);
    if (!words.empty() && words[0].front() != '#' && words[0] == name) return Line{begin, end};
    if (next == std::string_view::npos) break;
    begin = next + 1;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> ReadSpamAssassinValue(std::string_view text, std::string_view name) {
  const std::optional<Line> line = FindLine(text, name);
  if (!line) return std::nullopt;
  const std::vector<std::string_view> words =
      Words(text.substr(line->begin, line->end - line->begin));
  // A line with the name but no value gives an empty text, not nothing.
  return words.size() >= 2 ? std::string(words[1]) : std::string();
}

std::string RewriteSpamAssassinConfig(
    std::string_view text, const std::vector<std::pair<std::string, std::string>>& changes) {
  std::string out(text);
  for (const auto& [name, value] : changes) {
    const std::string written = name + " " + value;
    if (const std::optional<Line> line = FindLine(out, name)) {
      // An unchanged value leaves the line's bytes as they are, spacing included.
      if (ReadSpamAssassinValue(out, name) == value) continue;
      out.replace(line->begin, line->end - line->begin, written);
      continue;
    }
    // A text without a final line end gets CR LF first, so the appended line starts on a line of
    // its own.
    if (!out.empty() && out.back() != '\n') out += "\r\n";
    out += written + "\r\n";
  }
  return out;
}

}  // namespace corvanta

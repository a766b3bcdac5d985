#include "store/text_conventions.h"

#include "platform/ansi_text.h"

namespace corvanta {

namespace {

// One line-comment pass. A marker followed by its own first character is an
// escaped literal: one copy of the marker goes and the search resumes just
// after it. Any other marker cuts the line there. Returns true when it cut.
// The kept text is copied once, piece by piece, so a line of nothing but
// markers costs time linear in its length.
bool CutLineComment(std::string& line, std::string_view marker) {
  const std::string_view text = line;
  std::string kept;
  std::size_t from = 0;  // the first character of `text` not yet looked at
  for (;;) {
    const std::size_t at = text.find(marker, from);
    if (at == std::string_view::npos) {
      if (from == 0) return false;  // nothing escaped: the line stays as it is
      kept.append(text.substr(from));
      line = std::move(kept);
      return false;
    }
    kept.append(text.substr(from, at - from));
    const std::size_t after = at + marker.size();
    if (after < text.size() && text[after] == marker.front()) {
      // The marker goes; the character after it stays, and the search
      // resumes behind that character.
      kept += text[after];
      from = after + 1;
      continue;
    }
    line = Trim(kept);
    return true;
  }
}

}  // namespace

std::string StripComments(std::string_view text) {
  std::string line(text);
  CutLineComment(line, "#");
  CutLineComment(line, "// ");
  const std::size_t open = line.find("/*");
  const std::size_t close = line.find("*/");
  // Only a closed block counts; an unterminated "/*" is ordinary text.
  if (open != std::string::npos && close != std::string::npos) {
    if (close > open) line.erase(open, close + 2 - open);
    line = Trim(line);
  }
  return line;
}

std::string SplitItem(std::string_view text, int index, char separator, bool keep_blanks,
                      bool with_rest) {
  std::string s;
  s.reserve(text.size() + 1);
  for (char c : text)
    if (!(c == ' ' && !s.empty() && s.back() == ' ')) s += c;
  if (!keep_blanks) s = Trim(s);
  s += separator;

  if (index < 0) return {};
  std::size_t start = 0;
  for (int k = 0; k < index; ++k) {
    const std::size_t hit = s.find(separator, start);
    if (hit == std::string::npos || hit + 1 >= s.size()) return {};
    start = hit + 1;
  }
  std::string item;
  if (with_rest) {
    item = s.substr(start);
    item.pop_back();  // the separator appended above
  } else {
    item = s.substr(start, s.find(separator, start) - start);
  }
  return keep_blanks ? item : Trim(item);
}

std::string EscapeCommentMarkers(std::string_view text) {
  if (text.find('#') == std::string_view::npos && text.find("// ") == std::string_view::npos)
    return std::string(text);
  std::string out;
  out.reserve(text.size());
  // "// " first: StripComments removes "#" comments before it looks for
  // "// ", so the "#" escape is the outer one.
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text.substr(i, 3) == "// ") {
      out += "/// / ";
      i += 2;
    } else {
      out += text[i];
    }
  }
  return ReplaceAll(out, "#", "##");
}

}  // namespace corvanta

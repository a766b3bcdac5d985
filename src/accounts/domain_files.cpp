/*
 * Reads and writes two small line-based domain files: the header and footer tag file, five lines
 * parsed into HeaderFooterTags and composed back, and the RIGHTS line that may open another file.
 * Lines and FirstLine split at LF and drop a CR before it, so CR LF and LF files read alike.
 * Rights are kept to the letters of kRightsLetters, upper case.
 */
#include "accounts/domain_files.h"

#include <charconv>
#include <vector>

#include "platform/ansi_text.h"
#include "store/text_conventions.h"

namespace corvanta {
namespace {

constexpr std::string_view kRightsPrefix = "RIGHTS=";
constexpr std::string_view kLineEnd = "\r\n";

// The lines of `text`, split at LF with a CR before it removed.
std::vector<std::string> Lines(std::string_view text) {
  std::vector<std::string> lines;
  // A trailing LF ends the loop with no empty last line; empty text gives no lines.
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.emplace_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

void SplitPair(const std::string& line, std::string& first, std::string& second) {
  // Splits at the first ";": "Hi;<b>Hi</b>" gives "Hi" and "<b>Hi</b>"; a line without one leaves
  // the second part empty.
  const std::size_t semicolon = line.find(';');
  first = Trim(line.substr(0, semicolon));
  second = semicolon == std::string::npos ? std::string() : Trim(line.substr(semicolon + 1));
}

bool IsRightsLine(std::string_view line) {
  return line.size() >= kRightsPrefix.size() &&
         EqualsNoCase(line.substr(0, kRightsPrefix.size()), kRightsPrefix);
}

std::string FirstLine(std::string_view file) {
  std::string line(file.substr(0, file.find('\n')));
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

}  // namespace

HeaderFooterTags ParseHeaderFooterTags(std::string_view file) {
  std::vector<std::string> lines = Lines(file);
  // Padding to five lines lets a short or empty file read as blank fields instead of indexing past
  // the end.
  lines.resize(std::max<std::size_t>(lines.size(), 5));
  for (std::string& line : lines) line = Trim(StripComments(line));
  HeaderFooterTags tags;
  SplitPair(lines[0], tags.header_text, tags.header_html);
  SplitPair(lines[1], tags.footer_text, tags.footer_html);
  tags.line3 = lines[2];
  tags.line4 = lines[3];
  int condition = 0;
  const std::string& text = lines[4];
  // Only a leading number is read and the rest ignored: "3 days" gives 3, while "x", "0" and "-2"
  // give 0.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), condition);
  tags.condition = error == std::errc() && condition > 0 ? condition : 0;
  return tags;
}

std::string ComposeHeaderFooterTags(const HeaderFooterTags& tags) {
  std::string out;
  // Always writes five lines; a condition of 0 is written as "0", and a pair with both parts empty
  // still gives ";".
  for (const std::string& line :
       {tags.header_text + ";" + tags.header_html, tags.footer_text + ";" + tags.footer_html,
        tags.line3, tags.line4, std::to_string(tags.condition)})
    out += line + std::string(kLineEnd);
  return out;
}

std::string DomainAdminRights(std::string_view file) {
  const std::string first = FirstLine(file);
  // A file whose first line is not a RIGHTS line (letter case aside) has the default rights.
  if (!IsRightsLine(first)) return std::string(kDefaultRights);
  std::string letters;
  for (char c : first.substr(kRightsPrefix.size())) {
    // Letters are upper-cased, those outside kRightsLetters dropped and a repeat kept once, in the
    // order the file has them.
    const char upper = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    if (kRightsLetters.find(upper) != std::string_view::npos &&
        letters.find(upper) == std::string::npos)
      letters += upper;
  }
  return letters;
}

std::string WithDomainAdminRights(std::string_view file, std::string_view letters) {
  std::string line(kRightsPrefix);
  // The letters are written in kRightsLetters order, not the caller's, and any others are dropped.
  for (char c : kRightsLetters)
    if (letters.find(c) != std::string_view::npos) line += c;
  std::string_view rest = file;
  // An existing RIGHTS line is replaced; otherwise the new line goes before the whole file.
  if (IsRightsLine(FirstLine(file))) {
    const std::size_t end = file.find('\n');
    rest = end == std::string_view::npos ? std::string_view() : file.substr(end + 1);
  }
  // The result is trimmed as a whole and then given a closing CR LF.
  return Trim(line + std::string(kLineEnd) + std::string(rest)) + std::string(kLineEnd);
}

}  // namespace corvanta

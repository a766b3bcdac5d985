/*
 * Keeps every physical line with its own end in lines_, plus three vectors indexed by position:
 * positions_ points each non-blank line into lines_, entries_ holds its parse and defaults_ the
 * default action in force there. Each edit changes lines_ and entries_ together and then calls
 * Reindex, which rebuilds the other two from lines_. Accessors index without checks, so k must be
 * below Count(), and k + 1 too for SwapWithNext.
 */
#include "policies/bwlist/bw_list_text.h"

#include "platform/ansi_text.h"

namespace corvanta::bwlist {
namespace {

constexpr std::string_view kCrLf = "\r\n";

// Blank as Trim sees it (control characters count as blanks), so a line
// the edits trim stays what it was: an entry or a blank line.
bool Blank(std::string_view text) {
  for (char c : text)
    if (static_cast<unsigned char>(c) > ' ') return false;
  return true;
}

}  // namespace

void BWListText::Load(std::string_view bytes) {
  lines_.clear();
  entries_.clear();
  std::size_t start = 0;
  // Example: "a\r\nb\nc" gives ("a", CR LF), ("b", LF), ("c", CR LF); empty bytes give no lines,
  // so Empty() is true.
  while (start < bytes.size()) {
    const std::size_t feed = bytes.find('\n', start);
    if (feed == std::string_view::npos) {
      lines_.push_back({std::string(bytes.substr(start)), std::string(kCrLf)});
      break;
    }
    // A CR not followed by LF stays inside the line's text.
    const bool cr = feed > start && bytes[feed - 1] == '\r';
    const std::size_t end = cr ? feed - 1 : feed;
    lines_.push_back({std::string(bytes.substr(start, end - start)), cr ? "\r\n" : "\n"});
    start = feed + 1;
  }
  for (const Stored& line : lines_)
    if (!Blank(line.text)) entries_.push_back(ParseLine(line.text));
  Reindex();
}

std::string BWListText::Text() const {
  std::size_t size = 0;
  for (const Stored& line : lines_) size += line.text.size() + line.end.size();
  std::string out;
  out.reserve(size);
  for (const Stored& line : lines_) {
    out += line.text;
    out += line.end;
  }
  return out;
}

void BWListText::Reindex() {
  positions_.clear();
  defaults_.clear();
  for (std::size_t i = 0; i < lines_.size(); ++i)
    if (!Blank(lines_[i].text)) positions_.push_back(i);
  // An edit that left a blank line (Replace or InsertBefore with blanks
  // only) has one entry too many: the entries are read again from the lines.
  if (entries_.size() != positions_.size()) {
    entries_.clear();
    for (std::size_t position : positions_) entries_.push_back(ParseLine(lines_[position].text));
  }
  // Example: lines "1", "S~x", "0", "1:y" give defaults 1, 1, 0, 0; positions before the first
  // default-action line get 0.
  int in_force = 0;
  for (const Entry& entry : entries_) {
    if (entry.kind == EntryKind::DefaultAction) in_force = entry.action;
    defaults_.push_back(in_force);
  }
}

std::string BWListText::Line(std::size_t k) const {
  return Trim(lines_[positions_[k]].text);
}

int BWListText::DefaultAt(std::size_t k) const {
  if (defaults_.empty()) return 0;
  // Clamping to the last position makes DefaultAt(Count()) the default at the last line, which is
  // also the one in force after it.
  return defaults_[std::min(k, defaults_.size() - 1)];
}

int BWListText::EffectiveAction(std::size_t k) const {
  const Entry& entry = entries_[k];
  // A negative action means the line had no action prefix.
  return entry.action >= 0 ? entry.action : DefaultAt(k);
}

void BWListText::Replace(std::size_t k, std::string_view line) {
  lines_[positions_[k]] = {Trim(line), std::string(kCrLf)};
  // ParseLine trims on its own, so parsing the untrimmed text gives the same entry as the stored
  // trimmed line.
  entries_[k] = ParseLine(line);
  Reindex();
}

void BWListText::InsertBefore(std::size_t k, std::string_view line) {
  if (k >= positions_.size()) return Append(line);
  // The new line goes at the line index of position k, so blank lines before that entry stay
  // before the new one.
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(positions_[k]),
                {Trim(line), std::string(kCrLf)});
  entries_.insert(entries_.begin() + static_cast<std::ptrdiff_t>(k), ParseLine(line));
  Reindex();
}

void BWListText::Append(std::string_view line) {
  lines_.push_back({Trim(line), std::string(kCrLf)});
  entries_.push_back(ParseLine(line));
  Reindex();
}

void BWListText::Remove(std::size_t k) {
  lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(positions_[k]));
  entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(k));
  Reindex();
}

void BWListText::SwapWithNext(std::size_t k) {
  Stored& a = lines_[positions_[k]];
  Stored& b = lines_[positions_[k + 1]];
  // Only the texts change places; both lines take CR LF, and blank lines between them stay where
  // they were.
  std::swap(a.text, b.text);
  a = {Trim(a.text), std::string(kCrLf)};
  b = {Trim(b.text), std::string(kCrLf)};
  std::swap(entries_[k], entries_[k + 1]);
  Reindex();
}

}  // namespace corvanta::bwlist

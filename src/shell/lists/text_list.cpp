#include "shell/lists/text_list.h"

#include "platform/ansi_text.h"
#include "store/text_conventions.h"

namespace corvanta {

void TextList::Parse(std::string_view bytes) {
  lines_.clear();
  std::size_t start = 0;
  while (start < bytes.size()) {
    const std::size_t lf = bytes.find('\n', start);
    Line line;
    if (lf == std::string_view::npos) {
      line.text = std::string(bytes.substr(start));
      start = bytes.size();
    } else {
      std::size_t end = lf;
      if (end > start && bytes[end - 1] == '\r') --end;
      line.text = std::string(bytes.substr(start, end - start));
      line.ending = std::string(bytes.substr(end, lf + 1 - end));
      start = lf + 1;
    }
    const std::string trimmed = Trim(line.text);
    const bool comment = StripComments(trimmed).empty();
    if (!trimmed.empty() && !comment) {
      if (separator_ == 0) {
        line.entry = true;
        line.first = trimmed;
      } else if (const std::size_t at = trimmed.find(separator_); at != std::string::npos) {
        line.entry = true;
        line.first = Trim(std::string_view(trimmed).substr(0, at));
        line.second = trimmed.substr(at + 1);
      }
    }
    lines_.push_back(std::move(line));
  }
  Reindex();
}

std::string TextList::Compose(const Line& line) const {
  if (!line.changed) return line.text;
  if (separator_ == 0) return line.first;
  return line.first + separator_ + line.second;
}

std::string TextList::Serialise() const {
  std::string out;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    out += Compose(lines_[i]);
    // A last line without an ending gets one once another line follows it.
    out += lines_[i].ending.empty() && i + 1 < lines_.size() ? "\r\n" : lines_[i].ending;
  }
  return out;
}

const std::string& TextList::First(std::size_t entry) const {
  return lines_[entries_[entry]].first;
}

const std::string& TextList::Second(std::size_t entry) const {
  return lines_[entries_[entry]].second;
}

void TextList::Insert(std::size_t entry, std::string first, std::string second) {
  Line line;
  line.ending = "\r\n";
  line.entry = line.changed = true;
  line.first = std::move(first);
  line.second = std::move(second);
  const std::size_t at = entry < entries_.size() ? entries_[entry] : lines_.size();
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), std::move(line));
  Reindex();
}

void TextList::Set(std::size_t entry, std::string first, std::string second) {
  Line& line = lines_[entries_[entry]];
  line.changed = true;
  line.first = std::move(first);
  line.second = std::move(second);
}

void TextList::Remove(std::size_t entry) {
  lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(entries_[entry]));
  Reindex();
}

void TextList::Swap(std::size_t a, std::size_t b) {
  Line& x = lines_[entries_[a]];
  Line& y = lines_[entries_[b]];
  std::swap(x.text, y.text);
  std::swap(x.changed, y.changed);
  std::swap(x.first, y.first);
  std::swap(x.second, y.second);
}

void TextList::Reindex() {
  entries_.clear();
  for (std::size_t i = 0; i < lines_.size(); ++i)
    if (lines_[i].entry) entries_.push_back(i);
}

}  // namespace corvanta

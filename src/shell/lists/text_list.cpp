#include "shell/lists/text_list.h"

#include <algorithm>

#include "store/text_conventions.h"

namespace corvanta {
namespace {

bool Blank(char c) {
  return static_cast<unsigned char>(c) <= ' ';
}

// The text without leading and trailing blanks and control characters.
std::string_view TrimView(std::string_view text) {
  while (!text.empty() && Blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && Blank(text.back())) text.remove_suffix(1);
  return text;
}

// The places of one byte in the file, asked for line after line: each
// question searches on from the last place found, so all of a file's lines
// cost one scan of it instead of one search per line.
class NextByte {
 public:
  NextByte(std::string_view bytes, char byte) : bytes_(bytes), byte_(byte) {}
  // The first place of the byte at or after `from`; npos when none.
  std::size_t From(std::size_t from) {
    if (!searched_ || next_ < from) {
      next_ = bytes_.find(byte_, from);
      searched_ = true;
    }
    return next_;
  }
  // Whether the byte is in [from, to).
  bool In(std::size_t from, std::size_t to) {
    const std::size_t at = From(from);
    return at != std::string_view::npos && at < to;
  }

 private:
  std::string_view bytes_;
  char byte_;
  std::size_t next_ = 0;
  bool searched_ = false;
};

}  // namespace

void TextList::Parse(std::string file) {
  bytes_ = std::move(file);
  const std::string_view bytes = bytes_;
  lines_.clear();
  values_.clear();
  // About one line per 32 bytes; counting them first would cost more
  // than the growth it saves.
  lines_.reserve(bytes.size() / 32);
  // Only a line with a comment marker can be a whole-line comment; most
  // lines have none.
  NextByte hash(bytes, '#'), slash(bytes, '/'), separator(bytes, separator_);
  std::size_t start = 0;
  while (start < bytes.size()) {
    const std::size_t lf = bytes.find('\n', start);
    Line line;
    std::string_view text;
    line.offset = start;
    if (lf == std::string_view::npos) {
      text = bytes.substr(start);
      line.ending = Ending::None;
      start = bytes.size();
    } else {
      std::size_t end = lf;
      line.ending = Ending::LF;
      if (end > start && bytes[end - 1] == '\r') {
        --end;
        line.ending = Ending::CRLF;
      }
      text = bytes.substr(start, end - start);
      start = lf + 1;
    }
    const std::string_view trimmed = TrimView(text);
    const std::size_t from = static_cast<std::size_t>(trimmed.data() - bytes.data());
    const std::size_t to = from + trimmed.size();
    line.entry = !trimmed.empty() &&
                 !((hash.In(from, to) || slash.In(from, to)) && StripComments(trimmed).empty()) &&
                 (separator_ == 0 || separator.In(from, to));
    line.length = text.size();
    lines_.push_back(std::move(line));
  }
  Reindex();
}

std::pair<std::string, std::string> TextList::Values(const Line& line) const {
  if (line.values != kAsRead) return values_[line.values];
  const std::string_view trimmed = TrimView(Text(line));
  if (separator_ == 0) return {std::string(trimmed), {}};
  const std::size_t at = trimmed.find(separator_);
  if (at == std::string_view::npos) return {std::string(trimmed), {}};
  return {std::string(TrimView(trimmed.substr(0, at))), std::string(trimmed.substr(at + 1))};
}

std::string TextList::Serialise() const {
  std::string out;
  std::size_t size = 0;
  for (const Line& line : lines_) size += line.length + 2;
  out.reserve(size);
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    const Line& line = lines_[i];
    if (line.values == kAsRead) {
      out += Text(line);
    } else {
      const auto& [first, second] = values_[line.values];
      out += first;
      if (separator_ != 0) {
        out += separator_;
        out += second;
      }
    }
    // A last line without an ending gets one once another line follows it.
    if (line.ending == Ending::LF)
      out += '\n';
    else if (line.ending == Ending::CRLF || i + 1 < lines_.size())
      out += "\r\n";
  }
  return out;
}

std::string TextList::First(std::size_t entry) const {
  return Values(lines_[entries_[entry]]).first;
}

std::string TextList::Second(std::size_t entry) const {
  return Values(lines_[entries_[entry]]).second;
}

void TextList::Insert(std::size_t entry, std::string first, std::string second) {
  Line line;
  line.entry = true;
  line.values = static_cast<std::uint32_t>(values_.size());
  values_.emplace_back(std::move(first), std::move(second));
  const std::size_t at = entry < entries_.size() ? entries_[entry] : lines_.size();
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), std::move(line));
  Reindex();
}

void TextList::Set(std::size_t entry, std::string first, std::string second) {
  Line& line = lines_[entries_[entry]];
  if (line.values == kAsRead) {
    line.values = static_cast<std::uint32_t>(values_.size());
    values_.emplace_back();
  }
  values_[line.values] = {std::move(first), std::move(second)};
}

void TextList::Remove(std::size_t entry) {
  lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(entries_[entry]));
  Reindex();
}

void TextList::Swap(std::size_t a, std::size_t b) {
  Line& x = lines_[entries_[a]];
  Line& y = lines_[entries_[b]];
  std::swap(x.offset, y.offset);
  std::swap(x.length, y.length);
  std::swap(x.values, y.values);
}

void TextList::Reindex() {
  entries_.clear();
  entries_.reserve(lines_.size());
  for (std::size_t i = 0; i < lines_.size(); ++i)
    if (lines_[i].entry) entries_.push_back(i);
}

}  // namespace corvanta

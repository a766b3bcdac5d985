#include "shell/lists/text_list.h"

#include <algorithm>
#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// One line of the file from `start`: where its line feed stands (npos when
// the file ends first), and whether the separator (when not 0) and a
// comment marker ("#" or "/") stand on it. Sixteen bytes at a time where
// the processor allows: list lines are short, and a library search per
// question would cost more than the line.
struct LineScan {
  std::size_t lf = std::string_view::npos;
  bool separator = false, marker = false;
};
LineScan ScanLine(std::string_view bytes, std::size_t start, char separator) {
  LineScan scan;
  const char* data = bytes.data();
  std::size_t at = start;
#if defined(__SSE2__)
  const __m128i lfs = _mm_set1_epi8('\n'), separators = _mm_set1_epi8(separator),
                hashes = _mm_set1_epi8('#'), slashes = _mm_set1_epi8('/');
  unsigned separator_bits = 0, marker_bits = 0;
  for (; at + 16 <= bytes.size(); at += 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at));
    const auto lf = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, lfs)));
    auto separator_here =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, separators)));
    auto marker_here = static_cast<unsigned>(_mm_movemask_epi8(
        _mm_or_si128(_mm_cmpeq_epi8(block, hashes), _mm_cmpeq_epi8(block, slashes))));
    if (lf != 0) {
      const int offset = std::countr_zero(lf);
      const unsigned before = (1u << offset) - 1;  // the bytes before the line feed
      separator_here &= before;
      marker_here &= before;
      scan.lf = at + static_cast<std::size_t>(offset);
    }
    separator_bits |= separator_here;
    marker_bits |= marker_here;
    if (lf != 0) break;
  }
  scan.separator = separator != 0 && separator_bits != 0;
  scan.marker = marker_bits != 0;
  if (scan.lf != std::string_view::npos) return scan;
#endif
  for (; at < bytes.size(); ++at) {
    const char c = data[at];
    if (c == '\n') {
      scan.lf = at;
      break;
    }
    if (separator != 0 && c == separator) scan.separator = true;
    if (c == '#' || c == '/') scan.marker = true;
  }
  return scan;
}

}  // namespace

void TextList::Parse(std::string file) {
  bytes_ = std::move(file);
  const std::string_view bytes = bytes_;
  lines_.clear();
  values_.clear();
  // About one line per 32 bytes; counting them first would cost more
  // than the growth it saves.
  lines_.reserve(bytes.size() / 32);
  entries_.clear();
  entries_.reserve(lines_.capacity());
  std::size_t start = 0;
  while (start < bytes.size()) {
    const LineScan scan = ScanLine(bytes, start, separator_);
    const std::size_t lf = scan.lf;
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
    // What stands on the line stands in its trimmed text unless it is a
    // blank, which neither the markers nor the separators are; only a line
    // with a comment marker can be a whole-line comment.
    const bool separated = separator_ == 0 ||
                           (Blank(separator_) ? trimmed.find(separator_) != std::string_view::npos
                                              : scan.separator);
    line.entry = !trimmed.empty() && !(scan.marker && StripComments(trimmed).empty()) &&
                 separated;
    line.length = text.size();
    if (line.entry) entries_.push_back(lines_.size());
    lines_.push_back(std::move(line));
  }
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

/*
 * Searches Windows-1252 text for a byte pattern with Boyer-Moore-Horspool, optionally ignoring
 * case and optionally requiring whole words. Two 256-entry tables, a case fold and a word-byte
 * flag, are built once on first use and shared by IsWordByte, FoldByte and the search. FindText
 * maps the pattern and each text byte through the identity or the fold, then scans down from the
 * selection's end or up from its start. The whole-word test is passed in as a filter, so a refused
 * match only moves the scan on.
 */
#include "accounts/text_find.h"

#include <algorithm>
#include <array>
#include <string>

namespace corvanta {
namespace {

struct ByteTables {
  std::array<unsigned char, 256> fold{};
  std::array<bool, 256> word{};
};

const ByteTables& Tables() {
  static const ByteTables tables = [] {
    ByteTables t;
    for (int b = 0; b < 256; ++b) {
      // Every byte starts by mapping to itself. The loops below then map the upper-case ranges to
      // lower case, and four single entries are set explicitly.
      t.fold[b] = static_cast<unsigned char>(b);
      const bool ascii_word =
          (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || b == '_';
      // 0x83 f with hook, 0x8A-0x9F's letters, feminine and masculine
      // ordinals, micro, superscripts, fractions, 0xC0-0xFF but the
      // multiplication and division signs.
      const bool high_word = b == 0x83 || b == 0x8A || b == 0x8C || b == 0x8E || b == 0x9A ||
                             b == 0x9C || b == 0x9E || b == 0x9F || b == 0xAA || b == 0xB2 ||
                             b == 0xB3 || b == 0xB5 || b == 0xB9 || b == 0xBA ||
                             (b >= 0xBC && b <= 0xBE) || (b >= 0xC0 && b != 0xD7 && b != 0xF7);
      t.word[b] = ascii_word || high_word;
    }
    for (int b = 'A'; b <= 'Z'; ++b) t.fold[b] = static_cast<unsigned char>(b + 0x20);
    for (int b = 0xC0; b <= 0xDE; ++b)
      if (b != 0xD7) t.fold[b] = static_cast<unsigned char>(b + 0x20);
    t.fold[0x8A] = 0x9A;
    t.fold[0x8C] = 0x9C;
    t.fold[0x8E] = 0x9E;
    t.fold[0x9F] = 0xFF;
    return t;
  }();
  return tables;
}

unsigned char Byte(char c) {
  return static_cast<unsigned char>(c);
}

// A match touching either end of the text counts as bounded on that side.
bool WholeWordAt(std::string_view text, std::size_t at, std::size_t length) {
  return (at == 0 || !IsWordByte(text[at - 1])) &&
         (at + length >= text.size() || !IsWordByte(text[at + length]));
}

// Boyer-Moore-Horspool over bytes seen through `map` (the identity or the
// case fold), down from `from` or up from the window ending at `limit`;
// windows `accept` refuses are passed over. The match's start, or npos.
class Finder {
 public:
  Finder(std::string_view text, std::string_view pattern, const std::array<unsigned char, 256>& map)
      : text_(text), map_(map) {
    for (char c : pattern) pattern_.push_back(static_cast<char>(map[Byte(c)]));
    const std::size_t m = pattern_.size();
    forward_skip_.fill(m);
    backward_skip_.fill(m);
    // Example for "abcab" (m = 5): forward skips a=1, b=3, c=2 and 5 for any other byte. Backward
    // skips are b=1, c=2, a=3, taken from the leftmost occurrence at index 1 or above.
    for (std::size_t i = 0; i + 1 < m; ++i) forward_skip_[Byte(pattern_[i])] = m - 1 - i;
    for (std::size_t i = m - 1; i >= 1; --i) backward_skip_[Byte(pattern_[i])] = i;
  }

  template <typename Accept>
  std::size_t Down(std::size_t from, Accept accept) const {
    const std::size_t m = pattern_.size();
    for (std::size_t at = from; at + m <= text_.size();) {
      const unsigned char last = Mapped(at + m - 1);
      if (last == Byte(pattern_[m - 1]) && Matches(at) && accept(at)) return at;
      // The shift depends only on the window's last text byte, so both a mismatch and a match that
      // `accept` refused move on the same way.
      at += forward_skip_[last];
    }
    return std::string_view::npos;
  }

  template <typename Accept>
  std::size_t Up(std::size_t limit, Accept accept) const {
    const std::size_t m = pattern_.size();
    if (limit > text_.size() || limit < m) return std::string_view::npos;
    for (std::size_t at = limit - m;;) {
      const unsigned char first = Mapped(at);
      if (first == Byte(pattern_[0]) && Matches(at) && accept(at)) return at;
      const std::size_t skip = backward_skip_[first];
      // A shift that would go below position 0 ends the search.
      if (at < skip) return std::string_view::npos;
      at -= skip;
    }
  }

 private:
  unsigned char Mapped(std::size_t at) const { return map_[Byte(text_[at])]; }
  bool Matches(std::size_t at) const {
    for (std::size_t i = 0; i < pattern_.size(); ++i)
      if (Mapped(at + i) != Byte(pattern_[i])) return false;
    return true;
  }

  std::string_view text_;
  const std::array<unsigned char, 256>& map_;
  std::string pattern_;
  std::array<std::size_t, 256> forward_skip_{};
  std::array<std::size_t, 256> backward_skip_{};
};

}  // namespace

bool IsWordByte(char byte) {
  return Tables().word[Byte(byte)];
}

char FoldByte(char byte) {
  return static_cast<char>(Tables().fold[Byte(byte)]);
}

std::size_t FindText(std::string_view text, const TextFind& find, std::size_t selection_start,
                     std::size_t selection_end) {
  // The Finder reads pattern_[m - 1], so an empty pattern must never reach it.
  if (find.pattern.empty()) return std::string_view::npos;
  static const std::array<unsigned char, 256> identity = [] {
    std::array<unsigned char, 256> table{};
    for (int b = 0; b < 256; ++b) table[b] = static_cast<unsigned char>(b);
    return table;
  }();
  const Finder finder(text, find.pattern, find.match_case ? identity : Tables().fold);
  const auto accept = [&](std::size_t at) {
    return !find.whole_word || WholeWordAt(text, at, find.pattern.size());
  };
  // Up: the match must end at or before the start of the selection.
  return find.down ? finder.Down(selection_end, accept) : finder.Up(selection_start, accept);
}

}  // namespace corvanta

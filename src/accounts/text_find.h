#pragma once
// Find in the text editor's Windows-1252 text: plain byte searches, so a
// search across a large file takes one pass over its bytes.

#include <cstddef>
#include <string>
#include <string_view>

namespace corvanta {

// A letter, a digit or "_" of Windows-1252 (accented letters, the letters
// at 0x8A-0x9F and the superscript digits and fractions included).
bool IsWordByte(char byte);
// The lower-case form of a Windows-1252 letter; other bytes unchanged.
char FoldByte(char byte);

struct TextFind {
  std::string pattern;  // Windows-1252
  bool whole_word = false;
  bool match_case = false;
  bool down = true;
};

// Down: the first match from `selection_end` on; up: the last match that
// ends at or before `selection_start`. The match's start, or npos.
std::size_t FindText(std::string_view text, const TextFind& find, std::size_t selection_start,
                     std::size_t selection_end);

}  // namespace corvanta

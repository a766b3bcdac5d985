#include "store/addressing/wildcard.h"

#include <cstddef>

namespace corvanta {

// Going back to the latest star is enough: any match that an earlier star
// could produce by absorbing more text can also be produced by the later
// star, since everything between the two stars already matched.
bool WildcardMatch(std::string_view text, std::string_view pattern) {
  constexpr std::size_t kNone = std::string_view::npos;
  std::size_t t = 0, p = 0;
  std::size_t star = kNone;   // pattern position just after the latest star
  std::size_t star_text = 0;  // text position that star absorbs up to
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = ++p;
      star_text = t;
    } else if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == text[t])) {
      ++p;
      ++t;
    } else if (star != kNone) {
      p = star;  // let the star absorb one more character and retry
      t = ++star_text;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace corvanta

#pragma once
// TextList: a list file of the list views ("redirect.dat", "tunnel.dat",
// "relay.dat", ...) as lines, edited entry by entry.
//
// An entry is a line the view understands: a one-column list takes every
// line that is not blank and not a whole-line comment (StripComments leaves
// nothing); a two-column list also needs the separator on the line. Other
// lines (blank lines, comments, lines without the separator) are not shown
// and stay where they are. Serialise gives back every line the user did
// not touch byte for byte, with its own line ending; a changed or new line
// is written as its values (first, separator, second) followed by CR LF.
//
// Values: the first is the trimmed text before the first separator; the
// second everything after it as written (leading blanks kept, the line's
// trailing blanks and CR removed). A one-column entry is its trimmed line.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace corvanta {

class TextList {
 public:
  // `separator` 0: one column.
  explicit TextList(char separator) : separator_(separator) {}

  // Takes the file's bytes (any content; nothing is refused).
  void Parse(std::string bytes);
  std::string Serialise() const;

  std::size_t Count() const { return entries_.size(); }
  std::string First(std::size_t entry) const;
  std::string Second(std::size_t entry) const;

  // Entry positions run 0..Count()-1; callers check their ranges.
  void Insert(std::size_t entry, std::string first, std::string second);  // entry <= Count()
  void Append(std::string first, std::string second) {
    Insert(Count(), std::move(first), std::move(second));
  }
  void Set(std::size_t entry, std::string first, std::string second);
  void Remove(std::size_t entry);
  // Exchanges the values of two entries; the lines between them and the
  // line endings stay in place.
  void Swap(std::size_t a, std::size_t b);

 private:
  enum class Ending : std::uint8_t { None, LF, CRLF };  // None: a last line without one
  static constexpr std::uint32_t kAsRead = UINT32_MAX;
  // Small, since a list may have a great many lines.
  struct Line {
    std::size_t offset = 0, length = 0;  // the text as read in bytes_, without its ending
    std::uint32_t values = kAsRead;      // a changed line: its values in values_
    Ending ending = Ending::CRLF;
    bool entry = false;
  };
  void Reindex();
  // The values of an entry line (read from its text unless it changed).
  std::pair<std::string, std::string> Values(const Line& line) const;
  std::string_view Text(const Line& line) const {
    return {bytes_.data() + line.offset, line.length};
  }

  char separator_;
  std::string bytes_;  // the file as read; lines not changed point into it
  std::vector<Line> lines_;
  std::vector<std::pair<std::string, std::string>> values_;  // of changed lines
  std::vector<std::size_t> entries_;                         // line index of each entry
};

}  // namespace corvanta

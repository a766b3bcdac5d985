#pragma once
// The text of the text editor: Windows-1252 bytes with "\n" between lines,
// one byte per character, so a position is a byte offset.
//
// The bytes lie in a gap buffer: an edit moves the gap to its position
// (work in proportion to the distance moved, not to the text's size) and
// then costs only its own length. The line index is the positions of the
// "\n" bytes in a second gap array whose gap follows the text's: entries
// before it hold positions, entries after it hold distances from the end
// of the text, so an edit at the gap leaves every other entry as it is.
//
// The index is built as far as it is asked for: a large file's first lines
// can be shown before the rest was scanned. IndexSome scans a step more (for
// idle time); the first edit completes it.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace corvanta {

class TextBuffer {
 public:
  TextBuffer() = default;
  explicit TextBuffer(std::string text) { Assign(std::move(text)); }

  // Replaces the whole text; `text` becomes the storage without a copy.
  void Assign(std::string text);

  std::size_t Size() const { return data_.size() - GapSize(); }
  // The number of lines (scans the whole text), and what it seems to be from
  // the part scanned so far.
  std::size_t LineCount() const;
  std::size_t EstimatedLineCount() const;
  bool HasLine(std::size_t line) const;
  bool Indexed() const { return complete_; }
  // Scans the next step of the text; true when all of it is indexed.
  bool IndexSome();
  // The first position of `line`, and the position of its "\n" (Size() for
  // the last line).
  std::size_t LineStart(std::size_t line) const;
  std::size_t LineEnd(std::size_t line) const;
  // The line holding `position` (a position on a "\n" belongs to its line).
  std::size_t LineOf(std::size_t position) const;
  // The longest line's length seen so far: exact once indexed, grown by
  // insertions, not shrunk by removals.
  std::size_t LongestLine() const;

  char At(std::size_t position) const {
    return data_[position < gap_start_ ? position : position + GapSize()];
  }
  std::string Text(std::size_t from, std::size_t to) const;
  std::string Text() const { return Text(0, Size()); }
  // The whole text in one piece: moves the gap to the end.
  std::string_view View();

  void Insert(std::size_t position, std::string_view text);
  void Remove(std::size_t from, std::size_t to);

 private:
  std::size_t GapSize() const { return gap_end_ - gap_start_; }
  std::size_t BreakGap() const { return break_gap_end_ - break_gap_start_; }
  std::size_t BreakCount() const { return breaks_.size() - BreakGap(); }
  static constexpr std::size_t kIndexStep = 4u << 20;
  // The position of the `index`th "\n" (indexed).
  std::size_t BreakAt(std::size_t index) const;
  // Indexes every break before `position`, or `count` breaks.
  void IndexTo(std::size_t position) const;
  void IndexLines(std::size_t count) const;
  void MoveGap(std::size_t position);
  void ReserveGap(std::size_t bytes);
  void ReserveBreaks(std::size_t count);

  std::string data_;
  std::size_t gap_start_ = 0;
  std::size_t gap_end_ = 0;
  // The line index is a cache that const reads extend.
  mutable std::vector<std::size_t> breaks_;
  mutable std::size_t break_gap_start_ = 0;
  mutable std::size_t break_gap_end_ = 0;
  mutable std::size_t indexed_ = 0;  // bytes scanned, while not complete
  mutable std::size_t last_line_start_ = 0;
  mutable std::size_t longest_ = 0;
  mutable bool complete_ = true;
};

}  // namespace corvanta

/*
 * Keeps the editor's text in a gap buffer, with a line index of "\n" positions held in a second
 * gap array that is filled only as far as callers ask. Until the first edit the text lies in one
 * piece, and IndexTo scans it forward with memchr from where it last stopped. Every edit completes
 * that scan first. MoveGap then carries both gaps to the edit together. Index entries before the
 * break gap are positions and entries after it are distances from the end, which BreakAt turns
 * back into positions.
 */
#include "accounts/text_buffer.h"

#include <algorithm>
#include <cstring>

namespace corvanta {

void TextBuffer::Assign(std::string text) {
  const std::size_t size = text.size();
  data_ = std::move(text);
  // The string's spare capacity (the CRs a decoded file lost, for one)
  // becomes the first gap, so the first edits need no new storage.
  data_.resize(data_.capacity());
  // While nothing is edited, gap_start_ equals the text's size, so IndexTo can read the text as
  // one contiguous piece from the start of data_.
  gap_start_ = size;
  gap_end_ = data_.size();
  breaks_.clear();
  // Room for lines of 16 bytes on average; pages never written cost nothing.
  breaks_.reserve(size / 16 + 16);
  break_gap_start_ = break_gap_end_ = 0;
  indexed_ = 0;
  last_line_start_ = 0;
  longest_ = 0;
  // An empty text has nothing to scan, so it starts out indexed as one empty line.
  complete_ = size == 0;
}

// last_line_start_ carries the current line's start from one call to the next, so a line split
// across two scan steps is measured whole.
void TextBuffer::IndexTo(std::size_t position) const {
  if (complete_ || position <= indexed_) return;
  // Nothing was edited since Assign: the gap is at the end and the text
  // lies in one piece in front of it.
  const std::size_t size = Size();
  const std::size_t stop = std::min(position, size);
  const char* const begin = data_.data();
  const char* const end = begin + stop;
  for (const char* at = begin + indexed_;
       (at = static_cast<const char*>(std::memchr(at, '\n', static_cast<std::size_t>(end - at))));
       ++at) {
    const auto break_at = static_cast<std::size_t>(at - begin);
    breaks_.push_back(break_at);
    longest_ = std::max(longest_, break_at - last_line_start_);
    last_line_start_ = break_at + 1;
  }
  indexed_ = stop;
  break_gap_start_ = break_gap_end_ = breaks_.size();
  // The last line has no "\n" to end it, so its length is counted only when the scan reaches the
  // end.
  if (stop == size) {
    longest_ = std::max(longest_, size - last_line_start_);
    complete_ = true;
  }
}

// Scans in steps of kIndexStep (4 MiB) until `count` breaks are known or the text ends.
void TextBuffer::IndexLines(std::size_t count) const {
  while (!complete_ && BreakCount() < count) IndexTo(indexed_ + kIndexStep);
}

bool TextBuffer::IndexSome() {
  IndexTo(indexed_ + kIndexStep);
  return complete_;
}

std::size_t TextBuffer::EstimatedLineCount() const {
  if (complete_) return LineCount();
  // The lines still to be found, at the average length of those found.
  const std::size_t found = BreakCount();
  const std::size_t rest = Size() - indexed_;
  // Example: 100 breaks found in the first 4000 bytes, with 6000 bytes left, gives 100 + 1 + 6000
  // * 100 / 4000 = 251.
  return found + 1 + (found == 0 ? 0 : rest * found / std::max<std::size_t>(indexed_, 1));
}

bool TextBuffer::HasLine(std::size_t line) const {
  IndexLines(line);
  return line <= BreakCount();
}

std::size_t TextBuffer::LineCount() const {
  IndexTo(Size());
  return BreakCount() + 1;
}

std::size_t TextBuffer::LongestLine() const {
  return longest_;
}

std::size_t TextBuffer::BreakAt(std::size_t index) const {
  // Example: in a 10-byte text, a break at 7 that lies after the gap is stored as 3 and read back
  // as 10 - 3 = 7.
  return index < break_gap_start_ ? breaks_[index] : Size() - breaks_[index + BreakGap()];
}

std::size_t TextBuffer::LineStart(std::size_t line) const {
  if (line == 0) return 0;
  IndexLines(line);
  return BreakAt(std::min(line, BreakCount()) - 1) + 1;
}

std::size_t TextBuffer::LineEnd(std::size_t line) const {
  IndexLines(line + 1);
  return line < BreakCount() ? BreakAt(line) : Size();
}

std::size_t TextBuffer::LineOf(std::size_t position) const {
  // The number of breaks before `position`.
  IndexTo(position);
  std::size_t low = 0;
  // Binary search for the first break at or after `position`. For "ab\ncd", LineOf(2) is 0 because
  // the "\n" stays on its own line, and LineOf(3) is 1.
  std::size_t high = BreakCount();
  while (low < high) {
    const std::size_t middle = low + (high - low) / 2;
    if (BreakAt(middle) < position)
      low = middle + 1;
    else
      high = middle;
  }
  return low;
}

std::string TextBuffer::Text(std::size_t from, std::size_t to) const {
  to = std::min(to, Size());
  if (from >= to) return {};
  std::string text;
  text.reserve(to - from);
  if (from < gap_start_) text.append(data_, from, std::min(to, gap_start_) - from);
  if (to > gap_start_) {
    const std::size_t after = std::max(from, gap_start_);
    text.append(data_, after + GapSize(), to - after);
  }
  return text;
}

// This is non-const because it moves the gap to make the bytes one piece. The view's bytes change
// with the next edit.
std::string_view TextBuffer::View() {
  MoveGap(Size());
  return std::string_view(data_).substr(0, Size());
}

void TextBuffer::MoveGap(std::size_t position) {
  if (position == gap_start_) return;
  // The partial scan assumes the text has not moved in front of the gap, so the index must be
  // complete before the first move.
  IndexTo(Size());  // the index follows the gap from here on
  const std::size_t size = Size();
  if (position < gap_start_) {
    const std::size_t moved = gap_start_ - position;
    std::memmove(data_.data() + gap_end_ - moved, data_.data() + position, moved);
    gap_start_ -= moved;
    gap_end_ -= moved;
    // Breaks now behind the gap count from the end.
    while (break_gap_start_ > 0 && breaks_[break_gap_start_ - 1] >= position)
      breaks_[--break_gap_end_] = size - breaks_[--break_gap_start_];
  } else if (position > gap_start_) {
    // Example: size 10, a break stored as 3 (position 7), gap moved to 8. Since 10 - 3 = 7 < 8,
    // the entry crosses over and becomes 7.
    const std::size_t moved = position - gap_start_;
    std::memmove(data_.data() + gap_start_, data_.data() + gap_end_, moved);
    gap_start_ += moved;
    gap_end_ += moved;
    while (break_gap_end_ < breaks_.size() && size - breaks_[break_gap_end_] < position)
      breaks_[break_gap_start_++] = size - breaks_[break_gap_end_++];
  }
}

void TextBuffer::ReserveGap(std::size_t bytes) {
  if (GapSize() >= bytes) return;
  // Growing by a share of the size keeps the copies rare: their cost spread
  // over the insertions stays constant per byte.
  const std::size_t gap = bytes + std::max<std::size_t>(Size() / 4, 4096);
  const std::size_t after = data_.size() - gap_end_;
  std::string grown(Size() + gap, '\0');
  std::memcpy(grown.data(), data_.data(), gap_start_);
  // The part after the old gap goes to the new storage's end, so the distances stored there stay
  // valid unchanged.
  std::memcpy(grown.data() + gap_start_ + gap, data_.data() + gap_end_, after);
  data_ = std::move(grown);
  gap_end_ = gap_start_ + gap;
}

void TextBuffer::ReserveBreaks(std::size_t count) {
  if (BreakGap() >= count) return;
  const std::size_t gap = count + std::max<std::size_t>(BreakCount() / 4, 256);
  const std::size_t after = breaks_.size() - break_gap_end_;
  std::vector<std::size_t> grown(BreakCount() + gap);
  std::copy_n(breaks_.begin(), break_gap_start_, grown.begin());
  std::copy_n(breaks_.begin() + static_cast<std::ptrdiff_t>(break_gap_end_), after,
              grown.begin() + static_cast<std::ptrdiff_t>(break_gap_start_ + gap));
  breaks_ = std::move(grown);
  break_gap_end_ = break_gap_start_ + gap;
}

void TextBuffer::Insert(std::size_t position, std::string_view text) {
  if (text.empty()) return;
  position = std::min(position, Size());
  IndexTo(Size());
  MoveGap(position);
  ReserveGap(text.size());
  ReserveBreaks(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')));
  std::memcpy(data_.data() + gap_start_, text.data(), text.size());
  // The new breaks are stored as positions; the entries after the gap are distances from the end,
  // which the insertion leaves true.
  for (std::size_t i = 0; i < text.size(); ++i)
    if (text[i] == '\n') breaks_[break_gap_start_++] = position + i;
  gap_start_ += text.size();
  // Only the lines the insertion touches are measured, from the line holding `position` through
  // the line holding the inserted text's end.
  const std::size_t last = LineOf(position + text.size());
  for (std::size_t line = LineOf(position); line <= last; ++line)
    longest_ = std::max(longest_, LineEnd(line) - LineStart(line));
}

void TextBuffer::Remove(std::size_t from, std::size_t to) {
  to = std::min(to, Size());
  if (from >= to) return;
  IndexTo(Size());
  MoveGap(from);
  // Size is read before the gap widens, because the stored distances are measured against the text
  // before the removal.
  const std::size_t size = Size();
  while (break_gap_end_ < breaks_.size() && size - breaks_[break_gap_end_] < to) ++break_gap_end_;
  gap_end_ += to - from;
}

}  // namespace corvanta

/*
 * Holds a file's lines, blank ones included, together with an index of the non-empty lines, so
 * callers address items by their position among the non-empty lines. Every change that can alter
 * which lines are non-empty rebuilds that index through Index.
 */
#include "other/item_lines.h"

#include "platform/ansi_text.h"
#include "platform/file_io.h"

namespace corvanta {

// The text is trimmed as a whole before splitting, so leading and trailing blank lines are
// dropped.
TItemLines::TItemLines(std::string_view text) : lines_(SplitTextLines(Trim(text))) {
  Index();
}

void TItemLines::Index() {
  items_.clear();
  for (std::size_t i = 0; i < lines_.size(); ++i)
    if (!Trim(lines_[i]).empty()) items_.push_back(i);
}

std::vector<std::string> TItemLines::Items() const {
  std::vector<std::string> items;
  items.reserve(items_.size());
  for (std::size_t i : items_) items.push_back(Trim(lines_[i]));
  return items;
}

std::string TItemLines::Item(std::size_t index) const {
  return index < items_.size() ? Trim(lines_[items_[index]]) : std::string();
}

void TItemLines::Append(std::string line) {
  lines_.push_back(std::move(line));
  Index();
}

void TItemLines::Replace(std::size_t index, std::string line) {
  if (index >= items_.size()) return;
  // A line that stays non-empty keeps every position: no new index needed.
  const bool empty = Trim(line).empty();
  lines_[items_[index]] = std::move(line);
  // Replacing an item with "   " leaves a blank line in the file; Index then drops it from items_,
  // so Count falls by one.
  if (empty) Index();
}

void TItemLines::Remove(std::size_t index) {
  // An out-of-range index removes nothing, but the list is reindexed anyway.
  if (index < items_.size())
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(items_[index]));
  Index();
}

std::string TItemLines::Text() const {
  // With no items the result is empty even though blank lines may remain.
  if (items_.empty()) return {};
  std::size_t size = 0;
  // The extra 2 bytes per line are for CR LF.
  for (const std::string& line : lines_) size += line.size() + 2;
  std::string out;
  out.reserve(size);
  for (const std::string& line : lines_) out.append(line).append("\r\n");
  return out;
}

}  // namespace corvanta

/*
 * Keeps the rows of one list view and sends each change to where that entry is stored. Tarpit
 * records go to TarpitList and every other format goes to TextList. For the relay list, the
 * TrustedIPs items come first as rows 0 to field_.size()-1, with the file's entries after them.
 * Load has to run before the other calls, because it sets the rows. Every later row number is
 * split at field_.size() into a field index or a file index.
 */
#include "shell/lists/list_content.h"

#include <algorithm>

#include "platform/ansi_text.h"

namespace corvanta {
namespace {

constexpr std::size_t kFieldCapacity = 255;  // TrustedIPs, string[255]
constexpr std::size_t kFieldEntriesBeforeFile = 10;

}  // namespace

ListContent::ListContent(const ListMember& member) : member_(member), text_(member.separator) {}

void ListContent::Load(std::string file, std::string_view field) {
  // Clearing both first means a reload drops the previous field items and their changed mark, so
  // only edits made after this load mark the field for rewriting.
  field_.clear();
  field_changed_ = false;
  // Tarpit records skip the field and the text list, so field_ stays empty and row numbers go
  // straight to tarpit_.
  if (member_.format == ListFormat::TarpitRecords) {
    tarpit_.Parse(file);
    return;
  }
  if (Trusted()) {
    std::size_t start = 0;
    // Splits at ';' with start allowed one past the end. "a;b;" gives "a" and "b", and the empty
    // piece after the last ';' is dropped. An empty field gives no item.
    while (start <= field.size()) {
      const std::size_t end = std::min(field.find(';', start), field.size());
      std::string item = Trim(field.substr(start, end - start));
      if (!item.empty()) field_.push_back(std::move(item));
      start = end + 1;
    }
  }
  text_.Parse(std::move(file));
}

std::size_t ListContent::Count() const {
  if (member_.format == ListFormat::TarpitRecords) return tarpit_.Count();
  return field_.size() + text_.Count();
}

std::string ListContent::First(std::size_t row) const {
  if (member_.format == ListFormat::TarpitRecords) return {};
  return row < field_.size() ? field_[row] : text_.First(row - field_.size());
}

std::string ListContent::Second(std::size_t row) const {
  // Field items hold one value, so their second column is always empty.
  if (member_.format == ListFormat::TarpitRecords || row < field_.size()) return {};
  return text_.Second(row - field_.size());
}

std::string ListContent::Cell(std::size_t row, int column) const {
  if (member_.format == ListFormat::TarpitRecords)
    return column == 0 ? tarpit_.Address(row) : tarpit_.Stamp(row);
  return column == 0 ? First(row) : Second(row);
}

// Adds up each kept item plus its ';', leaving out index `replaced`; passing field_.size() leaves
// none out. Example: items of 8 and 11 characters give 9 + 12 = 21, and adding 7 characters needs
// 21 + 7 + 1 = 29 of the 255.
bool ListContent::FieldFits(std::size_t replaced, std::size_t added) const {
  std::size_t length = 0;
  for (std::size_t i = 0; i < field_.size(); ++i)
    if (i != replaced) length += field_[i].size() + 1;
  return length + added + 1 <= kFieldCapacity;
}

std::string ListContent::Add(std::string first, std::string second) {
  // Count() includes the file's entries, so once the list shows 10 rows every new entry goes to
  // the file, even when the field still has room.
  if (Trusted() && Count() < kFieldEntriesBeforeFile && FieldFits(field_.size(), first.size())) {
    field_.push_back(std::move(first));
    field_changed_ = true;
    return {};
  }
  text_.Append(std::move(first), std::move(second));
  return {};
}

std::string ListContent::Set(std::size_t row, std::string first, std::string second) {
  if (row < field_.size()) {
    // The edited item's old length is left out of the sum, so the item may grow into the room it
    // frees.
    if (!FieldFits(row, first.size()))
      return "The trusted addresses of the settings have no room for this entry (255 "
             "characters in all).";
    field_[row] = std::move(first);
    field_changed_ = true;
    return {};
  }
  text_.Set(row - field_.size(), std::move(first), std::move(second));
  return {};
}

void ListContent::Remove(std::size_t row) {
  if (member_.format == ListFormat::TarpitRecords) {
    tarpit_.Remove(row);
  } else if (row < field_.size()) {
    field_.erase(field_.begin() + static_cast<std::ptrdiff_t>(row));
    field_changed_ = true;
  } else {
    text_.Remove(row - field_.size());
  }
}

std::string ListContent::Move(std::size_t row, bool up) {
  // Refuses moving the first row up or the last row down.
  if (up ? row == 0 : row + 1 >= Count()) return "There is no entry to exchange with.";
  const std::size_t other = up ? row - 1 : row + 1;
  const std::size_t fields = field_.size();
  if (row < fields && other < fields) {
    std::swap(field_[row], field_[other]);
    field_changed_ = true;
  } else if (row >= fields && other >= fields) {
    text_.Swap(row - fields, other - fields);
  } else {
    // The last field item and the first file entry change places, and so
    // sides: the file's line keeps its place and ending.
    if (!FieldFits(fields - 1, text_.First(0).size()))
      return "The trusted addresses of the settings have no room for this entry (255 "
             "characters in all).";
    // In the mixed case the two rows are fields-1 and fields, so both the field and the file are
    // non-empty here. field_.back() takes the file's first entry, and that line takes the old
    // item.
    std::string leaving = std::move(field_.back());
    field_.back() = text_.First(0);
    text_.Set(0, std::move(leaving), {});
    field_changed_ = true;
  }
  return {};
}

std::string ListContent::FileBytes() const {
  if (member_.format == ListFormat::TarpitRecords) return tarpit_.Serialise();
  return text_.Serialise();
}

std::string ListContent::FieldText() const {
  std::string text;
  // Each item, the last one included, ends with ';', which FieldFits counts in its sum.
  for (const std::string& item : field_) text += item + ";";
  return text;
}

}  // namespace corvanta

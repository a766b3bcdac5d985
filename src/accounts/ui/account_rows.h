#pragma once
// Row makers for the account editors' binding tables (account_binder.h):
// one line per control in the page files.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "accounts/ui/account_binder.h"

namespace corvanta::rows {

// The makers below that take a `Record` serve account records (the
// default) and remote account records alike.

// An edit over a text field; a text longer than the field is refused.
template <class Record = AccountRecord>
RecordBinding<Record> Text(std::string control, TextField field);
// A check box or radio button over a bool field; `inverted` shows the
// opposite of the stored value.
template <class Record = AccountRecord>
RecordBinding<Record> Check(std::string control, BoolField field, bool inverted = false);
// A combo box over a byte: item i stores `stored[i]`; a stored value not in
// the list shows no item.
template <class Record = AccountRecord>
RecordBinding<Record> Choice(std::string control, U8Field field, std::vector<std::uint8_t> stored);
// The combo index is the stored byte (0..count-1).
template <class Record = AccountRecord>
RecordBinding<Record> Choice(std::string control, U8Field field, int count);
// A radio button that stands for one value of a byte: checked when the byte
// holds it; checking it stores it (unchecking stores nothing, the radio
// checked instead stores its own value).
template <class Record = AccountRecord>
RecordBinding<Record> Radio(std::string control, U8Field field, std::uint8_t value);
// A number edit over a 32-bit signed field; an empty edit stores 0.
AccountBinding Number(std::string control, I32Field field);
// A check box over a bit of a byte; other bits are kept.
AccountBinding Bit(std::string control, U8Field field, std::uint8_t bit, bool inverted = false);
// The comment argument of records::SetNameComment: none for an empty
// comment, so a name without one is stored without a ";".
std::optional<std::string_view> CommentPart(const std::string& comment);
// The name part of Name (the comment part kept).
AccountBinding Name(std::string control);
// A row with its own conversion.
template <class Record = AccountRecord>
RecordBinding<Record> Custom(
    std::string control, std::type_identity_t<std::function<BoundValue(const Record&)>> read,
    std::type_identity_t<std::function<Status(Record&, const BoundValue&)>> write) {
  return {std::move(control), -1, std::move(read), std::move(write)};
}
// The text an edit shows.
const std::string& TextOf(const BoundValue& value);
// BWActive: see records::BWActiveFromCheck.
AccountBinding BlackWhiteActive(std::string control);

// The number an edit shows, or nothing for text that is not one in
// [min, max]; an empty text is 0.
std::optional<long long> ParseNumber(const std::string& text, long long min, long long max);
Status NumberRefused(const std::string& control);

}  // namespace corvanta::rows

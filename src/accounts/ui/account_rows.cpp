/*
 * Builds the binding rows that tie one named control to one field of a record. Each row is the
 * control name, -1, a reader that turns the field into a BoundValue, and a writer that stores a
 * BoundValue back and returns a Status. Text and Number writers refuse bad input with an error
 * that names the control, and leave the record unchanged when they do. The template makers are
 * compiled here for account, remote account and domain records only. Number, Bit, Name and
 * BlackWhiteActive work on account records alone.
 */
#include "accounts/ui/account_rows.h"

#include <algorithm>
#include <charconv>

#include "platform/ansi_text.h"
#include "store/records/account_conversions.h"

namespace corvanta::rows {

// The trimmed text must be consumed whole by std::from_chars and then fall in [min, max]. For
// example, " 42 " gives 42, while "42x" stops at 'x' and gives nothing. With the 32-bit bounds,
// "3000000000" also gives nothing. std::from_chars takes no leading '+', so "+5" is refused.
std::optional<long long> ParseNumber(const std::string& text, long long min, long long max) {
  const std::string trimmed = Trim(text);
  // Empty text counts as 0 rather than as a refusal, so clearing a number edit stores 0.
  if (trimmed.empty()) return 0;
  long long value = 0;
  const char* end = trimmed.data() + trimmed.size();
  const auto [ptr, error] = std::from_chars(trimmed.data(), end, value);
  if (error != std::errc() || ptr != end || value < min || value > max) return std::nullopt;
  return value;
}

Status NumberRefused(const std::string& control) {
  return Status::Error("Please, check the number in " + control + ".");
}

template <class Record>
RecordBinding<Record> Text(std::string control, TextField field) {
  // The name is copied before control is moved into the row, because the writer's error message
  // needs it after the move.
  std::string name = control;
  return {std::move(control), -1, [field](const Record& r) -> BoundValue { return r.Get(field); },
          [field, name](Record& r, const BoundValue& v) {
            const std::string& text = std::get<std::string>(v);
            // The length is counted in bytes of the text. With a capacity of 8, a 9-character text
            // is refused and the field keeps its old value.
            if (text.size() > field.Capacity())
              return Status::Error(name + " holds at most " + std::to_string(field.Capacity()) +
                                   " characters.");
            r.Set(field, text);
            return Status::Ok();
          }};
}

template <class Record>
RecordBinding<Record> Check(std::string control, BoolField field, bool inverted) {
  // Comparing with inverted flips the value when inverted is true. A stored true then shows
  // unchecked, and checking the box stores false.
  return {std::move(control), -1,
          [field, inverted](const Record& r) -> BoundValue { return r.Get(field) != inverted; },
          [field, inverted](Record& r, const BoundValue& v) {
            r.Set(field, std::get<bool>(v) != inverted);
            return Status::Ok();
          }};
}

template <class Record>
RecordBinding<Record> Choice(std::string control, U8Field field, std::vector<std::uint8_t> stored) {
  return {std::move(control), -1,
          [field, stored](const Record& r) -> BoundValue {
            // The shown item is the position of the stored byte in the list. With stored {5, 9}, a
            // byte of 9 shows item 1, and a byte of 7 shows -1, which means no item.
            const auto at = std::find(stored.begin(), stored.end(), r.Get(field));
            return at == stored.end() ? -1 : static_cast<int>(at - stored.begin());
          },
          [field, stored](Record& r, const BoundValue& v) {
            const int index = std::get<int>(v);
            // An index outside the list, such as -1 when no item is selected, leaves the field as
            // it was and still reports success.
            if (index >= 0 && index < static_cast<int>(stored.size()))
              r.Set(field, stored[static_cast<std::size_t>(index)]);
            return Status::Ok();
          }};
}

template <class Record>
RecordBinding<Record> Choice(std::string control, U8Field field, int count) {
  std::vector<std::uint8_t> stored;
  // The list is 0..count-1, so item i stores byte i. A count of 0 or less gives an empty list, and
  // every byte then shows -1.
  for (int i = 0; i < count; ++i) stored.push_back(static_cast<std::uint8_t>(i));
  return Choice<Record>(std::move(control), field, std::move(stored));
}

template <class Record>
RecordBinding<Record> Radio(std::string control, U8Field field, std::uint8_t value) {
  return {std::move(control), -1,
          [field, value](const Record& r) -> BoundValue { return r.Get(field) == value; },
          [field, value](Record& r, const BoundValue& v) {
            // Unchecking writes nothing. The byte changes only through the radio that becomes
            // checked.
            if (std::get<bool>(v)) r.Set(field, value);
            return Status::Ok();
          }};
}

AccountBinding Number(std::string control, I32Field field) {
  std::string name = control;
  return {std::move(control), -1,
          [field](const AccountRecord& r) -> BoundValue { return std::to_string(r.Get(field)); },
          [field, name](AccountRecord& r, const BoundValue& v) {
            // The int32 bounds let the cast below keep the exact value.
            const auto n = ParseNumber(std::get<std::string>(v), INT32_MIN, INT32_MAX);
            if (!n) return NumberRefused(name);
            r.Set(field, static_cast<std::int32_t>(*n));
            return Status::Ok();
          }};
}

AccountBinding Bit(std::string control, U8Field field, std::uint8_t bit, bool inverted) {
  return {std::move(control), -1,
          [field, bit, inverted](const AccountRecord& r) -> BoundValue {
            // The bit mask is tested against the byte. For a byte of 0b0110 and a bit of 0b0100,
            // the box shows checked, or unchecked when inverted is true.
            return ((r.Get(field) & bit) != 0) != inverted;
          },
          [field, bit, inverted](AccountRecord& r, const BoundValue& v) {
            // The current byte and the wanted state go to records::WithBit, so the result is built
            // from the byte as it stands.
            r.Set(field, records::WithBit(r.Get(field), bit, std::get<bool>(v) != inverted));
            return Status::Ok();
          }};
}

// An empty comment becomes no comment at all, not an empty one.
std::optional<std::string_view> CommentPart(const std::string& comment) {
  if (comment.empty()) return std::nullopt;
  return comment;
}

AccountBinding Name(std::string control) {
  return Custom(
      std::move(control),
      [](const AccountRecord& r) -> BoundValue { return records::GetNameComment(r).name; },
      [](AccountRecord& r, const BoundValue& v) {
        // The current comment is read first, so writing the name keeps it. It is held in a local
        // string because CommentPart returns a view into it, and that view must outlive the
        // SetNameComment call.
        const std::string comment = records::GetNameComment(r).comment;
        return records::SetNameComment(r, TextOf(v), CommentPart(comment));
      });
}

const std::string& TextOf(const BoundValue& value) {
  return std::get<std::string>(value);
}

AccountBinding BlackWhiteActive(std::string control) {
  return {std::move(control), -1,
          [](const AccountRecord& r) -> BoundValue {
            return records::BWActiveChecked(r.Get(account::common::BWActive));
          },
          [](AccountRecord& r, const BoundValue& v) {
            // The old BWActive value goes to the conversion with the new check state, so the
            // stored value is derived from both.
            r.Set(account::common::BWActive,
                  records::BWActiveFromCheck(r.Get(account::common::BWActive), std::get<bool>(v)));
            return Status::Ok();
          }};
}

// The templates are defined only in this file, so these explicit instantiations are the only
// record types that can use Text, Check, Choice and Radio. Using any other record type fails at
// link time.
#define CORVANTA_ROW_MAKERS(Record)                                                               \
  template RecordBinding<Record> Text<Record>(std::string, TextField);                            \
  template RecordBinding<Record> Check<Record>(std::string, BoolField, bool);                     \
  template RecordBinding<Record> Choice<Record>(std::string, U8Field, std::vector<std::uint8_t>); \
  template RecordBinding<Record> Choice<Record>(std::string, U8Field, int);                       \
  template RecordBinding<Record> Radio<Record>(std::string, U8Field, std::uint8_t);
CORVANTA_ROW_MAKERS(AccountRecord)
CORVANTA_ROW_MAKERS(RemoteAccountRecord)
CORVANTA_ROW_MAKERS(DomainRecord)
#undef CORVANTA_ROW_MAKERS

}  // namespace corvanta::rows

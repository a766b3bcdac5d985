/*
 * Converts record fields between their stored little-endian bytes and the text corvanta-ctl shows
 * and takes, with the rule chosen by each field's kind. FieldText and FieldJson read a field at
 * its offset in the record. SetFieldText checks the text in full before it writes, so a refused
 * value writes nothing. RecordFields looks fields up by name across its tables, ParseAssignments
 * turns FIELD=VALUE arguments into field pointers, and ApplyAssignments passes them to
 * SetFieldText in order.
 */
#include "app/ctl/field_text.h"

#include <charconv>
#include <cstdio>
#include <limits>
#include <optional>

#include "app/ctl/ctl_output.h"
#include "platform/ansi_text.h"
#include "platform/bytes.h"
#include "platform/codepage.h"
#include "platform/day_date.h"

namespace corvanta::ctl {
namespace {

// The value range of an integer kind.
struct IntegerRange {
  long long low;
  long long high;
};

// Returns null for any kind not listed here, which SetFieldText then refuses. The U32 maximum fits
// because long long has at least 64 bits.
std::optional<IntegerRange> RangeOf(FieldKind kind) {
  switch (kind) {
    case FieldKind::U8:
      return IntegerRange{0, std::numeric_limits<std::uint8_t>::max()};
    case FieldKind::U16:
      return IntegerRange{0, std::numeric_limits<std::uint16_t>::max()};
    case FieldKind::I16:
      return IntegerRange{std::numeric_limits<std::int16_t>::min(),
                          std::numeric_limits<std::int16_t>::max()};
    case FieldKind::I32:
      return IntegerRange{std::numeric_limits<std::int32_t>::min(),
                          std::numeric_limits<std::int32_t>::max()};
    case FieldKind::U32:
      return IntegerRange{0, std::numeric_limits<std::uint32_t>::max()};
    default:
      return std::nullopt;
  }
}

// Widens the little-endian value at the field's offset to long long, keeping the sign for I16 and
// I32. Any other kind reads as 0.
long long ReadInteger(std::span<const std::uint8_t> record, const FieldInfo& field) {
  const std::uint8_t* p = record.data() + field.offset;
  switch (field.kind) {
    case FieldKind::U8:
      return *p;
    case FieldKind::U16:
      return LoadLE<std::uint16_t>(p);
    case FieldKind::I16:
      return LoadLE<std::int16_t>(p);
    case FieldKind::I32:
      return LoadLE<std::int32_t>(p);
    case FieldKind::U32:
      return LoadLE<std::uint32_t>(p);
    default:
      return 0;
  }
}

// Cuts the value to the kind's width without checking it. SetFieldText checks the range first, so
// the casts lose no digits on that path.
void WriteInteger(std::span<std::uint8_t> record, const FieldInfo& field, long long value) {
  std::uint8_t* p = record.data() + field.offset;
  switch (field.kind) {
    case FieldKind::U8:
      *p = static_cast<std::uint8_t>(value);
      break;
    case FieldKind::U16:
      StoreLE(p, static_cast<std::uint16_t>(value));
      break;
    case FieldKind::I16:
      StoreLE(p, static_cast<std::int16_t>(value));
      break;
    case FieldKind::I32:
      StoreLE(p, static_cast<std::int32_t>(value));
      break;
    case FieldKind::U32:
      StoreLE(p, static_cast<std::uint32_t>(value));
      break;
    default:
      break;
  }
}

// Takes one leading '+', which is dropped first because from_chars does not accept a plus, and an
// optional '-'. The whole text must be used, so "12a", "", "+" and values that overflow long long
// all give null.
std::optional<long long> ParseDecimal(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  long long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// A stored 0 means no date and shows as empty. Milliseconds are never printed, so a time of
// midnight plus a few milliseconds still shows 00:00:00.
std::string DateText(double value) {
  if (value == 0) return {};
  const auto parts = DecodeDayDate(value);
  if (!parts) return std::to_string(value);  // out of the calendar: the number itself
  char text[32];
  if (parts->hour == 0 && parts->minute == 0 && parts->second == 0 && parts->millisecond == 0) {
    std::snprintf(text, sizeof text, "%04d/%02d/%02d", parts->year, parts->month, parts->day);
  } else {
    std::snprintf(text, sizeof text, "%04d/%02d/%02d %02d:%02d:%02d", parts->year, parts->month,
                  parts->day, parts->hour, parts->minute, parts->second);
  }
  return text;
}

// Splits `text` at `separator` into exactly `count` decimal numbers.
bool SplitNumbers(std::string_view text, char separator, std::size_t count, int* numbers) {
  const std::vector<std::string> items = SplitAll(text, separator);
  if (items.size() != count) return false;
  for (std::size_t i = 0; i < count; ++i) {
    const auto value = ParseDecimal(items[i]);
    // An empty item fails ParseDecimal before front() is reached, so the '+' test never reads an
    // empty string. Each part must be 0 to 9999 with no sign: "2024/1/5" gives 2024, 1, 5, while
    // "+2024/1/5" fails.
    if (!value || *value < 0 || *value > 9999 || items[i].front() == '+') return false;
    numbers[i] = static_cast<int>(*value);
  }
  return true;
}

// Date and time are split at the first blank. The date uses '-' if it contains one, else '/', so
// "2024-01-05 10:30" gives 2024, 1, 5 and 10, 30, 0. No check of month, day or hour ranges is made
// here.
std::optional<double> ParseDate(std::string_view text) {
  const std::string trimmed = Trim(text);
  if (trimmed.empty() || trimmed == "0") return 0.0;
  const std::size_t blank = trimmed.find(' ');
  const std::string date = trimmed.substr(0, blank);
  const std::string time = blank == std::string::npos ? std::string() : Trim(trimmed.substr(blank));
  int ymd[3];
  const char separator = date.find('-') != std::string::npos ? '-' : '/';
  if (!SplitNumbers(date, separator, 3, ymd)) return std::nullopt;
  DateTimeParts parts;
  parts.year = ymd[0];
  parts.month = ymd[1];
  parts.day = ymd[2];
  if (!time.empty()) {
    int hms[3] = {0, 0, 0};
    // Three parts are tried first. A two-part time fails that size check before anything is
    // written, so the seconds keep their 0.
    if (!SplitNumbers(time, ':', 3, hms) && !SplitNumbers(time, ':', 2, hms)) return std::nullopt;
    parts.hour = hms[0];
    parts.minute = hms[1];
    parts.second = hms[2];
  }
  return EncodeDayDate(parts);
}

// Gives the value of one hexadecimal digit of either case, or -1 for any other character.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string FieldName(const FieldInfo& field) {
  return std::string(field.name);
}

}  // namespace

std::string FieldText(std::span<const std::uint8_t> record, const FieldInfo& field) {
  switch (field.kind) {
    case FieldKind::Bool:
      return record[field.offset] != 0 ? "1" : "0";
    case FieldKind::Date:
      return DateText(LoadDoubleLE(record.data() + field.offset));
    case FieldKind::Text:
      return AnsiToUtf8(FieldAccess::Get(record, TextField{field.offset, field.width}));
    case FieldKind::Raw: {
      static constexpr char kDigits[] = "0123456789abcdef";
      std::string hex;
      hex.reserve(field.width * 2);
      // Writes two lower-case digits per byte, high nibble first, so bytes 0x0A 0xFF give "0aff".
      for (std::size_t i = 0; i < field.width; ++i) {
        const std::uint8_t byte = record[field.offset + i];
        hex += kDigits[byte >> 4];
        hex += kDigits[byte & 0x0F];
      }
      return hex;
    }
    default:
      return std::to_string(ReadInteger(record, field));
  }
}

std::string FieldJson(std::span<const std::uint8_t> record, const FieldInfo& field) {
  switch (field.kind) {
    case FieldKind::Bool:
      return record[field.offset] != 0 ? "true" : "false";
    case FieldKind::Date:
    case FieldKind::Text:
    case FieldKind::Raw:
      return JsonString(FieldText(record, field));
    // Integer kinds fall back to their decimal text, which is already a valid JSON number.
    default:
      return FieldText(record, field);
  }
}

Status SetFieldText(std::span<std::uint8_t> record, const FieldInfo& field, std::string_view text) {
  const std::string name = FieldName(field);
  switch (field.kind) {
    case FieldKind::Bool: {
      // The text is trimmed and lower-cased, so " TRUE " is taken. Any other word is refused
      // before the byte is touched.
      const std::string lower = LowerAnsi(Trim(text));
      if (lower != "0" && lower != "1" && lower != "false" && lower != "true")
        return Status::Error(name + " takes 0 or 1, not \"" + std::string(text) + "\"");
      record[field.offset] = (lower == "1" || lower == "true") ? 1 : 0;
      return Status::Ok();
    }
    case FieldKind::Date: {
      const auto value = ParseDate(text);
      if (!value)
        return Status::Error(name + " takes a date as yyyy/mm/dd [hh:mm[:ss]], not \"" +
                             std::string(text) + "\"");
      StoreDoubleLE(record.data() + field.offset, *value);
      return Status::Ok();
    }
    case FieldKind::Text: {
      const std::string ansi = Utf8ToAnsi(text);
      // Converts the result back to check it. If that does not give the input exactly, some
      // character was replaced, and the value is refused rather than stored changed.
      if (AnsiToUtf8(ansi) != text)
        return Status::Error(name + ": the text holds characters Windows-1252 cannot store");
      const TextField slot{field.offset, field.width};
      // The length check counts the Windows-1252 bytes, not the bytes of the UTF-8 input.
      if (ansi.size() > slot.Capacity())
        return Status::Error(name + " holds at most " + std::to_string(slot.Capacity()) +
                             " characters");
      FieldAccess::Set(record, slot, ansi);
      return Status::Ok();
    }
    case FieldKind::Raw: {
      // No trimming is done: a width-2 field takes exactly four digits, such as "0aFF", stored as
      // 0x0A 0xFF. Every digit is decoded into a buffer before anything is written, so a bad digit
      // leaves the record untouched.
      if (text.size() != field.width * 2)
        return Status::Error(name + " takes " + std::to_string(field.width * 2) +
                             " hexadecimal digits");
      Bytes bytes(field.width, '\0');
      for (std::size_t i = 0; i < field.width; ++i) {
        const int high = HexDigit(text[2 * i]);
        const int low = HexDigit(text[2 * i + 1]);
        if (high < 0 || low < 0) return Status::Error(name + " takes hexadecimal digits only");
        bytes[i] = static_cast<char>(high * 16 + low);
      }
      FieldAccess::Set(record, RawField{field.offset, field.width}, bytes);
      return Status::Ok();
    }
    default: {
      const auto range = RangeOf(field.kind);
      // The text is trimmed before parsing. For U8, "256" is refused because the range is 0 to
      // 255, and " 7 " is stored as 7.
      const auto value = ParseDecimal(Trim(text));
      if (!range || !value || *value < range->low || *value > range->high)
        return Status::Error(name + " takes a whole number from " + std::to_string(range->low) +
                             " to " + std::to_string(range->high) + ", not \"" + std::string(text) +
                             "\"");
      WriteInteger(record, field, *value);
      return Status::Ok();
    }
  }
}

// Tables are searched in order and the first match wins, so a name found in two tables resolves to
// the earlier one. The pointer points into the table itself.
const FieldInfo* RecordFields::Find(std::string_view name) const {
  for (const auto& table : tables_)
    for (const FieldInfo& field : table)
      if (EqualsNoCase(field.name, name)) return &field;
  return nullptr;
}

// Raw fields are left out here but can still be reached through Find.
std::vector<const FieldInfo*> RecordFields::Listed() const {
  std::vector<const FieldInfo*> listed;
  for (const auto& table : tables_)
    for (const FieldInfo& field : table)
      if (field.kind != FieldKind::Raw) listed.push_back(&field);
  return listed;
}

Status ParseAssignments(const RecordFields& fields, std::span<const std::string> arguments,
                        std::vector<FieldAssignment>& assignments) {
  for (const std::string& argument : arguments) {
    // Splits at the first '=', so the value may be empty or may hold '=' itself. Only a missing
    // '=' or an empty field name is an error.
    const std::size_t equals = argument.find('=');
    if (equals == std::string::npos || equals == 0)
      return Status::Error("expected FIELD=VALUE, not \"" + argument + "\"");
    const std::string name = argument.substr(0, equals);
    const FieldInfo* field = fields.Find(name);
    if (!field) return Status::Error("no field \"" + name + "\" in this record");
    // Appends without clearing the vector, so after an error the entries from earlier arguments
    // stay in it.
    assignments.push_back({field, argument.substr(equals + 1)});
  }
  return Status::Ok();
}

Status ApplyAssignments(std::span<std::uint8_t> record,
                        std::span<const FieldAssignment> assignments) {
  // When several assignments name the same field, each overwrites the one before, so the last one
  // wins.
  for (const FieldAssignment& assignment : assignments)
    if (Status status = SetFieldText(record, *assignment.field, assignment.value); !status.ok())
      return status;
  return Status::Ok();
}

}  // namespace corvanta::ctl

/*
 * Converts between the settings record's raw bytes and what the settings controls show. A field's
 * layout gives its offset, width and kind; ReadNumber and WriteNumber turn little-endian bytes
 * into a 64-bit value and back, clamping to the kind's range. The Shown functions go from record
 * to control and the Store functions go back. Each chooses its arithmetic from the row's
 * conversion, using the row's value as factor, radio value or bit mask.
 */
#include "shell/settings_binding/settings_binding.h"

#include <algorithm>
#include <limits>

#include "platform/ansi_text.h"
#include "platform/bytes.h"

namespace corvanta {

namespace {

constexpr std::int64_t kHour = 3600;
constexpr std::int64_t kMinute = 60;

struct Range {
  std::int64_t low, high;
};

// Kinds not listed get {0, 0}; WriteNumber then writes nothing for them.
Range RangeOf(FieldKind kind) {
  switch (kind) {
    case FieldKind::Bool:
      return {0, 1};
    case FieldKind::U8:
      return {0, std::numeric_limits<std::uint8_t>::max()};
    case FieldKind::U16:
      return {0, std::numeric_limits<std::uint16_t>::max()};
    case FieldKind::I16:
      return {std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max()};
    case FieldKind::I32:
      return {std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()};
    case FieldKind::U32:
      return {0, std::numeric_limits<std::uint32_t>::max()};
    default:
      return {0, 0};
  }
}

TextField TextOf(const FieldInfo& info) {
  return TextField{info.offset, info.width};
}

// A factor of 0 or below counts as 1, so the division and multiplication below never use zero.
std::int64_t Factor(const ControlBinding& row) {
  return row.value > 0 ? row.value : 1;
}

// Seconds shown in hours from one hour on, else in minutes.
bool InHours(std::int64_t seconds) {
  // Example: 3600 seconds shows as 1 in hours; 3599 shows as 59 in minutes.
  return seconds >= kHour;
}

}  // namespace

const FieldInfo* FindSettingsField(std::string_view name) {
  // An empty name, as on buttons and field-less radios, finds no field.
  if (name.empty()) return nullptr;
  // Linear search over the layout; the first field with the name wins.
  for (const FieldInfo& info : settings_fields::kSettingsLayout)
    if (info.name == name) return &info;
  return nullptr;
}

std::int64_t ReadNumber(const SettingsRecord& record, const FieldInfo& field) {
  const std::span<const std::uint8_t> bytes = record.Span();
  // A field reaching past the record's end reads as 0 rather than reading beyond the bytes.
  if (field.offset + field.width > bytes.size()) return 0;
  const std::uint8_t* at = &bytes[field.offset];
  switch (field.kind) {
    case FieldKind::Bool:
      // Any nonzero byte counts as true.
      return *at != 0 ? 1 : 0;
    case FieldKind::U8:
      return *at;
    case FieldKind::U16:
      return LoadLE<std::uint16_t>(at);
    case FieldKind::I16:
      return LoadLE<std::int16_t>(at);
    case FieldKind::I32:
      return LoadLE<std::int32_t>(at);
    case FieldKind::U32:
      return LoadLE<std::uint32_t>(at);
    default:
      return 0;
  }
}

void WriteNumber(SettingsRecord& record, const FieldInfo& field, std::int64_t value) {
  const std::span<std::uint8_t> bytes = record.Span();
  // Likewise, nothing is written for a field reaching past the record's end.
  if (field.offset + field.width > bytes.size()) return;
  const Range range = RangeOf(field.kind);
  // Example: 300 into a U8 field stores 255, and -5 into a U16 field stores 0.
  value = std::clamp(value, range.low, range.high);
  std::uint8_t* at = &bytes[field.offset];
  switch (field.kind) {
    case FieldKind::Bool:
    case FieldKind::U8:
      *at = static_cast<std::uint8_t>(value);
      break;
    case FieldKind::U16:
      StoreLE(at, static_cast<std::uint16_t>(value));
      break;
    case FieldKind::I16:
      StoreLE(at, static_cast<std::int16_t>(value));
      break;
    case FieldKind::I32:
      StoreLE(at, static_cast<std::int32_t>(value));
      break;
    case FieldKind::U32:
      StoreLE(at, static_cast<std::uint32_t>(value));
      break;
    default:
      break;
  }
}

bool ShownChecked(const SettingsRecord& record, const ControlBinding& row) {
  if (!row.info) return false;
  const std::int64_t value = ReadNumber(record, *row.info);
  switch (row.conversion) {
    case Conversion::Bool:
      return value != 0;
    case Conversion::InvertedBool:
      return value == 0;
    // Example: the ODBC radio, with value 2 on AccountStorage, shows checked only while that field
    // holds 2.
    case Conversion::RadioValue:
      // A Bool field is on for any non-zero byte.
      return row.info->kind == FieldKind::Bool ? (value != 0) == (row.value != 0)
                                               : value == row.value;
    case Conversion::Bit:
      // Checked when any bit of the mask is set in the field.
      return (value & row.value) != 0;
    default:
      return false;
  }
}

std::string ShownText(const SettingsRecord& record, const ControlBinding& row) {
  if (!row.info) return {};
  switch (row.conversion) {
    case Conversion::Text:
      return record.Get(TextOf(*row.info));
    case Conversion::Number:
      // Integer division drops the remainder: a stored 1536 with factor 1024 shows "1".
      return std::to_string(ReadNumber(record, *row.info) / Factor(row));
    case Conversion::Duration: {
      const std::int64_t seconds = ReadNumber(record, *row.info);
      // Example: 5400 seconds shows "1" in hours, losing the half hour; 90 seconds shows "1" in
      // minutes.
      return std::to_string(seconds / (InHours(seconds) ? kHour : kMinute));
    }
    default:
      return {};
  }
}

int ShownUnit(const SettingsRecord& record, const ControlBinding& row) {
  if (!row.info) return 0;
  // Uses the same threshold as the Duration text, so the edit and its combo agree on the unit.
  return InHours(ReadNumber(record, *row.info)) ? 1 : 0;
}

void StoreChecked(SettingsRecord& record, const ControlBinding& row, bool checked) {
  if (!row.info) return;
  switch (row.conversion) {
    case Conversion::Bool:
      WriteNumber(record, *row.info, checked ? 1 : 0);
      break;
    case Conversion::InvertedBool:
      WriteNumber(record, *row.info, checked ? 0 : 1);
      break;
    case Conversion::RadioValue:
      // An unchecked radio writes nothing; the checked radio of its group stores its own value.
      if (checked) WriteNumber(record, *row.info, row.value);
      break;
    case Conversion::Bit: {
      const std::int64_t value = ReadNumber(record, *row.info);
      // Read-modify-write keeps the other bits of the field: clearing mask 2 from 3 leaves 1, and
      // setting it on 1 gives 3.
      WriteNumber(record, *row.info, checked ? (value | row.value) : (value & ~row.value));
      break;
    }
    default:
      break;
  }
}

void StoreText(SettingsRecord& record, const ControlBinding& row, std::string_view text, int unit) {
  if (!row.info) return;
  switch (row.conversion) {
    case Conversion::Text:
      record.Set(TextOf(*row.info), text);  // cut to the field's capacity
      break;
    case Conversion::Number: {
      const std::int64_t entry = LeadingInteger(text);  // a number edit's reading
      const std::int64_t factor = Factor(row);
      // Saturate before multiplying; WriteNumber clamps to the field.
      const std::int64_t limit = std::numeric_limits<std::int64_t>::max() / factor;
      // Example: factor 1024 and entry 2 store 2048; a huge entry is first cut to max/1024, so the
      // product cannot overflow int64.
      WriteNumber(record, *row.info, std::clamp(entry, -limit, limit) * factor);
      break;
    }
    case Conversion::Duration: {
      const std::int64_t entry =
          std::clamp<std::int64_t>(LeadingInteger(text), -1'000'000'000, 1'000'000'000);
      // Any unit other than 1 counts as minutes.
      WriteNumber(record, *row.info, entry * (unit == 1 ? kHour : kMinute));
      break;
    }
    default:
      break;
  }
}

}  // namespace corvanta

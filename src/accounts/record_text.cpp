/*
 * Turns record bytes into "Name: value" lines driven by a field table. RecordText walks the table
 * and ValueText reads each value at its offset, little-endian, by its kind. Raw fields are
 * skipped, and so is any field that would run past the record's end. The account text joins the
 * common fields with the fields of the record's own variant.
 */
#include "accounts/record_text.h"

#include <cstdio>

#include "platform/bytes.h"
#include "platform/day_date.h"

namespace corvanta {
namespace {

std::string DateText(double value) {
  // A date of 0, or one DecodeDayDate cannot decode, shows as an empty value.
  if (value == 0) return "";
  const auto parts = DecodeDayDate(value);
  if (!parts) return "";
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", parts->year, parts->month, parts->day);
  return text;
}

std::string ValueText(std::span<const std::uint8_t> r, const FieldInfo& f) {
  const std::uint8_t* p = r.data() + f.offset;
  switch (f.kind) {
    case FieldKind::Bool:
      return *p != 0 ? "Yes" : "No";
    case FieldKind::U8:
      return std::to_string(*p);
    case FieldKind::U16:
      return std::to_string(LoadLE<std::uint16_t>(p));
    case FieldKind::I16:
      return std::to_string(LoadLE<std::int16_t>(p));
    case FieldKind::I32:
      return std::to_string(LoadLE<std::int32_t>(p));
    case FieldKind::U32:
      return std::to_string(LoadLE<std::uint32_t>(p));
    case FieldKind::Date:
      return DateText(LoadDoubleLE(p));
    case FieldKind::Text: {
      std::string text = FieldAccess::Get(r, TextField{f.offset, f.width});
      // A non-empty secret always shows exactly eight asterisks, so its length is hidden as well.
      // An empty one stays empty.
      if (f.name.find("Password") != std::string_view::npos && !text.empty())
        return std::string(8, '*');
      return text;
    }
    case FieldKind::Raw:
      break;
  }
  return "";
}

}  // namespace

std::string RecordText(std::span<const std::uint8_t> record, std::span<const FieldInfo> fields) {
  std::string text;
  for (const FieldInfo& field : fields) {
    if (field.kind == FieldKind::Raw) continue;
    // A record shorter than the table ends silently omits the fields past its end.
    if (field.offset + field.width > record.size()) continue;
    text += std::string(field.name) + ": " + ValueText(record, field) + "\n";
  }
  return text;
}

std::string AccountText(const AccountRecord& record) {
  return RecordText(record.Span(), kAccountCommonFields) +
         RecordText(record.Span(), AccountVariantFields(VariantOf(record)));
}

std::string DomainText(const DomainRecord& record) {
  return RecordText(record.Span(), kDomainRecordFields);
}

std::string RemoteAccountText(const RemoteAccountRecord& record) {
  return RecordText(record.Span(), kRemoteAccountFields);
}

}  // namespace corvanta

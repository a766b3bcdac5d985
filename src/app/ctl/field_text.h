#pragma once
// Record fields as corvanta-ctl shows and takes them: one rule per field
// kind of the record tables (platform/record_field.h), never per field.
//
//   Bool        "0" or "1" (any non-zero stored byte shows as 1); takes 0, 1,
//               false, true
//   U8 ... U32  decimal; a value outside the kind's range is refused
//   Date        "" for no date (0), else "yyyy/mm/dd", with " hh:mm:ss" when
//               the day has a time; takes the same ("-" also separates the
//               date, seconds may be left out), and "" or "0" for none
//   Text        UTF-8 on the terminal, Windows-1252 in the record; a text the
//               code page cannot hold, or longer than the field, is refused
//               rather than changed or cut
//   Raw         lower-case hexadecimal of every byte; takes exactly as many
//               hexadecimal digit pairs as the field has bytes
//
// A refused value leaves the record as it was.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/record_field.h"
#include "platform/status.h"

namespace corvanta::ctl {

// The field's value as text (UTF-8).
std::string FieldText(std::span<const std::uint8_t> record, const FieldInfo& field);
// The field's value as a JSON literal: numbers for integers, true/false for
// booleans, strings for the rest.
std::string FieldJson(std::span<const std::uint8_t> record, const FieldInfo& field);
// Stores `text` (UTF-8) in the field; an error says why nothing was stored.
Status SetFieldText(std::span<std::uint8_t> record, const FieldInfo& field, std::string_view text);

// The field tables that together describe one record (the account's common
// part and its variant, for example).
class RecordFields {
 public:
  RecordFields() = default;
  explicit RecordFields(std::vector<std::span<const FieldInfo>> tables)
      : tables_(std::move(tables)) {}

  // The field with this name, letter case aside; null when there is none.
  const FieldInfo* Find(std::string_view name) const;
  // The fields a full listing shows, in table order: every field but the
  // opaque byte ranges (Raw), which are shown only when named.
  std::vector<const FieldInfo*> Listed() const;

 private:
  std::vector<std::span<const FieldInfo>> tables_;
};

// One FIELD=VALUE of the command line, its field looked up.
struct FieldAssignment {
  const FieldInfo* field = nullptr;
  std::string value;
};

// Splits FIELD=VALUE arguments and finds their fields. An error names the
// first argument without "=", or with a field the record does not have.
Status ParseAssignments(const RecordFields& fields, std::span<const std::string> arguments,
                        std::vector<FieldAssignment>& assignments);
// Applies them in order; stops at the first refused value (the record may
// then hold the earlier ones: callers work on a copy).
Status ApplyAssignments(std::span<std::uint8_t> record,
                        std::span<const FieldAssignment> assignments);

}  // namespace corvanta::ctl

#pragma once
// Printing records: FIELD=VALUE lines, or one JSON object, for the fields a
// command names (all listed fields when it names none).

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "app/ctl/ctl_output.h"
#include "app/ctl/field_text.h"

namespace corvanta::ctl {

// The fields named by `names` (all Listed() fields when empty). False, with
// the unknown name in `unknown`, when a name is not a field of the record.
bool SelectFields(const RecordFields& fields, std::span<const std::string> names,
                  std::vector<const FieldInfo*>& selected, std::string& unknown);

// The JSON object of the selected fields of one record.
std::string RecordJson(std::span<const std::uint8_t> record,
                       std::span<const FieldInfo* const> selected);

// Prints the record: FIELD=VALUE lines, or its JSON object on one line.
void PrintRecord(CtlOutput& output, std::span<const std::uint8_t> record,
                 std::span<const FieldInfo* const> selected);

}  // namespace corvanta::ctl

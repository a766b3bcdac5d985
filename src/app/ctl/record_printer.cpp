/*
 * Picks the fields a command shows and prints one record's values. The output's Json() mode
 * decides the form: FIELD=VALUE lines built from FieldText, or one JSON object built from
 * FieldJson.
 */
#include "app/ctl/record_printer.h"

namespace corvanta::ctl {

bool SelectFields(const RecordFields& fields, std::span<const std::string> names,
                  std::vector<const FieldInfo*>& selected, std::string& unknown) {
  // With no names, selected is replaced by the listed fields. Named fields are appended instead,
  // and on an unknown name the fields found before it stay in selected.
  if (names.empty()) {
    selected = fields.Listed();
    return true;
  }
  for (const std::string& name : names) {
    const FieldInfo* field = fields.Find(name);
    if (!field) {
      unknown = name;
      return false;
    }
    selected.push_back(field);
  }
  return true;
}

std::string RecordJson(std::span<const std::uint8_t> record,
                       std::span<const FieldInfo* const> selected) {
  std::string json = "{";
  for (const FieldInfo* field : selected) {
    if (json.size() > 1) json += ',';
    json += JsonString(field->name);
    json += ':';
    json += FieldJson(record, *field);
  }
  json += '}';
  return json;
}

void PrintRecord(CtlOutput& output, std::span<const std::uint8_t> record,
                 std::span<const FieldInfo* const> selected) {
  if (output.Json()) {
    output.Out() << RecordJson(record, selected) << '\n';
    return;
  }
  for (const FieldInfo* field : selected)
    output.Out() << field->name << '=' << PrintableText(FieldText(record, *field)) << '\n';
}

}  // namespace corvanta::ctl

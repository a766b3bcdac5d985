#pragma once
// Record fixtures built through the field constants, never bare offsets.
//
// StoredByte: the stored byte of a field, named by the field's constant: for fixtures
// that the field's own setter cannot make (a flag stored as 2, unknown bits,
// a text length byte above the slot's capacity) and for checking exactly
// what a conversion wrote. A text field's stored byte is its length byte.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "store/domain_table.h"

namespace corvanta::testing {

// `record` is a record with a `bytes` array (AccountRecord, DomainRecord...).
template <typename Record, typename Field>
requires requires(Record& r) {
  r.bytes;
}
auto& StoredByte(Record& record, const Field& field) {
  return record.bytes[field.offset];
}

// The same in the stored form of a record.
template <typename Field>
char& StoredByte(std::string& bytes, const Field& field) {
  return bytes[field.offset];
}

// One entry of "domains.cfg" as stored: the domain's name and its bind
// address (four bytes, as written).
inline std::string DomainEntry(std::string_view name, std::array<std::uint8_t, 4> bind = {}) {
  DomainListEntry entry;
  entry.Set(domain_entry_fields::EntryName, name);
  entry.Set(domain_entry_fields::BindAddress,
            std::string_view(reinterpret_cast<const char*>(bind.data()), bind.size()));
  return std::string(entry.View());
}

}  // namespace corvanta::testing

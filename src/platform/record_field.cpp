/*
 * Copies a value into a raw field's bytes, never past the field's width.
 */
#include "platform/record_field.h"

#include <algorithm>
#include <cstring>

namespace corvanta {

void FieldAccess::Set(std::span<std::uint8_t> r, RawField f, std::string_view v) {
  std::memcpy(&r[f.offset], v.data(), std::min(v.size(), f.width));
}

}  // namespace corvanta

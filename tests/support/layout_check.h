#pragma once
// Proves a record layout from its field table: the fields, in table order,
// cover [begin, end) exactly once each byte (no gap, no overlap), each has
// the width of its kind, text slots hold at most 255 characters, and no two
// fields share a name.

#include <gtest/gtest.h>

#include <set>
#include <span>
#include <string_view>

#include "platform/record_field.h"

namespace corvanta::testing {

inline std::size_t KindWidth(FieldKind kind) {
  switch (kind) {
    case FieldKind::Bool:
    case FieldKind::U8:
      return 1;
    case FieldKind::U16:
    case FieldKind::I16:
      return 2;
    case FieldKind::I32:
    case FieldKind::U32:
      return 4;
    case FieldKind::Date:
      return 8;
    case FieldKind::Text:
    case FieldKind::Raw:
      return 0;  // any width
  }
  return 0;
}

inline ::testing::AssertionResult FieldsTile(std::span<const FieldInfo> fields, std::size_t begin,
                                             std::size_t end) {
  std::size_t at = begin;
  std::set<std::string_view> names;
  for (const FieldInfo& f : fields) {
    if (!names.insert(f.name).second)
      return ::testing::AssertionFailure() << "duplicate field name " << f.name;
    if (f.offset != at) {
      return ::testing::AssertionFailure()
             << f.name << " starts at " << f.offset << " but the previous field ends at " << at
             << (f.offset > at ? " (gap)" : " (overlap)");
    }
    if (f.width == 0) return ::testing::AssertionFailure() << f.name << " has width 0";
    const std::size_t fixed = KindWidth(f.kind);
    if (fixed != 0 && f.width != fixed)
      return ::testing::AssertionFailure() << f.name << " width " << f.width << " != " << fixed;
    if (f.kind == FieldKind::Text && (f.width < 2 || f.width > 256))
      return ::testing::AssertionFailure() << f.name << " text width " << f.width;
    at = f.offset + f.width;
  }
  if (at != end)
    return ::testing::AssertionFailure() << "fields end at " << at << ", record ends at " << end;
  return ::testing::AssertionSuccess();
}

}  // namespace corvanta::testing

#pragma once
// Checks that a record's field table tiles the record exactly: fields in
// offset order, each starting where the previous one ended, none outside,
// the last ending at the record size.

#include <gtest/gtest.h>

#include <span>

#include "platform/record_field.h"

namespace corvanta::testing {

inline void ExpectFieldsTileRecord(std::span<const FieldInfo> fields, std::size_t record_size) {
  std::size_t expected_offset = 0;
  for (const FieldInfo& field : fields) {
    EXPECT_EQ(field.offset, expected_offset) << "gap or overlap before field " << field.name;
    EXPECT_GT(field.width, 0u) << field.name;
    expected_offset = field.offset + field.width;
  }
  EXPECT_EQ(expected_offset, record_size) << "fields do not end at the record size";
}

}  // namespace corvanta::testing

// Text slots, little-endian access and record fields.
#include <gtest/gtest.h>

#include "platform/bytes.h"
#include "platform/record_field.h"
#include "platform/text_slot.h"
#include "support/layout_check.h"

namespace corvanta {
namespace {

// The first byte is the length and the rest the text, here three bytes: 200 is clamped to those
// three, and 0 gives an empty string whatever the bytes hold.
TEST(TextSlot, ReadClampsALengthAboveCapacity) {
  // text[3] slot whose length byte claims 200: only the 3 slot bytes are read.
  const std::uint8_t slot[] = {200, 'a', 'b', 'c'};
  EXPECT_EQ(ReadTextSlot(slot), "abc");
  const std::uint8_t empty_slot[] = {0, 'x', 'y', 'z'};
  EXPECT_EQ(ReadTextSlot(empty_slot), "");
}

TEST(TextSlot, WriteCutsToCapacityAndKeepsTheTail) {
  std::uint8_t slot[] = {5, 'h', 'e', 'l', 'l', 'o', 0xEE};
  // The span of 6 covers the length byte and five text bytes; 0xEE lies past it and stays. "hi"
  // sets length 2 and overwrites two bytes, so "llo" remains; the long text is cut to "longe" with
  // length 5.
  WriteTextSlot(std::span(slot, 6), "hi");  // text[5]
  const std::uint8_t after_short[] = {2, 'h', 'i', 'l', 'l', 'o', 0xEE};
  EXPECT_TRUE(std::equal(std::begin(slot), std::end(slot), std::begin(after_short)));
  WriteTextSlot(std::span(slot, 6), "longer than five");
  const std::uint8_t after_long[] = {5, 'l', 'o', 'n', 'g', 'e', 0xEE};
  EXPECT_TRUE(std::equal(std::begin(slot), std::end(slot), std::begin(after_long)));
}

// A small record exercising every kind, including odd (unaligned) offsets.
#define SAMPLE_LAYOUT(X)    \
  X(Bool, Flag, 0, 1)       \
  X(U16, Port, 1, 2)        \
  X(I32, Count, 3, 4)       \
  X(U32, Size, 7, 4)        \
  X(Date, Stamp, 11, 8)     \
  X(Text, Name, 19, 6)      \
  X(Raw, Reserved25, 25, 3) \
  X(I16, Delta, 28, 2)      \
  X(U8, Mode, 30, 1)
namespace sample {
// The sample::Flag through sample::Mode names used with Set and Get below come from this
// expansion, and kLayout from the next line.
CORVANTA_DECLARE_FIELDS(SAMPLE_LAYOUT)
CORVANTA_FIELD_TABLE(kLayout, SAMPLE_LAYOUT)
}  // namespace sample
using SampleRecord = FixedRecord<31>;

TEST(RecordFields, SampleLayoutTiles) {
  // Each entry starts where the previous one ends: 0+1=1, 1+2=3, 3+4=7, 7+4=11, 11+8=19, 19+6=25,
  // 25+3=28, 28+2=30 and 30+1=31, the record size.
  EXPECT_TRUE(testing::FieldsTile(sample::kLayout, 0, 31));
}

TEST(RecordFields, ValuesLandLittleEndianAtTheirOffsets) {
  SampleRecord r;
  r.Set(sample::Flag, true);
  r.Set(sample::Port, std::uint16_t{0x1234});
  r.Set(sample::Count, -2);
  r.Set(sample::Size, 0xA1B2C3D4u);
  r.Set(sample::Stamp, 1.5);
  r.Set(sample::Name, std::string_view("abc"));
  r.Set(sample::Delta, std::int16_t{-1});
  r.Set(sample::Mode, std::uint8_t{7});
  // Traced: -2 gives FE FF FF FF at 3 to 6; 1.5 as a double gives six zeros then F8 3F at 11 to
  // 18; Name is length 3, "abc" and two zeros; the unset Reserved25 stays zero; -1 gives FF FF at
  // 28.
  const std::uint8_t expected[31] = {
      1, 0x34, 0x12, 0xFE, 0xFF, 0xFF, 0xFF, 0xD4, 0xC3, 0xB2, 0xA1, 0, 0,    0,    0, 0,
      0, 0xF8, 0x3F, 3,    'a',  'b',  'c',  0,    0,    0,    0,    0, 0xFF, 0xFF, 7};
  EXPECT_TRUE(std::equal(r.bytes.begin(), r.bytes.end(), std::begin(expected)));
  EXPECT_EQ(r.Get(sample::Count), -2);
  EXPECT_EQ(r.Get(sample::Size), 0xA1B2C3D4u);
  EXPECT_EQ(r.Get(sample::Stamp), 1.5);
  EXPECT_EQ(r.Get(sample::Name), "abc");
}

TEST(RecordFields, AnyNonZeroByteIsTrue) {
  SampleRecord r;
  r.bytes[0] = 0x80;
  // 0x80 is neither 0 nor 1 and still reads as true.
  EXPECT_TRUE(r.Get(sample::Flag));
}

TEST(RecordFields, AssignFromShortInputKeepsTheRest) {
  SampleRecord r;
  r.bytes.fill(0xAA);
  // Only the two given bytes are copied; bytes 2 to 30 keep their 0xAA.
  r.Assign(std::string("\x01\x02", 2));
  EXPECT_EQ(r.bytes[0], 1);
  EXPECT_EQ(r.bytes[1], 2);
  EXPECT_EQ(r.bytes[2], 0xAA);
  EXPECT_EQ(r.bytes[30], 0xAA);
}

TEST(ByteReader, FailedReadLeavesTheCursor) {
  ByteReader reader(std::string_view("\x01\x02\x03", 3));
  std::uint16_t a = 0;
  std::uint32_t b = 0;
  ASSERT_TRUE(reader.Read(a));
  // Bytes 01 02 read little-endian give 0x0201; the u32 then needs four bytes with one left, fails
  // and leaves the position at 2, as does ReadBytes(2).
  EXPECT_EQ(a, 0x0201);
  EXPECT_FALSE(reader.Read(b));
  EXPECT_EQ(reader.Position(), 2u);
  Bytes rest;
  EXPECT_FALSE(reader.ReadBytes(2, rest));
  EXPECT_TRUE(reader.ReadBytes(1, rest));
  EXPECT_EQ(rest, "\x03");
}

TEST(ByteWriter, RefusesToWritePastTheEnd) {
  std::uint8_t buffer[3] = {9, 9, 9};
  ByteWriter writer(buffer);
  EXPECT_TRUE(writer.Write(std::uint16_t{0xBEEF}));
  EXPECT_FALSE(writer.Write(std::uint16_t{0x1111}));
  EXPECT_FALSE(writer.WriteBytes("ab"));
  // The first u16 fills bytes 0 and 1; the later writes would run past byte 2, are refused whole
  // and leave it at 9.
  EXPECT_EQ(buffer[2], 9);
}

}  // namespace
}  // namespace corvanta

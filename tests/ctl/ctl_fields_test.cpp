// Field values as ctl prints and takes them: one rule per field kind.

#include <gtest/gtest.h>

#include "app/ctl/field_text.h"
#include "app/ctl/record_printer.h"

namespace corvanta::ctl {
namespace {

// One field of every kind.
// clang-format off
#define CTL_TEST_LAYOUT(X) \
  X(Bool, Flag, 0, 1) \
  X(U8, Small, 1, 1) \
  X(U16, Port, 2, 2) \
  X(I16, Delta, 4, 2) \
  X(I32, Count, 6, 4) \
  X(U32, Size, 10, 4) \
  X(Date, When, 14, 8) \
  X(Text, Label, 22, 11) \
  X(Raw, Blob, 33, 3)
// clang-format on
CORVANTA_FIELD_TABLE(kTestFields, CTL_TEST_LAYOUT)
using TestRecord = FixedRecord<36>;

// Looks the name up in a fresh RecordFields over kTestFields; the pointer comparison further down
// relies on every lookup of a name giving the same FieldInfo address.
const FieldInfo& Field(std::string_view name) {
  const FieldInfo* field = RecordFields({kTestFields}).Find(name);
  EXPECT_NE(field, nullptr) << name;
  return *field;
}

// One row of the table below: input is set into field, and then either shown is read back or a
// refusal is expected.
struct ValueCase {
  const char* field;
  const char* input;
  const char* shown;  // FieldText afterwards; null: the value is refused
};

TEST(CtlFieldTextTest, EveryKindTakesItsValuesAndRefusesOthersWithoutAChange) {
  // Ranges follow kind and width: one byte takes 0 to 255, two unsigned bytes up to 65535, and
  // signed kinds reach down to their minimum. Trailing letters and an empty number are refused,
  // yet an empty date is accepted and shows as empty. Dates must be real days, and a
  // dash-and-minutes input comes back with slashes and seconds. Label holds ten characters after
  // its length byte, so the second Label case fits even though its first character takes three
  // bytes in UTF-8. Blob needs exactly six hex digits and shows them in lower case.
  const ValueCase cases[] = {
      {"Flag", "1", "1"},
      {"Flag", "true", "1"},
      {"Flag", "0", "0"},
      {"Flag", "yes", nullptr},
      {"Small", "255", "255"},
      {"Small", "256", nullptr},
      {"Small", "-1", nullptr},
      {"Port", "65535", "65535"},
      {"Port", "65536", nullptr},
      {"Delta", "-32768", "-32768"},
      {"Delta", "32768", nullptr},
      {"Count", "-2147483648", "-2147483648"},
      {"Count", "2147483648", nullptr},
      {"Count", "12abc", nullptr},
      {"Count", "", nullptr},
      {"Size", "4294967295", "4294967295"},
      {"Size", "-1", nullptr},
      {"When", "2030/01/31", "2030/01/31"},
      {"When", "2030-01-31 08:30", "2030/01/31 08:30:00"},
      {"When", "", ""},
      {"When", "2030/02/30", nullptr},
      {"When", "soon", nullptr},
      {"Label", "J\xC3\xB6hn", "J\xC3\xB6hn"},
      {"Label",
       "\xE2\x82\xAC"
       "012345678",
       "\xE2\x82\xAC"
       "012345678"},
      {"Label", "01234567890", nullptr},               // one character too many
      {"Label", "\xE6\x97\xA5\xE6\x9C\xAC", nullptr},  // not in Windows-1252
      {"Blob", "0aFF10", "0aff10"},
      {"Blob", "0aff1", nullptr},
      {"Blob", "zzzzzz", nullptr},
  };
  for (const ValueCase& c : cases) {
    TestRecord record;
    // Filling with 0x5A marks every byte, so a write outside the field, or any write on a refusal,
    // shows up in the comparison.
    record.bytes.fill(0x5A);
    // A valid starting value for the date, so a refusal can be seen to keep it.
    ASSERT_TRUE(SetFieldText(record.Span(), Field("When"), "2001/02/03").ok());
    // The snapshot is taken after the date is set, so a refused When input must leave 2001/02/03
    // in place.
    const TestRecord before = record;
    const Status status = SetFieldText(record.Span(), Field(c.field), c.input);
    if (c.shown) {
      EXPECT_TRUE(status.ok()) << c.field << "=" << c.input << ": " << status.message();
      EXPECT_EQ(FieldText(record.Span(), Field(c.field)), c.shown) << c.field << "=" << c.input;
    } else {
      EXPECT_FALSE(status.ok()) << c.field << "=" << c.input;
      // A refusal leaves all 36 bytes unchanged, not just the target field.
      EXPECT_EQ(record, before) << c.field << "=" << c.input;
    }
  }
}

TEST(CtlFieldTextTest, TextIsStoredAsWindows1252AndOnlyItsFieldChanges) {
  TestRecord record;
  record.bytes.fill(0x5A);
  ASSERT_TRUE(SetFieldText(record.Span(), Field("Label"), "J\xC3\xB6hn").ok());
  // Label starts at offset 22 with its length byte: the input is four characters, though it is
  // five bytes in UTF-8.
  EXPECT_EQ(record.bytes[22], 4);     // length byte
  // Offset 23 holds the first character, so the second one lands at 24 as a single byte.
  EXPECT_EQ(record.bytes[24], 0xF6);  // o with diaeresis in Windows-1252
  // Bytes 21 and 33 are the last byte of When and the first byte of Blob, the neighbours on either
  // side of Label.
  EXPECT_EQ(record.bytes[21], 0x5A);
  EXPECT_EQ(record.bytes[33], 0x5A);
}

TEST(CtlFieldTextTest, AnyNonZeroBooleanReadsAsOneAndJsonTypesFollowTheKind) {
  TestRecord record;
  // Writing 2 directly produces a boolean byte that the setter itself would not store.
  record.bytes[0] = 2;
  ASSERT_TRUE(SetFieldText(record.Span(), Field("Count"), "-7").ok());
  ASSERT_TRUE(SetFieldText(record.Span(), Field("Label"), "a\"b\n").ok());
  EXPECT_EQ(FieldText(record.Span(), Field("Flag")), "1");
  const FieldInfo* selected[] = {&Field("Flag"), &Field("Count"), &Field("Label"), &Field("When")};
  // Booleans and numbers are bare JSON values and text is quoted with its quote and newline
  // escaped; When, never set here, prints as an empty string.
  EXPECT_EQ(RecordJson(record.Span(), selected),
            "{\"Flag\":true,\"Count\":-7,\"Label\":\"a\\\"b\\n\",\"When\":\"\"}");
}

TEST(CtlFieldTextTest, FieldsAreFoundWithoutLetterCaseAndListingsLeaveByteRangesOut) {
  const RecordFields fields({kTestFields});
  // Find ignores letter case.
  EXPECT_EQ(fields.Find("label"), &Field("Label"));
  EXPECT_EQ(fields.Find("Nope"), nullptr);
  std::vector<std::string> names;
  // Listed leaves out Blob, the one Raw field.
  for (const FieldInfo* field : fields.Listed()) names.emplace_back(field->name);
  EXPECT_EQ(names, (std::vector<std::string>{"Flag", "Small", "Port", "Delta", "Count", "Size",
                                             "When", "Label"}));

  std::vector<FieldAssignment> assignments;
  const std::string good[] = {"small=7", "Label=x=y"};
  // Names match without letter case and only the first '=' splits, so Label=x=y assigns "x=y".
  ASSERT_TRUE(ParseAssignments(fields, good, assignments).ok());
  EXPECT_EQ(assignments[1].value, "x=y");
  // Each is refused: a missing '=', an empty name, and a name that is not in the table.
  for (const std::string bad : {"Small", "=7", "Nope=1"}) {
    std::vector<FieldAssignment> ignored;
    const std::string arguments[] = {bad};
    EXPECT_FALSE(ParseAssignments(fields, arguments, ignored).ok()) << bad;
  }
}

}  // namespace
}  // namespace corvanta::ctl

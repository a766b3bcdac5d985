// The conversion families shared by the record editors, at their edges.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "store/text_conventions.h"
#include "store/records/value_conversions.h"

namespace corvanta {
namespace {

using namespace records;

// IntegerFromText skips leading blanks, reads the leading integer and ignores what follows. Text
// without leading digits, or no text at all, reads as 0. A value outside the range is refused with
// the field name, the value and the range in the reason.
TEST(ValueConversions, NumericEditsTakeTheLeadingInteger) {
  EXPECT_EQ(*IntegerFromText("  42abc", 0, 100, "F"), 42);
  EXPECT_EQ(*IntegerFromText("abc", 0, 100, "F"), 0);
  EXPECT_EQ(*IntegerFromText("", 0, 100, "F"), 0);
  EXPECT_EQ(*IntegerFromText("-5", -10, 100, "F"), -5);
  const auto refused = IntegerFromText("101", 0, 100, "F");
  EXPECT_FALSE(refused);
  EXPECT_EQ(refused.reason(), "F: 101 does not fit (0 to 100).");
}

// Each width has its own bounds, and an overlong digit string is refused rather than wrapping into
// range.
TEST(ValueConversions, IntegerFieldEdges) {
  EXPECT_EQ(*U8FromText("255", "x"), 255);
  EXPECT_FALSE(U8FromText("256", "x"));
  EXPECT_EQ(*U16FromText("65535", "x"), 65535);
  EXPECT_FALSE(U16FromText("65536", "x"));
  EXPECT_FALSE(U16FromText("70000", "x"));
  EXPECT_FALSE(U16FromText("-1", "x"));
  EXPECT_EQ(*I32FromText("2147483647", "x"), 2147483647);
  EXPECT_EQ(*I32FromText("-2147483648", "x"), std::numeric_limits<std::int32_t>::min());
  EXPECT_FALSE(I32FromText("2147483648", "x"));
  EXPECT_FALSE(I32FromText("-2147483649", "x"));
  EXPECT_EQ(*U32FromText("4294967295", "x"), 4294967295u);
  EXPECT_FALSE(U32FromText("4294967296", "x"));
  EXPECT_FALSE(U32FromText("999999999999999999999999999", "x"));
}

// Kilobytes divide by 1024 with exact halves rounded to even. So 512 is 0.5 and gives 0, 1536 is
// 1.5 and gives 2, 2560 is 2.5 and gives 2, and 3584 is 3.5 and gives 4. Going back, megabytes
// multiply by 1024 and must fit: 4194303 gives 4294966272, while 4194304 would need 2^32.
TEST(ValueConversions, MegabytesHalfToEven) {
  EXPECT_EQ(UnsignedKilobytesToMegabytesText(0), "0");
  EXPECT_EQ(UnsignedKilobytesToMegabytesText(511), "0");
  EXPECT_EQ(UnsignedKilobytesToMegabytesText(512), "0");
  EXPECT_EQ(UnsignedKilobytesToMegabytesText(513), "1");
  EXPECT_EQ(UnsignedKilobytesToMegabytesText(1536), "2");
  EXPECT_EQ(UnsignedKilobytesToMegabytesText(2560), "2");
  EXPECT_EQ(UnsignedKilobytesToMegabytesText(3584), "4");
  EXPECT_EQ(UnsignedKilobytesToMegabytesText(0xFFFFFFFFu), "4194304");
  EXPECT_EQ(SignedKilobytesToMegabytesText(-2560), "-2");
  EXPECT_EQ(SignedKilobytesToMegabytesText(std::numeric_limits<std::int32_t>::min()), "-2097152");
  EXPECT_EQ(*MegabytesTextToUnsignedKilobytes("4194303", "F"), 4294966272u);
  EXPECT_FALSE(MegabytesTextToUnsignedKilobytes("4194304", "F"));
  EXPECT_FALSE(MegabytesTextToUnsignedKilobytes("-1", "F"));
  EXPECT_EQ(*MegabytesTextToSignedKilobytes("2097151", "F"), 2147482624);
  EXPECT_FALSE(MegabytesTextToSignedKilobytes("2097152", "F"));
  EXPECT_EQ(*MegabytesTextToSignedKilobytes("-2097152", "F"),
            std::numeric_limits<std::int32_t>::min());
  EXPECT_FALSE(MegabytesTextToSignedKilobytes("-2097153", "F"));
}

// Dates are day numbers counted from 1899/12/30, so 2 is 1900/01/01 and 45327 is 2024/02/05. The
// fraction of a day is dropped, 0 shows as empty, and NaN or infinity is refused. Parsing wants
// year/month/day with slashes and a real calendar day, so 2024/02/29 passes and 2023/02/29 does
// not.
TEST(ValueConversions, Dates) {
  EXPECT_EQ(*DateText(0), "");
  EXPECT_EQ(*DateText(45327), "2024/02/05");
  EXPECT_EQ(*DateText(45327.75), "2024/02/05");
  EXPECT_EQ(*DateText(2), "1900/01/01");
  EXPECT_FALSE(DateText(std::numeric_limits<double>::quiet_NaN()));
  EXPECT_FALSE(DateText(std::numeric_limits<double>::infinity()));
  EXPECT_EQ(*DateFromText("2024/2/5"), 45327);
  EXPECT_EQ(*DateFromText("  "), 0);
  EXPECT_EQ(*DateFromText("2024/02/29"), 45351);
  for (const char* bad :
       {"2024/02/30", "2023/02/29", "2024/13/01", "2024/00/10", "2024/1", "2024/1/2/3",
        "2024-01-02", "a/b/c", "2024/+1/2", "10000/01/01", "1899/12/30"})
    EXPECT_FALSE(DateFromText(bad)) << bad;
}

// A combo refuses an item outside its list, naming the combo and the valid index range.
TEST(ValueConversions, ComboMaps) {
  EXPECT_EQ(kAuthModeCombo.Count(), 4);
  EXPECT_EQ(kSpamFolderModeCombo.IndexOf(2), 2);
  const auto refused = kSpamFolderModeCombo.ValueAt(-1);
  EXPECT_FALSE(refused);
  EXPECT_EQ(refused.reason(), "SpamFolderMode: item -1 is not in the list (0 to 2).");
}

// SplitItem returns item n counted from 0, trimmed with inner blanks collapsed, and "" when there
// is no such item.
TEST(ValueConversions, ItemsAndBlanks) {
  EXPECT_EQ(SplitItem("a ; b  c ;d", 1, ';'), "b c");
  EXPECT_EQ(SplitItem("a;b", 5, ';'), "");
  EXPECT_EQ(CollapseBlanks("  a   b  "), "a b");
}

}  // namespace
}  // namespace corvanta

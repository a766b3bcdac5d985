// "staticfilters.dat": sections, carried-over values, the Enabled flag and
// values that hold comment markers.
#include <gtest/gtest.h>

#include "policies/bwlist/static_filters.h"

namespace corvanta {
namespace {

// Key names match regardless of case ("filter="), and a "# note" after a value is dropped from it.
TEST(StaticFilters, SectionsWithoutAModuleCarryOver) {
  const std::vector<TFilterObject> filters = ReadStaticFilters(
      "[First]\r\nTitle=First\r\nFilter=\r\nMESSAGE=Go away\r\nEnabled=yes\r\n\r\n"
      "[Second]\r\nTitle=Second # note\r\nfilter=/opt/f.so\r\nSMTPMessage=550 no\r\n\r\n"
      "[Third]\r\nTitle=Third\r\nFilter=t.so\r\nEnabled=0\r\n\r\n"
      "[Fourth]\r\nFilter=u.so");
  // Three, not four: "First" has an empty Filter, so it yields no filter, but its values carry
  // into the next section.
  ASSERT_EQ(filters.size(), 3u);
  EXPECT_EQ(filters[0].title, "Second");
  EXPECT_EQ(filters[0].module, "/opt/f.so");
  EXPECT_EQ(filters[0].message, "Go away");  // from the first section
  EXPECT_EQ(filters[0].smtp_message, "550 no");
  EXPECT_TRUE(filters[0].enabled);  // "yes" is on
  EXPECT_FALSE(filters[1].enabled);
  EXPECT_EQ(filters[2].module, "u.so");
  EXPECT_FALSE(filters[2].enabled);  // no Enabled= line
}

TEST(StaticFilters, WrittenSectionsReadBack) {
  const std::vector<TFilterObject> filters = {
      {"Spam #1", "Rejected // by rule", "554 go", "/usr/lib/f.so", true},
      {"B", "", "", "b.so", false}};
  const std::string text = WriteStaticFilters(filters);
  // The first 93 characters are the first section alone: "#" and "//" in values are written
  // doubled or split, so they are not taken as comments on reading.
  EXPECT_EQ(text.substr(0, 93),
            "[Spam ##1]\r\nTitle=Spam ##1\r\nFilter=/usr/lib/f.so\r\nMessage=Rejected /// / by "
            "rule\r\nEnabled=1\r\n");
  const std::vector<TFilterObject> read = ReadStaticFilters(text);
  ASSERT_EQ(read.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(read[i].title, filters[i].title);
    EXPECT_EQ(read[i].message, filters[i].message);
    EXPECT_EQ(read[i].smtp_message, filters[i].smtp_message);
    EXPECT_EQ(read[i].module, filters[i].module);
    EXPECT_EQ(read[i].enabled, filters[i].enabled);
  }
  // An empty list writes no text at all.
  EXPECT_EQ(WriteStaticFilters({}), "");
}

}  // namespace
}  // namespace corvanta

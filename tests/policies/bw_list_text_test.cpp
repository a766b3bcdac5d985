// BWListText: positions skip blank lines, operations address the line at
// their position, and every byte not addressed survives.
#include <gtest/gtest.h>

#include "policies/bwlist/bw_list_text.h"

namespace corvanta::bwlist {
namespace {

// Blank lines between entries, a LF-only line, a line with blanks around
// it, and a last line without a line end.
constexpr std::string_view kFile = "2\r\n\r\nB~lottery\n   \r\n  1:x@y  \r\n\r\nS~last";

TEST(BWListText, LoadCountsEntriesAndKeepsBytes) {
  const BWListText list(kFile);
  ASSERT_EQ(list.Count(), 4u);
  EXPECT_EQ(list.Line(1), "B~lottery");
  EXPECT_EQ(list.Line(2), "1:x@y");
  // The missing last line end is added; nothing else changes.
  EXPECT_EQ(list.Text(), std::string(kFile) + "\r\n");
  EXPECT_EQ(BWListText("").Text(), "");
}

TEST(BWListText, DefaultActionCarriesDownward) {
  const BWListText list("B~a\r\n2\r\nB~b\r\n1:B~c\r\n0\r\nB~d\r\n");
  const int defaults[] = {0, 2, 2, 2, 0, 0};
  const int effective[] = {0, 2, 2, 1, 0, 0};
  for (std::size_t k = 0; k < list.Count(); ++k) {
    EXPECT_EQ(list.DefaultAt(k), defaults[k]) << k;
    EXPECT_EQ(list.EffectiveAction(k), effective[k]) << k;
  }
  EXPECT_EQ(list.DefaultAt(list.Count()), 0);
  EXPECT_EQ(BWListText().DefaultAt(0), 0);
}

TEST(BWListText, OperationsAddressThePositionAndKeepBlankLines) {
  struct {
    const char* name;
    void (*apply)(BWListText&);
    std::string expected;
  } const cases[] = {
      {"replace", [](BWListText& l) { l.Replace(2, "0:I=1.2.3.4"); },
       "2\r\n\r\nB~lottery\n   \r\n0:I=1.2.3.4\r\n\r\nS~last\r\n"},
      {"insert", [](BWListText& l) { l.InsertBefore(1, " *~ "); },
       "2\r\n\r\n*~\r\nB~lottery\n   \r\n  1:x@y  \r\n\r\nS~last\r\n"},
      {"append", [](BWListText& l) { l.Append("R~z"); },
       "2\r\n\r\nB~lottery\n   \r\n  1:x@y  \r\n\r\nS~last\r\nR~z\r\n"},
      {"remove", [](BWListText& l) { l.Remove(1); }, "2\r\n\r\n   \r\n  1:x@y  \r\n\r\nS~last\r\n"},
      {"swap", [](BWListText& l) { l.SwapWithNext(2); },
       "2\r\n\r\nB~lottery\n   \r\nS~last\r\n\r\n1:x@y\r\n"},
      // Blanks only: the position is no entry any more, the next one moves up.
      {"replace with blanks", [](BWListText& l) { l.Replace(1, "  "); },
       "2\r\n\r\n\r\n   \r\n  1:x@y  \r\n\r\nS~last\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    BWListText list(kFile);
    c.apply(list);
    EXPECT_EQ(list.Text(), c.expected);
    // The entries follow the lines.
    const BWListText reread(c.expected);
    ASSERT_EQ(list.Count(), reread.Count());
    for (std::size_t k = 0; k < list.Count(); ++k) EXPECT_EQ(list.Line(k), reread.Line(k));
  }
}

// A line of control characters is blank, as the edits' trimming sees it:
// moving or removing entries around it keeps the positions and the entries
// together (it used to leave one more entry than positions).
TEST(BWListText, ControlCharacterLinesAreBlank) {
  BWListText list(std::string("B~a\r\n\0\x01\r\nB~b\r\n", 14));
  ASSERT_EQ(list.Count(), 2u);
  list.SwapWithNext(0);
  list.Remove(list.Count() - 1);
  ASSERT_EQ(list.Count(), 1u);
  EXPECT_EQ(list.Line(0), "B~b");
  EXPECT_EQ(list.Text(), std::string("B~b\r\n\0\x01\r\n", 9));
}

TEST(BWListText, RemovingADefaultActionChangesTheLinesBelow) {
  BWListText list("3\r\nB~x\r\n");
  EXPECT_EQ(list.EffectiveAction(1), 3);
  list.Remove(0);
  EXPECT_EQ(list.EffectiveAction(0), 0);
  list.Remove(0);
  EXPECT_TRUE(list.Empty());
  EXPECT_EQ(list.Text(), "");
}

}  // namespace
}  // namespace corvanta::bwlist

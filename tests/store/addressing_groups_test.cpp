// Alias lists, "groups.dat" and group include files.
#include <gtest/gtest.h>

#include <string>

#include "store/addressing/groups.h"
#include "support/temp_dir.h"

namespace corvanta {
namespace {

// Each test gets a fresh temporary folder holding groups.dat, team.txt and nested.txt, and a
// GroupContext whose config_dir points at that folder, so file-based group lookups resolve there.
class Groups : public ::testing::Test {
 protected:
  void SetUp() override {
    // The text is laid out so that [Sales] names [support] as a member, [support] pulls in two
    // include files and an address line, and [loop-a] and [loop-b] name each other, with [loop-b]
    // naming itself too. Every lookup must therefore end on cycles. The tests spell the group as
    // [sales], so group names match without regard to case.
    dir_.Write("groups.dat",
               "# groups of the test installation\r\n"
               "[Sales]\r\n"
               "john@example.com\r\n"
               "*@partner.test   # a whole partner domain\r\n"
               "@example.net\r\n"
               "Frank@example.com\r\n"
               "[support]\r\n"
               "\r\n"
               "  \r\n"  // blanks only: not a block separator
               "[support]\r\n"
               "alice@example.com\r\n"
               "{team.txt}\r\n"
               "{missing.txt}\r\n"
               "192.168.1.*;10.0.0.1\r\n"
               "\r\n"
               "[loop-a]\r\n"
               "[loop-b]\r\n"
               "nobody@x.test\r\n"
               "\r\n"
               "[loop-b]\r\n"
               "[loop-a]\r\n"
               "[loop-b]\r\n");
    // team.txt and nested.txt include each other. team.txt also names [sales], closing a second
    // cycle of sales, support, team.txt and back to sales.
    dir_.Write("team.txt",
               "# team members\r\n"
               "bob@example.com\r\n"
               "\r\n"
               "{nested.txt}\r\n"
               "[sales]\r\n");
    dir_.Write("nested.txt", "carol@example.com\r\n{team.txt}\r\n");
    groups_.config_dir = dir_.Folder();
  }

  // The last argument is false, so `group` is read as a bracketed group name. The calls that pass
  // true use a file name instead, as in CyclesAndMissingFilesEndQuietly.
  bool Member(std::string_view name, std::string_view group, std::string_view alternate = "") {
    return IsGroupMember(groups_, name, group, alternate, false);
  }

  testing::TempDir dir_;
  GroupContext groups_;
};

TEST_F(Groups, MembersByEveryKindOfLine) {
  const std::pair<const char*, bool> sales[] = {
      {"john@example.com", true},
      {"JOHN@Example.COM", true},  // the name is compared in lower case
      {"John Doe <john@example.com>", true},
      {"anyone@partner.test", true},  // wildcard pattern
      {"x@example.net", true},        // domain-only pattern: the name's domain
      {"frank@example.com", false},   // the pattern's capitals are taken as written
      {"alice@example.com", true},    // through [support]
      {"bob@example.com", true},      // through [support] and {team.txt}
      {"carol@example.com", true},    // through {team.txt} and {nested.txt}
      {"dave@example.com", false},    // every cycle above ends
      {"john", false},
  };
  for (const auto& [name, expected] : sales) EXPECT_EQ(Member(name, "[sales]"), expected) << name;
}

TEST_F(Groups, AddressLinesTestTheAlternateName) {
  EXPECT_TRUE(Member("someone@x.test", "[support]", "192.168.1.20"));
  EXPECT_TRUE(Member("someone@x.test", "[support]", "10.0.0.1"));
  EXPECT_FALSE(Member("someone@x.test", "[support]", "192.168.2.1"));
  EXPECT_TRUE(Member("192.168.1.5", "[support]"));  // without one, the name itself
  EXPECT_FALSE(Member("someone@x.test", "[support]"));
}

TEST_F(Groups, CyclesAndMissingFilesEndQuietly) {
  EXPECT_TRUE(Member("nobody@x.test", "[loop-a]"));
  EXPECT_TRUE(Member("nobody@x.test", "[LOOP-B]"));
  EXPECT_FALSE(Member("ghost@x.test", "[loop-a]"));
  EXPECT_FALSE(Member("john@example.com", "[unknown]"));
  // With true, the group is a file in config_dir. carol is found through team.txt and then
  // nested.txt.
  EXPECT_TRUE(IsGroupMember(groups_, "carol@example.com", "team.txt", "", true));
  // A missing file yields false rather than an error.
  EXPECT_FALSE(IsGroupMember(groups_, "carol@example.com", "absent.txt", "", true));

  testing::TempDir empty;
  // An installation with no groups.dat at all: every lookup is false.
  GroupContext none{empty.Folder(), {}};
  EXPECT_FALSE(IsGroupMember(none, "john@example.com", "[sales]", "", false));
}

TEST_F(Groups, AbsoluteIncludeFile) {
  testing::TempDir elsewhere;
  elsewhere.Write("list.txt", "erin@example.com\r\n");
  // The braced include names a path outside config_dir. It is read there, not joined to the
  // configuration folder.
  dir_.Write("groups.dat", "[far]\r\n{" + elsewhere.Folder() + "list.txt}\r\n");
  EXPECT_TRUE(Member("erin@example.com", "[far]"));
}

// A chain of groups, each naming the next: nesting stops after
// kMaxGroupDepth groups.
TEST_F(Groups, NestingIsBounded) {
  // Group g_i lists g_(i+1) and member_i, and a blank line closes each block. Reaching member_i
  // from g0 therefore takes i+1 groups. Example: with depth D, member_(D-1) sits in the D-th group
  // and is found, while member_D sits in group D+1 and is not.
  std::string text;
  const int length = kMaxGroupDepth + 4;
  for (int i = 0; i < length; ++i) {
    text += "[g" + std::to_string(i) + "]\r\n";
    text += "[g" + std::to_string(i + 1) + "]\r\n";
    text += "member" + std::to_string(i) + "@x.test\r\n\r\n";
  }
  dir_.Write("groups.dat", text);
  EXPECT_TRUE(Member("member0@x.test", "[g0]"));
  EXPECT_TRUE(Member("member" + std::to_string(kMaxGroupDepth - 1) + "@x.test", "[g0]"));
  EXPECT_FALSE(Member("member" + std::to_string(kMaxGroupDepth) + "@x.test", "[g0]"));
}

TEST(GroupReference, Shape) {
  EXPECT_TRUE(IsGroupReference("[sales]"));
  EXPECT_TRUE(IsGroupReference("[\xC9quipe]"));  // an accented Windows-1252 letter
  // A bracketed name must start with a letter, so a leading digit is refused. An empty pair of
  // brackets and a missing bracket on either side are refused as well.
  EXPECT_FALSE(IsGroupReference("[1st]"));
  EXPECT_FALSE(IsGroupReference("[]"));
  EXPECT_FALSE(IsGroupReference("[sales"));
  EXPECT_FALSE(IsGroupReference("sales]"));
}

// Both arguments are semicolon-separated lists. The result is true when a whole item of one equals
// an item of the other, with blanks trimmed and case ignored, so "jo" never matches "john".
TEST(MatchAliasList, Table) {
  struct Case {
    const char* names;
    const char* aliases;
    bool expected;
  };
  const Case cases[] = {
      {"john", "John", true},
      {" john ", "JOHN ", true},
      {"john", "jon", false},
      {"", "john", false},
      {"john", "   ", false},
      {"john", "info;john", true},
      {"JOHN ; x", " info ; John ;", true},
      {"info", "info;", true},
      {"sales", "info;sales;support", true},
      {"jo", "john;joanna", false},
      // Empty items are not names: they never match each other.
      {";", ";", false},
      {"x;;", ";;y", false},
      {"a;", "b;;c", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MatchAliasList(c.names, c.aliases), c.expected) << c.names << " / " << c.aliases;
}

TEST_F(Groups, AliasListsAreGroupAwareOnRequest) {
  // With a GroupContext, an item shaped like a group reference is resolved as membership, and
  // "[Sales]" is matched without regard to case. Without a context, "[sales]" is compared only as
  // plain text.
  EXPECT_TRUE(MatchAliasList("john@example.com", "info;[sales]", &groups_));
  EXPECT_TRUE(MatchAliasList("other;bob@example.com", "[Sales];", &groups_));
  EXPECT_FALSE(MatchAliasList("john@example.com", "info;[sales]"));  // not group aware
  EXPECT_FALSE(MatchAliasList("dave@example.com", "info;[sales]", &groups_));
}

}  // namespace
}  // namespace corvanta

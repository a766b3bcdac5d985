// Bypass lists: every kind of line, includes (also cycles), the local
// shortcut and which recipients count.

#include <gtest/gtest.h>

#include <string>

#include "store/addressing/bypass_list.h"
#include "support/temp_dir.h"

namespace corvanta::testing {
namespace {

class BypassListTest : public ::testing::Test {
 protected:
  BypassListTest() {
    context.config_dir = dir.Folder();
    context.is_local_domain = [](std::string_view domain) { return domain == "example.com"; };
  }
  // True: not bypassed.
  bool Evaluate(const std::string& list, BypassMessage message) {
    dir.Write("list.dat", list);
    return MatchBypassList(dir.Folder() + "list.dat", message, context);
  }
  static BypassMessage Message(std::string sender, std::string recipients, int count = 1,
                               std::string client = {}) {
    return {std::move(sender), std::move(recipients), count, std::move(client), {}};
  }

  TempDir dir;
  BypassContext context;
};

TEST_F(BypassListTest, LinesOfEveryKind) {
  struct Case {
    const char* list;
    BypassMessage message;
    bool not_bypassed;
  };
  const Case cases[] = {
      {"", Message("a@x.example", "b@y.example"), true},
      // Domain patterns: a recipient's domain, else the sender's.
      {"y.example\r\n", Message("a@x.example", "b@y.example"), false},
      {"X.Example\r\n", Message("a@x.example", "b@y.example"), false},
      {"*.example\n", Message("a@x.test", "b@y.example"), false},
      {"z.example\r\n", Message("a@x.example", "b@y.example"), true},
      // Address patterns; a leading at sign is dropped.
      {"b@y.example\r\n", Message("a@x.example", "B@Y.example"), false},
      {"a@*\r\n", Message("a@x.example", "b@y.example"), false},
      {"@y.example\r\n", Message("a@x.example", "b@y.example"), false},
      {"c@y.example\r\n", Message("a@x.example", "b@y.example"), true},
      // Client address patterns: only with a client address, never as a domain.
      {"10.0.0.1-9\r\n", Message("a@x.example", "b@y.example", 1, "10.0.0.5"), false},
      {"10.0.0.0/24\r\n", Message("a@x.example", "b@y.example", 1, "10.0.1.5"), true},
      {"10.0.0.*\r\n", Message("a@x.example", "b@10.0.0.5"), true},
      // Comments and blank lines.
      {"# y.example\r\n\r\n   \r\nq.example # y.example\r\n", Message("a@x", "b@y.example"), true},
      {"y.example # partner\r\n", Message("a@x", "b@y.example"), false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Evaluate(c.list, c.message), c.not_bypassed)
        << c.list << " " << c.message.sender << " " << c.message.recipients;
}

TEST_F(BypassListTest, RecipientsThatCount) {
  // Below 2 only the first item counts; from 2 on every item up to the count.
  EXPECT_TRUE(Evaluate("z.example\r\n", Message("a@x", "b@y.example;c@z.example", 1)));
  EXPECT_FALSE(Evaluate("z.example\r\n", Message("a@x", "b@y.example;c@z.example", 2)));
  EXPECT_TRUE(Evaluate("w.example\r\n", Message("a@x", "b@y.example;c@z.example;d@w.example", 2)));
  // A single address stands for the list.
  BypassMessage single = Message("a@x", "b@y.example;c@z.example", 2);
  single.single = "d@w.example";
  EXPECT_FALSE(Evaluate("w.example\r\n", single));
  EXPECT_TRUE(Evaluate("z.example\r\n", single));
}

TEST_F(BypassListTest, LongLinesCountTo255Characters) {
  const std::string domain = std::string(250, 'a') + ".example";  // 258 characters
  EXPECT_TRUE(Evaluate(domain + "\r\n", Message("x@" + domain, "y@" + domain)));
  EXPECT_FALSE(Evaluate(domain.substr(0, 254) + "*\r\n", Message("x@" + domain, "y@" + domain)));
}

TEST_F(BypassListTest, IncludesAndTheirCycles) {
  dir.Write("partners.dat", "y.example\r\n");
  EXPECT_FALSE(Evaluate("{ partners.dat }\r\n", Message("a@x", "b@y.example")));
  EXPECT_TRUE(Evaluate("{partners.dat}\r\n", Message("a@x", "b@z.example")));
  EXPECT_TRUE(Evaluate("{missing.dat}\r\n", Message("a@x", "b@y.example")));
  // A full path is used as given.
  EXPECT_FALSE(Evaluate("{" + dir.Folder() + "partners.dat}\r\n", Message("a@x", "b@y.example")));
  // A list including itself, or two including each other, still ends.
  EXPECT_TRUE(Evaluate("{LIST.dat}\r\n", Message("a@x", "b@y.example")));
  dir.Write("other.dat", "{list.dat}\r\nq.example\r\n");
  EXPECT_TRUE(Evaluate("{other.dat}\r\n", Message("a@x", "b@y.example")));
  EXPECT_FALSE(Evaluate("{other.dat}\r\n", Message("a@x", "b@q.example")));
}

TEST_F(BypassListTest, LocalShortcutSkipsTheList) {
  dir.Write("list.dat.local.dat", "");
  // Same local domain, both with a local part: bypassed unread.
  EXPECT_FALSE(Evaluate("", Message("a@example.com", "b@example.com")));
  EXPECT_TRUE(Evaluate("", Message("a@example.com", "b@other.example")));
  EXPECT_TRUE(Evaluate("", Message("a@example.org", "b@example.org")));
  EXPECT_TRUE(Evaluate("", Message("@example.com", "b@example.com")));
}

TEST(BypassListMissingTest, AMissingFileBypassesNothing) {
  TempDir dir;
  EXPECT_TRUE(MatchBypassList(dir.Folder() + "none.dat", {"a@x", "b@y", 1, {}, {}}, {}));
}

}  // namespace
}  // namespace corvanta::testing

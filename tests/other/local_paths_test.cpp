// "path.cfg" as the local paths page reads and writes it.

#include "other/local_paths.h"

#include <gtest/gtest.h>

#include "store/server_layout.h"

namespace corvanta::testing {
namespace {

TEST(LocalPathsTest, FieldsFollowThePhysicalLines) {
  struct Case {
    const char* text;
    int field;
    const char* expected;
  };
  const Case cases[] = {
      // An empty first line keeps its place, with CR LF or LF alike.
      {"\r\nc:\\web\r\n", 0, ""},
      {"\r\nc:\\web\r\n", 1, "c:\\web\\"},
      {"\nc:\\web\n", 1, "c:\\web\\"},
      {"\n\n\nsrv1\n", 3, "srv1"},
      // A comment line shows as written; trimmed.
      {"  # no config  \r\n", 0, "# no config\\"},
      {"\n\n\n\n\n\n\n\n\n1.2.3.4|5.6.7.8\nmail.example.com", 10, "mail.example.com"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ReadLocalPaths(c.text).Fields[c.field], c.expected) << c.text;
}

TEST(LocalPathsTest, WritesElevenLinesAndKeepsTheRest) {
  TLocalPaths paths = ReadLocalPaths(
      "c:\\cfg\r\n\r\n\r\nsrv\r\n\r\n\r\n\r\n\r\n\r\n\r\nhost\r\n"
      "extra one\r\n\r\nextra two\r\n");
  paths.Fields[1] = "d:\\web\\";
  EXPECT_EQ(WriteLocalPaths(paths),
            "c:\\cfg\\\r\nd:\\web\\\r\n\r\nsrv\r\n\r\n\r\n\r\n\r\n\r\n\r\nhost\r\n"
            "extra one\r\n\r\nextra two\r\n");
  // The file's own line ends are kept.
  TLocalPaths lf = ReadLocalPaths("a\\\nb\\\n");
  EXPECT_EQ(WriteLocalPaths(lf), "a\\\nb\\\n\n\n\n\n\n\n\n\n\n");
  // The server reads the written file with the same meaning.
  const PathOverrides parsed = ParsePathConfig(WriteLocalPaths(paths));
  EXPECT_EQ(parsed.HtmlDir, "d:\\web\\");
  EXPECT_EQ(parsed.UniqueNamePrefix, "srv");
  EXPECT_EQ(parsed.HostName, "host");
}

TEST(LocalPathsTest, AllClearedIsEmptyUnlessLinesAreKept) {
  TLocalPaths paths = ReadLocalPaths("c:\\cfg\r\n");
  paths.Fields[0].clear();
  EXPECT_EQ(WriteLocalPaths(paths), "");
  TLocalPaths longer = ReadLocalPaths("\n\n\n\n\n\n\n\n\n\n\nkept\n");
  EXPECT_EQ(WriteLocalPaths(longer), "\n\n\n\n\n\n\n\n\n\n\nkept\n");
}

}  // namespace
}  // namespace corvanta::testing

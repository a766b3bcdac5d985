// Comment removal, item splitting and the three server text files.
#include <gtest/gtest.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <functional>

#include "store/addressing/list_text.h"
#include "store/server_layout.h"
#include "store/server_text_files.h"
#include "store/text_conventions.h"
#include "support/temp_dir.h"

namespace corvanta {
namespace {

TEST(StripComments, Table) {
  const std::pair<const char*, const char*> cases[] = {
      {"# only a comment", ""},
      {"value # note", "value"},
      {"a ## b", "a # b"},  // doubled marker is a literal "#"
      {"a ## b # note", "a # b"},
      {"host.example // note", "host.example"},
      {"a//b", "a//b"},                        // no blank after the slashes: text
      {"x // // y", "x // y"},                 // doubled "// " is a literal
      {"one /* gone */ two", "one  two"},      // blanks on both sides stay
      {"a */ b /* c", "a */ b /* c"},          // "*/" before "/*": nothing removed
      {"  keep  */ x /*  ", "keep  */ x /*"},  // ...but the line is trimmed
      {"  untouched  ", "  untouched  "},      // no comment: unchanged, not trimmed
      {"open /* never closed", "open /* never closed"},
      {"trailing #", "trailing"},
      {"#", ""},
  };
  for (const auto& [line, expected] : cases) EXPECT_EQ(StripComments(line), expected) << line;
}

TEST(SplitItem, Table) {
  struct Case {
    const char* text;
    int index;
    char separator;
    bool keep_blanks, with_rest;
    const char* expected;
  };
  const Case cases[] = {
      {"a = b = c", 0, '=', false, false, "a"},
      {"a = b = c", 1, '=', false, false, "b"},
      {"a = b = c", 1, '=', false, true, "b = c"},
      {"a = b = c", 3, '=', false, false, ""},
      {"a;b;;d", 2, ';', false, false, ""},
      {"a;b;;d", 3, ';', false, false, "d"},
      {"name = two   words", 1, '=', true, true, " two words"},
      {"  padded  ", 0, ';', false, false, "padded"},
      {"", 0, ';', false, false, ""},
      {"x", -1, ';', false, false, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SplitItem(c.text, c.index, c.separator, c.keep_blanks, c.with_rest), c.expected)
        << c.text << " [" << c.index << "]";
}

TEST(ServerTextFiles, BindFile) {
  testing::TempDir dir;
  dir.Write("bind.dat",
            "# outgoing and IPv6 addresses\r\n"
            "outgoing_bind = 10.0.0.1 ; 10.0.0.2\r\n"
            "Unknown=1\r\n"
            "no equals sign\r\n"
            "IPv6_Bind=::1;fe80::1\r\n");
  ServerTextValues values;
  values.OutgoingBindAddress = "before";
  ReadBindFile(dir.Folder(), values);
  EXPECT_EQ(values.OutgoingBindAddress, "10.0.0.1");
  EXPECT_EQ(values.IPv6BindList, "::1;fe80::1");

  testing::TempDir empty;
  ReadBindFile(empty.Folder(), values);  // missing file: nothing changes
  EXPECT_EQ(values.OutgoingBindAddress, "10.0.0.1");
}

TEST(ServerTextFiles, ServerTitle) {
  testing::TempDir dir;
  dir.Write("servertitle.dat",
            "My Server # not a comment here\r\n"
            "Company =  Example   Corp  \r\n"
            "skipped line\r\n"
            "Motto = a=b # note\r\n");
  ServerTextValues values;
  values.ServerTitleValues = {{"old", "pair"}};
  ReadServerTitle(dir.Folder(), values);
  EXPECT_EQ(values.ServerTitle, "My Server # not a comment here");
  const std::vector<std::pair<std::string, std::string>> expected = {{"Company", " Example Corp "},
                                                                     {"Motto", " a=b"}};
  EXPECT_EQ(values.ServerTitleValues, expected);
}

TEST(ServerTextFiles, StringValueDecoding) {
  const std::pair<const char*, std::string> cases[] = {
      {"'Line one'#13#10'Line two'", "Line one\r\nLine two"},
      {"'x'#9", "x\t"},
      {"'it'#39's'", "it's"},
      {"'a''b'", "ab"},
      {"#0'z'#", "z"},
      {"#321", "A"},                              // 321 mod 256 = 65
      {"#25600000000000000000000000000", ""},     // a multiple of 256: code 0 appends nothing
      {"#3300000000000000000000000000065", "A"},  // long digit runs stay in range
      {"'ok' junk 'more", "ok"},                  // unclosed quote drops the rest
  };
  for (const auto& [value, expected] : cases)
    EXPECT_EQ(DecodeServerStringValue(value), expected) << value;
}

TEST(ServerTextFiles, StringsFile) {
  testing::TempDir dir;
  dir.Write("strings.dat",
            "stunknownuser='No such user'#13#10\r\n"
            "stMaxList=\r\n"
            "NotAServerString='x'\r\n"
            "  cLSJoin = 'joined' \r\n");
  ServerTextValues values;
  values.ServerStrings["stMaxList"] = "kept";
  ReadServerStrings(dir.Folder(), values);
  EXPECT_EQ(values.ServerStrings["stUnknownUser"], "No such user\r\n");
  EXPECT_EQ(values.ServerStrings["stMaxList"], "kept");
  EXPECT_EQ(values.ServerStrings["cLSJoin"], "joined");
  EXPECT_EQ(values.ServerStrings.count("NotAServerString"), 0u);
}

// Hostile lines: long runs of comment markers and quotes. Every reader of a
// text line must take time linear in its length, so eight times the input
// may cost about eight times the time, never sixty-four. The processor time
// of this thread is measured, not the wall clock, so other processes on a
// busy machine do not count; small and large inputs are read in turn and the
// best run of each is compared, so the sanitizers slow both alike; a
// comparison that still fails is repeated, since a quadratic reader fails
// every time and noise does not.
TEST(StripComments, LongRunsOfMarkersTakeLinearTime) {
  struct Clock {
    using duration = std::chrono::nanoseconds;
    using time_point = std::chrono::time_point<Clock, duration>;
    static time_point now() {
      timespec now{};
      ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
      return time_point(std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec));
    }
  };
  const std::pair<const char*, std::function<void(const std::string&)>> readers[] = {
      {"StripComments", [](const std::string& line) { (void)StripComments(line); }},
      {"CleanListLine", [](const std::string& line) { (void)CleanListLine(line); }},
      {"path.cfg", [](const std::string& line) { (void)ParsePathConfig(line + "\r\n" + line); }},
      {"strings.dat value", [](const std::string& line) { (void)DecodeServerStringValue(line); }},
      {"SplitItem", [](const std::string& line) { (void)SplitItem(line, 1, '=', false, true); }},
  };
  const char* const units[] = {"#", "/", "*", "'", "\"", "// ", "/*", "*/", "#/", "## ", "'#"};
  constexpr std::size_t kSmall = 16 * 1024;
  const auto grows_linearly = [](const std::function<void(const std::string&)>& read,
                                 const std::string& small, const std::string& large) {
    Clock::duration small_best = Clock::duration::max();
    Clock::duration large_best = Clock::duration::max();
    for (int run = 0; run < 5; ++run) {
      Clock::time_point start = Clock::now();
      read(small);
      small_best = std::min(small_best, Clock::now() - start);
      start = Clock::now();
      read(large);
      large_best = std::min(large_best, Clock::now() - start);
    }
    // Linear: about 8; quadratic: about 64.
    return large_best < 24 * small_best + std::chrono::milliseconds(1);
  };
  for (const auto& [reader, read] : readers) {
    for (const char* unit : units) {
      const auto line_of = [unit](std::size_t length) {
        std::string line;
        while (line.size() < length) line += unit;
        return "x " + line + " y";
      };
      const std::string small = line_of(kSmall);
      const std::string large = line_of(8 * kSmall);
      bool linear = false;
      for (int attempt = 0; attempt < 3 && !linear; ++attempt)
        linear = grows_linearly(read, small, large);
      EXPECT_TRUE(linear) << reader << " on runs of " << unit;
    }
  }
}

}  // namespace
}  // namespace corvanta

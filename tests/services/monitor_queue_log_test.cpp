// The message queue (listing, headers, encoded words, actions) and the
// log extract, on folders and files the tests write.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include "platform/day_date.h"
#include "services/encoded_words.h"
#include "services/log_extract.h"
#include "services/message_queue.h"
#include "store/server_layout.h"
#include "support/temp_dir.h"

namespace corvanta {
namespace {

// Decoded words come out as single-byte text: both a Latin-1 Q word and a UTF-8 B word give \xe9.
// Whitespace between two encoded words is dropped, but whitespace next to plain text is kept. Any
// word that is malformed (bad hex, an unknown encoding letter, bad base64, no end marker, an empty
// charset) is left exactly as written.
TEST(EncodedWordsTest, DecodesBAndQWords) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"plain text", "plain text"},
      {"=?ISO-8859-1?Q?Caf=E9_au_lait?=", "Caf\xe9 au lait"},
      {"=?utf-8?B?Q2Fmw6k=?= ok", "Caf\xe9 ok"},
      {"=?UTF-8?Q?a?= =?UTF-8?Q?b?=", "ab"},  // blanks between words vanish
      {"x =?UTF-8?Q?a?= y", "x a y"},
      {"=?UTF-8?Q?bad=Z1?=", "=?UTF-8?Q?bad=Z1?="},
      {"=?UTF-8?X?abc?=", "=?UTF-8?X?abc?="},
      {"=?UTF-8?B?!!!?=", "=?UTF-8?B?!!!?="},
      {"=?UTF-8?Q?cut", "=?UTF-8?Q?cut"},
      {"=??Q?x?=", "=??Q?x?="},
      {"=?UTF-8?Q?=", "=?UTF-8?Q?="},
      {"=?UTF-8?B?4pyT?=", "?"},  // a character Windows-1252 lacks
  };
  for (const Case& c : cases) EXPECT_EQ(DecodeEncodedWords(c.in), c.out) << c.in;
}

// Names match regardless of case ("from:" is found by "From: "). Folded lines join as shown:
// "one", then "\ttwo", then "  three" give "onetwo three". The first Subject wins over the second,
// and nothing after the blank line is read.
TEST(HeaderTest, ReadsFoldedHeadersOfTheHeadOnly) {
  const std::string head =
      "Received: x\r\nfrom: =?UTF-8?Q?J=C3=BCrgen?= <j@x.org>\r\nSubject: one\r\n"
      "\ttwo\r\n  three\r\nTo: a@b\r\nSubject: second\r\n\r\nTo: body@x\r\n";
  EXPECT_EQ(ReadHeaderValue(head, "From: "), "J\xfcrgen <j@x.org>");
  EXPECT_EQ(ReadHeaderValue(head, "Subject: "), "onetwo three");
  EXPECT_EQ(ReadHeaderValue(head, "To: "), "a@b");
  EXPECT_EQ(ReadHeaderValue("X: 1\r\n\r\nCc: 2", "Cc: "), "");
  // The last header line may lack a line ending.
  EXPECT_EQ(ReadHeaderValue("To: last", "To: "), "last");
  std::string many;
  for (int i = 0; i < 2100; ++i) many += "X: y\n";
  // A To placed after 2100 header lines is not found, so the search stops after a bounded number
  // of lines.
  EXPECT_EQ(ReadHeaderValue(many + "To: late\n", "To: "), "");
}

// An entry encodes to 1039 bytes, and the two bytes at 1036 and 1037 carry the values 3 and 2. A
// 300-character name comes back cut to 255. The list decoder takes only whole 1039-byte entries:
// two entries plus "tail" give 2, and 1038 bytes give none.
TEST(QueueEntryTest, WireFormRoundTripsAndTakesWholeEntries) {
  TMessageQueue entry{"q1.tmp", "from", "to", "subject", 38425.5, 1234, 3, 2, 1};
  entry.name = std::string(300, 'n');
  const Bytes bytes = entry.Encode();
  ASSERT_EQ(bytes.size(), 1039u);
  EXPECT_EQ(static_cast<unsigned char>(bytes[1036]), 3);
  EXPECT_EQ(static_cast<unsigned char>(bytes[1037]), 2);
  TMessageQueue expected = entry;
  expected.name.resize(255);
  EXPECT_EQ(TMessageQueue::Decode(bytes), expected);
  const auto two = DecodeQueueEntries(bytes + bytes + "tail");
  EXPECT_EQ(two.size(), 2u);
  EXPECT_TRUE(DecodeQueueEntries(bytes.substr(0, 1038)).empty());
}

// BounceName puts "-77_129" after the name's base and drops an existing "-…_n" suffix, so "q1.tmp"
// and "q1-1234_3.tmp" give the same result. SendNowName strips that suffix and gives nothing when
// there is none.
TEST(QueueNamesTest, BounceAndSendNowNames) {
  struct Case {
    const char* name;
    const char* bounce;
  } cases[] = {
      {"q1.tmp", "q1-77_129.tmp"},
      {"q1-1234_3.tmp", "q1-77_129.tmp"},
      {"q7-1234_2.tmp", "q7-77_129.tmp"},
      {"noext", "noext-77_129"},
      {"a.b-c", "a-77_129.b"},  // the "." before the "-": no cut of negative length
      {"a-b", "a-77_129"},
  };
  for (const Case& c : cases) EXPECT_EQ(BounceName(c.name, 77), c.bounce) << c.name;
  EXPECT_EQ(SendNowName("q7-1234_2.tmp"), "q7.tmp");
  EXPECT_FALSE(SendNowName("q7.tmp"));
  // Names that are empty, contain either slash, or equal ".." are refused. The "$" in a ".tm$"
  // name is allowed.
  for (const char* bad : {"", "../x.tmp", "a/b.tmp", "a\\b.tmp", ".."})
    EXPECT_FALSE(IsQueueFileName(bad)) << bad;
  EXPECT_TRUE(IsQueueFileName("q7-1.tm$"));
  const std::uint32_t packed = PackedLocalNow();
  const DateTimeParts now = LocalNow();
  // The packed local time keeps the year minus 1980 in its top seven bits and the month in bits 21
  // to 24.
  EXPECT_EQ(static_cast<int>(packed >> 25) + 1980, now.year);
  EXPECT_EQ(static_cast<int>((packed >> 21) & 15), now.month);
  EXPECT_EQ(FormatQueueTime(*EncodeDayDate({2005, 3, 14, 9, 5, 0, 0})), "2005-03-14 09:05");
}

class QueueFolderTest : public ::testing::Test {
 protected:
  // The layout paths use backslashes and end in a separator, and the mail and temp folders are
  // placed under the test's own folder.
  QueueFolderTest() : layout_(locks_) {
    layout_.Paths.ProgramDir = dir_.Folder();
    layout_.Paths.MailDir = dir_.Folder() + "mail\\";
    layout_.Paths.TempDir = dir_.Folder() + "temp\\";
  }
  MessageQueue Queue() {
    return MessageQueue(layout_, [](std::string_view address) -> std::optional<AccountRecord> {
      if (address != "ann@example.com") return std::nullopt;
      AccountRecord user = NewAccountRecord(AccountVariant::User);
      user.Set(account::user::MailBoxPath, "example.com\\ann\\");
      return user;
    });
  }
  testing::TempDir dir_;
  StoreLocks locks_;
  ServerLayout layout_;
};

// Forward holds 25 files, plus one in retry and one in temp. The file in forward/sub is never
// listed (25+1+1 = 27). A limit of 20 is filled entirely from forward. The full list puts retry
// (folder 2) at index 25 with decoded headers and temp (folder 1) last with headers unread. The
// incoming size, 15, is the byte length of "From: ignored\r\n".
TEST_F(QueueFolderTest, ListsFoldersInOrderUpToTheLimit) {
  for (int i = 0; i < 25; ++i) dir_.Write("mail/forward/o" + std::to_string(i) + ".tmp", "");
  dir_.Write("mail/forward/retry/r1.tmp",
             "From: r@x\r\nTo: t@x\r\nSubject: =?UTF-8?Q?S=C3=BC?=\r\n\r\n");
  dir_.Write("temp/in.tmp", "From: ignored\r\n");
  dir_.Write("mail/forward/sub/nested.tmp", "");
  MessageQueue queue = Queue();
  const auto limited = queue.ListQueue(20, 3, "");
  ASSERT_EQ(limited.size(), 20u);
  for (const auto& entry : limited) EXPECT_EQ(entry.folder, 0);
  const auto all = queue.ListQueue(2000, 3, "");
  ASSERT_EQ(all.size(), 27u);
  EXPECT_EQ(all[25].folder, 2);
  EXPECT_EQ(all[25].from, "r@x");
  EXPECT_EQ(all[25].subject, "S\xfc");
  EXPECT_EQ(all[26].folder, 1);
  EXPECT_EQ(all[26].from, "");  // the incoming queue is not read
  EXPECT_GT(all[26].time, 0);
  const auto incoming = queue.ListQueue(2000, 1, "");
  ASSERT_EQ(incoming.size(), 1u);
  EXPECT_EQ(incoming[0].size, 15);
}

// The mailbox listing (4) takes only .tmp and .IMAP files, skipping .dat, .tm$ and the ~Spam
// subfolder, while listing 5 reads ~Spam alone. The only file in forward is a .tm$, and it is
// listed with sending set to 1.
TEST_F(QueueFolderTest, MailboxTakesOnlyMessageFiles) {
  dir_.Write("mail/example.com/ann/a.tmp", "");
  dir_.Write("mail/example.com/ann/b.IMAP", "");
  dir_.Write("mail/example.com/ann/c.dat", "");
  dir_.Write("mail/example.com/ann/~Spam/s.tmp", "");
  dir_.Write("mail/example.com/ann/x-1.tm$", "");
  MessageQueue queue = Queue();
  auto box = queue.ListQueue(2000, 4, "ann@example.com");
  std::vector<std::string> names;
  for (const auto& e : box) names.push_back(e.name);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"a.tmp", "b.IMAP"}));
  const auto spam = queue.ListQueue(2000, 5, "ann@example.com");
  ASSERT_EQ(spam.size(), 1u);
  EXPECT_EQ(spam[0].name, "s.tmp");
  EXPECT_TRUE(queue.ListQueue(2000, 4, "nobody@example.com").empty());
  dir_.Write("mail/forward/x-1.tm$", "");
  EXPECT_EQ(queue.ListQueue(2000, 0, "")[0].sending, 1);
}

// Expected outcome: q7-1234_2 becomes q7.tmp. q8-1_1 stays put because q8.tmp already exists and
// keeps "first". q9 is renamed under a bounce name. gone.tmp is deleted. The incoming file is not
// moved by SendNow. The "../../" name is refused, and the missing file is passed over without
// stopping the remaining actions.
TEST_F(QueueFolderTest, ActionsRenameDeleteAndNeverOverwrite) {
  dir_.Write("mail/forward/q7-1234_2.tmp", "new");
  dir_.Write("mail/forward/q8-1_1.tmp", "second");
  dir_.Write("mail/forward/q8.tmp", "first");
  dir_.Write("mail/forward/q9-5_1.tmp", "bounce");
  dir_.Write("mail/forward/gone.tmp", "");
  dir_.Write("temp/in-1.tmp", "");
  dir_.Write("keep.tmp", "outside");
  const auto entry = [](const char* name, std::uint8_t folder, QueueAction action) {
    TMessageQueue e;
    e.name = name;
    e.folder = folder;
    e.action = static_cast<std::uint8_t>(action);
    return e;
  };
  Queue().ApplyQueueActions(
      {
          entry("q7-1234_2.tmp", 0, QueueAction::SendNow),
          entry("q8-1_1.tmp", 0, QueueAction::SendNow),
          entry("q9-5_1.tmp", 0, QueueAction::BounceBack),
          entry("gone.tmp", 0, QueueAction::Delete),
          entry("in-1.tmp", 1, QueueAction::SendNow),
          entry("../../keep.tmp", 0, QueueAction::Delete),
          entry("missing.tmp", 0, QueueAction::Delete),
      },
      "");
  EXPECT_EQ(dir_.Read("mail/forward/q7.tmp"), "new");
  EXPECT_EQ(dir_.Read("mail/forward/q8.tmp"), "first");
  EXPECT_EQ(dir_.Read("mail/forward/q8-1_1.tmp"), "second");
  EXPECT_FALSE(dir_.Exists("mail/forward/q9-5_1.tmp"));
  EXPECT_FALSE(dir_.Exists("mail/forward/gone.tmp"));
  EXPECT_TRUE(dir_.Exists("temp/in-1.tmp"));
  EXPECT_TRUE(dir_.Exists("keep.tmp"));
  const std::string bounced = "mail/forward/q9-" + std::to_string(PackedLocalNow()) + "_129.tmp";
  // The packed time may have moved on by two seconds since; accept either.
  const std::string earlier =
      "mail/forward/q9-" + std::to_string(PackedLocalNow() - 1) + "_129.tmp";
  EXPECT_TRUE(dir_.Exists(bounced) || dir_.Exists(earlier));
}

TEST_F(QueueFolderTest, MessageStartIsCut) {
  dir_.Write("mail/forward/long.tmp", std::string(40000, 'x'));
  // A 40000-byte file is read only up to 31744 bytes, and a file that does not exist gives an
  // empty string.
  EXPECT_EQ(ReadMessageStart(dir_.Folder() + "mail\\forward\\long.tmp").size(), 31744u);
  EXPECT_EQ(ReadMessageStart(dir_.Folder() + "mail\\forward\\none.tmp"), "");
}

// Formatting zero-pads the month and day, but parsing also accepts "2005/3/4". Parsing gives 0 for
// an impossible date, empty text, non-numbers, and too few or too many parts.
TEST(DayTextTest, FormatsAndParses) {
  const int day = static_cast<int>(*EncodeDayDate({2005, 3, 4, 0, 0, 0, 0}));
  EXPECT_EQ(FormatDayText(day), "2005/03/04");
  struct Case {
    const char* text;
    int day;
  } cases[] = {{"2005/03/04", day}, {"2005/3/4", day}, {"2005/02/30", 0},  {"", 0},
               {"x/y/z", 0},        {"2005/03", 0},    {"2005/03/04/1", 0}};
  for (const Case& c : cases) EXPECT_EQ(ParseDayText(c.text), c.day) << c.text;
  // Minutes are hours times 60 plus minutes: "10:30" gives 630. A bare hour "7" gives 420, and
  // text that is not a time gives 0.
  EXPECT_EQ(MinutesOfText("10:30"), 630);
  EXPECT_EQ(MinutesOfText("23:59"), 1439);
  EXPECT_EQ(MinutesOfText("x"), 0);
  EXPECT_EQ(MinutesOfText("7"), 420);
}

// Builds a log line: the first field, a bracketed tag, a full date with the time, a zone offset,
// and the rest of the line.
std::string LogLine(const char* first, const char* time, const char* rest) {
  return std::string(first) + " [0A1F] Mon, 14 Mar 2005 " + time + " +0100 " + rest;
}

class LogExtractTest : public ::testing::Test {
 protected:
  std::string Path() { return dir_.Native() + "/s.log"; }
  testing::TempDir dir_;
};

// The window keeps 10:00:00 through 10:30:59, so the end minute counts up to its last second,
// while 09:59:59 and 10:31:00 fall out. A line with no time is dropped inside a window but kept
// over the whole day. The five lines are joined with four CRLFs and no trailing one.
TEST_F(LogExtractTest, TimeWindowKeepsBothEnds) {
  dir_.Write("s.log", LogLine("1.2.3.4", "09:59:59", "a") + "\r\n" +
                          LogLine("1.2.3.4", "10:00:00", "b") + "\r\n" + "no time word\r\n" +
                          LogLine("1.2.3.4", "10:30:59", "c") + "\r\n" +
                          LogLine("1.2.3.4", "10:31:00", "d") + "\r\n");
  const std::string window = ReadLogExtract(Path(), 0, "10:00", "10:30", false, 0);
  EXPECT_EQ(window,
            LogLine("1.2.3.4", "10:00:00", "b") + "\r\n" + LogLine("1.2.3.4", "10:30:59", "c"));
  const std::string all = ReadLogExtract(Path(), 0, "0:00", "23:59", false, 0);
  EXPECT_NE(all.find("no time word"), std::string::npos);
  EXPECT_EQ(std::count(all.begin(), all.end(), '\n'), 4);
  EXPECT_EQ(ReadLogExtract(dir_.Native() + "/none.log", 0, "0:00", "23:59", false, 0), "");
}

// The unfinished "thr" is held back until its newline arrives. The last argument is the number of
// lines already delivered: 2 skips "one" and "two", and 5 leaves nothing.
TEST_F(LogExtractTest, RefreshBringsOnlyNewCompleteLines) {
  dir_.Write("s.log", "one\ntwo\nthr");
  EXPECT_EQ(ReadLogExtract(Path(), 0, "0:00", "23:59", false, 0), "one\r\ntwo");
  dir_.Write("s.log", "one\ntwo\nthree\nfour\nfive\n");
  EXPECT_EQ(ReadLogExtract(Path(), 0, "0:00", "23:59", false, 2), "three\r\nfour\r\nfive");
  EXPECT_EQ(ReadLogExtract(Path(), 0, "0:00", "23:59", false, 5), "");
}

// The first field is padded or cut to 16 characters, the date is dropped, and runs of spaces in
// the rest shrink to one. A lone short field is padded to 16 characters plus two spaces. With the
// fifth argument true, lines that start with a bracketed time are filtered by that time.
TEST_F(LogExtractTest, StripDateRebuildsLines) {
  EXPECT_EQ(StripDateLine(LogLine("10.0.0.5", "13:25:32", "Connected   now")),
            "10.0.0.5        [0A1F] 13:25:32 Connected now");
  EXPECT_EQ(StripDateLine(LogLine("abcdefghijklmnopqrst", "13:25:32", "x")),
            "abcdefghijklmnop[0A1F] 13:25:32 x");
  EXPECT_EQ(StripDateLine("short"),
            "short           "
            "  ");
  dir_.Write("s.log", "[10:05:00] archived line\n[11:00:00] late\n");
  EXPECT_EQ(ReadLogExtract(Path(), 12, "10:00", "10:30", true, 0), "[10:05:00] archived line");
}

// Code 5 and code 12 get their own subfolders, and code 0 gets an "s" prefix in the root folder.
// Code 2, or a day of 0, gives no name.
TEST(LogNameTest, CodesAndPrefixes) {
  const int day = static_cast<int>(*EncodeDayDate({2005, 3, 4, 0, 0, 0, 0}));
  EXPECT_EQ(LogFileName("C:\\logs\\", 5, day), "C:\\logs\\antivirus\\20050304.log");
  EXPECT_EQ(LogFileName("C:\\logs\\", 12, day), "C:\\logs\\im\\20050304.log");
  EXPECT_EQ(LogFileName("C:\\logs\\", 0, day), "C:\\logs\\s20050304.log");
  EXPECT_FALSE(LogFileName("C:\\logs\\", 2, day));
  EXPECT_FALSE(LogFileName("C:\\logs\\", 0, 0));
}

}  // namespace
}  // namespace corvanta

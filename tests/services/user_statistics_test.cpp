// The user statistics report over prepared statistics files: the range
// (years between its ends included), the per-day form, the filter, the "-"
// and "*" lines; the same report through a real admind.

#include <gtest/gtest.h>

#include "admind/admind_test_support.h"
#include "link/operations.h"
#include "platform/day_date.h"
#include "platform/file_io.h"
#include "services/monitor_requests.h"
#include "services/session_operations.h"
#include "services/user_statistics.h"
#include "support/mutation.h"
#include "support/temp_dir.h"
#include "support/silent_messages.h"

namespace corvanta {
namespace {

// Writes statistics files into a folder installation and checks the user statistics report built
// from them. Day turns a date into the integer day number the records carry, Stat encodes one
// day's record, and Access lays out the 24-byte access file as three little-endian doubles. The
// fixture saves accounts in two domains and writes records both inside and outside the ranges the
// tests ask for, so the expected totals show which records are counted. The report is read
// directly, filtered, in its per-day form, and through an admind server over the console's link.
int Day(int year, int month, int day) {
  return static_cast<int>(*EncodeDayDate({year, month, day, 0, 0, 0, 0}));
}

// Counters in report order: received messages, received bytes, sent
// messages, sent bytes, sent-out messages, sent-out bytes.
Bytes Stat(int day, UserStatCounters counters) {
  return EncodeUserStatRecord({day, counters});
}

Bytes Access(double sent, double received, double login) {
  // Offsets 0, 8 and 16 hold sent, received and login. DecodeUserAccess refuses anything shorter,
  // as the 23-byte case below shows.
  Bytes out(24, '\0');
  auto* p = reinterpret_cast<std::uint8_t*>(out.data());
  StoreDoubleLE(p, sent);
  StoreDoubleLE(p + 8, received);
  StoreDoubleLE(p + 16, login);
  return out;
}

using testing::SilentMessages;

TEST(UserStatRecordTest, FileOrderAndDamage) {
  const Bytes record = Stat(Day(2004, 1, 2), {1, 2048, 3, 4096, 5, 6144});
  ASSERT_EQ(record.size(), kUserStatRecordSize);
  const auto* p = reinterpret_cast<const std::uint8_t*>(record.data());
  // In the file, the three message counters come ahead of the byte counters, unlike the order Stat
  // takes, so received bytes sits at offset 20.
  EXPECT_EQ(LoadLE<std::int32_t>(p + 8), 1);      // received messages
  EXPECT_EQ(LoadLE<std::int32_t>(p + 12), 3);     // sent messages
  EXPECT_EQ(LoadLE<std::int32_t>(p + 16), 5);     // sent-out messages
  EXPECT_EQ(LoadLE<std::int32_t>(p + 20), 2048);  // received bytes
  // A trailing 31-byte fragment, shorter than a record, is dropped and leaves a single day.
  const auto days = DecodeUserStatRecords(record + record.substr(0, 31));
  ASSERT_EQ(days.size(), 1u);
  EXPECT_EQ(days[0].counters, (UserStatCounters{1, 2048, 3, 4096, 5, 6144}));
  EXPECT_EQ(DecodeUserStatRecords(Stat(Day(2004, 1, 2), {-5, 0, 0, 0, 0, 0}))[0].counters[0], 0)
      << "negative counters count as 0";
  const auto visit = [](std::string_view bytes) { (void)DecodeUserStatRecords(bytes); };
  // The visitor discards what it decodes, so this pass only requires decoding to return for each
  // flipped copy of the record.
  testing::ForEachBitFlip(record, visit);
  EXPECT_FALSE(DecodeUserAccess(Access(1, 2, 3).substr(0, 23)));
  // Dates are year/month/day with slashes. 2004 is a leap year, so February 29 parses; 2003 is
  // not; and dashes are refused.
  EXPECT_EQ(ParseReportDate("2004/02/29"), Day(2004, 2, 29));
  EXPECT_FALSE(ParseReportDate("2003/02/29"));
  EXPECT_FALSE(ParseReportDate("2004-01-01"));
}

// Domains example.com (ann, bob, a list) and other.org (cy), statistics in
// the mailboxes and the mail folder.
class UserStatisticsTest : public ::testing::Test {
 protected:
  UserStatisticsTest() : installation_(dir_.Folder()) {}
  void SetUp() override {
    Store& store = installation_.store;
    ASSERT_TRUE(store.Domains().AddDomain("example.com"));
    ASSERT_TRUE(store.Domains().AddDomain("other.org"));
    // Aliases are semicolon lists, and the report names ann by the first one only.
    const auto user = [&](int domain, const char* alias, const char* box) {
      AccountRecord account = NewAccountRecord(AccountVariant::User);
      account.Set(account::common::Alias, alias);
      account.Set(account::user::MailBoxPath, box);
      ASSERT_TRUE(store.SaveAccount(domain, account, -1).ok());
    };
    user(0, "ann;anna", "example.com\\ann\\");
    user(0, "bob", "example.com\\bob\\");
    // The mailing list gets no mailbox and has no line of its own in the report.
    AccountRecord list = NewAccountRecord(AccountVariant::MailingList);
    list.Set(account::common::Alias, "list");
    ASSERT_TRUE(store.SaveAccount(0, list, -1).ok());
    user(1, "cy", "other.org\\cy\\");

    // ann: a record in userstat.dat, and the years 2003, 2004 and 2005.
    dir_.Write("mail/example.com/ann/userstat.dat",
               Stat(Day(2005, 1, 1), {1, 1024, 0, 0, 0, 0}) +
                   Stat(Day(2005, 1, 3), {100, 0, 0, 0, 0, 0}));  // after the range
    dir_.Write("mail/example.com/ann/~Stat/2003.dat",
               Stat(Day(2003, 12, 31), {2, 2048, 1, 512, 0, 0}) +
                   Stat(Day(2003, 12, 30), {50, 0, 0, 0, 0, 0}));  // before the range
    dir_.Write("mail/example.com/ann/~Stat/2004.dat", Stat(Day(2004, 6, 1), {4, 0, 2, 1536, 1, 0}));
    dir_.Write("mail/example.com/ann/~Stat/2005.dat", Stat(Day(2005, 1, 2), {8, 0, 0, 0, 0, 0}));
    // Last sent is a full timestamp with a time of day, while last login is a bare day number that
    // the report shows as midnight.
    dir_.Write("mail/example.com/ann/useraccess.dat",
               Access(*EncodeDayDate({2005, 1, 2, 8, 9, 10, 0}), 0, Day(2004, 3, 4)));
    // This single 3000-byte message gives a message count of 1 and an amount of 2, since amounts
    // are shown in whole kilobytes.
    dir_.Write("mail/example.com/ann/inbox/1.imap", std::string(3000, 'x'));
    dir_.Write("mail/other.org/cy/userstat.dat", Stat(Day(2004, 1, 1), {1, 0, 1, 0, 1, 0}));
    dir_.Write("mail/other.org/cy/useraccess.dat",
               Access(*EncodeDayDate({2005, 1, 1, 0, 0, 0, 0}), 0, 0));
    // The mail folder's own userstat.dat feeds the "-" line: 9 messages and 10240 bytes, which are
    // shown as 10.
    dir_.Write("mail/userstat.dat", Stat(Day(2004, 2, 2), {9, 10240, 0, 0, 0, 0}));
  }
  testing::TempDir dir_;
  testing::FolderInstallation installation_;
};

// Every report begins with this header; fields are separated by commas and lines end with CRLF.
constexpr char kHeader[] =
    "[Domain],[Alias],[Received Messages],[Received Amount],[Sent Messages],[Sent Amount],"
    "[Sent Out Messages],[Sent Out Amount],[Last Sent],[Last Received],[Last Login],"
    "[Messages Count][Messages Amount]\r\n";

TEST_F(UserStatisticsTest, ReportOverEveryYearOfTheRange) {
  const auto report =
      BuildUserStatistics(installation_.store, "2003/12/31", "2005/01/02", "*", false);
  ASSERT_TRUE(report);
  // For ann, received messages are 1+2+4+8 = 15, and 1024+2048 = 3072 bytes show as 3. Sent
  // messages are 1+2 = 3, with 512+1536 bytes shown as 2. The days holding 50 and 100 fall outside
  // the range. The * line adds every line above it, "-" included, for 25 received messages and 13
  // kB, and it takes the latest last sent.
  EXPECT_EQ(*report,
            std::string(kHeader) +
                "example.com,ann,15,3,3,2,1,0,2005/01/02 08:09:10,,2004/03/04 00:00:00,1,2,\r\n"
                "example.com,bob,0,0,0,0,0,0,,,,0,0,\r\n"
                "other.org,cy,1,0,1,0,1,0,2005/01/01 00:00:00,,,0,0,\r\n"
                "-,-,9,10,0,0,0,0,,,,,,\r\n"
                "*,*,25,13,4,2,2,0,2005/01/02 08:09:10,,2004/03/04 00:00:00,1,2,\r\n");
}

TEST_F(UserStatisticsTest, FilterEntriesAndThePerDayForm) {
  const auto domain =
      BuildUserStatistics(installation_.store, "2004/01/01", "2004/01/03", "@Other.org", true);
  ASSERT_TRUE(domain);
  EXPECT_EQ(*domain, std::string(kHeader) +
                         "other.org,cy,1;0;0;,0;0;0;,1;0;0;,0;0;0;,1;0;0;,0;0;0;,"
                         "2005/01/01 00:00:00,,,0,0,\r\n"
                         "*,*,1,0,1,0,1,0,2005/01/01 00:00:00,,,0,0,\r\n")
      << "one domain: no \"-\" line";
  const auto alias = BuildUserStatistics(installation_.store, "2004/06/01", "2004/06/01",
                                         "ann*@example.com", false);
  ASSERT_TRUE(alias);
  EXPECT_NE(alias->find("example.com,ann,4,"), std::string::npos);
  EXPECT_EQ(alias->find("bob"), std::string::npos);
  EXPECT_EQ(alias->find("\r\n-,"), std::string::npos);
  // A month of 13 makes the whole report fail.
  EXPECT_FALSE(BuildUserStatistics(installation_.store, "2004/13/01", "2004/06/01", "*", false));

  // Read back from the per-day report, days holds one counter's three per-day values and totals
  // holds the fields of a line, of which index 8 is the Last Sent column.
  const auto chart = ReadUserStatChart(*domain, 2, 3);
  EXPECT_EQ(chart.days, (std::vector<std::int64_t>{1, 0, 0}));
  ASSERT_GE(chart.totals.size(), 13u);
  EXPECT_EQ(chart.totals[8], "2005/01/01 00:00:00");
}

TEST_F(UserStatisticsTest, TheSameReportThroughAdmind) {
  // The server runs on the same folder as the fixture, so the report built locally from its store
  // is the expected remote answer.
  testing::AdmindServer server(testing::TestServerOptions(), dir_.Folder());
  // The monitor gets a lookup that never finds anything and a path check limited to the server's
  // served roots.
  MonitorServer monitor(
      server.GetStore(), server.Installation().channel,
      [](std::string_view) { return std::nullopt; },
      [&server](std::string_view path) { return server.Served().Roots().Contains(path); });
  server.Served().SetMonitor(&monitor);
  testing::ConsoleSide console;
  ASSERT_TRUE(console.LogOn(server.Port())) << "the console could not log on to admind";
  SilentMessages messages;
  Operations operations(console.link, console.installation->store, console.installation->channel,
                        messages);
  // In remote mode the report comes from admind over the console's link instead of being built
  // locally.
  operations.SetRemoteMode(true);
  SessionOperations remote(operations);
  const auto local = BuildUserStatistics(server.GetStore(), "2003/12/31", "2005/01/02", "*", true);
  ASSERT_TRUE(local);
  EXPECT_EQ(remote.UserStatistics("2003/12/31", "2005/01/02", "*", true), local);
  // A start date that does not parse gives no report remotely either.
  EXPECT_FALSE(remote.UserStatistics("x", "2005/01/02", "*", false));
  // The remote report travels as CmdExtractLog, not as a pseudo path.
  EXPECT_EQ(console.link.ExtractLog("2003/12/31", "2005/01/02", "*", 1), local);
  // An invalid month fails over ExtractLog as well.
  EXPECT_FALSE(console.link.ExtractLog("2003/13/31", "2005/01/02", "*", 0));
  // A download of a pseudo path built from the same dates and filter fails.
  EXPECT_FALSE(operations.DownloadPseudoPath(std::string("0\x10#", 3) + "2003/12/31,2005/01/02,1,*"));
}

}  // namespace
}  // namespace corvanta

// The traffic series from prepared status files, the chart's totals, the
// storage walk and the size texts.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "admind/admind_test_support.h"
#include "platform/day_date.h"
#include "services/storage_statistics.h"
#include "services/traffic_counters.h"
#include "services/traffic_series.h"
#include "shell/xml/xml_object.h"
#include "support/temp_dir.h"

namespace corvanta {
namespace {

// Returns the day-date value for a calendar time; it dereferences the optional, so it takes only
// valid dates.
double Day(int year, int month, int day, int hour = 0, int minute = 0) {
  return *EncodeDayDate({year, month, day, hour, minute, 0, 0});
}

// Builds one status sample in which SERVERVOLUME is always 5 and RECEIVED sits in a MESSAGES
// child. The tests below read CONNECTIONS as stat 2 and RECEIVED as stat 3.
std::string Sample(int time, int connections, int received = 0) {
  return "<S TIME='" + std::to_string(time) + "' CONNECTIONS='" + std::to_string(connections) +
         "' SERVERVOLUME='5'><MESSAGES RECEIVED='" + std::to_string(received) + "'/></S>";
}

TEST(DaySlotsTest, SamplesLandInTheirSlots) {
  const std::string document = "<DAY>" + Sample(300, 4) + Sample(3, -7) + Sample(-5, 99) +
                               Sample(10, 1) + Sample(10, 2) + "<S TIME='20'/></DAY>";
  // A day has 288 five-minute slots, and each sample writes the slot its TIME names.
  const DaySlots connections = ParseDaySlots(document, 2);
  EXPECT_EQ(connections[12], 4u);  // 300 mod 288
  EXPECT_EQ(connections[3], 7u);   // the absolute value
  EXPECT_EQ(connections[10], 2u);  // the later sample of a slot wins
  EXPECT_EQ(connections[20], 0u);  // a missing attribute
  std::uint64_t sum = 0;
  for (auto value : connections) sum += value;
  // 4 + 7 + 2 = 13: nothing is written for TIME -5, and slot 10 holds 2, not 1 + 2.
  EXPECT_EQ(sum, 13u);  // the negative TIME counts nowhere
  EXPECT_EQ(ParseDaySlots("<DAY><S TIME='1' CONNECTIONS='1'/></DAY>", 3)[1], 0u)
      << "no MESSAGES child";
  // Stat 3 reads RECEIVED, which Sample leaves at 0 here.
  EXPECT_EQ(ParseDaySlots(document, 3)[12], 0u);
}

// Every prefix of a valid document, for every stat, plus text that is not XML, oversized numbers
// and an empty string must parse without failing; the results are not checked.
TEST(DaySlotsTest, DamagedDocumentsNeverCrash) {
  const std::string valid = "<DAY>" + Sample(1, 2, 3) + Sample(2, 3, 4) + "</DAY>";
  for (std::size_t cut = 0; cut <= valid.size(); ++cut)
    for (int stat = 0; stat < kTrafficStatCount; ++stat)
      (void)ParseDaySlots(valid.substr(0, cut), stat);
  for (const char* odd : {"<<<", "<DAY><S TIME='99999999999999999999' CONNECTIONS='x'/></DAY>",
                          "<DAY><S TIME='-9223372036854775808'/></DAY>", ""})
    (void)ParseDaySlots(odd, 2);
  // A value above 32 bits clamps to UINT32_MAX instead of wrapping.
  EXPECT_EQ(ParseDaySlots("<D><S TIME='0' CONNECTIONS='99999999999'/></D>", 2)[0], UINT32_MAX);
}

// The slots as read through a whole TXMLObject tree: the scan of the day
// file must give the same for every document, damaged ones included.
long long LeadingValue(const std::string& text) {
  // Skips blanks and tabs, reads an optional sign and then digits up to the first other character:
  // "  -12x" gives -12, while "" and "x" give 0.
  std::size_t i = text.find_first_not_of(" \t");
  if (i == std::string::npos) return 0;
  const bool negative = text[i] == '-';
  if (text[i] == '-' || text[i] == '+') ++i;
  long long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    value = std::min(value * 10 + (text[i] - '0'), 1LL << 40);
  return negative ? -value : value;
}

// Reference model for ParseDaySlots. It parses the whole document into a TXMLObject tree, takes
// the root's first child as the day and each of its children as a sample, then skips negative
// TIME, takes TIME modulo the slot count, and stores the absolute value clamped to 32 bits.
DaySlots SlotsFromTree(std::string_view document, int stat) {
  DaySlots slots{};
  const char* attribute = TrafficStatAttribute(stat);
  TXMLObject root;
  root.Parse(document);
  // A document without any element gives all-zero slots.
  if (root.ChildCount() == 0) return slots;
  const TXMLObject& day = root.Child(0);
  for (std::size_t i = 0; i < day.ChildCount(); ++i) {
    const TXMLObject& sample = day.Child(i);
    const long long time = LeadingValue(sample.GetAttribute("TIME"));
    if (time < 0) continue;
    // Stats from 3 up read the MESSAGES child. Without one the value is 0 and still overwrites the
    // slot, so a later sample can clear an earlier one.
    const TXMLObject* holder = stat >= 3 ? sample.FindChild("MESSAGES") : &sample;
    const long long value = std::llabs(holder ? LeadingValue(holder->GetAttribute(attribute)) : 0);
    // TIME 300 lands in slot 12, since 300 mod 288 = 12.
    slots[time % kSlotsPerDay] =
        value > UINT32_MAX ? UINT32_MAX : static_cast<std::uint32_t>(value);
  }
  return slots;
}

// ParseDaySlots must agree with SlotsFromTree on documents built to stress the scan, then on every
// cut and single-byte change of a longer document.
TEST(DaySlotsTest, ScanReadsAsTheXmlTree) {
  // This document nests 300 unclosed N elements inside a sample before the next sample starts.
  const std::string deep = "<DAY><S TIME='7' CONNECTIONS='1'>" + [] {
    std::string nest;
    for (int i = 0; i < 300; ++i) nest += "<N>";
    return nest;
  }() + "</S><S TIME='8' CONNECTIONS='2'/></DAY>";
  const std::string documents[] = {
      "<?xml version='1.0'?><!-- c --><DAY>" + Sample(1, 2, 3) + Sample(2, 3, 4) + "</DAY>",
      // Entities, numeric references and UTF-8 in values.
      "<DAY><S TIME='&#49;2' CONNECTIONS='&#x34;&amp;5' SERVERVOLUME=\"6&lt;\">"
      "<MESSAGES RECEIVED='&#57;' SENT='\xC3\xA4'/></S></DAY>",
      // Empty values do not count: the later attribute of the name is read.
      "<DAY><S TIME='' TIME='3' CONNECTIONS='' CONNECTIONS='9' CONNECTIONS='4'/></DAY>",
      "<DAY><S TIME='4' CONNECTIONS='&#;' CONNECTIONS='5'/></DAY>",
      // Unquoted values, odd names, quotes holding blanks and "=".
      "<DAY><S TIME=5 CONNECTIONS=6 x='a b=c' SERVERVOLUME = 7/></DAY>",
      "<DAY><S#TIME='6' TIME='8' CONNECTIONS='2'/><S xTIME='9' CONNECTIONS='3'/></DAY>",
      // A ">" inside a quoted value ends the tag.
      "<DAY><S TIME='10' CONNECTIONS='1>2'/><S TIME='11' CONNECTIONS='3'/></DAY>",
      // The first MESSAGES child counts, deeper ones do not; names match exactly.
      "<DAY><S TIME='12'><X><MESSAGES RECEIVED='8'/></X><messages RECEIVED='7'/>"
      "<MESSAGES RECEIVED='5'/><MESSAGES RECEIVED='6'/></S><S TIME='13'>"
      "<MESSAGESX RECEIVED='1'/></S></DAY>",
      // Closing tags close whatever is open; samples after the day do not count.
      "<DAY><S TIME='14' CONNECTIONS='1'></X><S TIME='15' CONNECTIONS='2'></DAY>"
      "<DAY><S TIME='16' CONNECTIONS='3'/></DAY>",
      "</X><DAY><S TIME='17' CONNECTIONS='1'/></DAY>",
      "<DAY/><S TIME='18' CONNECTIONS='1'/>",
      "text<DAY>more<S TIME='19' CONNECTIONS='2'>t</S><S TIME='19'/>",
      "<DAY><S TIME='20' CONNECTIONS='1'><MESSAGES RECEIVED='2'>",
      "<DAY><S TIME='21' CONNECTIONS='" + std::string(300, ' ') + "5'/></DAY>",
      "<DAY><S TIME='-1' CONNECTIONS='1'><MESSAGES RECEIVED='2'/></S>"
      "<S TIME='+22' CONNECTIONS='-3'><MESSAGES RECEIVED='-4'/></S></DAY>",
      "<DAY><S TIME='23' CONNECTIONS='1' <MESSAGES RECEIVED='2'/></S></DAY>",
      "<DAY><S TIME='24' CONNECTIONS='1'/><S TIME='25' CONNECTIONS='2'",
      "<DAY>< S TIME='26' CONNECTIONS='1'/><S TIME='27'/ CONNECTIONS='2'></DAY>",
      deep,
  };
  // Every document is compared for every stat.
  for (const std::string& document : documents)
    for (int stat = 0; stat < kTrafficStatCount; ++stat)
      EXPECT_EQ(ParseDaySlots(document, stat), SlotsFromTree(document, stat))
          << document << " stat " << stat;
  // Every cut of a document and every byte replaced by a markup character.
  const std::string base = documents[0] + documents[1] + documents[7];
  // Each prefix is compared for stats 0, 2, 3 and 4, and then each byte in turn is replaced by one
  // of seven markup characters and compared for stats 2 and 3. ASSERT stops at the first mismatch
  // instead of repeating it for every later position.
  for (std::size_t at = 0; at <= base.size(); ++at) {
    const std::string cut = base.substr(0, at);
    for (int stat : {0, 2, 3, 4})
      ASSERT_EQ(ParseDaySlots(cut, stat), SlotsFromTree(cut, stat)) << cut << " stat " << stat;
    // At the full length there is no byte left to replace.
    if (at == base.size()) break;
    for (char c : {'<', '>', '/', '\'', '"', ' ', '='}) {
      std::string changed = base;
      changed[at] = c;
      for (int stat : {2, 3})
        ASSERT_EQ(ParseDaySlots(changed, stat), SlotsFromTree(changed, stat))
            << changed << " stat " << stat;
    }
  }
}

// Fixture that writes status files into a temporary program folder.
class TrafficSeriesTest : public ::testing::Test {
 protected:
  void WriteDay(char letter, int y, int m, int d, const std::string& samples) {
    char name[64];
    // For ('m', 2005, 3, 14) the name is "status/2005/m20050314.xml": a year folder, then the
    // letter that picks the service's file, then the date.
    std::snprintf(name, sizeof name, "status/%04d/%c%04d%02d%02d.xml", y, letter, y, m, d);
    dir_.Write(name, "<DAY>" + samples + "</DAY>");
  }
  testing::TempDir dir_;
};

// now is 10:37 on 14 March 2005, and each case asks for the days before it: one day in 5-minute
// buckets, a week in half hours and 30 days in 2-hour buckets.
TEST_F(TrafficSeriesTest, PeriodsGiveTheirBuckets) {
  const std::string program = dir_.Folder();
  const double now = Day(2005, 3, 14, 10, 37);
  // The bucket holding "to" (still running) is left out.
  struct Case {
    int step, days;
    std::size_t count;
    double first, last;
  } cases[] = {
      {5, 1, 288, Day(2005, 3, 13, 10, 35), Day(2005, 3, 14, 10, 30)},
      {30, 7, 336, Day(2005, 3, 7, 10, 30), Day(2005, 3, 14, 10, 0)},
      {120, 30, 360, Day(2005, 2, 12, 10, 0), Day(2005, 3, 14, 8, 0)},
  };
  // Buckets align to multiples of the step. 10:37 falls in the 10:35, 10:30 and 10:00 buckets,
  // which are left out, so the last buckets start at 10:30, 10:00 and 8:00. 288 × 5 minutes, 336 ×
  // 30 minutes and 360 × 2 hours each span exactly the days asked for.
  for (const Case& c : cases) {
    // No status file exists in this test, so only the bucket layout is checked.
    const TTrafficData data = LoadTrafficSeries(program, 0, 2, c.step, now - c.days, now);
    ASSERT_EQ(data.size(), c.count) << c.step;
    EXPECT_NEAR(data.front().start, c.first, 1e-7) << c.step;
    EXPECT_NEAR(data.back().start, c.last, 1e-7) << c.step;
  }
}

TEST_F(TrafficSeriesTest, BucketsSumTheirSlotsFromTheServicesFile) {
  // IMAP (code 8) reads the "m" files; 01:00-01:29 holds slots 12..17.
  WriteDay('m', 2005, 3, 14,
           Sample(12, 1, 10) + Sample(13, 2, 20) + Sample(17, 4, 40) + Sample(18, 100, 0));
  // The "s" file holds 1000 in slot 12, but service 8 does not read it.
  WriteDay('s', 2005, 3, 14, Sample(12, 1000));
  const std::string program = dir_.Folder();
  const TTrafficData half_hours =
      LoadTrafficSeries(program, 8, 2, 30, Day(2005, 3, 14, 0, 0), Day(2005, 3, 14, 2, 0));
  // From 0:00 to 2:00 gives four half hours; the bucket starting at 2:00 is not included.
  ASSERT_EQ(half_hours.size(), 4u);
  // Slots 12, 13 and 17 sum to 1 + 2 + 4 = 7 connections; slot 18, with 100, starts the next half
  // hour.
  EXPECT_EQ(half_hours[2].value, 7u);
  EXPECT_EQ(half_hours[3].value, 100u);
  const TTrafficData received =
      LoadTrafficSeries(program, 8, 3, 30, Day(2005, 3, 14, 1, 0), Day(2005, 3, 14, 1, 30));
  ASSERT_EQ(received.size(), 1u);
  // Stat 3 sums RECEIVED over the same slots: 10 + 20 + 40 = 70.
  EXPECT_EQ(received[0].value, 70u);
  // Days without a file, unknown services and stats, a bad step: zeros or nothing.
  const TTrafficData empty_day =
      LoadTrafficSeries(program, 8, 2, 120, Day(2005, 3, 15), Day(2005, 3, 16));
  // A day without a file still yields its 12 two-hour buckets, all zero.
  EXPECT_EQ(empty_day.size(), 12u);
  for (const auto& sample : empty_day) EXPECT_EQ(sample.value, 0u);
  // Service 7, stat 12, a 7-minute step and a reversed range each give no buckets at all.
  EXPECT_TRUE(LoadTrafficSeries(program, 7, 2, 5, Day(2005, 3, 14), Day(2005, 3, 15)).empty());
  EXPECT_TRUE(LoadTrafficSeries(program, 0, 12, 5, Day(2005, 3, 14), Day(2005, 3, 15)).empty());
  EXPECT_TRUE(LoadTrafficSeries(program, 0, 2, 7, Day(2005, 3, 14), Day(2005, 3, 15)).empty());
  EXPECT_TRUE(LoadTrafficSeries(program, 0, 2, 5, Day(2005, 3, 15), Day(2005, 3, 14)).empty());
}

TEST(TrafficDataTest, WireFormTakesWholeSamplesOnly) {
  const TTrafficData data{{38425.5, 7}, {38425.75, UINT32_MAX}};
  const Bytes bytes = EncodeTrafficData(data);
  // Two samples take 24 bytes, 12 each.
  ASSERT_EQ(bytes.size(), 24u);
  EXPECT_EQ(DecodeTrafficData(bytes), data);
  // Trailing bytes too few for a whole sample are ignored; 11 bytes, less than one sample, decode
  // to nothing.
  EXPECT_EQ(DecodeTrafficData(bytes + "12345").size(), 2u);
  EXPECT_TRUE(DecodeTrafficData(bytes.substr(0, 11)).empty());
}

TEST(ChartTotalsTest, AxisAverageAndPeak) {
  struct Case {
    std::vector<std::uint32_t> values;
    std::uint32_t axis, peak;
    std::uint64_t total, average;
  } cases[] = {
      {{}, 4, 0, 0, 0},
      {{0, 0}, 4, 0, 0, 0},
      {{3}, 4, 3, 3, 3},
      {{9}, 10, 9, 9, 9},
      {{10}, 12, 10, 10, 10},
      {{1, 2, 3, 4}, 5, 4, 10, 2},
      {{2, 3, 4, 5}, 6, 5, 14, 4},
      {{UINT32_MAX, UINT32_MAX}, UINT32_MAX, UINT32_MAX, 2ull * UINT32_MAX, UINT32_MAX},
  };
  // The cases show the axis maximum as 4 for small or empty data and stepping up from the peak (9
  // → 10, 10 → 12). The average of 10 / 4 = 2.5 is 2, and that of 14 / 4 = 3.5 is 4. The total is
  // 64-bit, so two UINT32_MAX values do not wrap.
  for (const Case& c : cases) {
    TTrafficData data;
    for (auto v : c.values) data.push_back({0, v});
    const ChartTotals totals = ComputeChartTotals(data);
    EXPECT_EQ(totals.axis_max, c.axis);
    EXPECT_EQ(totals.peak, c.peak);
    EXPECT_EQ(totals.total, c.total);
    EXPECT_EQ(totals.average, c.average);
  }
  // The title is padded with nine leading blanks.
  EXPECT_EQ(TrafficChartTitle("SMTP", "Connections", "1 Day"),
            "         SMTP / Connections - 1 Day");
}

TEST(SizeTextTest, StorageAndQueueSizes) {
  struct Case {
    std::int64_t bytes;
    const char* storage;
    const char* queue;
  } cases[] = {
      {0, "0.00kB", "0.00kB"},           {524288, "512.00kB", "512.00kB"},
      {524289, "0.50MB", "512.00kB"},    {1048576, "1.00MB", "1024.00kB"},
      {1048577, "1.00MB", "1.00MB"},     {536870912, "512.00MB", "512.00MB"},
      {536870913, "0.50GB", "512.00MB"},
  };
  // The storage text moves to MB once above 512 kB and to GB once above 512 MB. The queue text
  // stays in kB up to 1024.00kB and still shows 512.00MB at 536870913 bytes. Both keep two
  // decimals.
  for (const Case& c : cases) {
    EXPECT_EQ(FormatStorageSize(c.bytes), c.storage) << c.bytes;
    EXPECT_EQ(FormatQueueSize(c.bytes), c.queue) << c.bytes;
  }
}

TEST(PieTest, PercentOfTheWhole) {
  struct Case {
    std::int64_t part, whole;
    int percent;
  } cases[] = {{0, 0, 0}, {5, 2, 100}, {1, 8, 12}, {3, 8, 38}, {1, 200, 0}, {37, 100, 37}};
  // A whole of 0 gives 0 and a part above the whole gives 100; 1/8 = 12.5 gives 12, 3/8 = 37.5
  // gives 38 and 1/200 = 0.5 gives 0.
  for (const Case& c : cases) EXPECT_EQ(PiePercent(c.part, c.whole), c.percent) << c.part;
  EXPECT_EQ(PieLabel(37), " 37%  ");
}

TEST(StorageWalkTest, CountsMessageFilesWithoutFollowingLinks) {
  testing::TempDir dir;
  dir.Write("mail/a.tmp", "12345");
  dir.Write("mail/b.imap", "123");
  dir.Write("mail/c.dat", "1234567");
  dir.Write("mail/x/y/z/deep.imap.old", "1234567890");
  dir.Write("outside/big.tmp", std::string(1000, 'x'));
  // Neither the linked folder nor the linked 1000-byte file may be counted, so the walk must not
  // follow symlinks.
  ASSERT_EQ(symlink((dir.Native() + "/outside").c_str(), (dir.Native() + "/mail/link").c_str()), 0);
  ASSERT_EQ(
      symlink((dir.Native() + "/outside/big.tmp").c_str(), (dir.Native() + "/mail/l.tmp").c_str()),
      0);
  const auto count = CountMessageFiles(dir.Native() + "/mail");
  ASSERT_TRUE(count);
  // The three counted files are a.tmp, b.imap and deep.imap.old, 5 + 3 + 10 = 18 bytes; c.dat is
  // left out.
  EXPECT_EQ(count->files, 3);
  EXPECT_EQ(count->bytes, 18);
  // A missing folder counts as empty rather than failing.
  const auto missing = CountMessageFiles(dir.Native() + "/none");
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->files, 0);
  // The free-space query works for a path that does not exist yet.
  EXPECT_GT(FreeBytesOnVolume(dir.Native() + "/not/yet/there"), 0);
}

TEST(StorageWalkTest, ReportsProgressAndCancels) {
  testing::TempDir dir;
  for (int i = 0; i < 5000; ++i) dir.Write("m/" + std::to_string(i) + ".tmp", "");
  std::vector<std::int64_t> seen;
  // The callback gets the running file count; returning true lets the walk go on.
  const auto whole = CountMessageFiles(dir.Native() + "/m", [&seen](std::int64_t files) {
    seen.push_back(files);
    return true;
  });
  ASSERT_TRUE(whole);
  EXPECT_EQ(whole->files, 5000);
  EXPECT_FALSE(seen.empty());
  int calls = 0;
  // The callback returns false on its first call, which cancels the walk and leaves no result.
  EXPECT_FALSE(
      CountMessageFiles(dir.Native() + "/m", [&calls](std::int64_t) { return ++calls < 1; }));
}

TEST(StorageStatisticsTest, RecordRoundTripsAtItsOffsets) {
  StorageStatistics s;
  s.domains = 1;
  s.users = 2;
  s.mail_files = 3;
  s.queue_files = 4;
  s.mail_bytes = 5;
  s.free_bytes = 6;
  s.queue_bytes = 7;
  s.domain_users = 8;
  s.domain_files = 9;
  s.domain_bytes = 10;
  s.domain_whole = 11;
  s.account_files = 12;
  s.account_bytes = 13;
  s.account_domain_bytes = 14;
  const Bytes bytes = s.Encode();
  // The record is 84 bytes; the checks find the low byte of free_bytes at offset 24, of
  // account_files at 64 and of account_domain_bytes at 76.
  ASSERT_EQ(bytes.size(), 84u);
  EXPECT_EQ(bytes[24], 6);
  EXPECT_EQ(bytes[64], 12);
  EXPECT_EQ(bytes[76], 14);
  EXPECT_EQ(StorageStatistics::Decode(bytes), s);
  // One byte short decodes to nothing.
  EXPECT_FALSE(StorageStatistics::Decode(bytes.substr(0, 83)));
}

// An installation with domain example.com and two users.
class StorageStatisticsStoreTest : public ::testing::Test {
 protected:
  // installation_ is built from dir_'s folder, which works because dir_ is declared first.
  StorageStatisticsStoreTest() : installation_(dir_.Folder()) {}
  // Two domains and two users, plus files: ann has 4 bytes under an IMAP inbox, bob 2 bytes,
  // other.org 7 bytes, and the queue 1 byte. That makes 4 files and 14 bytes in the mail folder.
  void SetUp() override {
    Store& store = installation_.store;
    ASSERT_TRUE(store.Domains().AddDomain("example.com"));
    ASSERT_TRUE(store.Domains().AddDomain("other.org"));
    for (const char* name : {"ann", "bob"}) {
      AccountRecord user = NewAccountRecord(AccountVariant::User);
      user.Set(account::common::Alias, name);
      user.Set(account::user::MailBoxPath, std::string("example.com\\") + name + "\\");
      ASSERT_TRUE(store.SaveAccount(0, user, -1).ok());
    }
    dir_.Write("mail/example.com/ann/inbox/1.imap", "aaaa");
    dir_.Write("mail/example.com/bob/2.tmp", "bb");
    dir_.Write("mail/other.org/x/3.tmp", "ccccccc");
    dir_.Write("mail/forward/q1.tmp", "q");
  }
  // Only ann's address resolves, to a mailbox under example.com.
  std::optional<AccountRecord> Lookup(std::string_view address) {
    if (address != "ann@example.com") return std::nullopt;
    AccountRecord user = NewAccountRecord(AccountVariant::User);
    user.Set(account::user::MailBoxPath, "example.com\\ann\\");
    return user;
  }
  testing::TempDir dir_;
  testing::FolderInstallation installation_;
};

TEST_F(StorageStatisticsStoreTest, GlobalDomainAndAccountFigures) {
  const AccountLookup lookup = [this](std::string_view a) { return Lookup(a); };
  // The address comes with blanks and a display name around it and still finds ann.
  const auto s = ComputeStorageStatistics(installation_.store, "example.com",
                                          " Ann <ann@example.com> ", lookup);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->domains, 2);
  EXPECT_EQ(s->users, 2);
  EXPECT_EQ(s->mail_files, 4);  // the queue lies in the mail folder too
  EXPECT_EQ(s->mail_bytes, 14);
  EXPECT_EQ(s->queue_files, 1);
  EXPECT_EQ(s->queue_bytes, 1);
  EXPECT_GT(s->free_bytes, 0);
  EXPECT_EQ(s->domain_users, 2);
  // The domain figures cover ann's and bob's folders: 2 files and 4 + 2 = 6 bytes.
  EXPECT_EQ(s->domain_files, 2);
  EXPECT_EQ(s->domain_bytes, 6);
  // domain_whole equals the 14 bytes of the whole mail folder.
  EXPECT_EQ(s->domain_whole, 14);
  EXPECT_EQ(s->account_files, 1);
  EXPECT_EQ(s->account_bytes, 4);
  // account_domain_bytes is the 6 bytes of ann's domain.
  EXPECT_EQ(s->account_domain_bytes, 6);
  // An address that finds no account: the account stays 0, the rest is filled.
  const auto unknown = ComputeStorageStatistics(installation_.store, "", "zed@other.org", lookup);
  ASSERT_TRUE(unknown);
  EXPECT_EQ(unknown->account_files, 0);
  EXPECT_EQ(unknown->account_domain_bytes, 7);
  EXPECT_EQ(unknown->domain_users, 0);
  EXPECT_EQ(unknown->mail_files, 4);
  // A domain name that would leave the mail folder counts nothing.
  const auto escaping = ComputeStorageStatistics(installation_.store, "..", "x@..", lookup);
  ASSERT_TRUE(escaping);
  EXPECT_EQ(escaping->domain_bytes, 0);
  EXPECT_EQ(escaping->account_domain_bytes, 0);
}

TEST(TrafficCountersTest, PanelsShowTheirRecord) {
  // 1 day 2:03:04 shows as 26 hours, and 1.0855 days shows as 1.08.
  EXPECT_EQ(CounterRunningTime(0, 1 + 2.0 / 24 + 3.0 / 1440 + 4.0 / 86400), "26:03:04 (1.08 Days)");
  EXPECT_EQ(CounterRunningTime(0, 59.0 / 1440), "0:59:00 (0.00 Days)");
  // A start time after now shows as zero.
  EXPECT_EQ(CounterRunningTime(5, 1), "0:00:00 (0.00 Days)");
  ServiceStatusRecord record;
  // With an empty record, all nine SMTP rows are blank.
  const auto smtp = CounterRows(kCounterPanels[0], record, 1);
  ASSERT_EQ(smtp.size(), 9u);
  for (const CounterRow& row : smtp) EXPECT_EQ(row.value, "") << row.label;
  record.SetStartTime(1);
  record.SetInt(72, 12);
  record.SetInt(100, INT32_MAX);
  record.SetInt(104, 1);
  record.SetInt(96, 3);
  record.SetInt(80, 5);
  record.SetInt(76, 6);
  record.SetByteCounter(0, 1024);
  record.SetByteCounter(1, 1024);
  const auto filled = CounterRows(kCounterPanels[0], record, 1.5);
  EXPECT_EQ(filled[1].value, "12");
  // The two byte counters add up: 1024 + 1024 = 2048 bytes shows as 2.00kB.
  EXPECT_EQ(filled[4].value, "2.00kB");
  EXPECT_EQ(filled[6].value, "5/6");
  // 2147483648 equals INT32_MAX + 1, the two values set at 100 and 104, so this row combines them
  // without wrapping at 32 bits.
  EXPECT_EQ(filled[8].value, "3, 0, 0, 2147483648, 0, 0");
  EXPECT_EQ(CounterRows(kCounterPanels[5], record, 1).size(), 4u);  // no client rows
}

}  // namespace
}  // namespace corvanta

// Sessions: the records the services report, the history and its filter,
// transcripts from the logs; locally from stand-in services, remotely
// through a real admind.

#include <gtest/gtest.h>

#include "admind/admind_test_support.h"
#include "link/operations.h"
#include "platform/day_date.h"
#include "platform/win_path.h"
#include "services/monitor_requests.h"
#include "services/session_operations.h"
#include "services/sessions.h"
#include "services/standin_fixture.h"
#include "support/mutation.h"
#include "support/silent_messages.h"

namespace corvanta {
namespace {

// One second as a fraction of a day, the unit of every time in these records.
constexpr double kSecond = 1.0 / 86400.0;

// A time of day on one fixed day, as a day-date; the optional is dereferenced unchecked.
double At(int hour, int minute, int second) {
  return *EncodeDayDate({2026, 12, 13, hour, minute, second, 0});
}

// Every session built here shares one IP, the same sent and received texts, a mixed-case value for
// the filter tests and an amount of 5000 bytes.
SessionRecord Session(std::int32_t connection, std::int32_t id, std::uint8_t protocol, double start,
                      double end) {
  SessionRecord r;
  r.connection = connection;
  r.id = id;
  r.protocol = protocol;
  r.start = start;
  r.end = end;
  r.ip = "10.1.2.3";
  r.value = "Mail From: <Ann@Example.com>";
  r.received = "RCPT TO:<bob@x>";
  r.sent = "250 OK";
  r.amount = 5000;
  return r;
}

Bytes Records(std::initializer_list<SessionRecord> records) {
  Bytes out;
  for (const SessionRecord& r : records) out += EncodeSessionRecord(r);
  return out;
}

using testing::SilentMessages;

TEST(SessionRecordTest, LayoutRoundTripAndDamagedInput) {
  SessionRecord r = Session(7, 0x1A, 2, At(10, 0, 0), 0);
  r.result = 2;
  r.server = false;
  r.tail[0] = 9;
  const Bytes bytes = EncodeSessionRecord(r);
  // Offsets as this test fixes them: byte 0 protocol, 17 connection, 21 id, 25 the server flag, 26
  // result, 31 the IP length, 32 the IP, 223 the value length, 348 the first tail byte.
  ASSERT_EQ(bytes.size(), kSessionRecordSize);
  EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 2);
  EXPECT_EQ(static_cast<unsigned char>(bytes[17]), 7);
  EXPECT_EQ(static_cast<unsigned char>(bytes[21]), 0x1A);
  EXPECT_EQ(bytes[25], 0);
  EXPECT_EQ(bytes[26], 2);
  EXPECT_EQ(bytes.substr(32, 8), "10.1.2.3");
  EXPECT_EQ(static_cast<unsigned char>(bytes[223]), r.value.size());
  EXPECT_EQ(bytes[348], 9);

  // Two records and a torn third: two come back.
  const auto decoded = DecodeSessionRecords(bytes + bytes + bytes.substr(0, 100));
  ASSERT_EQ(decoded.size(), 2u);
  EXPECT_EQ(decoded[1].ip, r.ip);
  EXPECT_EQ(decoded[1].value, r.value);
  EXPECT_EQ(decoded[1].sent, "250 OK");
  EXPECT_FALSE(decoded[1].server);
  EXPECT_EQ(decoded[1].tail[0], 9);

  // A length byte beyond its slot is clamped to the slot.
  Bytes damaged = bytes;
  // Length bytes of 255 for the IP and 200 for the value come back clamped to 63 and 124, the
  // sizes of their slots.
  damaged[31] = static_cast<char>(255);
  damaged[223] = static_cast<char>(200);
  const auto clamped = DecodeSessionRecords(damaged);
  ASSERT_EQ(clamped.size(), 1u);
  EXPECT_EQ(clamped[0].ip.size(), 63u);
  EXPECT_EQ(clamped[0].value.size(), 124u);
  // Every single bit flip and every truncation of a record must decode without failing.
  const auto visit = [](std::string_view mutated) { (void)DecodeSessionRecords(mutated); };
  testing::ForEachBitFlip(bytes, visit);
  testing::ForEachTruncation(bytes, visit);

  // Ids are eight hex digits; -1 shows as its two's-complement FFFFFFFF.
  EXPECT_EQ(SessionIdText(0x1A), "0000001A");
  EXPECT_EQ(SessionIdText(-1), "FFFFFFFF");
}

TEST(SessionHistoryTest, EndedSessionsOnceAndTheOldestDropped) {
  // Holds at most two ended sessions.
  SessionHistory history(2);
  const double start = At(10, 0, 0);
  EXPECT_FALSE(history.Offer(Session(1, 1, 0, start, 0))) << "still open";
  EXPECT_FALSE(history.Offer(Session(1, 1, 0, start, -1))) << "negative end";
  EXPECT_TRUE(history.Offer(Session(1, 1, 0, start, start + 65 * kSecond)));
  // The same connection, id and protocol with another end time is still the same session and is
  // refused each time.
  for (int again = 0; again < 3; ++again)
    EXPECT_FALSE(history.Offer(Session(1, 1, 0, start, start + 70 * kSecond)));
  EXPECT_TRUE(history.Offer(Session(1, 1, 1, start, start + kSecond))) << "another protocol";
  // A third entry drops the oldest: the protocol-0 session goes and the protocol-1 one is now
  // first.
  EXPECT_TRUE(history.Offer(Session(2, 1, 0, start, start + kSecond)));
  ASSERT_EQ(history.entries().size(), 2u);
  EXPECT_EQ(history.entries()[0].protocol, 1) << "the oldest went";
  // The dropped session is no longer known: it may come again.
  EXPECT_TRUE(history.Offer(Session(1, 1, 0, start, start + 65 * kSecond)));
  history.SetMax(1);
  ASSERT_EQ(history.entries().size(), 1u);
  EXPECT_EQ(history.entries()[0].connection, 1);
  history.Clear();
  EXPECT_TRUE(history.entries().empty());
  // After Clear nothing is remembered, so a session offered before is accepted again.
  EXPECT_TRUE(history.Offer(Session(1, 1, 0, start, start + kSecond)));
}

TEST(SessionTextsTest, DurationsAndTimes) {
  const double start = At(10, 0, 0);
  // Per these cases, 65 seconds show as 0:01:00, 2 seconds give 0, and an end before the start
  // also gives 0.
  EXPECT_EQ(DurationText(HistorySeconds(Session(1, 1, 0, start, start + 65 * kSecond))), "0:01:00");
  EXPECT_EQ(HistorySeconds(Session(1, 1, 0, start, start + 2 * kSecond)), 0) << "never negative";
  EXPECT_EQ(HistorySeconds(Session(1, 1, 0, start, start - 1)), 0);
  // Hours are not folded into days: 30 hours show as 30.
  EXPECT_EQ(DurationText(3600 * 30 + 61), "30:01:01");
  EXPECT_EQ(DurationText(-5), "0:00:00");
  EXPECT_EQ(DateTimeText(At(9, 8, 7)), "2026/12/13 09:08:07");
  // A zero time gives an empty text.
  EXPECT_EQ(DateTimeText(0), "");
  EXPECT_EQ(TimeOfDayText(At(9, 8, 7)), "09:08:07");
}

TEST(SessionFilterTest, NumberComparisons) {
  struct Case {
    const char* filter;
    std::int64_t value;
    bool passes;
  };
  // A bare number means greater than; text that is no comparison passes everything; leading spaces
  // are skipped.
  const Case cases[] = {
      {"", 0, true},      {"60", 60, false},  {"60", 61, true},   {">=60", 60, true},
      {">60", 60, false}, {"<60", 59, true},  {"<60", 60, false}, {"<=60", 60, true},
      {"=60", 60, true},  {"=60", 61, false}, {"x", 1, true},     {" >= 5", 5, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CompareNumberFilter(c.filter, c.value), c.passes) << c.filter << " " << c.value;
}

TEST(SessionFilterTest, BoxesAddressesExpressionsAndWildcards) {
  const double start = At(10, 0, 0);
  // A 65-second SMTP session with the defaults of Session, checked against one option changed at a
  // time.
  const SessionRecord minute = Session(1, 1, 0, start, start + 65 * kSecond);
  struct Case {
    const char* what;
    SessionFilterOptions options;
    bool passes;
  };
  const auto with = [](auto change) {
    SessionFilterOptions o;
    change(o);
    return o;
  };
  // As the cases show, 5000 bytes compares as 4 kB; a leading ^ makes the text an expression, so
  // the IP cases need a second ^ to anchor; the value is matched lower-cased, so "^Ann@" misses,
  // while wildcards ignore case; an expression that does not compile passes nothing.
  const Case cases[] = {
      {"everything", {}, true},
      {"success hidden", with([](auto& o) { o.success = false; }), false},
      {"warning hidden", with([](auto& o) { o.warning = false; }), true},
      {"SMTP hidden", with([](auto& o) { o.smtp = false; }), false},
      {"client hidden", with([](auto& o) { o.client = false; }), true},
      {"server hidden", with([](auto& o) { o.server = false; }), false},
      {"duration >=60", with([](auto& o) { o.duration = ">=60"; }), true},
      {"duration 60", with([](auto& o) { o.duration = "60"; }), false},
      {"amount 4 kB", with([](auto& o) { o.amount = "=4"; }), true},
      {"address list", with([](auto& o) { o.ip = "192.168.*.*;10.1.*.*"; }), true},
      {"address list misses", with([](auto& o) { o.ip = "192.168.*.*"; }), false},
      {"expression", with([](auto& o) { o.ip = "^^10\\.1\\.[0-9]+\\.3$"; }), true},
      {"expression misses", with([](auto& o) { o.ip = "^^10\\.2\\."; }), false},
      {"broken expression", with([](auto& o) { o.ip = "^(10"; }), false},
      {"value wildcard", with([](auto& o) { o.value = "*ANN@example*"; }), true},
      {"value expression", with([](auto& o) { o.value = "^ann@(example|other)\\.com"; }), true},
      {"value expression is lower case", with([](auto& o) { o.value = "^Ann@"; }), false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SessionFilter(c.options).Passes(minute), c.passes) << c.what;
}

// The transcript starts at the first line with the record's IP, id and start time, so the earlier
// line with the same id is skipped; lines of other ids are dropped, the SYSTEM line with the id is
// kept, LF endings become CR LF and no line break follows the last line.
TEST(SessionTranscriptTest, FromTheFirstMatchingLineToTheDisconnect) {
  SessionRecord r = Session(1, 0x1A, 0, At(10, 0, 5), 0);
  const std::string log =
      "10.1.2.3 [0000001A] Sun, 13 Dec 2026 09:00:05 +0100 old session\r\n"
      "10.1.2.3 [0000001B] Sun, 13 Dec 2026 10:00:05 +0100 another ID\r\n"
      "10.1.2.3 [0000001A] Sun, 13 Dec 2026 10:00:05 +0100 Connected\r\n"
      "10.1.2.3 [0000001B] Sun, 13 Dec 2026 10:00:06 +0100 interleaved\r\n"
      "SYSTEM [0000001A] Sun, 13 Dec 2026 10:00:06 +0100 <<< EHLO x\n"
      "10.1.2.3 [0000001A] Sun, 13 Dec 2026 10:00:07 +0100 DISCONNECTED\r\n"
      "10.1.2.3 [0000001A] Sun, 13 Dec 2026 10:00:08 +0100 after\r\n";
  EXPECT_EQ(ExtractTranscript(log, r, "10:00:05"),
            "10.1.2.3 [0000001A] Sun, 13 Dec 2026 10:00:05 +0100 Connected\r\n"
            "SYSTEM [0000001A] Sun, 13 Dec 2026 10:00:06 +0100 <<< EHLO x\r\n"
            "10.1.2.3 [0000001A] Sun, 13 Dec 2026 10:00:07 +0100 DISCONNECTED");
  // A start time or IP that matches no line gives an empty transcript.
  EXPECT_EQ(ExtractTranscript(log, r, "11:00:00"), "");
  r.ip = "9.9.9.9";
  EXPECT_EQ(ExtractTranscript(log, r, "10:00:05"), "");

  const Bytes block = EncodeTranscriptRequest(Session(1, 0x1A, 2, At(10, 0, 5), 0), "10:00:05");
  ASSERT_EQ(block.size(), kTranscriptRequestSize);
  const auto request = DecodeTranscriptRequest(block);
  ASSERT_TRUE(request);
  EXPECT_EQ(request->record.id, 0x1A);
  EXPECT_EQ(request->record.protocol, 2);
  EXPECT_EQ(request->record.ip, "10.1.2.3");
  EXPECT_EQ(request->start_time, "10:00:05");
  // A block one byte short of its size does not decode.
  EXPECT_FALSE(DecodeTranscriptRequest(block.substr(0, 143)));
}

// Local mode: the stand-in services report the sessions of their
// "run/<program>.sessions" files over their channels.
class LocalSessionsTest : public ::testing::Test {
 protected:
  LocalSessionsTest()
      : installation_(home_.Folder()),
        standins_(home_.Native() + "/"),
        link_(installation_.locks),
        operations_(link_, installation_.store, standins_.services(), messages_) {
    standins_.InstallAll();
  }
  testing::TempDir home_;
  testing::FolderInstallation installation_;
  testing::StandInHome standins_;
  LinkSession link_;
  SilentMessages messages_;
  Operations operations_;
};

TEST_F(LocalSessionsTest, FetchesBothServicesKillsAndReadsTheLog) {
  const double start = At(10, 0, 5);
  standins_.Write("run/smtp.sessions", Records({Session(1, 0x1A, 0, start, 0)}));
  standins_.Write("run/pop3.sessions", Records({Session(2, 0x2B, 1, start, start + 0.01),
                                                Session(3, 0x3C, 2, start, 0)}));
  SessionOperations sessions(operations_);
  // With no service running the fetch gives no list at all.
  EXPECT_FALSE(sessions.FetchSessions()) << "no service runs";
  ASSERT_TRUE(standins_.StartAndWait(ServiceKind::SMTP)) << "the SMTP stand-in did not start";
  ASSERT_TRUE(standins_.StartAndWait(ServiceKind::POP3)) << "the POP3 stand-in did not start";
  const auto records = sessions.FetchSessions();
  ASSERT_TRUE(records);
  // SMTP's single record comes first, then POP3's two.
  ASSERT_EQ(records->size(), 3u);
  EXPECT_EQ((*records)[0].id, 0x1A);
  EXPECT_EQ((*records)[2].protocol, 2);

  // Kills: SMTP for protocol 0, POP3 for POP3 and IMAP.
  EXPECT_TRUE(sessions.KillSession((*records)[0]));
  EXPECT_TRUE(sessions.KillSession((*records)[2]));
  EXPECT_EQ(standins_.MessageLines(2),
            (std::vector<std::string>{"pop3 Message 1441 60 0", "smtp Message 1441 26 0"}));

  const SessionRecord& imap = (*records)[2];
  // For the protocol-2 session the log name is "p", the unique prefix and the day.
  const auto file = SessionLogFileName(installation_.layout.Paths.LogDir,
                                       installation_.layout.UniqueNamePrefix, imap);
  ASSERT_TRUE(file);
  EXPECT_TRUE(file->ends_with("p" + installation_.layout.UniqueNamePrefix + "20261213.log"));
  EXPECT_EQ(sessions.ViewSession(imap, false), "") << "no log yet";
  const std::string native = NativePath(*file);
  // The path is made relative to the temp home by cutting its native path and the separator.
  home_.Write(native.substr(home_.Native().size() + 1),
              "10.1.2.3 [0000003C] Sun, 13 Dec 2026 10:00:05 +0100 * OK\r\n"
              "10.1.2.3 [0000003C] Sun, 13 Dec 2026 10:00:09 +0100 Disconnected\r\n");
  EXPECT_EQ(sessions.ViewSession(imap, false),
            "10.1.2.3 [0000003C] Sun, 13 Dec 2026 10:00:05 +0100 * OK\r\n"
            "10.1.2.3 [0000003C] Sun, 13 Dec 2026 10:00:09 +0100 Disconnected");
}

// A channel that answers the session lists of SMTP and POP3.
class SessionChannel final : public ServiceChannel {
 public:
  bool SendServiceMessage(ServiceKind service, std::int32_t message, std::int32_t wparam,
                          std::int32_t) override {
    messages.push_back({service, message, wparam});
    return true;
  }
  std::optional<Bytes> ChannelRequest(ServiceKind service, std::string_view) override {
    if (service == ServiceKind::SMTP) return smtp;
    if (service == ServiceKind::POP3) return pop3;
    return std::nullopt;
  }
  struct Sent {
    ServiceKind service;
    std::int32_t message, wparam;
  };
  std::vector<Sent> messages;
  std::optional<Bytes> smtp, pop3;
};

TEST(RemoteSessionsTest, ListsTranscriptsAndKillsThroughAdmind) {
  testing::TempDir server_dir;
  testing::AdmindServer server(testing::TestServerOptions(), server_dir.Folder());
  SessionChannel channel;
  // The monitor uses the server's store and the test channel, gives nothing for every path asked
  // of its first lambda, and accepts only paths inside the served roots.
  MonitorServer monitor(
      server.GetStore(), channel, [](std::string_view) { return std::nullopt; },
      [&server](std::string_view path) { return server.Served().Roots().Contains(path); });
  server.Served().SetMonitor(&monitor);
  testing::ConsoleSide console;
  ASSERT_TRUE(console.LogOn(server.Port())) << "the console could not log on to admind";
  SilentMessages messages;
  Operations operations(console.link, console.installation->store, console.installation->channel,
                        messages);
  operations.SetRemoteMode(true);
  SessionOperations sessions(operations);

  const double start = At(10, 0, 5);
  // A torn SMTP reply loses only its torn record.
  channel.smtp = Records({Session(1, 0x1A, 0, start, 0)}) + "torn";
  channel.pop3 = Records({Session(2, 0x2B, 2, start, start + 0.01)});
  const auto records = sessions.FetchSessions();
  ASSERT_TRUE(records);
  ASSERT_EQ(records->size(), 2u);
  EXPECT_EQ((*records)[0].id, 0x1A);
  EXPECT_EQ((*records)[1].id, 0x2B);
  channel.smtp.reset();
  channel.pop3.reset();
  const auto none = sessions.FetchSessions();
  // Remotely, services that send nothing give an empty list rather than none, unlike the local
  // fetch with no service running.
  ASSERT_TRUE(none) << "services that do not answer give an empty list";
  EXPECT_TRUE(none->empty());

  server_dir.Write("logs/p20261213.log",
                   "10.1.2.3 [0000002B] Sun, 13 Dec 2026 10:00:05 +0100 * OK\r\n"
                   "10.1.2.3 [0000002B] Sun, 13 Dec 2026 10:00:09 +0100 service stopped\r\n");
  EXPECT_EQ(sessions.ViewSession((*records)[1], false),
            "10.1.2.3 [0000002B] Sun, 13 Dec 2026 10:00:05 +0100 * OK\r\n"
            "10.1.2.3 [0000002B] Sun, 13 Dec 2026 10:00:09 +0100 service stopped");
  // Nothing in the log: the server's services are told to flush theirs.
  EXPECT_EQ(sessions.ViewSession((*records)[0], false), "");
  ASSERT_EQ(channel.messages.size(), 2u);
  EXPECT_EQ(channel.messages[0].message, 1280);

  // The kill reaches the server installation's channel as message 1441 to POP3 with the session id
  // as its first parameter.
  EXPECT_TRUE(sessions.KillSession((*records)[1]));
  const auto& posted = server.Installation().channel.messages;
  ASSERT_FALSE(posted.empty());
  EXPECT_EQ(posted.back().service, ServiceKind::POP3);
  EXPECT_EQ(posted.back().message, 1441);
  EXPECT_EQ(posted.back().wparam, 0x2B);
}

}  // namespace
}  // namespace corvanta

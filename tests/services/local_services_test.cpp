// The local side of service control against real stand-in processes: the
// process back end's states, start and stop with their waits, the channel
// requests with their deadlines, and the status records.

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <thread>

#include "platform/channel_protocol.h"
#include "platform/channel_socket.h"
#include "services/standin_fixture.h"

namespace corvanta {
namespace {

using Clock = std::chrono::steady_clock;
using testing::StandInHome;

// Covers three ways a service can go down: a normal stop, whose start and stop log lines appear in
// order, and an external SIGKILL, which must be noticed through WaitFor with no control call.
TEST(LocalServices, StartStopAndAKilledServiceAreSeen) {
  StandInHome home;
  home.Install("smtp");
  LocalServices& services = home.services();
  EXPECT_FALSE(services.IsServiceRunning(ServiceKind::SMTP));
  ASSERT_TRUE(home.StartAndWait(ServiceKind::SMTP));
  EXPECT_TRUE(services.IsServiceRunning(ServiceKind::SMTP));
  // Only SMTP was installed, so an unrelated kind must still read as stopped.
  EXPECT_FALSE(services.IsServiceRunning(ServiceKind::POP3));

  // The second argument chooses start (true) or stop (false); the start calls in the other tests
  // pass true.
  services.ControlService(ServiceKind::SMTP, false, true);
  EXPECT_FALSE(services.IsServiceRunning(ServiceKind::SMTP));
  EXPECT_EQ(home.LogLines(),
            (std::vector<std::string>{"smtp Service started", "smtp Service stopped"}));

  ASSERT_TRUE(home.StartAndWait(ServiceKind::SMTP));
  // The pid must be positive before kill, because under POSIX a pid of zero or a negative pid
  // signals a whole process group rather than one process.
  const auto pid = home.manager().HolderOf(ServiceKind::SMTP);
  ASSERT_TRUE(pid && *pid > 0);
  ::kill(*pid, SIGKILL);
  EXPECT_TRUE(home.WaitFor(ServiceKind::SMTP, false));
}

// Only the pop3 program is installed, yet starting IMAP brings up POP3, both kinds report running,
// and stopping IMAP stops POP3.
TEST(LocalServices, ImapIsThePop3Service) {
  StandInHome home;
  home.Install("pop3");
  home.services().ControlService(ServiceKind::IMAP, true, true);
  EXPECT_TRUE(home.services().IsServiceRunning(ServiceKind::POP3));
  EXPECT_TRUE(home.services().IsServiceRunning(ServiceKind::IMAP));
  home.services().ControlService(ServiceKind::IMAP, false, true);
  EXPECT_FALSE(home.services().IsServiceRunning(ServiceKind::POP3));
}

// With no program installed, a start request changes nothing: the service stays down and no lock
// file is left behind.
TEST(LocalServices, AMissingProgramIsNotStarted) {
  StandInHome home;
  home.services().ControlService(ServiceKind::GroupWare, true, true);
  EXPECT_FALSE(home.services().IsServiceRunning(ServiceKind::GroupWare));
  EXPECT_FALSE(home.Exists("run/calendar.lock"));
}

TEST(LocalServices, StopOfAServiceIgnoringSigtermWaitsTheControlDeadline) {
  StandInHome home;
  home.Install("smtp", "--ignore-term");
  ASSERT_TRUE(home.StartAndWait(ServiceKind::SMTP));
  const auto started = Clock::now();
  home.services().ControlService(ServiceKind::SMTP, false, true);
  const auto waited = Clock::now() - started;
  EXPECT_GE(waited, home.services().limits().control_wait);
  EXPECT_LT(waited, home.services().limits().control_wait + std::chrono::seconds(2));
  EXPECT_TRUE(home.services().IsServiceRunning(ServiceKind::SMTP));
}

TEST(LocalServices, StartWaitsForASlowService) {
  StandInHome home;
  home.Install("im", "--start-delay 500");
  const auto started = Clock::now();
  home.services().ControlService(ServiceKind::InstantMessaging, true, true);
  EXPECT_GE(Clock::now() - started, std::chrono::milliseconds(500));
  EXPECT_TRUE(home.services().IsServiceRunning(ServiceKind::InstantMessaging));
}

TEST(LocalServices, AMuteServiceCostsOneDeadlineAndTheEventsGoOn) {
  StandInHome home;
  home.Install("smtp", "--mute");
  ASSERT_TRUE(home.StartAndWait(ServiceKind::SMTP));
  int events = 0;
  home.services().SetProcessEvents([&events] { ++events; });
  const auto started = Clock::now();
  EXPECT_FALSE(home.services().FetchServiceStatus(ServiceKind::SMTP, 0).has_value());
  const auto waited = Clock::now() - started;
  EXPECT_GE(waited, home.services().limits().channel.reply);
  EXPECT_LT(waited, home.services().limits().channel.reply + std::chrono::seconds(1));
  EXPECT_GT(events, 10);  // the events ran all along the wait
  EXPECT_FALSE(home.services().SendServiceRequest(ServiceKind::SMTP, 1280, 0, 0).has_value());
}

// The counter files hold eight numbers per service. The first four sum to the bytes transferred
// (1000+2000+3000+4000 = 10000). The fifth and seventh sum to the connections (1+2 = 3). The sixth
// and eighth sum to the peak (5+6 = 11). For IMAP the same pairs give 7+0 and 8+0.
TEST(LocalServices, StatusRecordsComeFromTheRunningServices) {
  StandInHome home;
  home.InstallAll();
  home.Write("run/pop3.counters", "1000 2000 3000 4000 1 5 2 6");
  home.Write("run/imap.counters", "1 1 1 1 7 8 0 0");
  ASSERT_TRUE(home.StartAndWait(ServiceKind::POP3));
  ServiceStatusRecords records;
  // A value planted in the slot of a service that is not running must be cleared by the fetch, not
  // kept.
  records[static_cast<std::size_t>(StatusSlot::SMTP)].SetStartTime(12.0);  // stale
  home.services().FetchStatusRecords(records);
  EXPECT_TRUE(records[static_cast<std::size_t>(StatusSlot::SMTP)].IsZero());
  const ServiceStatusRecord& pop3 = records[static_cast<std::size_t>(StatusSlot::POP3)];
  EXPECT_GT(pop3.StartTime(), 40000.0);
  EXPECT_EQ(pop3.Transferred(), 10000u);
  EXPECT_EQ(pop3.Connections(), 3);
  EXPECT_EQ(pop3.Peak(), 11);
  const ServiceStatusRecord& imap = records[static_cast<std::size_t>(StatusSlot::IMAP)];
  EXPECT_EQ(imap.Connections(), 7);
  EXPECT_EQ(imap.Peak(), 8);
}

// Each running service takes its message; the send request is answered.
TEST(LocalServices, MessagesReachTheRunningServices) {
  StandInHome home;
  home.InstallAll();
  // Every runnable service is started first, so each delivery below finds its receiver up.
  for (const ServiceKindInfo& info : RunnableServices()) ASSERT_TRUE(home.StartAndWait(info.kind));
  for (ServiceKind kind : {ServiceKind::SMTP, ServiceKind::POP3, ServiceKind::InstantMessaging,
                           ServiceKind::GroupWare, ServiceKind::Control})
    EXPECT_EQ(home.services().DeliverServiceMessage(kind, 1280, 0, 0), Delivery::Delivered);
  // The request to Control is answered with 1, while a plain delivery only reports Delivered.
  EXPECT_EQ(home.services().SendServiceRequest(ServiceKind::Control, 1280, 4, 0), 1);
  // Six lines are expected: five delivered messages plus the request, which appears as a separate
  // Control line carrying its own third argument, 4.
  EXPECT_EQ(home.MessageLines(6),
            (std::vector<std::string>{"calendar Message 1280 0 0", "control Message 1280 0 0",
                                      "control Message 1280 4 0", "im Message 1280 0 0",
                                      "pop3 Message 1280 0 0", "smtp Message 1280 0 0"}));
  // After SMTP is stopped, and for LDAP, which is never started, delivery reports NotRunning
  // rather than failing in some other way.
  home.services().ControlService(ServiceKind::SMTP, false, true);
  EXPECT_EQ(home.services().DeliverServiceMessage(ServiceKind::SMTP, 1280, 0, 0),
            Delivery::NotRunning);
  EXPECT_EQ(home.services().DeliverServiceMessage(ServiceKind::LDAP, 1280, 0, 0),
            Delivery::NotRunning);
}

// The list is 68890 bytes: 5000 lines of "session ", 18890 digits in all, and CRLF. It must come
// back byte for byte, showing that a reply of that size is read to its end.
TEST(LocalServices, SessionListsArriveWhole) {
  StandInHome home;
  home.Install("smtp");
  std::string sessions;
  for (int i = 0; i < 5000; ++i) sessions += "session " + std::to_string(i) + "\r\n";
  home.Write("run/smtp.sessions", sessions);
  ASSERT_TRUE(home.StartAndWait(ServiceKind::SMTP));
  EXPECT_EQ(home.services().FetchSessionList(ServiceKind::SMTP), sessions);
}

// A service of our own making, to send what no stand-in sends.
class RawService {
 public:
  // Listens on the path and polls Accept up to 300 times, 10 ms apart. It then waits up to about 3
  // s for the request to arrive, sends the fixed reply unless the reply is empty (an empty reply
  // gives the client end of file), closes, and serves no one else. The destructor joins the
  // thread, so each case's service is gone before the next one binds the same path.
  RawService(const std::string& path, Bytes reply) : reply_(std::move(reply)) {
    EXPECT_TRUE(listener_.Listen(path));
    thread_ = std::thread([this] {
      for (int tries = 0; tries < 300; ++tries) {
        const int client = listener_.Accept();
        if (client < 0) {
          std::this_thread::sleep_for(std::chrono::milliseconds(10));
          continue;
        }
        char request[64];
        for (int wait = 0; wait < 300 && ::recv(client, request, sizeof request, 0) < 0; ++wait)
          std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // MSG_NOSIGNAL keeps a client that has already hung up from raising SIGPIPE in the test
        // process.
        if (!reply_.empty()) (void)::send(client, reply_.data(), reply_.size(), MSG_NOSIGNAL);
        ::close(client);
        return;
      }
    });
  }
  ~RawService() { thread_.join(); }

 private:
  ChannelListener listener_;
  Bytes reply_;
  std::thread thread_;
};

// Each case gets a fresh one-shot service on the same path, with a 2000 ms reply limit. Malformed
// counted texts must give nullopt. A packet longer than kChannelReplyMax is cut to that size, and
// end of file counts as an empty reply.
TEST(ServiceChannel, RepliesOutOfBoundsAreRefused) {
  testing::TempDir dir;
  const std::string path = dir.Native() + "/CorvantaSMTP";
  ChannelLimits limits;
  limits.reply = std::chrono::milliseconds(2000);
  struct Case {
    const char* what;
    Bytes reply;
    ChannelReply shape;
    std::optional<Bytes> expected;
  };
  const Case cases[] = {
      {"a length beyond the cap", Bytes("\xff\xff\xff\x7f", 4) + "x", ChannelReply::CountedText,
       std::nullopt},
      {"a negative length", Bytes("\xff\xff\xff\xff", 4), ChannelReply::CountedText, std::nullopt},
      {"closed before the text is whole", Bytes("\x10\0\0\0abc", 7), ChannelReply::CountedText,
       std::nullopt},
      {"more than announced", Bytes("\x01\0\0\0abc", 7), ChannelReply::CountedText, std::nullopt},
      {"a packet cut to the reply maximum", Bytes(5000, 'x'), ChannelReply::Packet,
       Bytes(kChannelReplyMax, 'x')},
      {"end of file as an empty reply", Bytes(), ChannelReply::Packet, Bytes()},
  };
  for (const Case& c : cases) {
    RawService service(path, c.reply);
    EXPECT_EQ(ChannelExchange(path, BuildSessionListRequest(), c.shape, limits), c.expected)
        << c.what;
  }
  // With no listener on the path, the exchange fails instead of waiting.
  EXPECT_FALSE(ChannelExchange(dir.Native() + "/missing", "x", ChannelReply::Packet, limits));
}

// A 119-byte reply is refused and leaves the record equal to its earlier copy, with no field half
// overwritten. A 130-byte all-zero reply is accepted and replaces the record wholly.
TEST(ServiceChannel, AShortStatusReplyKeepsTheOldRecordWhole) {
  ServiceStatusRecord record;
  record.SetStartTime(45000.5);
  record.SetByteCounter(0, 99);
  const ServiceStatusRecord before = record;
  EXPECT_FALSE(ServiceStatusRecord::Take(Bytes(119, '\x01'), record));
  EXPECT_EQ(record, before);
  EXPECT_TRUE(ServiceStatusRecord::Take(Bytes(130, '\0'), record));
  EXPECT_TRUE(record.IsZero());
}

}  // namespace
}  // namespace corvanta

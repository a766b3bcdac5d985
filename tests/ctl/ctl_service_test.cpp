// service list|start|stop|restart|message on the demo installation, whose
// services are stand-ins.

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <thread>

#include "ctl/ctl_test_support.h"
#include "platform/day_date.h"
#include "platform/process_service_manager.h"
#include "platform/service_kinds.h"
#include "services/sessions.h"
#include "services/user_statistics.h"

namespace corvanta::testing {
namespace {

// Gives each test a fresh demo installation; the destructor kills any process still holding a
// runnable service kind, so a test that fails halfway leaves no service behind.
class CtlServiceTest : public ::testing::Test {
 protected:
  ~CtlServiceTest() override {
    // The manager looks in the home folder and its run folder; only a positive process id is
    // killed, so a kind with no holder or a zero id is skipped.
    ProcessServiceManager manager(demo_.Home() + "/", demo_.Home() + "/run/");
    for (const ServiceKindInfo& info : RunnableServices())
      if (auto pid = manager.HolderOf(info.kind); pid && *pid > 0) ::kill(*pid, SIGKILL);
  }
  DemoInstallation demo_;
};

TEST_F(CtlServiceTest, StartStopAndMessagesOnTheDemo) {
  CtlRun list = demo_.Run({"service", "list"});
  ASSERT_EQ(list.status, 0) << list.err;
  EXPECT_EQ(list.out.find("Running"), std::string::npos);
  EXPECT_NE(list.out.find("IMAP\tStopped"), std::string::npos) << list.out;

  // After starting imap, the listing is expected to show POP3 as running, with a running time.
  EXPECT_EQ(demo_.Run({"service", "start", "imap"}).status, 0);
  list = demo_.Run({"--json", "service", "list"});
  EXPECT_NE(list.out.find(R"({"service":"POP3","state":"Running","running_time":")"),
            std::string::npos)
      << list.out;
  // Code 1280 with two parameters; the service logs the message as "pop3 Message 1280 1 7".
  EXPECT_EQ(demo_.Run({"service", "message", "pop3", "1280", "1", "7"}).status, 0);
  // The post is not waited for: the service logs it when it gets to it.
  bool logged = false;
  // At most 1000 tries 10 ms apart, about ten seconds in all, before the message counts as
  // missing.
  for (int i = 0; i < 1000 && !logged; ++i) {
    logged = demo_.Read("logs/standin.log").find("pop3 Message 1280 1 7") != std::string::npos;
    if (!logged) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(logged);
  // Messages go only to a running service, and smtp has not been started.
  EXPECT_EQ(demo_.Run({"service", "message", "smtp", "1280"}).status, 1);  // not running
  EXPECT_EQ(demo_.Run({"service", "restart", "pop3"}).status, 0);
  EXPECT_EQ(demo_.Run({"service", "stop", "pop3"}).status, 0);
  list = demo_.Run({"service", "list"});
  EXPECT_NE(list.out.find("POP3\tStopped"), std::string::npos) << list.out;
}

TEST_F(CtlServiceTest, SessionsAndUserStatistics) {
  // With no service running, "sessions" fails with status 1.
  EXPECT_EQ(demo_.Run({"service", "sessions"}).status, 1) << "no service runs";
  SessionRecord open;
  // The id 0x1A is printed as eight hex digits (0000001A), the start as yyyy/mm/dd hh:mm:ss, and
  // the zero size as 0.00kB.
  open.id = 0x1A;
  open.ip = "10.1.2.3";
  open.start = *EncodeDayDate({2026, 12, 13, 10, 0, 0, 0});
  open.value = "ann@example.com";
  // The record is placed in smtp.sessions in the run folder before smtp starts; "sessions" then
  // lists it under SMTP.
  demo_.dir.Write("home/run/smtp.sessions", EncodeSessionRecord(open));
  ASSERT_EQ(demo_.Run({"service", "start", "smtp"}).status, 0);
  const CtlRun sessions = demo_.Run({"service", "sessions"});
  ASSERT_EQ(sessions.status, 0) << sessions.err;
  EXPECT_EQ(sessions.out,
            "SMTP\t0000001A\t10.1.2.3\t2026/12/13 10:00:00\t\t0.00kB\tann@example.com\n");

  // A record for 2004/01/02 falls inside the range asked for; its counts 3 and 2048 are reported
  // as 3 and 2, so 2048 is shown in units of 1024.
  const int day = static_cast<int>(*EncodeDayDate({2004, 1, 2, 0, 0, 0, 0}));
  demo_.dir.Write("home/mail/userstat.dat", EncodeUserStatRecord({day, {3, 2048, 0, 0, 0, 0}}));
  const CtlRun report = demo_.Run({"service", "userstat", "2004/01/01", "2004/01/31"});
  ASSERT_EQ(report.status, 0) << report.err;
  EXPECT_TRUE(report.out.starts_with("[Domain],[Alias],")) << report.out;
  // The report's lines end in CR LF; the record's row carries "-" for domain and alias, and the
  // "*,*" total row repeats the same counts.
  EXPECT_NE(report.out.find("\r\n-,-,3,2,0,0,0,0,,,,,,\r\n*,*,3,2,"), std::string::npos)
      << report.out;
  // A single date is a usage error (2); a date written with dashes gets past the usage check but
  // fails with 1.
  EXPECT_EQ(demo_.Run({"service", "userstat", "2004/01/01"}).status, 2);
  EXPECT_EQ(demo_.Run({"service", "userstat", "2004-01-01", "2004/01/31"}).status, 1);
}

TEST_F(CtlServiceTest, UsageErrors) {
  // Each case is a usage error: a missing or unknown subcommand, an unknown service, a missing or
  // non-numeric message code, or extra arguments.
  const std::vector<std::vector<std::string>> cases = {
      {"service"},
      {"service", "frobnicate"},
      {"service", "start"},
      {"service", "start", "ldap"},
      {"service", "stop", "nosuch"},
      {"service", "message", "smtp"},
      {"service", "message", "smtp", "12x"},
      {"service", "list", "extra"},
      {"service", "sessions", "extra"},
      {"service", "userstat", "2004/01/01", "2004/01/02", "*", "more"},
  };
  for (const auto& args : cases) EXPECT_EQ(demo_.Run(args).status, 2) << args.back();
}

}  // namespace
}  // namespace corvanta::testing

// queue, log and stats on the demo installation, locally and through an
// administration service serving the same folder: the remote output is the
// local one, and the queue actions change the same files either way.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>

#include "ctl/ctl_test_support.h"
#include "ctl/served_demo.h"
#include "platform/day_date.h"

namespace corvanta::testing {
namespace {

// Unlike the other fixtures, this one always runs the server. Each call picks local or remote from
// the parameter, or from the explicit flag of the two-argument Run.
class CtlMonitorTest : public ::testing::TestWithParam<bool> {
 protected:
  // Runs ctl on the demo, through the server when the test is remote.
  CtlRun Run(std::vector<std::string> args, bool remote) const {
    if (!remote) return demo_.Run(std::move(args));
    args.insert(args.begin(), {"--remote", served_.Address(), "--user", "admin@example.com",
                               "--password", "admin"});
    return demo_.RunBare(std::move(args));
  }
  CtlRun Run(std::vector<std::string> args) const { return Run(std::move(args), GetParam()); }
  void Write(const std::string& relative, std::string_view data) const {
    demo_.dir.Write("home/" + relative, data);
  }
  bool Exists(const std::string& relative) const { return demo_.Exists(relative); }
  // The mailbox folder of an account below the mail folder, "/"-separated.
  std::string MailboxOf(const std::string& address) const {
    // This reads through a local run in both modes. Output has the form name=value, so the text
    // after the first '=' is kept, up to the line end.
    const CtlRun get = demo_.Run({"account", "get", address, "MailBoxPath"});
    std::string mailbox = get.out.substr(get.out.find('=') + 1);
    mailbox = mailbox.substr(0, mailbox.find_first_of("\r\n"));
    // Backslashes become '/' so the path can be joined to the test's own relative paths.
    for (char& c : mailbox)
      if (c == '\\') c = '/';
    return mailbox;
  }
  // Lists only regular files directly in the folder. Subfolders are neither listed nor entered.
  std::vector<std::string> Files(const std::string& relative) const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(demo_.Home() + "/" + relative))
      if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
    return names;
  }

  DemoInstallation demo_;
  // served_ is declared after demo_, so demo_ is already built and its Home() exists when the
  // server starts on it.
  ServedDemo served_{demo_.Home()};
};

// A log line of the services' form: address, session, four date words,
// the time, the zone, then the text.
std::string LogLine(const std::string& time, const std::string& text) {
  return "10.0.0.5 [0A1F] Mon 14 Mar 2005 " + time + " +0100 " + text + "\r\n";
}

// For a day that decodes to 14 March 2005, this gives "status/2005/s20050314.xml".
std::string DayFileName(int day) {
  const auto parts = DecodeDayDate(day);
  char name[64];
  std::snprintf(name, sizeof name, "status/%04d/s%04d%02d%02d.xml", parts->year, parts->year,
                parts->month, parts->day);
  return name;
}

// Every slot of the day with CONNECTIONS="1".
std::string FullDay() {
  // 288 slots of five minutes cover one day, matching the step of 5 that the day report prints.
  // Every slot has 1 connection and 2 sent messages, so the totals are predictable.
  std::string xml = "<DAY>";
  for (int slot = 0; slot < 288; ++slot)
    xml += "<S TIME=\"" + std::to_string(slot) + "\" CONNECTIONS=\"1\"><MESSAGES SENT=\"2\"/></S>";
  return xml + "</DAY>";
}

TEST_P(CtlMonitorTest, QueueListAndActions) {
  // The setup has a forward message with a Q-encoded subject, dup.tmp in both the forward queue
  // and its retry folder, a retry message, and a message still arriving in temp.
  Write("mail/forward/q7-1_2.tmp",
        "From: a@x\r\nTo: b@y\r\nSubject: =?UTF-8?Q?H=C3=A4llo?=\r\n\r\nbody");
  Write("mail/forward/dup.tmp", "To: one@x\r\n");
  Write("mail/forward/retry/dup.tmp", "To: two@x\r\n");
  Write("mail/forward/retry/r1-5_1.tmp", "To: r@x\r\n");
  Write("temp/in.tmp", "partial");

  CtlRun list = Run({"queue", "list"});
  ASSERT_EQ(list.status, 0) << list.err;
  EXPECT_NE(list.out.find("\tq7-1_2.tmp\t"), std::string::npos) << list.out;
  // Sender, recipient and the subject, decoded to UTF-8, follow the name, separated by tabs.
  EXPECT_NE(list.out.find("\ta@x\tb@y\tH\xc3\xa4llo\t\n"), std::string::npos) << list.out;
  EXPECT_NE(list.out.find("incoming\tin.tmp\t"), std::string::npos) << list.out;
  // A file in temp lists in the incoming folder with the state receiving.
  EXPECT_NE(list.out.find("\treceiving\n"), std::string::npos) << list.out;
  list = Run({"--json", "queue", "list", "--queue", "incoming"});
  ASSERT_EQ(list.status, 0) << list.err;
  // --queue incoming keeps only that folder, and its entry starts the JSON array.
  EXPECT_EQ(list.out.rfind("[{\"folder\":\"incoming\",\"name\":\"in.tmp\",", 0), 0u) << list.out;
  EXPECT_EQ(list.out.find("outgoing"), std::string::npos) << list.out;
  EXPECT_EQ(Run({"queue", "list", "--queue", "outgoing"}).out.find("in.tmp"), std::string::npos);

  // Sending drops the part from "-" to the extension, so q7-1_2.tmp becomes q7.tmp.
  EXPECT_EQ(Run({"queue", "send", "q7-1_2.tmp"}).status, 0);
  EXPECT_TRUE(Exists("mail/forward/q7.tmp"));
  EXPECT_FALSE(Exists("mail/forward/q7-1_2.tmp"));
  // Sending a name without "-" changes nothing and is no failure.
  EXPECT_EQ(Run({"queue", "send", "q7.tmp"}).status, 0);
  EXPECT_TRUE(Exists("mail/forward/q7.tmp"));

  // A message still being received cannot be bounced: the command exits 1 and the file stays.
  const CtlRun incoming = Run({"queue", "bounce", "in.tmp"});
  EXPECT_EQ(incoming.status, 1);
  EXPECT_NE(incoming.err.find("being received"), std::string::npos) << incoming.err;
  EXPECT_TRUE(Exists("temp/in.tmp"));

  // A bare name found in two queues is ambiguous and counts as a usage error. "retry/dup.tmp"
  // picks the retry copy, and one command may name several messages.
  EXPECT_EQ(Run({"queue", "delete", "dup.tmp"}).status, 2) << "in two queues";
  EXPECT_EQ(Run({"queue", "delete", "retry/dup.tmp", "in.tmp"}).status, 0);
  EXPECT_TRUE(Exists("mail/forward/dup.tmp"));
  EXPECT_FALSE(Exists("mail/forward/retry/dup.tmp"));
  EXPECT_FALSE(Exists("temp/in.tmp"));

  // Nothing is done when one of the messages is not listed.
  EXPECT_EQ(Run({"queue", "delete", "dup.tmp", "nosuch.tmp"}).status, 1);
  EXPECT_TRUE(Exists("mail/forward/dup.tmp"));

  // Bouncing renames the retry message. The single file left keeps the "r1-" start, contains
  // "_129.tmp", and differs from the old name.
  EXPECT_EQ(Run({"queue", "bounce", "r1-5_1.tmp"}).status, 0);
  const std::vector<std::string> retry = Files("mail/forward/retry");
  ASSERT_EQ(retry.size(), 1u);
  EXPECT_EQ(retry[0].rfind("r1-", 0), 0u) << retry[0];
  EXPECT_NE(retry[0].find("_129.tmp"), std::string::npos) << retry[0];
  EXPECT_NE(retry[0], "r1-5_1.tmp");
}

TEST_P(CtlMonitorTest, MailboxQueues) {
  const std::string mailbox = MailboxOf("john@example.com");
  ASSERT_FALSE(mailbox.empty());
  // In a mailbox, .tmp and .IMAP files list as messages and .dat does not. ~Spam holds the spam
  // folder, which is listed only with --spam.
  Write("mail/" + mailbox + "a.tmp", "Subject: one\r\n");
  Write("mail/" + mailbox + "b.IMAP", "");
  Write("mail/" + mailbox + "c.dat", "");
  Write("mail/" + mailbox + "~Spam/s.tmp", "");

  const CtlRun list = Run({"queue", "list", "--mailbox", "john@example.com"});
  ASSERT_EQ(list.status, 0) << list.err;
  EXPECT_NE(list.out.find("mailbox\ta.tmp\t"), std::string::npos) << list.out;
  EXPECT_NE(list.out.find("mailbox\tb.IMAP\t"), std::string::npos) << list.out;
  EXPECT_EQ(list.out.find("c.dat"), std::string::npos) << list.out;
  EXPECT_NE(
      Run({"queue", "list", "--mailbox", "john@example.com", "--spam"}).out.find("spam\ts.tmp"),
      std::string::npos);
  // An unknown account lists nothing rather than failing.
  EXPECT_EQ(Run({"queue", "list", "--mailbox", "nobody@example.com"}).out, "");

  // Mailbox messages can be deleted but not sent; sending there is a usage error.
  EXPECT_EQ(Run({"queue", "send", "a.tmp", "--mailbox", "john@example.com"}).status, 2);
  EXPECT_EQ(Run({"queue", "delete", "a.tmp", "--mailbox", "john@example.com"}).status, 0);
  EXPECT_FALSE(Exists("mail/" + mailbox + "a.tmp"));
  EXPECT_EQ(Run({"queue", "delete", "s.tmp", "--mailbox", "john@example.com", "--spam"}).status, 0);
  EXPECT_FALSE(Exists("mail/" + mailbox + "~Spam/s.tmp"));
}

TEST_P(CtlMonitorTest, LogShow) {
  // The lines sit just outside 10:00 and 10:30 on each side, plus one line with no time word.
  Write("logs/s20050314.log", LogLine("09:59:59", "Early") + LogLine("10:00:00", "Connected") +
                                  LogLine("10:30:59", "Late") + LogLine("10:31:00", "Gone") +
                                  "no time word\r\n");
  // --to covers its whole minute: 10:30:59 is shown, while 09:59:59 and 10:31:00 are not. The CR
  // of each line is dropped.
  CtlRun log = Run({"log", "show", "smtp", "2005/03/14", "--from", "10:00", "--to", "10:30"});
  ASSERT_EQ(log.status, 0) << log.err;
  EXPECT_EQ(log.out,
            "10.0.0.5 [0A1F] Mon 14 Mar 2005 10:00:00 +0100 Connected\n"
            "10.0.0.5 [0A1F] Mon 14 Mar 2005 10:30:59 +0100 Late\n");
  log = Run({"log", "show", "smtp", "2005/03/14", "--from=10:00", "--to=10:00", "--strip-date"});
  EXPECT_EQ(log.out, "10.0.0.5        [0A1F] 10:00:00 Connected\n");
  log = Run({"--json", "log", "show", "smtp", "2005/03/14"});
  ASSERT_EQ(log.status, 0) << log.err;
  // Without --from and --to, the whole day from 0:00 to 23:59 is shown, and the log name is
  // printed in capitals.
  EXPECT_EQ(log.out.rfind("{\"log\":\"SMTP\",\"date\":\"2005/03/14\",\"from\":\"0:00\",\"to\":"
                          "\"23:59\",\"lines\":[",
                          0),
            0u)
      << log.out;
  // In the full-day output, the line with no time word is kept and comes last.
  EXPECT_NE(log.out.find(",\"no time word\"]}"), std::string::npos) << log.out;
  // A day without a log prints nothing.
  log = Run({"log", "show", "pop3", "2005/03/14"});
  EXPECT_EQ(log.status, 0) << log.err;
  EXPECT_EQ(log.out, "");
}

TEST_P(CtlMonitorTest, TrafficAndVolume) {
  // The fraction of the day is dropped to get today's day number. Yesterday is filled as well.
  const int today = static_cast<int>(std::floor(LocalNowDayDate()));
  Write(DayFileName(today), FullDay());
  Write(DayFileName(today - 1), FullDay());
  CtlRun traffic = Run({"stats", "traffic", "smtp"});
  ASSERT_EQ(traffic.status, 0) << traffic.err;
  std::istringstream lines(traffic.out);
  int count = 0;
  for (std::string line; std::getline(lines, line); ++count)
    EXPECT_EQ(line.substr(line.size() - 2), "\t1") << line;
  EXPECT_EQ(count, 288);
  traffic = Run({"--json", "stats", "traffic", "smtp", "--stat", "sent", "--period", "day"});
  ASSERT_EQ(traffic.status, 0) << traffic.err;
  // With --stat sent over a day, 288 slots of 2 give a total of 576, with average and peak both 2.
  EXPECT_EQ(traffic.out.rfind("{\"service\":\"smtp\",\"stat\":\"sent\",\"period\":\"day\",\"step\":"
                              "5,\"total\":576,\"average\":2,\"peak\":2,\"samples\":[{\"start\":",
                              0),
            0u)
      << traffic.out.substr(0, 200);
  traffic = Run({"stats", "traffic", "im", "--period", "week"});
  ASSERT_EQ(traffic.status, 0) << traffic.err;
  // With no im files, every sample is zero, and a week is expected to print 336 lines.
  EXPECT_EQ(std::count(traffic.out.begin(), traffic.out.end(), '\n'), 336) << "no files: zeros";

  const std::string mailbox = MailboxOf("john@example.com");
  // 5 bytes in john's mailbox plus 1 in the forward queue give 2 mail files and 6 mail bytes, with
  // 1 queue file. The domain and the account each have 1 file of 5 bytes, and the demo has 2
  // domains.
  Write("mail/" + mailbox + "1.tmp", "12345");
  Write("mail/forward/q.tmp", "1");
  const CtlRun volume =
      Run({"stats", "volume", "--domain", "example.com", "--account", "john@example.com"});
  ASSERT_EQ(volume.status, 0) << volume.err;
  for (const char* line :
       {"domains\t2\n", "mail_files\t2\n", "mail_bytes\t6\n", "queue_files\t1\n",
        "domain_files\t1\n", "domain_bytes\t5\n", "account_files\t1\n", "account_bytes\t5\n"})
    EXPECT_NE(volume.out.find(line), std::string::npos) << line << volume.out;
  // Without --domain or --account, the domain and account counts are left out.
  const CtlRun global = Run({"--json", "stats", "volume"});
  EXPECT_EQ(global.out.rfind("{\"domains\":2,", 0), 0u) << global.out;
  EXPECT_EQ(global.out.find("domain_files"), std::string::npos) << global.out;
}

TEST_P(CtlMonitorTest, UsageErrors) {
  // Every case must be a usage error, status 2. They cover missing or extra words, unknown names,
  // a bad date or time, --spam without --mailbox, --queue all with a mailbox or with delete, and
  // --domain on traffic.
  const std::vector<std::vector<std::string>> cases = {
      {"queue"},
      {"queue", "frobnicate"},
      {"queue", "list", "extra"},
      {"queue", "list", "--queue", "sideways"},
      {"queue", "list", "--spam"},
      {"queue", "list", "--mailbox", "a@b", "--queue", "all"},
      {"queue", "delete"},
      {"queue", "delete", "x", "--queue", "all"},
      {"log"},
      {"log", "show", "smtp"},
      {"log", "show", "nosuch", "today"},
      {"log", "show", "smtp", "2005/13/40"},
      {"log", "show", "smtp", "today", "--from", "ten"},
      {"stats"},
      {"stats", "traffic"},
      {"stats", "traffic", "ldap"},
      {"stats", "traffic", "smtp", "--stat", "nosuch"},
      {"stats", "traffic", "smtp", "--period", "year"},
      {"stats", "traffic", "smtp", "--domain", "x"},
      {"stats", "volume", "extra"},
  };
  for (const auto& args : cases) {
    const CtlRun run = Run(args);
    // args.back() is printed to show which case failed.
    EXPECT_EQ(run.status, 2) << args.back() << ": " << run.err;
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, CtlMonitorTest, ::testing::Values(false, true),
                         [](const auto& mode) { return mode.param ? "Remote" : "Local"; });

// The read-only commands print the same locally and through the server.
TEST(CtlMonitorRemoteTest, RemoteOutputIsTheLocalOne) {
  // Here the same folder is read both locally and through the server, so each command's two
  // outputs are compared directly.
  const DemoInstallation demo;
  const ServedDemo served(demo.Home());
  demo.dir.Write("home/mail/forward/q1.tmp", "From: a@x\r\n");
  demo.dir.Write("home/mail/forward/retry/q2-1_1.tmp", "Subject: s\r\n");
  demo.dir.Write("home/logs/p20050314.log",
                 LogLine("08:00:00", "One") + LogLine("09:00:00", "Two"));
  const int today = static_cast<int>(std::floor(LocalNowDayDate()));
  demo.dir.Write("home/" + DayFileName(today), FullDay());
  for (const std::vector<std::string>& command : {
           std::vector<std::string>{"queue", "list"},
           std::vector<std::string>{"--json", "queue", "list", "--queue", "outgoing"},
           std::vector<std::string>{"log", "show", "pop3", "2005/03/14", "--strip-date"},
           std::vector<std::string>{"--json", "stats", "traffic", "smtp", "--period", "month"},
           std::vector<std::string>{"stats", "volume", "--domain", "example.com"},
       }) {
    const CtlRun local = demo.Run(command);
    std::vector<std::string> remote = command;
    remote.insert(remote.begin(), {"--remote", served.Address(), "--user", "admin@example.com",
                                   "--password", "admin"});
    const CtlRun far = demo.RunBare(remote);
    ASSERT_EQ(local.status, 0) << local.err;
    ASSERT_EQ(far.status, 0) << far.err;
    // The free space may move between the two runs.
    const auto without_free = [](std::string text) {
      const auto at = text.find("free_bytes\t");
      if (at != std::string::npos) text.erase(at, text.find('\n', at) - at);
      return text;
    };
    EXPECT_EQ(without_free(far.out), without_free(local.out)) << command.back();
  }
}

}  // namespace
}  // namespace corvanta::testing

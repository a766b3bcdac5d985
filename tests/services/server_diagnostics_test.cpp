// The server diagnostics against peers of the test on 127.0.0.1: a DNS
// server that answers MX queries by name, SMTP servers that accept or
// refuse, and listeners for the service ports.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "services/server_diagnostics.h"
#include "support/loopback_ports.h"
#include "support/scripted_peer.h"

namespace corvanta::testing {
namespace {

// A DNS server on 127.0.0.1: "good.test" has an MX record, "nomx.test"
// none, any other name does not exist. With `silent` it never answers.
class FakeDns {
 public:
  explicit FakeDns(bool silent = false) : silent_(silent) {
    fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    socklen_t length = sizeof address;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }
  // stop_ is set and the thread joined before the socket closes, so Serve never polls a closed
  // descriptor; Serve sees stop_ within one 50 ms poll.
  ~FakeDns() {
    stop_ = true;
    thread_.join();
    ::close(fd_);
  }
  std::string Address() const { return "127.0.0.1:" + std::to_string(port_); }
  int queries() const { return queries_; }

 private:
  // Answers each query by echoing it with header bytes edited, so the ID and question match the
  // query. Names are found by their length-prefixed labels anywhere in the datagram.
  void Serve() {
    while (!stop_) {
      pollfd wait{fd_, POLLIN, 0};
      if (::poll(&wait, 1, 50) != 1) continue;
      char query[512];
      sockaddr_in from{};
      socklen_t length = sizeof from;
      const ssize_t got =
          ::recvfrom(fd_, query, sizeof query, 0, reinterpret_cast<sockaddr*>(&from), &length);
      // Datagrams under 17 bytes are dropped without being counted.
      if (got < 17) continue;
      // Counted before the silent check, so a silent server still reports how often it was asked.
      ++queries_;
      if (silent_) continue;
      std::string reply(query, static_cast<std::size_t>(got));
      const bool good = reply.find("\x04good\x04test") != std::string::npos;
      const bool nomx = reply.find("\x04nomx\x04test") != std::string::npos;
      reply[2] = static_cast<char>(0x81);                  // a response, recursion desired
      reply[3] = static_cast<char>(good || nomx ? 0 : 3);  // NXDOMAIN for others
      reply[7] = good ? 1 : 0;                             // one answer record
      if (good) {
        // MX 10 mx.good.test, pointing at the question's name.
        reply += std::string(
            "\xc0\x0c\x00\x0f\x00\x01\x00\x00\x0e\x10\x00\x07\x00\x0a\x02mx\xc0\x0c", 19);
      }
      ::sendto(fd_, reply.data(), reply.size(), 0, reinterpret_cast<sockaddr*>(&from), length);
    }
  }

  // stop_ and queries_ are atomic because the serving thread and the test thread both use them.
  int fd_ = -1;
  std::uint16_t port_ = 0;
  bool silent_;
  std::atomic<bool> stop_{false};
  std::atomic<int> queries_{0};
  std::thread thread_;
};

// An SMTP server: replies in order, recording what the client sent; the
// message ends with the line ".".
ScriptedPeer::Script SmtpScript(std::string rcpt_reply, std::string* transcript) {
  // Each line() reads up to CRLF, appends it to the transcript and returns false once nothing more
  // arrives, which ends the script early.
  return [rcpt_reply, transcript](PeerConnection& peer) {
    const auto line = [&peer, transcript] {
      const auto got = peer.ReadUntil("\r\n");
      if (got) *transcript += *got;
      return got.has_value();
    };
    // The two-line greeting makes the client read past the "220-" continuation line.
    peer.Write("220-mail.test welcome\r\n220 ready\r\n");
    if (!line()) return;  // HELO
    peer.Write("250 hello\r\n");
    if (!line()) return;  // MAIL
    peer.Write("250 ok\r\n");
    if (!line()) return;  // RCPT
    peer.Write(rcpt_reply + "\r\n");
    // Only a reply starting with 250 leads on to DATA; any other reply ends the session after
    // RCPT.
    if (rcpt_reply.rfind("250", 0) != 0) return;
    if (!line()) return;  // DATA
    peer.Write("354 go on\r\n");
    // The body is read up to the lone "." line and recorded together with it.
    const auto message = peer.ReadUntil("\r\n.\r\n");
    if (message) *transcript += *message;
    peer.Write("250 queued\r\n");
    line();  // QUIT
  };
}

struct DiagnosticsRun {
  std::vector<DiagnosticsLine> lines;
  bool passed = false;
  std::string Text() const {
    std::string text;
    // Failure lines get a leading "!", so expected texts show which probes failed. Lines with
    // empty text appear as the "\n\n" between probes.
    for (const DiagnosticsLine& line : lines) text += (line.failure ? "!" : "") + line.text + "\n";
    return text;
  }
};

// Runs the probes with default message texts and keeps each reported line in order.
DiagnosticsRun Diagnose(const DiagnosticsInput& input, const DiagnosticsTargets& targets) {
  DiagnosticsRun run;
  const TMessageTexts texts;
  run.passed = RunServerDiagnostics(
      input, targets, texts, [&run](const DiagnosticsLine& line) { run.lines.push_back(line); });
  return run;
}

class ServerDiagnosticsTest : public ::testing::Test {
 protected:
  // dns_ and the four peers are members built before this body runs, so their ports are known here
  // and each probe can point at one of them.
  ServerDiagnosticsTest() {
    targets_.dns_test_domain = "good.test";
    targets_.connectivity_host = "127.0.0.1";
    targets_.connectivity_port = static_cast<std::uint16_t>(connectivity_.Port());
    targets_.connect_timeout = std::chrono::milliseconds(2000);
    targets_.smtp_silence = std::chrono::milliseconds(5000);
    input_.dns_servers = dns_.Address();
    input_.dns_timeout_seconds = 1;
    input_.primary_domain = "good.test";
    input_.admin_address = "admin@good.test";
    input_.server_host = "127.0.0.1";
    input_.smtp_port = static_cast<std::uint16_t>(smtp_.Port());
    input_.pop3_port = static_cast<std::uint16_t>(pop3_.Port());
    input_.control_port = static_cast<std::uint16_t>(control_.Port());
    input_.smtp_running = input_.pop3_running = input_.control_running = true;
  }

  FakeDns dns_;
  ScriptedPeer connectivity_, smtp_, pop3_, control_;
  DiagnosticsTargets targets_;
  DiagnosticsInput input_;
};

TEST_F(ServerDiagnosticsTest, AllFivePassAndTheMessageIsSent) {
  ScriptedPeer smtp;
  std::string transcript;
  // One connection for the services probe, one for the transfer.
  smtp.Serve(
      [&, calls = 0](PeerConnection& peer) mutable {
        if (calls++ == 0) return;
        SmtpScript("250 ok", &transcript)(peer);
      },
      2);
  input_.smtp_port = static_cast<std::uint16_t>(smtp.Port());
  const DiagnosticsRun run = Diagnose(input_, targets_);
  // Join waits for both connections before the transcript is read.
  smtp.Join();
  EXPECT_TRUE(run.passed) << run.Text();
  EXPECT_EQ(
      run.Text(),
      "Testing DNS Server '" + dns_.Address() +
          "'...\nDNS Test Successful.\n\n"
          "Testing Primary Domain 'good.test' for MX Record...\nPrimary Domain Test Successful.\n\n"
          "Testing Internet Connectivity...\nInternet Connectivity Test Successful.\n\n"
          "Testing Internet Services...\nInternet Services Test Successful.\n\n"
          "Testing SMTP Message Transfer...\nSMTP Message Transfer Test Successful.\n\n"
          "Server Diagnostics Successful.\n");
  // The client greets as localhost and uses the administrator address as both sender and
  // recipient.
  EXPECT_NE(transcript.find("HELO localhost\r\nMAIL From:admin@good.test\r\nRCPT To:admin@good.test"
                            "\r\nDATA\r\nDate: "),
            std::string::npos)
      << transcript;
  EXPECT_NE(transcript.find("\r\nSubject: SMTP Message Transfer\r\nFrom: admin@good.test\r\nTo: "
                            "admin@good.test\r\n\r\n.\r\n"),
            std::string::npos)
      << transcript;
}

TEST_F(ServerDiagnosticsTest, EveryProbeRunsAndFailuresAreMarked) {
  FakeDns silent(true);
  // The silent server is asked first, and the DNS test still passes through the second.
  input_.dns_servers = silent.Address() + ";" + dns_.Address();  // the second one answers
  input_.primary_domain = "nomx.test";
  // Nothing listens on a free port, so the connectivity probe fails.
  targets_.connectivity_port = static_cast<std::uint16_t>(FreeLoopbackPort());
  input_.pop3_running = false;
  // pop3_running false and a control port without a listener both put their service in the
  // not-running list.
  input_.control_port = static_cast<std::uint16_t>(FreeLoopbackPort());
  ScriptedPeer smtp;
  std::string transcript;
  smtp.Serve(
      [&, calls = 0](PeerConnection& peer) mutable {
        if (calls++ == 0) return;
        SmtpScript("550 no such user", &transcript)(peer);
      },
      2);
  input_.smtp_port = static_cast<std::uint16_t>(smtp.Port());
  const DiagnosticsRun run = Diagnose(input_, targets_);
  smtp.Join();
  EXPECT_FALSE(run.passed);
  EXPECT_EQ(silent.queries(), 2) << "asked first, for both names";
  // No summary line follows when a probe fails.
  EXPECT_EQ(
      run.Text(),
      "Testing DNS Server '" + input_.dns_servers +
          "'...\nDNS Test Successful.\n\n"
          "Testing Primary Domain 'nomx.test' for MX Record...\n"
          "!Primary Domain Test Error.\r\nEither the Internet connection is down or the Primary "
          "Domain does not have a proper MX record.\n\n"
          "Testing Internet Connectivity...\n"
          "!Internet Connectivity Test Error.\r\nEither the Internet connection is down or the "
          "destination host is unreachable.\n\n"
          "Testing Internet Services...\n"
          "!Internet Services Test Failed.\r\nThe following services are not running: "
          "\r\nPOP3\r\nControl\n\n"
          "Testing SMTP Message Transfer...\n"
          "!SMTP Message Transfer Test Failed.\r\nSMTP Message Transfer message could not be "
          "delivered. Mail server responded with: \r\n\"550 no such user\".\n\n");
}

TEST_F(ServerDiagnosticsTest, BlankAdministratorAndNoServers) {
  input_.dns_servers = "";
  input_.primary_domain = "";
  input_.admin_address = " ";
  const DiagnosticsRun run = Diagnose(input_, targets_);
  EXPECT_FALSE(run.passed);
  // Five probes × three lines (heading, result, blank) = 15, with no summary line because the run
  // failed.
  ASSERT_EQ(run.lines.size(), 15u) << run.Text();
  // With no DNS servers and no primary domain, both DNS results fail, while connectivity at
  // lines[7] still reaches the local peer.
  EXPECT_TRUE(run.lines[1].failure);
  EXPECT_TRUE(run.lines[4].failure);
  EXPECT_FALSE(run.lines[7].failure);
  // An administrator address of a single blank counts as blank.
  EXPECT_EQ(run.lines[13].text,
            "SMTP Message Transfer Test Failed.\r\nThe primary domain administrator email address "
            "is blank.");
  // Nothing listens on a port that was just free: the sender says so.
  const TMessageTexts texts;
  const SendOutcome outcome =
      SendMessageThroughServer("127.0.0.1", static_cast<std::uint16_t>(FreeLoopbackPort()), "a@b",
                               "a@b", "S", "", "Test", texts, targets_);
  EXPECT_FALSE(outcome.delivered);
  EXPECT_EQ(outcome.outcome, "Could not connect to mail server '127.0.0.1'.");
}

TEST(ServerDiagnosticsParts, HostsServersAndReplies) {
  // Without the flag the host is localhost. With it, the first list entry is used, trimmed, unless
  // that entry is blank.
  EXPECT_EQ(LocalServerHost(false, "10.0.0.1"), "localhost");
  EXPECT_EQ(LocalServerHost(true, " 10.0.0.1 ; 10.0.0.2"), "10.0.0.1");
  EXPECT_EQ(LocalServerHost(true, " ;10.0.0.2"), "localhost");
  // The port suffix is stripped and brackets around an IPv6 address are removed, while a bare IPv6
  // address is kept whole.
  EXPECT_EQ(HostOfServerText("mail.example.com:32000"), "mail.example.com");
  EXPECT_EQ(HostOfServerText("[::1]:32000"), "::1");
  EXPECT_EQ(HostOfServerText("fe80::1"), "fe80::1");

  const std::vector<DnsServer> servers =
      ParseDnsServers("10.0.0.1; dns.example:5353;;[::1]:54;fe80::2;bad:port;x:0");
  ASSERT_EQ(servers.size(), 4u);
  EXPECT_EQ(servers[0].host, "10.0.0.1");
  EXPECT_EQ(servers[0].port, 53);
  EXPECT_EQ(servers[1].host, "dns.example");
  EXPECT_EQ(servers[1].port, 5353);
  EXPECT_EQ(servers[2].host, "::1");
  EXPECT_EQ(servers[2].port, 54);
  EXPECT_EQ(servers[3].host, "fe80::2");

  // A trailing dot on the name is accepted.
  const auto query = BuildMxQuery("example.com.", 0x1234);
  ASSERT_TRUE(query);
  EXPECT_EQ(*query, std::string("\x12\x34\x01\x00\x00\x01\x00\x00\x00\x00\x00\x00"
                                "\x07"
                                "example\x03"
                                "com\x00\x00\x0f\x00\x01",
                                29));
  // An empty label and a 64-character label are refused; a DNS label holds at most 63 bytes.
  EXPECT_FALSE(BuildMxQuery("a..b", 1));
  EXPECT_FALSE(BuildMxQuery(std::string(64, 'a') + ".com", 1));

  // Starting from the query itself, each edit below changes one header field and checks the
  // verdict.
  std::string reply = *query;
  EXPECT_FALSE(MxReplyPasses(reply, 0x1234)) << "a query is no reply";
  // 0x81 marks the message as a response, as FakeDns sets it.
  reply[2] = static_cast<char>(0x81);
  EXPECT_EQ(MxReplyPasses(reply, 0x1234), false) << "no answer record";
  // Sets the low byte of the answer count to 1.
  reply[7] = 1;
  EXPECT_EQ(MxReplyPasses(reply, 0x1234), true);
  // A reply with a different ID fails.
  EXPECT_FALSE(MxReplyPasses(reply, 0x4321));
  reply[3] = 2;
  EXPECT_EQ(MxReplyPasses(reply, 0x1234), false) << "server failure";
  // 11 bytes are shorter than the 12-byte DNS header.
  EXPECT_FALSE(MxReplyPasses(reply.substr(0, 11), 0x1234));
}

// The probes' public targets come from "services.conf"; what it does not
// name, or names with a bad port, keeps the default.
TEST(ServerDiagnosticsParts, TargetsFromTheServicesFile) {
  struct Case {
    const char* conf;
    const char* domain;
    const char* host;
    std::uint16_t port;
  };
  // The defaults come from a default-constructed DiagnosticsTargets.
  const DiagnosticsTargets defaults;
  const Case cases[] = {
      {"", defaults.dns_test_domain.c_str(), defaults.connectivity_host.c_str(),
       defaults.connectivity_port},
      {"manager = process\nDiagnostics.DNS_Domain = example.test # local zone\n"
       "diagnostics.connectivity = 127.0.0.1:2525\n",
       "example.test", "127.0.0.1", 2525},
      {"diagnostics.connectivity = mx.example.test", defaults.dns_test_domain.c_str(),
       "mx.example.test", 25},
      {"diagnostics.connectivity = [::1]:587", defaults.dns_test_domain.c_str(), "::1", 587},
      {"diagnostics.connectivity = mx.example.test:0\ndiagnostics.connectivity = a:b",
       defaults.dns_test_domain.c_str(), defaults.connectivity_host.c_str(),
       defaults.connectivity_port},
  };
  // Keys match regardless of case, "#" starts a comment and other keys are ignored. A host without
  // a port gets 25, and brackets around an IPv6 host are removed. Port 0 or a non-numeric port
  // leaves both host and port at their defaults.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.conf);
    const DiagnosticsTargets targets = ParseDiagnosticsTargets(c.conf);
    EXPECT_EQ(targets.dns_test_domain, c.domain);
    EXPECT_EQ(targets.connectivity_host, c.host);
    EXPECT_EQ(targets.connectivity_port, c.port);
  }
}

}  // namespace
}  // namespace corvanta::testing

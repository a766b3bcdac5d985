#pragma once
// The server diagnostics: five probes run in order, each reported as a
// start line, a success line or a failure line, and an empty line.
//
//   1. DNS: an MX query for DiagnosticsTargets::dns_test_domain to the
//      settings' DNS servers (";"-separated, each "host" or "host:port",
//      default port 53), in order, until one answers; passes when the
//      answer has no error code and at least one answer record.
//   2. The primary domain: the same MX query for the first domain.
//   3. Connectivity: a TCP connection to DiagnosticsTargets'
//      connectivity host and port.
//   4. Services: SMTP, POP3 and Control each pass when their last running
//      flag is set and a TCP connection to the server host on their port
//      succeeds.
//   5. SMTP message transfer: a message from the primary domain's first
//      administrator address to itself, through the server host's SMTP
//      port (SendMessageThroughServer).
// All five always run; "Server Diagnostics Successful." follows when all
// passed. The targets are fields so that tests point every probe at
// 127.0.0.1.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/strings/message_texts.h"

namespace corvanta {

struct DiagnosticsTargets {
  // A stable public domain with MX records, and a public host that accepts
  // connections on port 25.
  std::string dns_test_domain = "gmail.com";
  std::string connectivity_host = "gmail-smtp-in.l.google.com";
  std::uint16_t connectivity_port = 25;
  // How long a TCP connection attempt may take.
  std::chrono::milliseconds connect_timeout{10000};
  // How long the SMTP dialogue may stay silent.
  std::chrono::milliseconds smtp_silence{60000};
};

// The targets named in "services.conf" (platform/services_conf.h), the
// defaults above for what it does not name:
//   diagnostics.dns_domain   = DOMAIN
//   diagnostics.connectivity = HOST[:PORT]   ("[v6]:port" too; port 25 when
//                                             none is given)
// A value with a bad port is ignored.
DiagnosticsTargets ParseDiagnosticsTargets(std::string_view services_conf);

struct DiagnosticsInput {
  std::string dns_servers;  // the settings field DNSServers
  int dns_timeout_seconds = 5;
  std::string primary_domain;  // "" without domains
  std::string admin_address;   // the primary domain's first AdminForward address
  std::string server_host;     // where the services listen
  std::uint16_t smtp_port = 25, pop3_port = 110, control_port = 32000;
  bool smtp_running = false, pop3_running = false, control_running = false;
};

struct DiagnosticsLine {
  std::string text;  // Windows-1252; "" for the empty line after a test
  bool failure = false;
};

// Runs the probes, handing each line to `emit` as soon as it is known.
// True when all five passed.
bool RunServerDiagnostics(const DiagnosticsInput& input, const DiagnosticsTargets& targets,
                          const TMessageTexts& texts,
                          const std::function<void(const DiagnosticsLine&)>& emit);

// The server host of local mode: the first entry of BindIPs (trimmed) when
// BindToIPs is set and that entry is not empty, else "localhost".
std::string LocalServerHost(bool bind_to_ips, std::string_view bind_ips);
// The host of a "host:port" text ("[v6]:port" and a bare IPv6 address too).
std::string HostOfServerText(std::string_view text);

// One DNS server of the settings' list.
struct DnsServer {
  std::string host;
  std::uint16_t port = 53;
};
// The list split at ";" (empty entries skipped); "host:port", "[v6]:port"
// or a bare address. Entries with a bad port are skipped.
std::vector<DnsServer> ParseDnsServers(std::string_view list);

// An MX query for `domain` (recursion desired) with the identifier `id`;
// nothing for a name that cannot be encoded.
std::optional<std::string> BuildMxQuery(std::string_view domain, std::uint16_t id);
// Whether `reply` answers query `id` with no error and at least one
// answer record; nothing when it is no reply to that query.
std::optional<bool> MxReplyPasses(std::string_view reply, std::uint16_t id);
// Sends the query to the servers in order until one answers; true when
// that answer passes.
bool MxLookupPasses(const std::vector<DnsServer>& servers, std::string_view domain,
                    std::chrono::milliseconds timeout);

// Whether a TCP connection to host:port succeeds within `timeout`.
bool CanConnect(const std::string& host, std::uint16_t port, std::chrono::milliseconds timeout);

// Sends a message through an SMTP server: HELO localhost, MAIL From:, one
// RCPT To:, DATA, the message ("Date:", "Subject:", "From:", "To:", the
// body, CR LF "." CR LF), QUIT. `outcome` is the console's text: could
// not connect (ACouldnotConnet), delivered (ADelivered, with
// `message_name` and the recipient) or the server's last reply
// (ACouldnotdeliver).
struct SendOutcome {
  bool delivered = false;
  std::string outcome;
};
SendOutcome SendMessageThroughServer(const std::string& host, std::uint16_t port,
                                     const std::string& sender, const std::string& recipient,
                                     const std::string& subject, const std::string& body,
                                     const std::string& message_name, const TMessageTexts& texts,
                                     const DiagnosticsTargets& targets);

}  // namespace corvanta

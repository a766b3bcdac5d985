/*
 * Runs the console's server diagnostics: DNS through a hand-built MX query over UDP, outside
 * connectivity and the local services through TCP connects, and a test message through a minimal
 * SMTP dialogue. RunServerDiagnostics drives five probes in a fixed order and keeps going after a
 * failure. Probe reports each one through `emit` as a start line, a result line and a blank line.
 * Connects and DNS waits are bounded by one deadline per call, and SMTP waits by a silence timeout
 * per read. The parsing helpers turn the services.conf settings and the DNS server list into hosts
 * and ports.
 */
#include "services/server_diagnostics.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <ctime>
#include <random>

#include "platform/ansi_text.h"
#include "platform/services_conf.h"
#include "shell/prompt.h"

namespace corvanta {
namespace {

using Clock = std::chrono::steady_clock;

// A socket closed when it goes.
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  // Copying is deleted and a move empties the source, so exactly one Fd closes each descriptor.
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  Fd(Fd&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  int get() const { return fd_; }
  bool ok() const { return fd_ >= 0; }

 private:
  int fd_;
};

std::optional<std::uint16_t> PortOf(std::string_view text) {
  unsigned value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // "0", "65536", "53x" and an empty text all give nothing.
  if (error != std::errc() || end != text.data() + text.size() || value == 0 || value > 65535)
    return std::nullopt;
  return static_cast<std::uint16_t>(value);
}

// The addresses of host:port; empty when the name does not resolve.
struct AddressList {
  addrinfo* head = nullptr;
  ~AddressList() {
    if (head) freeaddrinfo(head);
  }
};
// AF_UNSPEC lets the name yield both IPv4 and IPv6 addresses, which the callers try in the order
// getaddrinfo returns them.
bool Resolve(const std::string& host, std::uint16_t port, int type, AddressList& list) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = type;
  const std::string service = std::to_string(port);
  return getaddrinfo(host.c_str(), service.c_str(), &hints, &list.head) == 0;
}

int MillisecondsLeft(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  // Clamped at zero because poll with a negative timeout waits without end; once the deadline has
  // passed, each poll only checks.
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// A connected TCP socket, or none.
Fd Connect(const std::string& host, std::uint16_t port, std::chrono::milliseconds timeout) {
  AddressList list;
  if (host.empty() || !Resolve(host, port, SOCK_STREAM, list)) return Fd();
  // One deadline covers all addresses, so time spent on a slow first address is lost to the later
  // ones.
  const auto deadline = Clock::now() + timeout;
  for (addrinfo* at = list.head; at; at = at->ai_next) {
    Fd fd(::socket(at->ai_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!fd.ok()) continue;
    // The socket is non-blocking, so connect usually returns EINPROGRESS. The wait for writability
    // ends the attempt, and SO_ERROR then tells whether it actually connected. An immediate
    // success skips the wait.
    if (::connect(fd.get(), at->ai_addr, at->ai_addrlen) != 0) {
      if (errno != EINPROGRESS) continue;
      pollfd wait{fd.get(), POLLOUT, 0};
      if (::poll(&wait, 1, MillisecondsLeft(deadline)) != 1) continue;
      int error = 0;
      socklen_t length = sizeof error;
      if (::getsockopt(fd.get(), SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0)
        continue;
    }
    // Returning moves the descriptor out, so this socket is not closed here.
    return fd;
  }
  return Fd();
}

std::uint16_t RandomId() {
  // Seeded once per thread. The id lets MxReplyPasses match a reply to this query.
  static thread_local std::mt19937 random{std::random_device{}()};
  return static_cast<std::uint16_t>(random());
}

// The reply of one DNS server to `query`, or none within the timeout.
std::optional<std::string> AskDnsServer(const DnsServer& server, const std::string& query,
                                        std::uint16_t id, std::chrono::milliseconds timeout) {
  AddressList list;
  if (!Resolve(server.host, server.port, SOCK_DGRAM, list)) return std::nullopt;
  const auto deadline = Clock::now() + timeout;
  for (addrinfo* at = list.head; at; at = at->ai_next) {
    Fd fd(::socket(at->ai_family, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    // Connecting the UDP socket makes recv take datagrams only from that server's address.
    if (!fd.ok() || ::connect(fd.get(), at->ai_addr, at->ai_addrlen) != 0) continue;
    if (::send(fd.get(), query.data(), query.size(), 0) != static_cast<ssize_t>(query.size()))
      continue;
    char reply[4096];
    for (;;) {
      pollfd wait{fd.get(), POLLIN, 0};
      if (::poll(&wait, 1, MillisecondsLeft(deadline)) != 1) break;
      const ssize_t got = ::recv(fd.get(), reply, sizeof reply, 0);
      if (got < 0) break;
      // Datagrams that answer another query are passed over.
      const std::string_view bytes(reply, static_cast<std::size_t>(got));
      // The optional is tested for presence. Any reply with this id and the response bit counts as
      // the answer, even one reporting no MX records; MxLookupPasses reads its verdict later.
      if (MxReplyPasses(bytes, id)) return std::string(bytes);
    }
    // Only the first address that takes the query is waited on; silence or a receive error ends
    // this server's turn.
    return std::nullopt;
  }
  return std::nullopt;
}

// Writes all of `data`; false when the connection failed.
bool SendAll(int fd, std::string_view data) {
  while (!data.empty()) {
    // MSG_NOSIGNAL turns a closed peer into an error return instead of SIGPIPE.
    const ssize_t sent = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
    if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd wait{fd, POLLOUT, 0};
      // The socket is non-blocking, so a full send buffer waits up to 60 seconds for room before
      // the send counts as failed.
      if (::poll(&wait, 1, 60000) != 1) return false;
      continue;
    }
    if (sent <= 0) return false;
    data.remove_prefix(static_cast<std::size_t>(sent));
  }
  return true;
}

// Reads SMTP replies line by line; continuation lines ("250-...") are
// passed over. Nothing on silence, a closed connection or an overlong line.
class ReplyReader {
 public:
  ReplyReader(int fd, std::chrono::milliseconds silence) : fd_(fd), silence_(silence) {}
  std::optional<std::string> Next() {
    for (;;) {
      const auto line = Line();
      if (!line) return std::nullopt;
      // Example: "250-SIZE" is skipped and the final "250 OK" is returned. A line under four
      // characters always counts as final.
      if (line->size() >= 4 && (*line)[3] == '-') continue;
      return line;
    }
  }

 private:
  std::optional<std::string> Line() {
    for (;;) {
      if (const auto end = buffer_.find('\n'); end != std::string::npos) {
        std::string line = buffer_.substr(0, end);
        buffer_.erase(0, end + 1);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        return line;
      }
      // More than 8192 buffered bytes with no line feed ends the reading, so an endless line
      // cannot grow the buffer without bound.
      if (buffer_.size() > 8192) return std::nullopt;
      pollfd wait{fd_, POLLIN, 0};
      if (::poll(&wait, 1, static_cast<int>(silence_.count())) != 1) return std::nullopt;
      char chunk[1024];
      const ssize_t got = ::recv(fd_, chunk, sizeof chunk, 0);
      // Zero means the server closed the connection.
      if (got <= 0) return std::nullopt;
      buffer_.append(chunk, static_cast<std::size_t>(got));
    }
  }

  int fd_;
  std::chrono::milliseconds silence_;
  std::string buffer_;
};

int ReplyCode(std::string_view line) {
  // Example: "250 OK" gives 250, while "25x" or "OK" gives 0, which matches no step of the
  // dialogue.
  if (line.size() < 3) return 0;
  int code = 0;
  for (char c : line.substr(0, 3)) {
    if (c < '0' || c > '9') return 0;
    code = code * 10 + (c - '0');
  }
  return code;
}

// "Mon, 14 Mar 2005 10:00:00 +0100": the local time with its offset, in
// English whatever the locale.
std::string Rfc822Now() {
  static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // tm_gmtoff counts seconds east of UTC: 3600 becomes 60 minutes and prints "+0100", and -19800
  // becomes -330 and prints "-0530".
  const long offset = local.tm_gmtoff / 60;
  const long magnitude = offset < 0 ? -offset : offset;
  char text[64];
  std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d %c%02ld%02ld",
                kDays[local.tm_wday % 7], local.tm_mday, kMonths[local.tm_mon % 12],
                local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec,
                offset < 0 ? '-' : '+', magnitude / 60, magnitude % 60);
  return text;
}

// A line of a probe.
struct Probe {
  // A reference to the caller's callback, which must outlive the Probe.
  const std::function<void(const DiagnosticsLine&)>& emit;
  bool all_passed = true;

  void Start(const std::string& text) { emit({text, false}); }
  // A failed probe's line is flagged, and every result is followed by a blank line. One failure
  // keeps all_passed false for the rest of the run.
  void End(bool passed, const std::string& success, const std::string& failure) {
    emit({passed ? success : failure, !passed});
    emit({std::string(), false});
    all_passed = all_passed && passed;
  }
};

}  // namespace

std::string LocalServerHost(bool bind_to_ips, std::string_view bind_ips) {
  if (bind_to_ips) {
    const std::string first = Trim(bind_ips.substr(0, bind_ips.find(';')));
    if (!first.empty()) return first;
  }
  return "localhost";
}

// Example: "[::1]:25" gives "::1" and "relay:2525" gives "relay". A text with two or more colons
// and no brackets is kept whole.
std::string HostOfServerText(std::string_view text) {
  if (!text.empty() && text.front() == '[') {
    const auto close = text.find(']');
    return std::string(text.substr(1, close == std::string_view::npos ? text.npos : close - 1));
  }
  const auto colon = text.find(':');
  if (colon != std::string_view::npos && text.find(':', colon + 1) != std::string_view::npos)
    return std::string(text);  // a bare IPv6 address
  return std::string(text.substr(0, colon));
}

DiagnosticsTargets ParseDiagnosticsTargets(std::string_view services_conf) {
  DiagnosticsTargets targets;
  for (const auto& [key, value] : ParseServicesConf(services_conf)) {
    if (value.empty()) continue;
    // Each pair is checked against both keys, so a later non-empty domain, or a later valid
    // target, replaces an earlier one.
    if (key == "diagnostics.dns_domain") targets.dns_test_domain = value;
    if (key != "diagnostics.connectivity") continue;
    const std::string host = HostOfServerText(value);
    std::string_view rest = std::string_view(value);
    // rest is what follows the host: the text after "]" for a bracketed host, empty for a bare
    // IPv6 address, and otherwise the text from the colon on.
    if (rest.front() == '[') {
      const auto close = rest.find(']');
      rest = close == std::string_view::npos ? std::string_view() : rest.substr(close + 1);
    } else {
      rest = host == value ? std::string_view() : rest.substr(host.size());
    }
    // Without a port the default is 25. A port part that is not ":" followed by a nonzero number
    // below 65536 drops the whole entry, keeping any earlier target.
    std::uint16_t port = 25;
    if (!rest.empty()) {
      const std::string_view digits = rest.substr(1);
      const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
      if (rest.front() != ':' || error != std::errc() || end != digits.data() + digits.size() ||
          port == 0)
        continue;
    }
    if (host.empty()) continue;
    targets.connectivity_host = host;
    targets.connectivity_port = port;
  }
  return targets;
}

std::vector<DnsServer> ParseDnsServers(std::string_view list) {
  std::vector<DnsServer> servers;
  while (!list.empty()) {
    const auto semicolon = list.find(';');
    // Entries are split on ";" and trimmed; an empty or malformed entry is skipped without ending
    // the list.
    const std::string entry = Trim(list.substr(0, semicolon));
    list.remove_prefix(semicolon == std::string_view::npos ? list.size() : semicolon + 1);
    if (entry.empty()) continue;
    DnsServer server;
    std::string_view rest;
    if (entry.front() == '[') {
      const auto close = entry.find(']');
      if (close == std::string::npos) continue;
      server.host = entry.substr(1, close - 1);
      rest = std::string_view(entry).substr(close + 1);
      if (!rest.empty() && rest.front() != ':') continue;
      if (!rest.empty()) rest.remove_prefix(1);
    } else if (std::count(entry.begin(), entry.end(), ':') == 1) {
      // Only a single colon means host:port. More than one means a bare IPv6 address, taken whole
      // with the DnsServer's default port.
      const auto colon = entry.find(':');
      server.host = entry.substr(0, colon);
      rest = std::string_view(entry).substr(colon + 1);
    } else {
      server.host = entry;
    }
    if (!rest.empty()) {
      const auto port = PortOf(rest);
      if (!port) continue;
      server.port = *port;
    }
    if (!server.host.empty()) servers.push_back(server);
  }
  return servers;
}

std::optional<std::string> BuildMxQuery(std::string_view domain, std::uint16_t id) {
  std::string query;
  query += static_cast<char>(id >> 8);
  query += static_cast<char>(id & 0xff);
  query += std::string("\x01\x00\x00\x01\x00\x00\x00\x00\x00\x00", 10);  // RD; one question
  while (!domain.empty() && domain.back() == '.') domain.remove_suffix(1);
  // With trailing dots dropped, "mx.test." and "mx.test" build the same question; a name over 253
  // characters is refused.
  if (domain.empty() || domain.size() > 253) return std::nullopt;
  while (!domain.empty()) {
    const auto dot = domain.find('.');
    const std::string_view label = domain.substr(0, dot);
    // An empty label ("a..b") or one over 63 bytes refuses the whole query. Example: "mx.test" is
    // written as length 2, "mx", length 4, "test".
    if (label.empty() || label.size() > 63) return std::nullopt;
    query += static_cast<char>(label.size());
    query.append(label);
    domain.remove_prefix(dot == std::string_view::npos ? domain.size() : dot + 1);
  }
  query += std::string("\x00\x00\x0f\x00\x01", 5);  // root, type MX, class IN
  return query;
}

std::optional<bool> MxReplyPasses(std::string_view reply, std::uint16_t id) {
  if (reply.size() < 12) return std::nullopt;
  const auto byte = [&reply](std::size_t i) { return static_cast<std::uint8_t>(reply[i]); };
  // A reply that is too short, carries another id or lacks the response bit (the top bit of byte
  // 2) is not this answer.
  if (((byte(0) << 8) | byte(1)) != id || (byte(2) & 0x80) == 0) return std::nullopt;
  const int rcode = byte(3) & 0x0f;
  const int answers = (byte(6) << 8) | byte(7);
  // It passes only when the response code, the low four bits of byte 3, is zero and the answer
  // count in bytes 6 and 7 is positive.
  return rcode == 0 && answers > 0;
}

bool MxLookupPasses(const std::vector<DnsServer>& servers, std::string_view domain,
                    std::chrono::milliseconds timeout) {
  const std::uint16_t id = RandomId();
  const std::optional<std::string> query = BuildMxQuery(domain, id);
  if (!query) return false;
  // Servers are asked in order. One that does not answer passes the turn to the next, while the
  // first answer decides, pass or fail.
  for (const DnsServer& server : servers) {
    if (const auto reply = AskDnsServer(server, *query, id, timeout))
      return MxReplyPasses(*reply, id).value_or(false);
  }
  return false;
}

bool CanConnect(const std::string& host, std::uint16_t port, std::chrono::milliseconds timeout) {
  return Connect(host, port, timeout).ok();
}

SendOutcome SendMessageThroughServer(const std::string& host, std::uint16_t port,
                                     const std::string& sender, const std::string& recipient,
                                     const std::string& subject, const std::string& body,
                                     const std::string& message_name, const TMessageTexts& texts,
                                     const DiagnosticsTargets& targets) {
  const Fd fd = Connect(host, port, targets.connect_timeout);
  // A failed connect is reported with the host before any SMTP exchange.
  if (!fd.ok()) return {false, FormatMessage(texts.ACouldnotConnet, {host})};
  // The message closes with the lone "." line that ends the DATA phase, after the headers and the
  // body as given.
  const std::string message = "Date: " + Rfc822Now() + "\r\nSubject: " + subject +
                              "\r\nFrom: " + sender + "\r\nTo: " + recipient + "\r\n" + body +
                              "\r\n.\r\n";
  ReplyReader replies(fd.get(), targets.smtp_silence);
  std::string last;
  // The dialogue: each reply code allows the next step.
  enum class Step { Greeting, Helo, Mail, Rcpt, Data, Message, Quit };
  Step step = Step::Greeting;
  for (;;) {
    const std::optional<std::string> reply = replies.Next();
    if (!reply) break;
    last = *reply;
    const int code = ReplyCode(last);
    std::string send;
    // Each step accepts only its expected code: 220 for the greeting, 220 or 250 after HELO, 250
    // after MAIL and RCPT, 354 after DATA and 250 after the message. Any other code leaves send
    // empty and ends the loop as a failure.
    switch (step) {
      case Step::Greeting:
        if (code != 220) break;
        send = "HELO localhost\r\n";
        step = Step::Helo;
        break;
      case Step::Helo:
        if (code != 220 && code != 250) break;
        send = "MAIL From:" + sender + "\r\n";
        step = Step::Mail;
        break;
      case Step::Mail:
        if (code != 250) break;
        send = "RCPT To:" + recipient + "\r\n";
        step = Step::Rcpt;
        break;
      case Step::Rcpt:
        if (code != 250) break;
        send = "DATA\r\n";
        step = Step::Data;
        break;
      case Step::Data:
        if (code != 354) break;
        send = message;
        step = Step::Message;
        break;
      case Step::Message:
        if (code != 250) break;
        (void)SendAll(fd.get(), "QUIT\r\n");
        // Delivery counts once the message was accepted; the reply to QUIT is not awaited.
        return {true, FormatMessage(texts.ADelivered, {message_name, recipient})};
      case Step::Quit:
        break;
    }
    if (send.empty() || !SendAll(fd.get(), send)) break;
  }
  // The failure text carries the last reply line, or an empty one when no reply came.
  return {false, FormatMessage(texts.ACouldnotdeliver, {message_name, last})};
}

bool RunServerDiagnostics(const DiagnosticsInput& input, const DiagnosticsTargets& targets,
                          const TMessageTexts& texts,
                          const std::function<void(const DiagnosticsLine&)>& emit) {
  Probe probe{emit};
  const std::vector<DnsServer> servers = ParseDnsServers(input.dns_servers);
  // A timeout of zero or less falls back to five seconds.
  const std::chrono::milliseconds dns_timeout(
      std::chrono::seconds(input.dns_timeout_seconds > 0 ? input.dns_timeout_seconds : 5));

  probe.Start(FormatMessage(texts.DCheckingDNS, {input.dns_servers}));
  // The first probe tests the DNS servers themselves through the configured test domain.
  probe.End(MxLookupPasses(servers, targets.dns_test_domain, dns_timeout), texts.DDNSOk,
            texts.DDNSError);

  probe.Start(FormatMessage(texts.DPrimary, {input.primary_domain}));
  // An empty primary domain fails without any query.
  probe.End(
      !input.primary_domain.empty() && MxLookupPasses(servers, input.primary_domain, dns_timeout),
      texts.DPrimaryOk, texts.DPrimaryError);

  probe.Start(texts.DConnect);
  probe.End(
      CanConnect(targets.connectivity_host, targets.connectivity_port, targets.connect_timeout),
      texts.DConnectOk, texts.DConnectError);

  probe.Start(texts.DServices);
  std::string failed;
  const struct {
    const char* name;
    bool running;
    std::uint16_t port;
  } services[] = {{"SMTP", input.smtp_running, input.smtp_port},
                  {"POP3", input.pop3_running, input.pop3_port},
                  {"Control", input.control_running, input.control_port}};
  for (const auto& service : services) {
    // A service fails when it is marked stopped or refuses a connection on server_host. The failed
    // names are joined with line breaks into the error text.
    if (!service.running || !CanConnect(input.server_host, service.port, targets.connect_timeout))
      failed += std::string("\r\n") + service.name;
  }
  probe.End(failed.empty(), texts.DServicesOK, FormatMessage(texts.DServicesError, {failed}));

  probe.Start(texts.DSend);
  std::string reason;
  bool sent = false;
  if (Trim(input.admin_address).empty()) {
    reason = texts.DAdminEmpty;
  } else {
    const std::string address = Trim(input.admin_address);
    // The administrator's address is both sender and recipient, with an empty body and the test
    // text as both subject and message name.
    const SendOutcome outcome =
        SendMessageThroughServer(input.server_host, input.smtp_port, address, address,
                                 texts.DSendTest, "", texts.DSendTest, texts, targets);
    sent = outcome.delivered;
    reason = outcome.outcome;
  }
  probe.End(sent, texts.DSendOK, FormatMessage(texts.DSendError, {reason}));

  // The closing OK line appears only when all five probes passed.
  if (probe.all_passed) emit({texts.DServerDiagOK, false});
  return probe.all_passed;
}

}  // namespace corvanta

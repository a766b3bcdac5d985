/*
 * Builds the EICAR test message and sends a message over a plain SMTP dialogue. Connection owns
 * one blocking socket and a read buffer: Open resolves and connects, Send writes everything, and
 * ReadLine and ReadReply pull reply lines under Open's timeout. SendMail runs the steps in order,
 * each reply gating the next, and keeps the last reply line for the caller.
 */
#include "policies/antivirus/mail_sender.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <optional>

#include "platform/base64.h"

namespace corvanta {
namespace {

// Replies longer than this are cut: a server cannot make the sender hold
// an unbounded line.
constexpr std::size_t kMaxReplyLine = 4096;

// Owns the socket, and the destructor closes it, so every early return in SendMail releases it.
class Connection {
 public:
  ~Connection() {
    if (fd_ >= 0) ::close(fd_);
  }

  bool Open(const std::string& host, int port, std::chrono::milliseconds timeout) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0)
      return false;
    // Tries each resolved address in turn and stops at the first one that connects; a socket that
    // fails to connect is closed before the next try.
    for (addrinfo* a = found; a && fd_ < 0; a = a->ai_next) {
      const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
      if (fd < 0) continue;
      if (::connect(fd, a->ai_addr, a->ai_addrlen) == 0)
        fd_ = fd;
      else
        ::close(fd);
    }
    ::freeaddrinfo(found);
    // The timeout applies to each poll in ReadLine, not to a whole reply.
    timeout_ = timeout;
    return fd_ >= 0;
  }

  bool Send(std::string_view data) {
    while (!data.empty()) {
      // MSG_NOSIGNAL makes a write to a closed peer return an error instead of raising SIGPIPE. A
      // partial send loops until the rest is written.
      const ssize_t n = ::send(fd_, data.data(), data.size(), MSG_NOSIGNAL);
      if (n <= 0) return false;
      data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
  }

  // The next reply line without its line end; nothing on silence or close.
  std::optional<std::string> ReadLine() {
    std::string line;
    for (;;) {
      const std::size_t end = buffer_.find('\n');
      if (end != std::string::npos) {
        line = buffer_.substr(0, end);
        buffer_.erase(0, end + 1);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() > kMaxReplyLine) line.resize(kMaxReplyLine);
        return line;
      }
      // While no line feed has arrived, the buffer is cut back to the limit before more is read. A
      // line that never ends therefore stays under the limit plus one 1024-byte chunk.
      if (buffer_.size() > kMaxReplyLine) buffer_.erase(kMaxReplyLine);  // keep reading to the end
      pollfd p{fd_, POLLIN, 0};
      // A poll that times out or fails ends the read with no line. The wait starts over for each
      // chunk.
      if (::poll(&p, 1, static_cast<int>(timeout_.count())) <= 0) return std::nullopt;
      char chunk[1024];
      const ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
      if (n <= 0) return std::nullopt;
      buffer_.append(chunk, static_cast<std::size_t>(n));
    }
  }

  // The final line of a reply (continuation lines skipped) and its code.
  std::optional<std::string> ReadReply(int& code) {
    for (;;) {
      std::optional<std::string> line = ReadLine();
      if (!line) return std::nullopt;
      // A fourth character of '-' marks a continuation: "250-SIZE" is skipped and "250 OK" ends
      // the reply.
      if (line->size() >= 4 && (*line)[3] == '-') continue;
      // A line that does not start with three digits gets code 0, which matches no wanted code.
      code = line->size() >= 3 && std::isdigit(static_cast<unsigned char>((*line)[0])) &&
                     std::isdigit(static_cast<unsigned char>((*line)[1])) &&
                     std::isdigit(static_cast<unsigned char>((*line)[2]))
                 ? std::stoi(line->substr(0, 3))
                 : 0;
      return line;
    }
  }

 private:
  int fd_ = -1;
  std::string buffer_;
  std::chrono::milliseconds timeout_{60000};
};

// RFC 5321 wants the path in angle brackets; an address given without
// them gets them.
std::string Path(std::string_view address) {
  if (!address.empty() && address.front() == '<') return std::string(address);
  return "<" + std::string(address) + ">";
}

}  // namespace

std::string_view EicarTestFile() {
  return "X5O!P%@AP[4\\PZX54(P^)7CC)7}$EICAR-STANDARD-ANTIVIRUS-TEST-FILE!$H+H*";
}

std::string EicarMessageBody() {
  std::string body =
      "MIME-Version: 1\r\n"
      "Content-Type: application/octet-stream; name=\"eicar.com\"\r\n"
      "Content-Transfer-Encoding: base64\r\n"
      "\r\n";
  const std::string encoded = Base64Encode(std::string(EicarTestFile()) + "\r\n\r\n");
  for (std::size_t i = 0; i < encoded.size(); i += 60) body += encoded.substr(i, 60) + "\r\n";
  return body;
}

std::string Rfc822Date(std::time_t now) {
  std::tm local{};
  ::localtime_r(&now, &local);
  char date[64];
  std::strftime(date, sizeof date, "%a, %d %b %Y %H:%M:%S", &local);
  // tm_gmtoff is in seconds east of UTC and is turned into minutes, then into hours and minutes of
  // the unsigned value. For example, -19800 s gives -330 min, written as "-0530".
  long offset = local.tm_gmtoff / 60;
  const char sign = offset < 0 ? '-' : '+';
  if (offset < 0) offset = -offset;
  char zone[40];
  std::snprintf(zone, sizeof zone, " %c%02ld%02ld", sign, offset / 60, offset % 60);
  return std::string(date) + zone;
}

std::string ComposeMailMessage(std::string_view subject, std::string_view sender,
                               std::string_view recipient, std::string_view body, std::time_t now) {
  std::string message = "Date: " + Rfc822Date(now) + "\r\n";
  message += "Subject: " + std::string(subject) + "\r\n";
  message += "From: " + std::string(sender) + "\r\n";
  message += "To: " + std::string(recipient) + "\r\n";
  message += body;
  // CR LF, a lone "." and CR LF end the data of the SMTP DATA phase.
  message += "\r\n.\r\n";
  return message;
}

MailResult SendMail(const std::string& host, int port, std::string_view sender,
                    const std::vector<std::string>& recipients, std::string_view message,
                    std::chrono::milliseconds silence) {
  MailResult result;
  Connection connection;
  // A failed connection returns NotConnected; after this point any early return reports Refused.
  if (!connection.Open(host, port, silence)) return result;
  result.outcome = MailOutcome::Refused;
  int code = 0;
  // Each step sends its command (none for the greeting), reads one complete reply into code and
  // last_reply, and succeeds only when the code is among the wanted ones.
  auto step = [&](std::string_view command, std::initializer_list<int> wanted) {
    if (!command.empty() && !connection.Send(command)) return false;
    std::optional<std::string> reply = connection.ReadReply(code);
    if (!reply) return false;
    result.last_reply = *reply;
    for (int w : wanted)
      if (code == w) return true;
    return false;
  };
  if (!step({}, {220})) return result;
  if (!step("HELO localhost\r\n", {220, 250})) return result;
  if (!step("MAIL From:" + Path(sender) + "\r\n", {250})) return result;
  for (const std::string& recipient : recipients)
    if (!step("RCPT To:" + Path(recipient) + "\r\n", {250})) return result;
  if (!step("DATA\r\n", {354})) return result;
  // The message carries its own terminating dot line, so this reply is the server's verdict on the
  // data.
  if (!step(message, {250})) return result;
  (void)connection.Send("QUIT\r\n");
  result.outcome = MailOutcome::Delivered;
  return result;
}

}  // namespace corvanta

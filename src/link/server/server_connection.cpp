/*
 * Runs one admind client connection over a non-blocking socket, optionally through TLS, and builds
 * the server's TLS context. Every transfer goes through Step, which tries once on the TLS object
 * or the raw socket. When Step would block, ReadExact and WriteAll wait in WaitFor, which polls
 * the socket together with the stop eventfd until the events arrive, the limit runs out or Stop
 * fires. Once AcceptTls succeeds, ssl_ is set and every later Step uses TLS. Close shuts TLS down
 * before the socket.
 */
#include "link/server/server_connection.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/err.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>

namespace corvanta {
namespace {

using Clock = std::chrono::steady_clock;

// Fills both strings from getpeername; after a failed call or an unknown address family they keep
// their old values, which are empty on a fresh connection.
void DescribePeer(int fd, std::string& address, std::string& name) {
  sockaddr_storage peer{};
  socklen_t length = sizeof peer;
  if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) != 0) return;
  // The buffer is sized for the longest IPv6 text, so IPv4 fits as well; the port is converted
  // from network byte order.
  char text[INET6_ADDRSTRLEN] = {};
  if (peer.ss_family == AF_INET) {
    const auto* a4 = reinterpret_cast<const sockaddr_in*>(&peer);
    ::inet_ntop(AF_INET, &a4->sin_addr, text, sizeof text);
    address = text;
    name = address + ":" + std::to_string(ntohs(a4->sin_port));
  } else if (peer.ss_family == AF_INET6) {
    const auto* a6 = reinterpret_cast<const sockaddr_in6*>(&peer);
    ::inet_ntop(AF_INET6, &a6->sin6_addr, text, sizeof text);
    address = text;
    // Brackets keep the port's colon apart from the colons inside the IPv6 address.
    name = "[" + address + "]:" + std::to_string(ntohs(a6->sin6_port));
  }
}

}  // namespace

ServerConnection::ServerConnection(int fd) : fd_(fd) {
  // If the flags cannot be read, the socket's mode is left as it was.
  const int flags = ::fcntl(fd_, F_GETFL, 0);
  if (flags >= 0) ::fcntl(fd_, F_SETFL, flags | O_NONBLOCK);
  const int on = 1;
  ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  // A failed eventfd leaves stop_fd_ at -1; waits then poll the socket alone, and Stop only sets
  // the flag, which is seen at the next check.
  stop_fd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  DescribePeer(fd_, peer_address_, peer_name_);
}

ServerConnection::~ServerConnection() {
  // Close leaves the eventfd open, so a Stop from another thread still writes to a valid
  // descriptor until destruction.
  Close();
  if (stop_fd_ >= 0) ::close(stop_fd_);
}

void ServerConnection::Close() {
  if (ssl_ != nullptr) {
    if (!broken_) SSL_shutdown(ssl_);  // best effort: the socket does not wait
    SSL_free(ssl_);
    ssl_ = nullptr;
  }
  // Setting fd_ to -1 makes a second Close do nothing.
  if (fd_ >= 0) {
    ::shutdown(fd_, SHUT_RDWR);
    ::close(fd_);
    fd_ = -1;
  }
}

void ServerConnection::Stop() {
  // The flag is set before the eventfd is signalled, so a waiter woken by it always sees stopped_
  // true; the counter is never read back, so every later poll on it returns at once.
  stopped_ = true;
  if (stop_fd_ >= 0) {
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(stop_fd_, &one, sizeof one);
  }
}

ServerConnection::IoResult ServerConnection::WaitFor(short events, Milliseconds limit) {
  const Clock::time_point deadline = Clock::now() + limit;
  for (;;) {
    if (stopped_) return IoResult::Stopped;
    // The remaining time is recomputed on every round, so EINTR restarts never stretch the total
    // wait beyond limit.
    const auto left = std::chrono::duration_cast<Milliseconds>(deadline - Clock::now());
    // A poll that times out returns 0 and loops back here, where the spent limit yields TimedOut;
    // a limit of 0 returns TimedOut without polling.
    if (left.count() <= 0) return IoResult::TimedOut;
    pollfd fds[2] = {{fd_, events, 0}, {stop_fd_, POLLIN, 0}};
    const int rc = ::poll(fds, stop_fd_ >= 0 ? 2 : 1,
                          static_cast<int>(std::min<long long>(left.count(), INT_MAX)));
    if (rc < 0 && errno == EINTR) continue;
    if (rc < 0) return IoResult::Failed;
    if (stopped_) return IoResult::Stopped;
    // Any event on the socket, including POLLERR or POLLHUP, counts as Done; the next Step then
    // reports the error or the close.
    if (rc > 0 && fds[0].revents != 0) return IoResult::Done;
  }
}

ServerConnection::IoResult ServerConnection::Step(const char* out, char* in, std::size_t size,
                                                  std::size_t& moved, short& wait) {
  moved = 0;
  const bool write = out != nullptr;
  // Each step moves at most 1 MiB, so the size fits the int that SSL_read and SSL_write take; for
  // example, a 3 MiB write takes at least three steps.
  const int chunk = static_cast<int>(std::min<std::size_t>(size, 1 << 20));
  if (ssl_ != nullptr) {
    // The error queue is cleared so that SSL_get_error judges only this call.
    ERR_clear_error();
    const int rc = write ? SSL_write(ssl_, out, chunk) : SSL_read(ssl_, in, chunk);
    if (rc > 0) {
      moved = static_cast<std::size_t>(rc);
      return IoResult::Done;
    }
    // A TLS write may need to read and a TLS read may need to write, so the event to poll for
    // comes from the error rather than from the direction.
    switch (SSL_get_error(ssl_, rc)) {
      case SSL_ERROR_WANT_READ:
        wait = POLLIN;
        return IoResult::TimedOut;
      case SSL_ERROR_WANT_WRITE:
        wait = POLLOUT;
        return IoResult::TimedOut;
      // ZERO_RETURN is the peer's close_notify, an orderly end.
      case SSL_ERROR_ZERO_RETURN:
        return IoResult::Closed;
      default:
        broken_ = true;
        return IoResult::Failed;
    }
  }
  for (;;) {
    // MSG_NOSIGNAL keeps a write to a closed peer from raising SIGPIPE; the write fails with EPIPE
    // instead, which is reported as Closed.
    const ssize_t rc = write ? ::send(fd_, out, static_cast<std::size_t>(chunk), MSG_NOSIGNAL)
                             : ::recv(fd_, in, static_cast<std::size_t>(chunk), 0);
    if (rc > 0) {
      moved = static_cast<std::size_t>(rc);
      return IoResult::Done;
    }
    // A zero-byte recv is the peer's orderly shutdown; a zero-byte send falls through to Failed.
    if (rc == 0 && !write) return IoResult::Closed;
    if (rc < 0 && errno == EINTR) continue;
    if (rc < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      wait = write ? POLLOUT : POLLIN;
      return IoResult::TimedOut;
    }
    return rc < 0 && (errno == ECONNRESET || errno == EPIPE) ? IoResult::Closed : IoResult::Failed;
  }
}

// The wait of one step: `idle`, but never past `deadline` (0 once it has
// passed, which WaitFor reports as TimedOut).
ServerConnection::Milliseconds ServerConnection::WaitLimit(Milliseconds idle,
                                                           Clock::time_point deadline) {
  if (deadline == Clock::time_point::max()) return idle;
  const auto left = std::chrono::duration_cast<Milliseconds>(deadline - Clock::now());
  // For example, an idle limit of 30 s with 5 s left gives 5 s; once the deadline is 2 s past, the
  // -2 s is clamped to 0.
  return std::max(Milliseconds(0), std::min(idle, left));
}

ServerConnection::IoResult ServerConnection::ReadExact(std::span<char> into, Milliseconds idle,
                                                       Clock::time_point deadline) {
  std::size_t done = 0;
  while (done < into.size()) {
    if (stopped_) return IoResult::Stopped;
    std::size_t moved = 0;
    short wait = 0;
    // Step runs before any wait, so data already buffered, including decrypted TLS bytes that poll
    // cannot see, is taken without polling.
    const IoResult step = Step(nullptr, into.data() + done, into.size() - done, moved, wait);
    if (step == IoResult::Done) {
      done += moved;
      continue;
    }
    // On Closed, Failed or Stopped the caller does not learn how much of into was filled.
    if (step != IoResult::TimedOut) return step;
    const IoResult waited = WaitFor(wait, WaitLimit(idle, deadline));
    if (waited != IoResult::Done) return waited;
  }
  return IoResult::Done;
}

ServerConnection::IoResult ServerConnection::WriteAll(std::string_view data, Milliseconds idle,
                                                      Clock::time_point deadline) {
  std::size_t done = 0;
  while (done < data.size()) {
    if (stopped_) return IoResult::Stopped;
    std::size_t moved = 0;
    short wait = 0;
    const IoResult step = Step(data.data() + done, nullptr, data.size() - done, moved, wait);
    if (step == IoResult::Done) {
      done += moved;
      continue;
    }
    // After a partial write the caller sees only the ending result, not how much of data was sent.
    if (step != IoResult::TimedOut) return step;
    const IoResult waited = WaitFor(wait, WaitLimit(idle, deadline));
    if (waited != IoResult::Done) return waited;
  }
  return IoResult::Done;
}

// Sleeps in poll on the stop eventfd alone, so Stop cuts the pause short; with no eventfd, poll
// waits on zero descriptors and Stop is noticed only when that poll ends.
bool ServerConnection::Pause(Milliseconds delay) {
  const Clock::time_point deadline = Clock::now() + delay;
  for (;;) {
    if (stopped_) return false;
    const auto left = std::chrono::duration_cast<Milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return true;
    pollfd stop{stop_fd_, POLLIN, 0};
    const int rc = ::poll(&stop, stop_fd_ >= 0 ? 1 : 0,
                          static_cast<int>(std::min<long long>(left.count(), INT_MAX)));
    // A poll failure other than EINTR ends the pause early and reports whether Stop had come.
    if (rc < 0 && errno != EINTR) return !stopped_;
  }
}

ServerConnection::IoResult ServerConnection::AcceptTls(SSL_CTX* context, Milliseconds limit) {
  ssl_ = SSL_new(context);
  // The TLS object uses the non-blocking socket directly, so SSL_accept returns WANT_READ or
  // WANT_WRITE instead of blocking.
  if (ssl_ == nullptr || SSL_set_fd(ssl_, fd_) != 1) return IoResult::Failed;
  // One deadline covers the whole handshake, however many rounds it takes.
  const Clock::time_point deadline = Clock::now() + limit;
  for (;;) {
    if (stopped_) return IoResult::Stopped;
    ERR_clear_error();
    const int rc = SSL_accept(ssl_);
    if (rc == 1) return IoResult::Done;
    short wait = 0;
    switch (SSL_get_error(ssl_, rc)) {
      case SSL_ERROR_WANT_READ:
        wait = POLLIN;
        break;
      case SSL_ERROR_WANT_WRITE:
        wait = POLLOUT;
        break;
      default:
        SSL_free(ssl_);  // a broken handshake: no close_notify
        ssl_ = nullptr;
        return IoResult::Failed;
    }
    const auto left = std::chrono::duration_cast<Milliseconds>(deadline - Clock::now());
    // The remaining time, floored at zero, bounds each wait; at zero WaitFor returns TimedOut and
    // the handshake is abandoned.
    const IoResult waited = WaitFor(wait, std::max(left, Milliseconds(0)));
    if (waited != IoResult::Done) {
      // A handshake ended by a timeout or by Stop is freed without close_notify, as a failed one
      // is.
      SSL_free(ssl_);
      ssl_ = nullptr;
      return waited;
    }
  }
}

namespace {
// The TLS 1.2 suites offered, listed in server preference order; TLS 1.3 suites are configured
// separately and are not limited by this list.
constexpr const char* kTls12Ciphers =
    "ECDHE-ECDSA-AES256-GCM-SHA384:ECDHE-RSA-AES256-GCM-SHA384:"
    "ECDHE-ECDSA-CHACHA20-POLY1305:ECDHE-RSA-CHACHA20-POLY1305:"
    "ECDHE-ECDSA-AES128-GCM-SHA256:ECDHE-RSA-AES128-GCM-SHA256:"
    "DHE-RSA-AES256-GCM-SHA384:DHE-RSA-AES128-GCM-SHA256:DHE-RSA-CHACHA20-POLY1305";
}  // namespace

TlsServerContext::~TlsServerContext() {
  SSL_CTX_free(context_);
}

bool TlsServerContext::Load(const std::string& certificate_file, const std::string& key_file,
                            std::string& error) {
  // Load may be called again: the old context is freed first, and any failure leaves context_
  // null.
  SSL_CTX_free(context_);
  context_ = SSL_CTX_new(TLS_server_method());
  // fail appends the first queued OpenSSL error text, if there is one, frees the context and
  // returns false, so each check below can return it directly.
  auto fail = [&](std::string what) {
    const unsigned long code = ERR_get_error();
    if (code != 0) {
      char text[256];
      ERR_error_string_n(code, text, sizeof text);
      what += ": ";
      what += text;
    }
    error = std::move(what);
    SSL_CTX_free(context_);
    context_ = nullptr;
    return false;
  };
  ERR_clear_error();
  if (context_ == nullptr) return fail("no TLS context");
  // With TLS 1.2 as the floor, TLS 1.0 and 1.1 handshakes are refused.
  if (SSL_CTX_set_min_proto_version(context_, TLS1_2_VERSION) != 1)
    return fail("TLS 1.2 is not available");
  // TLS 1.2 only with forward-secret key exchange and AEAD ciphers (no
  // static RSA, no CBC); TLS 1.3's own suites are all of that kind.
  if (SSL_CTX_set_cipher_list(context_, kTls12Ciphers) != 1)
    return fail("the TLS 1.2 cipher suites are not available");
  // The server's suite order wins over the client's, and renegotiation is refused.
  SSL_CTX_set_options(context_, SSL_OP_CIPHER_SERVER_PREFERENCE | SSL_OP_NO_RENEGOTIATION);
  // The chain file may carry intermediate certificates after the leaf; the key is read as PEM.
  if (SSL_CTX_use_certificate_chain_file(context_, certificate_file.c_str()) != 1)
    return fail("cannot use the certificate file " + certificate_file);
  if (SSL_CTX_use_PrivateKey_file(context_, key_file.c_str(), SSL_FILETYPE_PEM) != 1)
    return fail("cannot use the key file " + key_file);
  if (SSL_CTX_check_private_key(context_) != 1)
    return fail("the key does not belong to the certificate");
  // Partial writes let SSL_write return after sending part of a buffer, which suits Step's loop; a
  // moving buffer lets a retried write pass a different address.
  SSL_CTX_set_mode(context_, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
  return true;
}

}  // namespace corvanta

/*
 * A non-blocking TCP connection with an optional TLS layer, shared between threads under one
 * mutex. A caller runs Connect, may then run StartTls, and then exchanges data with WriteAll,
 * WaitReadable and Read. Each I/O call notes the descriptor and a generation counter under the
 * lock, makes one non-blocking attempt while still holding it, and then waits in PollFor without
 * the lock. The generation goes up on every connect and every close, so a wait that began on an
 * older connection sees the change and stops. An eventfd wakes waiting polls when Close runs on
 * another thread, and most failures close the connection.
 */
#include "link/custom_win_socket.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/x509.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

namespace corvanta {
namespace {

// Why a connect failed, in words an administrator can act on.
std::string ConnectFailureText(const std::string& target, int error) {
  // The message depends on the errno. For example, ECONNREFUSED suggests checking the service and
  // the port, and any code not listed gets the generic text with strerror.
  switch (error) {
    case ECONNREFUSED:
      return target +
             " refused the connection: nothing listens on that port (is the "
             "administration service running, and is the port right?)";
    case ENETUNREACH:
    case EHOSTUNREACH:
      return target + " cannot be reached from here (" + std::strerror(error) + ")";
    case ETIMEDOUT:
      return target + " did not answer (" + std::strerror(error) + ")";
    default:
      return "cannot connect to " + target + " (" + std::strerror(error) + ")";
  }
}

// "address:port" of a connect target ("[address]:port" for IPv6).
std::string TargetText(const HostAddress& target) {
  // The port stays 0 for any family other than the two handled here, and ntohs turns it from
  // network byte order into host order.
  std::uint16_t port = 0;
  if (target.family == AF_INET6)
    port = ntohs(reinterpret_cast<const sockaddr_in6*>(&target.address)->sin6_port);
  else if (target.family == AF_INET)
    port = ntohs(reinterpret_cast<const sockaddr_in*>(&target.address)->sin_port);
  // IPv6 addresses get brackets so the port's colon stays apart from the address's own colons, as
  // in "[::1]:4000".
  const std::string host = target.family == AF_INET6 ? "[" + target.text + "]" : target.text;
  return host + ":" + std::to_string(port);
}

std::string WaitText(std::chrono::milliseconds wait) {
  // Whole seconds print as seconds and anything else as milliseconds. For example, 300000 gives
  // "300 seconds", 1000 gives "1 second" and 1500 gives "1500 ms".
  if (wait.count() % 1000 != 0) return std::to_string(wait.count()) + " ms";
  const auto seconds = wait.count() / 1000;
  return std::to_string(seconds) + (seconds == 1 ? " second" : " seconds");
}

// OpenSSL writes to the socket with write(), which raises SIGPIPE when the
// peer has gone. The signal is blocked for the calling thread around each
// TLS call, and a SIGPIPE the call raised is taken off the thread again, so
// a lost peer is an error result and never ends the process.
class SigpipeBlock {
 public:
  SigpipeBlock() {
    sigemptyset(&pipe_);
    sigaddset(&pipe_, SIGPIPE);
    sigset_t pending;
    sigemptyset(&pending);
    sigpending(&pending);
    // Records a SIGPIPE that was already pending, so the destructor only takes away one that the
    // guarded call raised.
    was_pending_ = sigismember(&pending, SIGPIPE) == 1;
    pthread_sigmask(SIG_BLOCK, &pipe_, &previous_);
  }
  ~SigpipeBlock() {
    if (!was_pending_) {
      sigset_t pending;
      sigemptyset(&pending);
      sigpending(&pending);
      if (sigismember(&pending, SIGPIPE) == 1) {
        const timespec no_wait{0, 0};
        // With a zero timeout, sigtimedwait removes the pending SIGPIPE without blocking. It is
        // retried when interrupted.
        while (sigtimedwait(&pipe_, nullptr, &no_wait) < 0 && errno == EINTR) {
        }
      }
    }
    // The old mask comes back only after the signal is drained, so unblocking cannot deliver it.
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
  }
  SigpipeBlock(const SigpipeBlock&) = delete;
  SigpipeBlock& operator=(const SigpipeBlock&) = delete;

 private:
  sigset_t pipe_;
  sigset_t previous_;
  bool was_pending_ = false;
};

// What a TLS call asks for next: wait for reading or writing, or give up.
enum class TlsNext { WaitRead, WaitWrite, Failed, End };

// ZERO_RETURN means the peer sent close_notify, an orderly end. Every other error, including
// socket errors, counts as Failed.
TlsNext ClassifyTlsError(SSL* ssl, int rc) {
  switch (SSL_get_error(ssl, rc)) {
    case SSL_ERROR_WANT_READ:
      return TlsNext::WaitRead;
    case SSL_ERROR_WANT_WRITE:
      return TlsNext::WaitWrite;
    case SSL_ERROR_ZERO_RETURN:
      return TlsNext::End;
    default:
      return TlsNext::Failed;
  }
}

std::string HexDigest(const unsigned char* digest, unsigned length) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  for (unsigned i = 0; i < length; ++i) {
    // Each byte becomes two lowercase hex digits, high nibble first. For example, 0xA5 becomes
    // "a5".
    out.push_back(kDigits[digest[i] >> 4]);
    out.push_back(kDigits[digest[i] & 15]);
  }
  return out;
}

std::string CertificateSha256(SSL* ssl) {
  // The get1 call returns a reference the caller owns, so X509_free runs on every path after it.
  X509* certificate = SSL_get1_peer_certificate(ssl);
  // The fingerprint is an empty string when the peer sent no certificate or the digest fails.
  if (certificate == nullptr) return {};
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned length = 0;
  std::string out;
  if (X509_digest(certificate, EVP_sha256(), digest, &length) == 1) out = HexDigest(digest, length);
  X509_free(certificate);
  return out;
}

}  // namespace

// The eventfd is non-blocking so DrainWake never stalls. If it cannot be made, wake_fd_ is
// negative and waits poll only the socket.
TCustomWinSocket::TCustomWinSocket() : wake_fd_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

TCustomWinSocket::~TCustomWinSocket() {
  // Close writes to the wake descriptor, so it must run before that descriptor is closed.
  Close();
  if (wake_fd_ >= 0) ::close(wake_fd_);
}

bool TCustomWinSocket::IsOpen() const {
  std::lock_guard lock(mutex_);
  return fd_ >= 0;
}

bool TCustomWinSocket::UsesTls() const {
  std::lock_guard lock(mutex_);
  return ssl_ != nullptr;
}

std::string TCustomWinSocket::PeerCertificateSha256() const {
  std::lock_guard lock(mutex_);
  return fingerprint_;
}

bool TCustomWinSocket::IsCurrent(std::uint64_t generation) const {
  // The caller must hold mutex_. A generation matches only while the connection it was taken from
  // is still open.
  return fd_ >= 0 && generation_ == generation;
}

void TCustomWinSocket::Wake() {
  if (wake_fd_ < 0) return;
  const std::uint64_t one = 1;
  // A full counter already wakes every waiter; nothing else can fail here.
  [[maybe_unused]] const ssize_t n = ::write(wake_fd_, &one, sizeof one);
}

void TCustomWinSocket::DrainWake() {
  std::uint64_t count = 0;
  // Reading resets the eventfd counter so the next poll does not return at once. EAGAIN only means
  // it was already empty.
  [[maybe_unused]] const ssize_t n = ::read(wake_fd_, &count, sizeof count);
}

bool TCustomWinSocket::CloseLocked() {
  // Returns false when nothing is open, so Close can report whether it closed anything.
  if (fd_ < 0) return false;
  if (ssl_ != nullptr) {
    // No close_notify is attempted after a fatal TLS error, but SSL_free still releases the
    // object.
    if (!tls_failed_) {
      SigpipeBlock block;
      SSL_shutdown(ssl_);  // one try to send close_notify; the socket is non-blocking
    }
    SSL_free(ssl_);
    ssl_ = nullptr;
  }
  ::shutdown(fd_, SHUT_WR);
  ::shutdown(fd_, SHUT_RDWR);
  ::close(fd_);
  // The TLS state and fingerprint are reset so the next connection starts clean. Raising the
  // generation makes every call holding the old value see IsCurrent fail and stop.
  fd_ = -1;
  tls_failed_ = false;
  fingerprint_.clear();
  ++generation_;
  return true;
}

void TCustomWinSocket::CloseGeneration(std::uint64_t generation) {
  {
    std::lock_guard lock(mutex_);
    // Closes only the connection the caller worked on. A late failure from an old connection
    // cannot close a newer one that Connect opened in the meantime.
    if (IsCurrent(generation)) CloseLocked();
  }
  // The wake comes after the lock is released, so a waiting PollFor wakes, takes the lock, sees
  // the new generation and returns Closed.
  Wake();
}

bool TCustomWinSocket::Close() {
  bool closed = false;
  {
    std::lock_guard lock(mutex_);
    closed = CloseLocked();
  }
  Wake();
  return closed;
}

TCustomWinSocket::PollResult TCustomWinSocket::PollFor(int fd, short events,
                                                       Clock::time_point deadline,
                                                       const std::atomic<bool>* cancel,
                                                       std::uint64_t generation) {
  // Cancel and generation are checked before every poll. A wake only drains the eventfd and loops,
  // so PollFor returns only on cancel, close, timeout, poll failure or socket readiness.
  for (;;) {
    if (cancel != nullptr && cancel->load()) return PollResult::Cancelled;
    {
      std::lock_guard lock(mutex_);
      if (!IsCurrent(generation)) return PollResult::Closed;
    }
    const auto now = Clock::now();
    if (now >= deadline) return PollResult::TimedOut;
    // Rounding up keeps the wait from becoming 0 ms and spinning. For example, 0.4 ms left waits 1
    // ms.
    const auto left = std::chrono::ceil<Milliseconds>(deadline - now).count();
    pollfd fds[2] = {{fd, events, 0}, {wake_fd_, POLLIN, 0}};
    const int n =
        ::poll(fds, wake_fd_ >= 0 ? 2 : 1, static_cast<int>(std::min<long long>(left, INT_MAX)));
    if (n < 0) {
      // An interrupted poll loops, and the time left is worked out again from the same deadline.
      if (errno == EINTR) continue;
      return PollResult::Failed;
    }
    if (wake_fd_ >= 0 && (fds[1].revents & POLLIN) != 0) DrainWake();
    // Error, hangup and invalid-descriptor events also count as ready, so the caller's next send,
    // recv or TLS call reports the failure itself.
    if ((fds[0].revents & (events | POLLERR | POLLHUP | POLLNVAL)) != 0) {
      // A cancel set during the wait wins over readiness.
      if (cancel != nullptr && cancel->load()) return PollResult::Cancelled;
      return PollResult::Ready;
    }
  }
}

Status TCustomWinSocket::Connect(const HostAddress& target, Milliseconds timeout,
                                 const std::atomic<bool>& cancel) {
  // Any earlier connection is closed first, which also raises the generation.
  Close();
  const int fd = ::socket(target.family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return Status::Error(std::string("socket: ") + std::strerror(errno));
  const int on = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  std::uint64_t generation = 0;
  {
    std::lock_guard lock(mutex_);
    fd_ = fd;
    // The descriptor is published under the lock with a new generation, so a Close from another
    // thread can stop a connect that is still in progress.
    generation = ++generation_;
  }
  const auto deadline = Clock::now() + timeout;
  int rc;
  do {
    rc = ::connect(fd, reinterpret_cast<const sockaddr*>(&target.address), target.length);
  } while (rc < 0 && errno == EINTR);
  if (rc < 0 && errno != EINPROGRESS) {
    const int error = errno;
    CloseGeneration(generation);
    return Status::Error(ConnectFailureText(TargetText(target), error));
  }
  // EINPROGRESS means the connect goes on in the background. Writability shows it has finished,
  // whether or not it succeeded.
  if (rc < 0) {
    switch (PollFor(fd, POLLOUT, deadline, &cancel, generation)) {
      case PollResult::Ready:
        break;
      case PollResult::TimedOut:
        CloseGeneration(generation);
        return Status::Error(TargetText(target) + " did not answer within " + WaitText(timeout));
      case PollResult::Cancelled:
        CloseGeneration(generation);
        return Status::Error("connect cancelled");
      default:
        CloseGeneration(generation);
        return Status::Error("connect " + target.text + ": socket closed");
    }
    std::lock_guard lock(mutex_);
    // Checks again under the lock, in case a Close happened between the poll and here.
    if (!IsCurrent(generation)) return Status::Error("connect: socket closed");
    int error = 0;
    socklen_t length = sizeof error;
    // SO_ERROR holds the connect's outcome, for example ECONNREFUSED even though the socket polled
    // writable.
    if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0) error = errno;
    if (error != 0) {
      // CloseLocked is used because the lock is already held. Unlike Close, it does not wake
      // waiters.
      CloseLocked();
      return Status::Error(ConnectFailureText(TargetText(target), error));
    }
  }
  // Reached directly when connect succeeded at once, with rc 0.
  return Status::Ok();
}

Status TCustomWinSocket::StartTls(SSL_CTX* context, std::string_view server_name,
                                  Milliseconds total, Milliseconds step,
                                  const std::atomic<bool>& cancel) {
  int fd = -1;
  std::uint64_t generation = 0;
  {
    std::lock_guard lock(mutex_);
    if (fd_ < 0 || context == nullptr) return Status::Error("TLS: no connection");
    ssl_ = SSL_new(context);
    // A failure here closes the whole connection, so a caller must Connect again before another
    // try.
    if (ssl_ == nullptr || SSL_set_fd(ssl_, fd_) != 1) {
      CloseLocked();
      return Status::Error("TLS: cannot create the connection");
    }
    // An empty name sends no server name indication.
    if (!server_name.empty()) {
      SSL_set_tlsext_host_name(ssl_, std::string(server_name).c_str());
    }
    fd = fd_;
    generation = generation_;
  }
  // `total` bounds the whole handshake and `step` bounds each wait. For example, with 30 s and 1
  // s, each wait lasts at most 1 s, ends early on readiness or cancel, and the handshake is
  // abandoned after 30 s.
  const auto deadline = Clock::now() + total;
  for (;;) {
    TlsNext next;
    {
      std::lock_guard lock(mutex_);
      if (!IsCurrent(generation)) return Status::Error("TLS: socket closed");
      // SSL_connect runs under the mutex so Close cannot free ssl_ during the call.
      SigpipeBlock block;
      ERR_clear_error();
      const int rc = SSL_connect(ssl_);
      if (rc == 1) {
        fingerprint_ = CertificateSha256(ssl_);
        return Status::Ok();
      }
      next = ClassifyTlsError(ssl_, rc);
      // An orderly close during the handshake is also treated as a failure.
      if (next == TlsNext::Failed || next == TlsNext::End) {
        tls_failed_ = true;
        CloseLocked();
        return Status::Error("TLS handshake failed");
      }
    }
    const auto step_end = std::min(deadline, Clock::now() + step);
    const PollResult waited =
        PollFor(fd, next == TlsNext::WaitRead ? POLLIN : POLLOUT, step_end, &cancel, generation);
    if (waited == PollResult::Ready) continue;
    // A step timeout before the overall deadline calls SSL_connect again.
    if (waited == PollResult::TimedOut && Clock::now() < deadline) continue;
    CloseGeneration(generation);
    return Status::Error(waited == PollResult::Cancelled ? "TLS handshake cancelled"
                                                         : "TLS handshake timed out");
  }
}

bool TCustomWinSocket::WriteAll(std::string_view data, Milliseconds timeout) {
  int fd = -1;
  std::uint64_t generation = 0;
  {
    std::lock_guard lock(mutex_);
    if (fd_ < 0) return false;
    fd = fd_;
    generation = generation_;
  }
  std::size_t done = 0;
  auto deadline = Clock::now() + timeout;
  while (done < data.size()) {
    short wait_for = POLLOUT;
    {
      std::lock_guard lock(mutex_);
      if (!IsCurrent(generation)) return false;
      // The length is capped at INT_MAX because SSL_write takes an int. The rest goes in later
      // rounds.
      const std::size_t left = std::min<std::size_t>(data.size() - done, INT_MAX);
      if (ssl_ != nullptr) {
        SigpipeBlock block;
        ERR_clear_error();
        const int rc = SSL_write(ssl_, data.data() + done, static_cast<int>(left));
        if (rc > 0) {
          done += static_cast<std::size_t>(rc);
          // The deadline restarts after every byte of progress, so `timeout` limits silence, not
          // the length of the whole write.
          deadline = Clock::now() + timeout;
          continue;
        }
        const TlsNext next = ClassifyTlsError(ssl_, rc);
        if (next == TlsNext::Failed || next == TlsNext::End) {
          tls_failed_ = true;
          CloseLocked();
          return false;
        }
        // SSL_write can report that it needs readable data before it goes on, so the wait
        // direction follows what it asked for.
        wait_for = next == TlsNext::WaitRead ? POLLIN : POLLOUT;
      } else {
        // MSG_NOSIGNAL keeps a plain send from raising SIGPIPE, as SigpipeBlock does for TLS
        // calls.
        const ssize_t n = ::send(fd_, data.data() + done, left, MSG_NOSIGNAL);
        if (n > 0) {
          done += static_cast<std::size_t>(n);
          deadline = Clock::now() + timeout;
          continue;
        }
        if (n < 0 && errno == EINTR) continue;
        // A zero return or a hard error closes the connection. EAGAIN falls through to the wait
        // below.
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
          CloseLocked();
          return false;
        }
      }
    }
    // The wait runs without the lock so Close can take it. Any result other than Ready closes this
    // generation.
    if (PollFor(fd, wait_for, deadline, nullptr, generation) != PollResult::Ready) {
      CloseGeneration(generation);
      return false;
    }
  }
  // True only when every byte was accepted. Empty data on an open socket returns true at once.
  return true;
}

TCustomWinSocket::WaitResult TCustomWinSocket::WaitReadable(Milliseconds timeout,
                                                            const std::atomic<bool>& cancel) {
  int fd = -1;
  std::uint64_t generation = 0;
  {
    std::lock_guard lock(mutex_);
    if (fd_ < 0) return WaitResult::Closed;
    if (cancel.load()) return WaitResult::Cancelled;
    // TLS may already hold decrypted bytes that poll cannot see, so those count as readable
    // without waiting.
    if (ssl_ != nullptr && SSL_has_pending(ssl_) == 1) return WaitResult::Readable;
    fd = fd_;
    generation = generation_;
  }
  // Unlike Read and WriteAll, this never closes the connection on a timeout or cancel; the caller
  // decides.
  switch (PollFor(fd, POLLIN, Clock::now() + timeout, &cancel, generation)) {
    case PollResult::Ready:
      return WaitResult::Readable;
    case PollResult::TimedOut:
      return WaitResult::TimedOut;
    case PollResult::Cancelled:
      return WaitResult::Cancelled;
    default:
      return WaitResult::Closed;
  }
}

std::size_t TCustomWinSocket::Read(std::span<char> into, Milliseconds timeout) {
  // An empty span returns 0, the same value as a closed connection.
  if (into.empty()) return 0;
  int fd = -1;
  std::uint64_t generation = 0;
  {
    std::lock_guard lock(mutex_);
    if (fd_ < 0) return 0;
    fd = fd_;
    generation = generation_;
  }
  // The deadline is not renewed here, so one Read waits at most `timeout` in total.
  const auto deadline = Clock::now() + timeout;
  const std::size_t want = std::min<std::size_t>(into.size(), INT_MAX);
  for (;;) {
    short wait_for = POLLIN;
    {
      std::lock_guard lock(mutex_);
      if (!IsCurrent(generation)) return 0;
      if (ssl_ != nullptr) {
        SigpipeBlock block;
        ERR_clear_error();
        const int rc = SSL_read(ssl_, into.data(), static_cast<int>(want));
        // Returns as soon as any bytes arrive, which may be fewer than asked for.
        if (rc > 0) return static_cast<std::size_t>(rc);
        const TlsNext next = ClassifyTlsError(ssl_, rc);
        if (next == TlsNext::Failed || next == TlsNext::End) {
          // After an orderly close_notify, tls_failed_ stays false so CloseLocked sends its own
          // close_notify. After a failure it does not.
          tls_failed_ = next == TlsNext::Failed;
          CloseLocked();
          return 0;
        }
        wait_for = next == TlsNext::WaitRead ? POLLIN : POLLOUT;
      } else {
        const ssize_t n = ::recv(fd_, into.data(), want, 0);
        // A zero from recv is the peer's orderly close, and it too closes the connection and
        // returns 0.
        if (n > 0) return static_cast<std::size_t>(n);
        if (n < 0 && errno == EINTR) continue;
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
          CloseLocked();
          return 0;
        }
      }
    }
    // A timeout or cancel closes the connection, so a partly read frame cannot leave the stream
    // out of step.
    if (PollFor(fd, wait_for, deadline, nullptr, generation) != PollResult::Ready) {
      CloseGeneration(generation);
      return 0;
    }
  }
}

}  // namespace corvanta

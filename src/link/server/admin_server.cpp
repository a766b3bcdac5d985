/*
 * Runs admind's listener and session threads. Start parses the listen address, loads TLS when
 * asked, binds the first usable resolved address and starts an accept thread that polls the
 * listener together with an eventfd. Each accepted connection passes a total-session cap and the
 * pre-login admission checks under sessions_mutex_, then gets its own thread running
 * RunAdminSession, which sets the session's finished flag when it ends. Finished threads are
 * joined when the next connection arrives, or by Stop, which wakes the accept thread through the
 * eventfd, stops every connection and joins all the threads.
 */
#include "link/server/admin_server.h"

#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstring>

#include "link/server/admin_session.h"
#include "link/server/session_state.h"

namespace corvanta {

// For example, "[::1]:32000" gives host "::1" and port 32000. "::1:80" is refused because it has
// several colons and no brackets, and ":80", "host:", "host:80x" and "host:70000" are refused for
// an empty host, an empty port, trailing characters and a value over 65535.
std::optional<ListenAddress> ParseListenAddress(std::string_view text) {
  ListenAddress address;
  std::string_view port;
  if (!text.empty() && text.front() == '[') {
    const std::size_t close = text.find(']');
    // The bracket must be followed by ':' and at least one more character, so "[::1]" alone is
    // refused.
    if (close == std::string_view::npos || close + 1 >= text.size() || text[close + 1] != ':')
      return std::nullopt;
    address.host = std::string(text.substr(1, close - 1));
    port = text.substr(close + 2);
  } else {
    const std::size_t colon = text.rfind(':');
    if (colon == std::string_view::npos || text.find(':') != colon) return std::nullopt;
    address.host = std::string(text.substr(0, colon));
    port = text.substr(colon + 1);
  }
  unsigned value = 0;
  const auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), value);
  if (address.host.empty() || port.empty() || error != std::errc() ||
      end != port.data() + port.size() || value > 65535) {
    return std::nullopt;
  }
  address.port = static_cast<std::uint16_t>(value);
  return address;
}

AdminServer::AdminServer(ServedInstallation& installation, AdminServerOptions options)
    : installation_(installation),
      options_(std::move(options)),
      throttle_(options_.failed_login_delay, options_.max_login_delay,
                options_.forget_refusals_after),
      memory_(options_.max_command_memory) {}

AdminServer::~AdminServer() {
  Stop();
}

void AdminServer::Log(const std::string& line) const {
  if (options_.log) options_.log(line);
}

Status AdminServer::Start() {
  // A server already listening refuses a second Start.
  if (listener_ >= 0) return Status::Error("already started");
  const auto address = ParseListenAddress(options_.listen_address);
  if (!address) return Status::Error("bad listen address \"" + options_.listen_address + "\"");
  // TLS is used when either file is named; Load reports the error itself.
  if (!options_.tls_certificate_file.empty() || !options_.tls_key_file.empty()) {
    std::string error;
    if (!tls_.Load(options_.tls_certificate_file, options_.tls_key_file, error))
      return Status::Error(error);
    use_tls_ = true;
  }

  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
  addrinfo* found = nullptr;
  const std::string port = std::to_string(address->port);
  if (const int rc = ::getaddrinfo(address->host.c_str(), port.c_str(), &hints, &found); rc != 0)
    return Status::Error("cannot resolve \"" + address->host + "\": " + ::gai_strerror(rc));
  std::string error = "no address to listen on";
  // The loop stops at the first address that both binds and listens; `error` keeps the message of
  // the last failure.
  for (addrinfo* a = found; a != nullptr && listener_ < 0; a = a->ai_next) {
    const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
    if (fd < 0) continue;
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (::bind(fd, a->ai_addr, a->ai_addrlen) == 0 && ::listen(fd, SOMAXCONN) == 0) {
      listener_ = fd;
      sockaddr_storage bound{};
      socklen_t length = sizeof bound;
      // The port is read back from the socket, so an address with port 0 reports the port the
      // kernel chose.
      if (::getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &length) == 0) {
        port_ =
            ntohs(bound.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port
                                              : reinterpret_cast<sockaddr_in*>(&bound)->sin_port);
      }
    } else {
      error =
          std::string("cannot listen on ") + options_.listen_address + ": " + std::strerror(errno);
      ::close(fd);
    }
  }
  ::freeaddrinfo(found);
  if (listener_ < 0) return Status::Error(error);

  wake_fd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  stopping_ = false;
  // The server's threads run with SIGPIPE blocked (session threads inherit
  // the accept thread's mask): a client that goes away while a reply is
  // written (TLS writes go through write()) is then a failed write, not the
  // end of whatever program hosts the server.
  sigset_t pipe_signal;
  sigset_t previous;
  sigemptyset(&pipe_signal);
  sigaddset(&pipe_signal, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe_signal, &previous);
  accept_thread_ = std::thread([this] { AcceptLoop(); });
  // The caller's mask is restored at once; only the new thread, and the session threads it starts,
  // keep SIGPIPE blocked.
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  Log("listening on " + options_.listen_address.substr(0, options_.listen_address.rfind(':')) +
      ":" + std::to_string(port_) + (use_tls_ ? " (TLS)" : ""));
  return Status::Ok();
}

void AdminServer::AcceptLoop() {
  while (!stopping_) {
    pollfd fds[2] = {{listener_, POLLIN, 0}, {wake_fd_, POLLIN, 0}};
    const int rc = ::poll(fds, 2, -1);
    if (rc < 0 && errno == EINTR) continue;
    if (rc < 0 || stopping_) break;
    // A wake from the eventfd alone, or error bits, loop back to the stopping_ check without
    // accepting.
    if ((fds[0].revents & POLLIN) == 0) continue;
    const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) {
      // Out of descriptors or memory: the pending connection stays queued,
      // so wait a little instead of spinning on it.
      if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
        pollfd wake{wake_fd_, POLLIN, 0};
        ::poll(&wake, 1, 100);
      }
      continue;  // otherwise the client gave up meanwhile
    }
    // Finished sessions are reaped only here and in Stop, so they stay in sessions_, and count
    // toward max_sessions, until the next connection arrives.
    ReapFinished();
    StartSession(fd);
  }
}

bool AdminServer::AdmitBeforeLogin(const std::string& address) {
  // The new connection is not in sessions_ yet, so it does not count itself.
  int waiting = 0;
  int from_address = 0;
  for (const auto& session : sessions_) {
    if (session->finished || session->logged_in) continue;
    ++waiting;
    if (session->peer_address == address) ++from_address;
  }
  if (from_address >= options_.prelogin_per_source) {
    Log("connection from " + address + " refused: " + std::to_string(from_address) +
        " sessions from it wait for their login");
    return false;
  }
  if (waiting < options_.prelogin_start) return true;
  // Random early drop between start and full, as sshd does.
  const int span = std::max(1, options_.prelogin_full - options_.prelogin_start);
  // With start 10, full 32 and rate 30, the drop chance is 30% at 10 waiting sessions, 30 + 70 ×
  // 11 / 22 = 65% at 21 waiting, and 100% from 32 on.
  const int chance = waiting >= options_.prelogin_full
                         ? 100
                         : options_.prelogin_rate + (100 - options_.prelogin_rate) *
                                                        (waiting - options_.prelogin_start) / span;
  // A draw from 0 to 99 admits the connection when it is at or above `chance`, so a 30% chance
  // drops about 3 connections in 10.
  if (static_cast<int>(random_() % 100) >= chance) return true;
  Log("connection from " + address + " dropped: " + std::to_string(waiting) +
      " sessions wait for their login");
  return false;
}

void AdminServer::StartSession(int fd) {
  std::lock_guard lock(sessions_mutex_);
  // The cap counts sessions that have finished but are not reaped yet.
  if (static_cast<int>(sessions_.size()) >= options_.max_sessions) {
    ::close(fd);
    Log("connection refused: " + std::to_string(sessions_.size()) + " sessions already");
    return;
  }
  auto session = std::make_unique<Session>();
  session->connection = std::make_unique<ServerConnection>(fd);
  session->peer_address = session->connection->PeerAddress();
  if (!AdmitBeforeLogin(session->peer_address)) return;  // the connection closes with it
  Session* raw = session.get();
  const std::uint64_t id = next_id_++;
  SessionLinks links;
  links.tls = use_tls_ ? tls_.Get() : nullptr;
  links.throttle = &throttle_;
  links.memory = &memory_;
  // The session thread writes the login state through this pointer, so AdmitBeforeLogin stops
  // counting a session once it has logged in.
  links.logged_in = &raw->logged_in;
  // `raw` stays valid after the unique_ptr is moved into the list, because the Session itself does
  // not move. `finished` is set last, after Close, so a reaper never joins a thread that is still
  // using its connection.
  raw->thread = std::thread([this, raw, id, links] {
    SessionState state;
    state.id = id;
    state.peer = raw->connection->PeerName();
    state.peer_address = raw->connection->PeerAddress();
    RunAdminSession(*raw->connection, state, installation_, options_, links);
    raw->connection->Close();
    raw->finished = true;
  });
  sessions_.push_back(std::move(session));
}

void AdminServer::ReapFinished() {
  std::list<std::unique_ptr<Session>> finished;
  {
    // Finished sessions are moved out under the lock and joined after it is released, so
    // StartSession is not kept waiting on joins.
    std::lock_guard lock(sessions_mutex_);
    for (auto it = sessions_.begin(); it != sessions_.end();) {
      if ((*it)->finished) {
        finished.push_back(std::move(*it));
        it = sessions_.erase(it);
      } else {
        ++it;
      }
    }
  }
  for (auto& session : finished) session->thread.join();
}

int AdminServer::ActiveSessions() {
  std::lock_guard lock(sessions_mutex_);
  int active = 0;
  for (const auto& session : sessions_) active += session->finished ? 0 : 1;
  return active;
}

void AdminServer::Stop() {
  // Stop does nothing on a server that was never started or has already stopped.
  if (listener_ < 0) return;
  stopping_ = true;
  const std::uint64_t one = 1;
  // Writing to the eventfd wakes the accept thread's poll so it sees stopping_.
  [[maybe_unused]] const ssize_t written = ::write(wake_fd_, &one, sizeof one);
  if (accept_thread_.joinable()) accept_thread_.join();
  std::list<std::unique_ptr<Session>> sessions;
  {
    std::lock_guard lock(sessions_mutex_);
    sessions.swap(sessions_);
  }
  // Every connection is stopped before any thread is joined, so blocked reads and writes return
  // and the joins can finish.
  for (auto& session : sessions) session->connection->Stop();
  for (auto& session : sessions) session->thread.join();
  ::close(listener_);
  ::close(wake_fd_);
  // Resetting the descriptors makes a later Stop, such as the one in the destructor, a no-op.
  listener_ = -1;
  wake_fd_ = -1;
  Log("stopped");
}

}  // namespace corvanta

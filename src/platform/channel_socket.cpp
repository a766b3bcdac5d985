/*
 * Carries one request and its reply over a local SOCK_SEQPACKET socket, where each send and each
 * receive moves one whole packet. ChannelExchange connects and sends, then reads nothing, one
 * packet, or a length-prefixed text spread over several packets. Every wait is bounded by a
 * deadline from ChannelLimits. When a process_events callback is given, each wait is cut into
 * slices and the callback runs between them. ChannelListener is the service side: it binds and
 * listens, and it accepts non-blocking connections.
 */
#include "platform/channel_socket.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <thread>

#include "platform/channel_protocol.h"

namespace corvanta {
namespace {

using Clock = std::chrono::steady_clock;

// Closes the descriptor when the scope ends, so every early return of ChannelExchange releases the
// socket.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

bool MakeAddress(const std::string& path, sockaddr_un& address) {
  std::memset(&address, 0, sizeof address);
  address.sun_family = AF_UNIX;
  // The path must be non-empty and leave room for the terminating NUL, which the memset supplies.
  if (path.empty() || path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.data(), path.size());
  return true;
}

// Waits until `fd` is ready for `events` or `deadline` passes; runs
// `process_events` between slices. False on timeout or error.
bool WaitReady(int fd, short events, Clock::time_point deadline, const ChannelLimits& limits,
               const std::function<void()>& process_events) {
  for (;;) {
    // Rounded up: a deadline less than a millisecond away is still waited for.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return false;
    // Without a callback, the whole remaining time is one poll; with a callback, each poll lasts
    // at most one slice.
    const auto wait = process_events ? std::min(left, limits.slice) : left;
    pollfd entry{fd, events, 0};
    // A zero timeout would make poll return at once, so at least 1 ms is waited.
    const int ready = ::poll(&entry, 1, static_cast<int>(std::max<long long>(wait.count(), 1)));
    if (ready > 0) return true;
    if (ready < 0 && errno != EINTR) return false;
    if (process_events) process_events();
  }
}

void Pause(Clock::time_point deadline, const ChannelLimits& limits,
           const std::function<void()>& process_events) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
  // Sleeps for up to one slice, and never for a negative time once the deadline has passed.
  std::this_thread::sleep_for(std::clamp(left, std::chrono::milliseconds(0), limits.slice));
  if (process_events) process_events();
}

bool Connect(int fd, const sockaddr_un& address, const ChannelLimits& limits,
             const std::function<void()>& process_events) {
  const auto deadline = Clock::now() + limits.connect;
  for (;;) {
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
      return true;
    // A full backlog: every instance is busy; wait for one until the deadline.
    if (errno != EAGAIN && errno != EINTR) return false;
    if (Clock::now() >= deadline) return false;
    Pause(deadline, limits, process_events);
  }
}

// Reads one packet (cut at `max` bytes). Nothing on timeout or error; an
// empty packet at end of file.
std::optional<Bytes> ReadPacket(int fd, std::size_t max, Clock::time_point deadline,
                                const ChannelLimits& limits,
                                const std::function<void()>& process_events) {
  Bytes packet(max, '\0');
  for (;;) {
    // A SOCK_SEQPACKET receive returns one packet; bytes beyond the buffer are discarded, which
    // cuts the packet at `max`.
    const ssize_t got = ::recv(fd, packet.data(), packet.size(), MSG_DONTWAIT);
    if (got >= 0) {
      packet.resize(static_cast<std::size_t>(got));
      return packet;
    }
    if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return std::nullopt;
    if (!WaitReady(fd, POLLIN, deadline, limits, process_events)) return std::nullopt;
  }
}

std::optional<Bytes> ReadCountedText(int fd, const ChannelLimits& limits,
                                     const std::function<void()>& process_events) {
  const auto deadline = Clock::now() + limits.session_list;
  Bytes data;
  std::optional<std::size_t> total;
  // Suppose the first packet has 10 bytes and announces 12: the total becomes 16. Reading
  // continues until 16 bytes are held, and a 17th byte fails the read.
  while (!total || data.size() < *total) {
    const std::optional<Bytes> packet = ReadPacket(fd, 65536, deadline, limits, process_events);
    if (!packet || packet->empty()) return std::nullopt;  // error, deadline or closed early
    data += *packet;
    if (!total && data.size() >= 4) {
      const std::int32_t length =
          LoadLE<std::int32_t>(reinterpret_cast<const std::uint8_t*>(data.data()));
      if (length < 0 || static_cast<std::size_t>(length) > kSessionListMax) return std::nullopt;
      total = 4 + static_cast<std::size_t>(length);
    }
    if (total && data.size() > *total) return std::nullopt;  // more than announced
  }
  return data.substr(4);
}

}  // namespace

bool FitsSocketAddress(const std::string& path) {
  sockaddr_un address;
  return MakeAddress(path, address);
}

std::optional<Bytes> ChannelExchange(const std::string& path, std::string_view request,
                                     ChannelReply shape, const ChannelLimits& limits,
                                     const std::function<void()>& process_events) {
  sockaddr_un address;
  if (!MakeAddress(path, address)) return std::nullopt;
  const Fd fd(::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (fd.get() < 0 || !Connect(fd.get(), address, limits, process_events)) return std::nullopt;

  // A packet is sent whole or not at all, so a short send counts as failure. MSG_NOSIGNAL turns a
  // closed peer into EPIPE instead of SIGPIPE.
  const auto write_deadline = Clock::now() + limits.reply;
  for (;;) {
    const ssize_t sent = ::send(fd.get(), request.data(), request.size(), MSG_NOSIGNAL);
    if (sent == static_cast<ssize_t>(request.size())) break;
    if (sent >= 0 || (errno != EAGAIN && errno != EINTR)) return std::nullopt;
    if (!WaitReady(fd.get(), POLLOUT, write_deadline, limits, process_events)) return std::nullopt;
  }
  switch (shape) {
    case ChannelReply::None:
      return Bytes();
    case ChannelReply::Packet:
      // The reply deadline starts after the request has gone out, not at connect.
      return ReadPacket(fd.get(), kChannelReplyMax, Clock::now() + limits.reply, limits,
                        process_events);
    case ChannelReply::CountedText:
      return ReadCountedText(fd.get(), limits, process_events);
  }
  // Reached only for a shape value outside the enumeration.
  return std::nullopt;
}

// After a successful Listen, closes the socket and removes its path.
ChannelListener::~ChannelListener() {
  if (fd_ >= 0) {
    ::close(fd_);
    ::unlink(path_.c_str());
  }
}

bool ChannelListener::Listen(const std::string& path) {
  sockaddr_un address;
  if (!MakeAddress(path, address)) return false;
  fd_ = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd_ < 0) return false;
  ::unlink(path.c_str());
  // Mask 0007 gives others no access to the socket file, so only its owner and group can connect.
  const mode_t old_mask = ::umask(0007);
  const bool bound = ::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  ::umask(old_mask);
  if (!bound || ::listen(fd_, 16) != 0) {
    ::close(fd_);
    fd_ = -1;
    return false;
  }
  path_ = path;
  return true;
}

int ChannelListener::Accept() {
  // The listening socket is non-blocking, so this returns -1 at once when no connection is
  // pending.
  return ::accept4(fd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
}

}  // namespace corvanta

#pragma once
// TCustomWinSocket: the one connection socket of a link session, plain or
// wrapped in TLS.
//
// The socket is non-blocking underneath; every call that has to wait does so
// in poll() with a limit, so no call blocks for longer than its limit. Reads,
// writes, the handshake and Close run under the object's own lock, which is
// never held while waiting, so Close (from the user-interface thread) can
// always interrupt a worker that waits in this socket: Close and Wake signal
// an eventfd that every wait watches.
//
// Any failed read, write, wait or handshake closes the socket; IsOpen then
// reports false, which is how the session learns that the link is gone.

#include <openssl/ssl.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <span>
#include <string>
#include <string_view>

#include "link/host_address.h"
#include "platform/status.h"

namespace corvanta {

class TCustomWinSocket {
 public:
  using Milliseconds = std::chrono::milliseconds;

  TCustomWinSocket();
  ~TCustomWinSocket();  // closes any open socket
  TCustomWinSocket(const TCustomWinSocket&) = delete;
  TCustomWinSocket& operator=(const TCustomWinSocket&) = delete;

  // Closes any open socket, opens a stream socket and connects it to
  // `target`, waiting at most `timeout`. Fails, with the socket closed, on
  // any error, on timeout, when `cancel` is set or when Close is called
  // meanwhile.
  Status Connect(const HostAddress& target, Milliseconds timeout, const std::atomic<bool>& cancel);

  // Runs the TLS client handshake on the connected socket: each wait for the
  // socket lasts at most `step`, the whole handshake at most `total`. When
  // `server_name` is not empty it is sent as the server name indication.
  // Fails, with the socket closed, like Connect. From then on reads and
  // writes go through TLS.
  Status StartTls(SSL_CTX* context, std::string_view server_name, Milliseconds total,
                  Milliseconds step, const std::atomic<bool>& cancel);

  bool IsOpen() const;
  bool UsesTls() const;
  // SHA-256 of the server certificate's DER form, lower-case hex; empty
  // without TLS or when the server sent no certificate.
  std::string PeerCertificateSha256() const;

  // Shuts the socket down (sending side first) and closes it; false when no
  // socket was open.
  bool Close();

  // Writes all of `data`. Each wait for room lasts at most `timeout`; a
  // write that makes no progress in time, or any error, closes the socket
  // and returns false.
  bool WriteAll(std::string_view data, Milliseconds timeout);

  enum class WaitResult { Readable, TimedOut, Cancelled, Closed };
  // Waits until bytes can be read, at most `timeout`. A byte TLS already
  // holds counts as readable; so does the peer's end of stream (the read
  // then reports it). Returns early when `cancel` is set (Cancelled) or the
  // socket is closed (Closed). The socket is left as it is.
  WaitResult WaitReadable(Milliseconds timeout, const std::atomic<bool>& cancel);

  // Reads at most `into.size()` bytes and returns how many. 0 means the peer
  // closed, an error, or nothing within `timeout` (TLS may need several raw
  // reads for one record); the socket is then closed.
  std::size_t Read(std::span<char> into, Milliseconds timeout);

  // Makes a thread waiting in this socket look again at `cancel` and the
  // open state. Safe from any thread.
  void Wake();

 private:
  enum class PollResult { Ready, TimedOut, Cancelled, Closed, Failed };
  using Clock = std::chrono::steady_clock;

  PollResult PollFor(int fd, short events, Clock::time_point deadline,
                     const std::atomic<bool>* cancel, std::uint64_t generation);
  bool IsCurrent(std::uint64_t generation) const;
  bool CloseLocked();
  // Closes the socket only while it is still the one of `generation`, so a
  // late failure never closes a newer connection.
  void CloseGeneration(std::uint64_t generation);
  void DrainWake();

  mutable std::mutex mutex_;
  int fd_ = -1;
  SSL* ssl_ = nullptr;
  bool tls_failed_ = false;       // a fatal TLS error: no close_notify may be sent
  std::uint64_t generation_ = 0;  // changes with every open and close
  std::string fingerprint_;
  int wake_fd_ = -1;
};

}  // namespace corvanta

#pragma once
// One accepted connection of admind, plain or wrapped in TLS.
//
// The socket is non-blocking; every wait happens in poll() with a limit,
// together with a stop signal (an eventfd), so Stop from another thread
// ends any wait at once. Reads and writes are made by the session's own
// thread only.

#include <openssl/ssl.h>

#include <atomic>
#include <chrono>
#include <span>
#include <string>
#include <string_view>

namespace corvanta {

class ServerConnection {
 public:
  using Milliseconds = std::chrono::milliseconds;
  enum class IoResult { Done, Closed, TimedOut, Stopped, Failed };

  // Takes ownership of the accepted socket `fd`.
  explicit ServerConnection(int fd);
  ~ServerConnection();
  ServerConnection(const ServerConnection&) = delete;
  ServerConnection& operator=(const ServerConnection&) = delete;

  // The client's address ("192.0.2.1", "2001:db8::1") and the same with
  // its port for logs ("192.0.2.1:5000", "[2001:db8::1]:5000").
  const std::string& PeerAddress() const { return peer_address_; }
  const std::string& PeerName() const { return peer_name_; }

  // Runs the server side of the TLS handshake, at most `limit` in all;
  // from then on reads and writes go through TLS.
  IoResult AcceptTls(SSL_CTX* context, Milliseconds limit);

  // Fills all of `into`; each wait for the client lasts at most `idle`,
  // and none goes past `deadline` (TimedOut then).
  IoResult ReadExact(std::span<char> into, Milliseconds idle,
                     std::chrono::steady_clock::time_point deadline =
                         std::chrono::steady_clock::time_point::max());
  // Writes all of `data`; each wait for room lasts at most `idle`, and
  // none goes past `deadline` (TimedOut then).
  IoResult WriteAll(std::string_view data, Milliseconds idle,
                    std::chrono::steady_clock::time_point deadline =
                        std::chrono::steady_clock::time_point::max());
  // Waits `delay`; false when Stop came first.
  bool Pause(Milliseconds delay);

  // Ends the connection (TLS close_notify when the link is whole); the
  // session's own thread calls it when it is done.
  void Close();

  // Ends every wait, now and later. Safe from any thread.
  void Stop();
  bool Stopped() const { return stopped_.load(); }

 private:
  static Milliseconds WaitLimit(Milliseconds idle, std::chrono::steady_clock::time_point deadline);
  // Waits until `events` are ready on the socket or `limit` passes.
  IoResult WaitFor(short events, Milliseconds limit);
  // One step through TLS or the plain socket, writing from `out` or (when
  // it is null) reading into `in`: Done with the bytes moved, TimedOut
  // with the events to wait for in `wait`, or an end.
  IoResult Step(const char* out, char* in, std::size_t size, std::size_t& moved, short& wait);

  int fd_ = -1;
  int stop_fd_ = -1;
  SSL* ssl_ = nullptr;
  bool broken_ = false;  // a failed TLS step: no close_notify may follow
  std::atomic<bool> stopped_{false};
  std::string peer_address_;
  std::string peer_name_;
};

// The TLS context of the server: TLS 1.3, or TLS 1.2 with forward-secret
// AEAD suites only; the certificate chain and key from PEM files.
class TlsServerContext {
 public:
  TlsServerContext() = default;
  ~TlsServerContext();
  TlsServerContext(const TlsServerContext&) = delete;
  TlsServerContext& operator=(const TlsServerContext&) = delete;

  // False, with `error` telling why, when the files cannot be used.
  bool Load(const std::string& certificate_file, const std::string& key_file, std::string& error);
  SSL_CTX* Get() const { return context_; }

 private:
  SSL_CTX* context_ = nullptr;
};

}  // namespace corvanta

/*
 * A loopback TCP server for tests. ScriptedPeer binds a listener on a kernel-chosen port, and
 * Serve starts one thread that accepts a given number of connections in turn, wrapping each in a
 * PeerConnection handed to the script. PeerConnection uses the raw socket, or TLS once AcceptTls
 * has run, and decodes requests with FrameDecoder and encodes replies with EncodeFrame using its
 * cipher. TestTlsServerContext builds a server context from a test certificate and keeps that
 * certificate's SHA-256 fingerprint.
 */
#include "support/scripted_peer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <thread>

#include "link/frame_codec.h"
#include "support/test_certificate.h"

namespace corvanta::testing {

TestTlsServerContext::TestTlsServerContext() {
  const TestCertificate certificate;
  // An invalid certificate leaves the context null and the fingerprint empty.
  if (!certificate.Valid()) return;
  context_ = SSL_CTX_new(TLS_server_method());
  // If the certificate or the key is refused, the context is freed and left null; the fingerprint
  // is still recorded below.
  if (context_ != nullptr && (SSL_CTX_use_certificate(context_, certificate.Certificate()) != 1 ||
                              SSL_CTX_use_PrivateKey(context_, certificate.Key()) != 1)) {
    SSL_CTX_free(context_);
    context_ = nullptr;
  }
  fingerprint_ = certificate.Sha256Hex();
}

TestTlsServerContext::~TestTlsServerContext() {
  SSL_CTX_free(context_);
}

PeerConnection::~PeerConnection() {
  Close();
}

void PeerConnection::Close() {
  // TLS is shut down before the descriptor it uses is closed; both handles are reset, so a second
  // Close (as from the destructor) does nothing.
  if (ssl_ != nullptr) {
    SSL_shutdown(ssl_);
    SSL_free(ssl_);
    ssl_ = nullptr;
  }
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
}

bool PeerConnection::AcceptTls(SSL_CTX* context) {
  ssl_ = SSL_new(context);
  // An SSL object left by a failed setup is freed later by Close.
  if (ssl_ == nullptr || SSL_set_fd(ssl_, fd_) != 1) return false;
  return SSL_accept(ssl_) == 1;
}

long PeerConnection::ReadSome(char* data, std::size_t n) {
  if (ssl_ != nullptr) {
    // SSL_read takes an int length, so reads are capped at 1 MiB; every non-positive result, a
    // clean close included, becomes -1.
    const int rc = SSL_read(ssl_, data, static_cast<int>(std::min<std::size_t>(n, 1 << 20)));
    return rc > 0 ? rc : -1;
  }
  for (;;) {
    const ssize_t rc = ::recv(fd_, data, n, 0);
    // Interrupted reads are retried; 0 means the peer closed, and a negative result includes a
    // receive timeout.
    if (rc < 0 && errno == EINTR) continue;
    return rc;
  }
}

bool PeerConnection::ReadExact(std::size_t n, Bytes& out) {
  // out is sized first so reads land in place; end of stream, an error or a timeout before n bytes
  // gives false.
  out.assign(n, '\0');
  std::size_t done = 0;
  while (done < n) {
    const long rc = ReadSome(out.data() + done, n - done);
    if (rc <= 0) return false;
    done += static_cast<std::size_t>(rc);
  }
  return true;
}

std::optional<Bytes> PeerConnection::ReadUntil(std::string_view terminator) {
  Bytes text;
  char c;
  // Reading one byte at a time consumes nothing past the terminator; the read gives up after 65536
  // bytes without finding it.
  while (text.size() < 65536) {
    if (ReadSome(&c, 1) != 1) return std::nullopt;
    text.push_back(c);
    if (text.ends_with(terminator)) return text;
  }
  return std::nullopt;
}

bool PeerConnection::Write(std::string_view bytes) {
  while (!bytes.empty()) {
    long rc;
    if (ssl_ != nullptr) {
      rc = SSL_write(ssl_, bytes.data(),
                     static_cast<int>(std::min<std::size_t>(bytes.size(), 1 << 20)));
    } else {
      // MSG_NOSIGNAL makes a write to a closed peer fail with an error instead of raising SIGPIPE.
      rc = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
      if (rc < 0 && errno == EINTR) continue;
    }
    if (rc <= 0) return false;
    // Partial writes advance the view until every byte has gone out.
    bytes.remove_prefix(static_cast<std::size_t>(rc));
  }
  return true;
}

bool PeerConnection::WriteInPieces(std::string_view bytes, std::size_t piece) {
  while (!bytes.empty()) {
    const std::size_t n = std::min(piece, bytes.size());
    if (!Write(bytes.substr(0, n))) return false;
    bytes.remove_prefix(n);
    // A 2 ms pause after each piece spreads the bytes out over time instead of sending them in one
    // burst.
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

std::optional<Bytes> PeerConnection::ReadRequest(bool compressed) {
  FrameDecoder decoder(cipher_);
  decoder.SetCompression(compressed);
  Bytes piece;
  // Reads exactly the amount the decoder asks for, capped at 1 MiB per read, until it wants
  // nothing more.
  while (std::size_t wanted = decoder.BytesWanted()) {
    if (!ReadExact(std::min<std::size_t>(wanted, 1 << 20), piece)) return std::nullopt;
    decoder.Feed(piece);
  }
  Bytes buffer;
  // Any status but Ready after feeding counts as a failed request.
  if (decoder.Next(buffer) != FrameStatus::Ready) return std::nullopt;
  return buffer;
}

Bytes PeerConnection::ReplyFrame(std::string_view buffer, bool compressed) const {
  Bytes frame;
  // A failed encoding gives an empty frame.
  if (!EncodeFrame(buffer, compressed, cipher_, frame).ok()) return {};
  return frame;
}

bool PeerConnection::WaitForClientClose() {
  char sink[4096];
  for (;;) {
    if (ssl_ != nullptr) {
      const int rc = SSL_read(ssl_, sink, sizeof sink);
      if (rc > 0) continue;
      // Under the receive timeout, WANT_READ means the client was still open when the wait ran
      // out; any other end means it closed.
      return SSL_get_error(ssl_, rc) != SSL_ERROR_WANT_READ;  // WANT_READ: the wait ran out
    }
    const ssize_t rc = ::recv(fd_, sink, sizeof sink, 0);
    if (rc > 0) continue;
    if (rc < 0 && errno == EINTR) continue;
    // EAGAIN or EWOULDBLOCK here comes from the receive timeout, so the client did not close
    // within the wait.
    if (rc < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return false;
    return true;  // end of stream, or a reset: the client is gone
  }
}

ScriptedPeer::ScriptedPeer(bool ipv6) {
  // SOCK_CLOEXEC keeps the listener out of any child process the test starts.
  listener_ = ::socket(ipv6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listener_ < 0) return;
  sockaddr_storage address{};
  socklen_t length = 0;
  if (ipv6) {
    auto* a6 = reinterpret_cast<sockaddr_in6*>(&address);
    a6->sin6_family = AF_INET6;
    a6->sin6_addr = in6addr_loopback;
    length = sizeof *a6;
  } else {
    auto* a4 = reinterpret_cast<sockaddr_in*>(&address);
    a4->sin_family = AF_INET;
    a4->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    length = sizeof *a4;
  }
  // The zeroed port asks the kernel for a free one, and getsockname reads it back; any failure
  // leaves listener_ at -1 and port_ unset.
  if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
      ::listen(listener_, 4) != 0 ||
      ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    ::close(listener_);
    listener_ = -1;
    return;
  }
  port_ = ntohs(ipv6 ? reinterpret_cast<sockaddr_in6*>(&address)->sin6_port
                     : reinterpret_cast<sockaddr_in*>(&address)->sin_port);
}

// The serving thread uses the listener, so it is joined before the listener is closed.
ScriptedPeer::~ScriptedPeer() {
  Join();
  StopListening();
}

void ScriptedPeer::StopListening() {
  if (listener_ >= 0) ::close(listener_);
  listener_ = -1;
}

void ScriptedPeer::Serve(Script script, int connections) {
  // Joining any earlier thread keeps at most one serving thread at a time.
  Join();
  // The thread captures a copy of the descriptor and the moved script, not the ScriptedPeer's
  // members.
  const int listener = listener_;
  thread_ = std::thread([listener, script = std::move(script), connections] {
    for (int i = 0; i < connections; ++i) {
      pollfd ready{listener, POLLIN, 0};
      // Each accept waits at most kPeerWait; a timeout or an error ends the thread quietly, and
      // any remaining connections go unserved.
      if (::poll(&ready, 1, static_cast<int>(PeerConnection::kPeerWait.count())) != 1) return;
      const int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) return;
      // kPeerWait in milliseconds becomes whole seconds for both socket timeouts; for example,
      // 2500 ms becomes 2 s.
      const timeval limit{PeerConnection::kPeerWait.count() / 1000, 0};
      ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
      ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
      const int on = 1;
      ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
      // The connection is destroyed at the end of each pass, closing its socket before the next
      // accept.
      PeerConnection connection(fd);
      script(connection);
    }
  });
}

void ScriptedPeer::Join() {
  if (thread_.joinable()) thread_.join();
}

}  // namespace corvanta::testing

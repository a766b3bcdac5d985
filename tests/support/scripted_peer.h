#pragma once
// A scripted server for the link tests: it listens on the loopback address
// with port 0 and runs a script, on its own thread, for each connection it
// accepts. Scripts speak the link's framing (or deliberately break it): they
// can stay silent, answer slowly, split replies, announce absurd lengths or
// close halfway. TLS is served with a throwaway self-signed certificate
// made in memory.

#include <openssl/ssl.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "link/link_cipher.h"
#include "platform/bytes.h"

namespace corvanta::testing {

// A TLS server context with a fresh self-signed certificate (P-256 key).
class TestTlsServerContext {
 public:
  TestTlsServerContext();
  ~TestTlsServerContext();
  TestTlsServerContext(const TestTlsServerContext&) = delete;
  TestTlsServerContext& operator=(const TestTlsServerContext&) = delete;

  SSL_CTX* Get() const { return context_; }
  // SHA-256 of the certificate's DER form, lower-case hex.
  const std::string& CertificateSha256() const { return fingerprint_; }

 private:
  SSL_CTX* context_ = nullptr;
  std::string fingerprint_;
};

// The peer's side of one accepted connection. Every wait has a limit
// (kPeerWait), so a script never hangs a test.
class PeerConnection {
 public:
  static constexpr std::chrono::milliseconds kPeerWait{10000};

  explicit PeerConnection(int fd) : fd_(fd) {}
  ~PeerConnection();
  PeerConnection(const PeerConnection&) = delete;
  PeerConnection& operator=(const PeerConnection&) = delete;

  // Runs the server side of a TLS handshake.
  bool AcceptTls(SSL_CTX* context);

  bool ReadExact(std::size_t n, Bytes& out);
  // Reads until `terminator` has arrived; the text read, terminator included.
  std::optional<Bytes> ReadUntil(std::string_view terminator);
  bool Write(std::string_view bytes);
  // Writes `bytes` in pieces of `piece` bytes with a short pause between
  // them, so the client sees them arrive separately.
  bool WriteInPieces(std::string_view bytes, std::size_t piece);

  // One request frame, decoded; nothing on a broken or missing frame.
  std::optional<Bytes> ReadRequest(bool compressed = false);
  // The frame of a reply buffer, as a server builds it.
  Bytes ReplyFrame(std::string_view buffer, bool compressed = false) const;
  bool SendReply(std::string_view buffer, bool compressed = false) {
    return Write(ReplyFrame(buffer, compressed));
  }

  // True when the client closes its side within kPeerWait; bytes that
  // arrive meanwhile are dropped.
  bool WaitForClientClose();
  void Close();

 private:
  bool WaitFor(short events);
  long ReadSome(char* data, std::size_t n);

  int fd_;
  SSL* ssl_ = nullptr;
  LinkCipher cipher_;
};

class ScriptedPeer {
 public:
  using Script = std::function<void(PeerConnection&)>;

  // Listens on 127.0.0.1, or on ::1 with `ipv6`; Port() is 0 when that
  // failed (no IPv6 on the machine).
  explicit ScriptedPeer(bool ipv6 = false);
  ~ScriptedPeer();
  ScriptedPeer(const ScriptedPeer&) = delete;
  ScriptedPeer& operator=(const ScriptedPeer&) = delete;

  std::uint16_t Port() const { return port_; }

  // Accepts connections, one after the other, and runs `script` on each
  // until `connections` were served; call before the client connects.
  void Serve(Script script, int connections = 1);
  // Waits for the scripts to end.
  void Join();
  // Stops listening: later connects are refused.
  void StopListening();

 private:
  int listener_ = -1;
  std::uint16_t port_ = 0;
  std::thread thread_;
};

}  // namespace corvanta::testing

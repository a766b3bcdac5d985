// ConnectToServer against scripted peers: addresses and names, the
// tunnelling proxy, TLS with a throwaway certificate, and failures.

#include <gtest/gtest.h>

#include "link/command_buffer.h"
#include "link/host_address.h"
#include "link/link_session.h"
#include "link/proxy_request.h"
#include "support/scripted_peer.h"

namespace corvanta {
namespace {

using namespace std::chrono_literals;
using testing::PeerConnection;
using testing::ScriptedPeer;

Bytes OkReply(std::size_t length) {
  Bytes out(length, '\0');
  out[4] = 'k';
  return out;
}

// One exchange the peer answers, proving the link works end to end.
void AnswerOneCommand(PeerConnection& peer) {
  const auto request = peer.ReadRequest();
  if (request) peer.SendReply(OkReply(request->size()));
}

// The fixture bounds every wait at a few seconds, so a peer that stops answering fails the test
// instead of hanging it; each test then narrows or widens these limits itself.
class LinkConnectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    session_.Limits.io = 5s;
    session_.Limits.connect = 5s;
    session_.Limits.handshake = 5s;
    session_.Limits.handshake_step = 1s;
    session_.SetReplyWaitPolls(5000);
  }

  // Sends one 8-byte CmdPrepareBackup request and counts it as working only if the send succeeds,
  // the reply's ResultCode is 0 and byte 4 is 'k', the marker that OkReply puts there.
  bool ExchangeWorks() {
    CommandBuffer<8> buffer(CmdPrepareBackup);
    return session_.SendCommand(buffer) && buffer.ResultCode() == 0 && buffer.bytes[4] == 'k';
  }

  // Members are destroyed in reverse order, so peer_ (declared first) outlives session_, and
  // locks_ is built before session_, which takes it at construction.
  ScriptedPeer peer_;
  StoreLocks locks_;
  LinkSession session_{locks_};
};

TEST(HostAddressTest, ClassifiesTargets) {
  const struct {
    const char* host;
    bool ipv6;
    HostKind kind;
  } cases[] = {
      {"192.168.1.20", false, HostKind::IPv4},
      {"mail.example.com", false, HostKind::Name},
      {"mail2", false, HostKind::Name},  // ends in a digit, still a name
      {"host.example.2", false, HostKind::Name},
      {"999.1.1.1", false, HostKind::Name},  // no address, so a name
      {"::1", true, HostKind::IPv6},
      {"[fe80::1]", true, HostKind::IPv6},
      {"::1", false, HostKind::Invalid},
      {"a:b:c", true, HostKind::Invalid},
      {"", false, HostKind::Invalid},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ClassifyHost(c.host, c.ipv6), c.kind) << c.host << " ipv6=" << c.ipv6;
  }
}

TEST(ProxyAnswerTest, FindsTheBlankLineInAnySplitAndBoundsTheAnswer) {
  // The request line names the real host and port and ends with the blank line the proxy waits
  // for.
  EXPECT_EQ(ProxyRequestText("mail.example.com", 32000), "CONN mail.example.com:32000\r\n\r\n");
  const std::string answer = "HTTP/1.0 200 Connection established\r\n\r\n";
  // Each cut from 1 to size-1 splits the answer into two non-empty parts, and the blank line is
  // never whole before the last byte arrives, so the first Add always reports More; cut 38, for
  // example, leaves only the final "\n" for the second Add.
  for (std::size_t cut = 1; cut < answer.size(); ++cut) {
    ProxyAnswer reader;
    EXPECT_EQ(reader.Add(answer.substr(0, cut)), ProxyAnswer::State::More) << cut;
    EXPECT_EQ(reader.Add(answer.substr(cut)), ProxyAnswer::State::Complete) << cut;
  }
  ProxyAnswer endless;
  ProxyAnswer::State state = ProxyAnswer::State::More;
  std::size_t taken = 0;
  // An answer with no blank line: the reader keeps asking for reads no larger than kProxyReadChunk
  // until the total reaches exactly kMaxProxyAnswer, so it never asks for bytes past its bound.
  while (state == ProxyAnswer::State::More) {
    const std::size_t n = endless.NextReadSize();
    ASSERT_GT(n, 0u);
    ASSERT_LE(n, kProxyReadChunk);
    state = endless.Add(std::string(n, 'x'));
    taken += n;
  }
  EXPECT_EQ(state, ProxyAnswer::State::TooLong);
  EXPECT_EQ(taken, kMaxProxyAnswer);
}

TEST_F(LinkConnectTest, ConnectsToAnAddressAndToAName) {
  // Two connections are served, one for each ConnectToServer call on the same session.
  peer_.Serve(AnswerOneCommand, 2);
  ASSERT_TRUE(session_.ConnectToServer("127.0.0.1", peer_.Port(), false, "", 0))
      << session_.LastError();
  EXPECT_TRUE(ExchangeWorks());
  ASSERT_TRUE(session_.ConnectToServer("localhost", peer_.Port(), false, "", 0))
      << session_.LastError();
  EXPECT_TRUE(ExchangeWorks());
  peer_.Join();
}

TEST_F(LinkConnectTest, ConnectsToAnIPv6AddressOnlyWhenEnabled) {
  ScriptedPeer peer6(true);
  // A port of 0 means the peer could not listen on the IPv6 loopback.
  if (peer6.Port() == 0) GTEST_SKIP() << "no IPv6 loopback on this machine";
  // While IPv6 is off, "::1" is not accepted as a server name or address, so the peer is served
  // only after it is switched on.
  EXPECT_FALSE(session_.ConnectToServer("::1", peer6.Port(), false, "", 0));
  session_.SetEnableIPv6(true);
  peer6.Serve(AnswerOneCommand);
  ASSERT_TRUE(session_.ConnectToServer("::1", peer6.Port(), false, "", 0)) << session_.LastError();
  EXPECT_TRUE(ExchangeWorks());
  peer6.Join();
}

// Each failed connect says why in words: the user must tell a wrong host
// from a server that is not running.
TEST_F(LinkConnectTest, FailedConnectsSayWhy) {
  // The port is read before the peer stops listening, so the first case reaches a port where
  // nothing accepts; starts_with allows further detail after the reason.
  const std::uint16_t port = peer_.Port();
  peer_.StopListening();
  const struct {
    const char* host;
    std::string reason;
  } cases[] = {
      {"127.0.0.1", "127.0.0.1:" + std::to_string(port) + " refused the connection"},
      {"", "no server name was given"},
      {"::1", "\"::1\" is not a server name or address"},  // IPv6 is off
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.host);
    EXPECT_FALSE(session_.ConnectToServer(c.host, port, false, "", 0));
    EXPECT_TRUE(session_.LastError().starts_with(c.reason)) << session_.LastError();
    EXPECT_FALSE(session_.IsConnected());
  }
}

TEST_F(LinkConnectTest, ProxyAnswerSplitOverTwoReadsIsRecognised) {
  Bytes request;
  peer_.Serve([&](PeerConnection& peer) {
    // value_or("") turns a failed read into an empty request, which then fails the final
    // comparison.
    request = peer.ReadUntil("\r\n\r\n").value_or("");
    // The answer is 39 bytes, so pieces of 37 send 37 and then 2, and the blank line is split
    // across two reads.
    peer.WriteInPieces("HTTP/1.0 200 Connection established\r\n\r\n", 37);
    AnswerOneCommand(peer);
  });
  // The real host is only named to the proxy, never resolved here.
  ASSERT_TRUE(session_.ConnectToServer("mail.example.com", 32000, true, "127.0.0.1", peer_.Port()))
      << session_.LastError();
  EXPECT_TRUE(ExchangeWorks());
  peer_.Join();
  EXPECT_EQ(request, "CONN mail.example.com:32000\r\n\r\n");
}

TEST_F(LinkConnectTest, ProxyThatNeverEndsItsAnswerOrClosesIsRefused) {
  bool saw_close = false;
  peer_.Serve([&](PeerConnection& peer) {
    peer.ReadUntil("\r\n\r\n");
    // kMaxProxyAnswer + 100 bytes with no blank line drive the reader to TooLong; the peer then
    // records whether the console closed the connection.
    peer.Write(std::string(kMaxProxyAnswer + 100, 'x'));
    saw_close = peer.WaitForClientClose();
  });
  EXPECT_FALSE(
      session_.ConnectToServer("mail.example.com", 32000, true, "127.0.0.1", peer_.Port()));
  peer_.Join();
  EXPECT_TRUE(saw_close);

  // A refusal status line followed by a close, with no blank line ever sent: the connect must
  // fail, not wait.
  peer_.Serve([&](PeerConnection& peer) {
    peer.ReadUntil("\r\n\r\n");
    peer.Write("HTTP/1.0 403 Forbidden\r\n");
    peer.Close();
  });
  EXPECT_FALSE(
      session_.ConnectToServer("mail.example.com", 32000, true, "127.0.0.1", peer_.Port()));
  EXPECT_FALSE(session_.IsConnected());
  peer_.Join();
}

TEST_F(LinkConnectTest, CancelEndsAConnectThatWaitsForTheProxy) {
  bool saw_close = false;
  peer_.Serve([&](PeerConnection& peer) {
    peer.ReadUntil("\r\n\r\n");
    saw_close = peer.WaitForClientClose();  // never answers
  });
  // The I/O limit is raised to a minute, so only the cancel requested from ProcessEvents can end
  // the wait in time; port 1 is only named to the proxy.
  session_.Limits.io = 60s;
  session_.Hooks.ProcessEvents = [this] { session_.RequestCancel(); };
  EXPECT_FALSE(session_.ConnectToServer("mail.example.com", 1, true, "127.0.0.1", peer_.Port()));
  EXPECT_FALSE(session_.IsConnected());
  peer_.Join();
  EXPECT_TRUE(saw_close);
}

TEST_F(LinkConnectTest, TlsConnectionCarriesExchangesAndRecordsTheCertificate) {
  testing::TestTlsServerContext server;
  // Both checks abort the test if no certificate context or TLS support is available.
  ASSERT_NE(server.Get(), nullptr);
  ASSERT_TRUE(session_.TlsAvailable());
  peer_.Serve([&](PeerConnection& peer) {
    if (peer.AcceptTls(server.Get())) {
      AnswerOneCommand(peer);
      AnswerOneCommand(peer);
    }
  });
  session_.SetUseSSL(true);
  ASSERT_TRUE(session_.ConnectToServer("127.0.0.1", peer_.Port(), false, "", 0))
      << session_.LastError();
  // The recorded fingerprint must match the server's, written as 64 hex characters (32 bytes), and
  // it is cleared again once the connection closes.
  EXPECT_EQ(session_.PeerCertificateSha256(), server.CertificateSha256());
  EXPECT_EQ(server.CertificateSha256().size(), 64u);
  EXPECT_TRUE(ExchangeWorks());
  EXPECT_TRUE(ExchangeWorks());
  EXPECT_TRUE(session_.CloseConnection());
  EXPECT_TRUE(session_.PeerCertificateSha256().empty());
  peer_.Join();
}

TEST_F(LinkConnectTest, TlsHandshakeWithASilentServerEndsAtItsLimit) {
  bool saw_close = false;
  // The peer never starts TLS, so the 300 ms handshake limit, checked in 100 ms steps, is all that
  // ends the connect.
  peer_.Serve([&](PeerConnection& peer) { saw_close = peer.WaitForClientClose(); });
  session_.SetUseSSL(true);
  session_.Limits.handshake = 300ms;
  session_.Limits.handshake_step = 100ms;
  EXPECT_FALSE(session_.ConnectToServer("127.0.0.1", peer_.Port(), false, "", 0));
  EXPECT_FALSE(session_.IsConnected());
  peer_.Join();
  EXPECT_TRUE(saw_close);
}

TEST_F(LinkConnectTest, TlsServerThatDropsTheConnectionMidExchangeIsADisconnect) {
  testing::TestTlsServerContext server;
  peer_.Serve([&](PeerConnection& peer) {
    if (!peer.AcceptTls(server.Get())) return;
    peer.ReadRequest();
    peer.Close();
  });
  int disconnects = 0;
  // The hook counts disconnects: the peer reads the request and closes, which must fail the
  // exchange and run OnDisconnect exactly once.
  session_.Hooks.OnDisconnect = [&] { ++disconnects; };
  session_.SetUseSSL(true);
  ASSERT_TRUE(session_.ConnectToServer("127.0.0.1", peer_.Port(), false, "", 0));
  EXPECT_FALSE(ExchangeWorks());
  EXPECT_FALSE(session_.IsConnected());
  EXPECT_EQ(disconnects, 1);
  peer_.Join();
}

}  // namespace
}  // namespace corvanta

// Exchanges of a LinkSession against a scripted peer on 127.0.0.1: the reply
// rules of SendCommand, peers that misbehave on purpose, cancel, the wait
// that keeps events flowing, and compression.

#include <gtest/gtest.h>

#include <future>
#include <string>
#include <thread>
#include <vector>

#include "link/command_buffer.h"
#include "link/link_session.h"
#include "link/login_commands.h"
#include "support/scripted_peer.h"

namespace corvanta {
namespace {

using namespace std::chrono_literals;
using testing::PeerConnection;
using testing::ScriptedPeer;

Bytes LE32(std::uint32_t value) {
  Bytes out(4, '\0');
  StoreLE<std::uint32_t>(reinterpret_cast<std::uint8_t*>(out.data()), value);
  return out;
}

// A reply buffer of `length` bytes: ResultCode, then a byte pattern.
Bytes ReplyBuffer(std::int32_t result, std::size_t length) {
  Bytes out(length, '\0');
  for (std::size_t i = 4; i < length; ++i) out[i] = static_cast<char>('a' + i % 23);
  StoreLE<std::int32_t>(reinterpret_cast<std::uint8_t*>(out.data()), result);
  return out;
}

class LinkExchangeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    session_.Limits.io = 5s;
    session_.Limits.connect = 5s;
    session_.SetReplyWaitPolls(60000);
    session_.Hooks.OnDisconnect = [this] { ++disconnects_; };
    session_.Hooks.OnCommandError = [this](std::string_view text) { errors_.emplace_back(text); };
  }

  bool Connect() { return session_.ConnectToServer("127.0.0.1", peer_.Port(), false, "", 0); }

  ScriptedPeer peer_;  // first: joined after the session has closed its socket
  StoreLocks locks_;
  LinkSession session_{locks_};
  int disconnects_ = 0;
  std::vector<std::string> errors_;
};

TEST_F(LinkExchangeTest, ReplyReplacesTheBufferUpToItsOwnLengthAndTheCapacity) {
  // Request of 264 bytes; replies shorter, equal and longer than that.
  const std::size_t kLength = 264;
  for (std::size_t reply_length : {6u, 264u, 400u}) {
    SCOPED_TRACE(reply_length);
    Bytes received;
    peer_.Serve([&](PeerConnection& peer) {
      received = peer.ReadRequest().value_or("");
      peer.SendReply(ReplyBuffer(0, reply_length));
      peer.WaitForClientClose();
    });
    ASSERT_TRUE(Connect());
    std::vector<std::uint8_t> buffer(kLength + 16, 0xEE);
    ASSERT_TRUE(session_.SendCommand(CmdGetDomainBinding, buffer, kLength));
    session_.CloseConnection();
    peer_.Join();

    EXPECT_EQ(received.size(), kLength);
    EXPECT_EQ(LoadLE<std::int32_t>(reinterpret_cast<const std::uint8_t*>(received.data())),
              CmdGetDomainBinding);
    const Bytes expected = ReplyBuffer(0, reply_length);
    for (std::size_t i = 0; i < buffer.size(); ++i) {
      const std::uint8_t want = i < std::min(reply_length, kLength)
                                    ? static_cast<std::uint8_t>(expected[i])
                                    : (i < 4 ? 0 : 0xEE);
      ASSERT_EQ(buffer[i], want) << "at " << i;
    }
  }
}

TEST_F(LinkExchangeTest, SettingsRequestOfFourBytesAcceptsTheLargerCapacity) {
  constexpr std::size_t kCapacity = 21784;
  Bytes received;
  peer_.Serve([&](PeerConnection& peer) {
    received = peer.ReadRequest().value_or("");
    peer.SendReply(ReplyBuffer(0, 30000));
  });
  ASSERT_TRUE(Connect());
  std::vector<std::uint8_t> buffer(kCapacity, 0);
  ASSERT_TRUE(session_.SendCommand(CmdGetSettings, buffer, 4, kCapacity));
  peer_.Join();
  EXPECT_EQ(received, LE32(CmdGetSettings));
  const Bytes expected = ReplyBuffer(0, kCapacity);
  EXPECT_TRUE(std::equal(buffer.begin(), buffer.end(), expected.begin()));
}

TEST_F(LinkExchangeTest, RepliesArrivingInPiecesAreReassembled) {
  const Bytes reply = ReplyBuffer(0, 40);
  for (std::size_t piece : {1u, 3u, 7u}) {
    SCOPED_TRACE(piece);
    peer_.Serve([&](PeerConnection& peer) {
      peer.ReadRequest();
      peer.WriteInPieces(peer.ReplyFrame(reply), piece);
      peer.WaitForClientClose();
    });
    ASSERT_TRUE(Connect());
    CommandBuffer<40> buffer(CmdCheckAliasFree);
    ASSERT_TRUE(session_.SendCommand(buffer));
    EXPECT_EQ(buffer.View(), reply);
    EXPECT_TRUE(session_.IsConnected());
    session_.CloseConnection();
    peer_.Join();
  }
  EXPECT_EQ(disconnects_, 0);
}

// Peers that break the exchange. Each must leave the exchange failed, the
// socket closed and OnDisconnect run once; where the peer stays connected,
// it must see the console close the connection (without waiting out the
// minute-long reply wait set by the fixture, except for the silent peer).
struct BrokenPeerCase {
  const char* name;
  std::function<void(PeerConnection&, const Bytes& reply_frame)> misbehave;
  bool peer_waits_for_close;
  std::int32_t reply_wait_ms;
};

TEST_F(LinkExchangeTest, BrokenPeersCloseTheConnection) {
  const BrokenPeerCase cases[] = {
      {"silent", [](PeerConnection&, const Bytes&) {}, true, 200},
      {"length 4, no payload", [](PeerConnection& peer, const Bytes&) { peer.Write(LE32(4)); },
       true, 60000},
      {"length 0", [](PeerConnection& peer, const Bytes&) { peer.Write(LE32(0)); }, true, 60000},
      {"length 0x7fffffff",
       [](PeerConnection& peer, const Bytes&) { peer.Write(LE32(0x7fffffff)); }, true, 60000},
      {"one byte over the limit",
       [](PeerConnection& peer, const Bytes&) { peer.Write(LE32(kMaxFrameLength + 1)); }, true,
       60000},
      {"closed mid-reply",
       [](PeerConnection& peer, const Bytes& frame) {
         peer.Write(frame.substr(0, frame.size() / 2));
         peer.Close();
       },
       false, 60000},
      {"closed before the length is whole",
       [](PeerConnection& peer, const Bytes& frame) {
         peer.Write(frame.substr(0, 2));
         peer.Close();
       },
       false, 60000},
  };
  for (const BrokenPeerCase& c : cases) {
    SCOPED_TRACE(c.name);
    disconnects_ = 0;
    session_.SetReplyWaitPolls(c.reply_wait_ms);
    bool saw_close = false;
    peer_.Serve([&](PeerConnection& peer) {
      peer.ReadRequest();
      c.misbehave(peer, peer.ReplyFrame(ReplyBuffer(0, 8)));
      if (c.peer_waits_for_close) saw_close = peer.WaitForClientClose();
    });
    ASSERT_TRUE(Connect());
    CommandBuffer<8> buffer(CmdPrepareBackup);
    EXPECT_FALSE(session_.SendCommand(buffer));
    EXPECT_EQ(buffer.ResultCode(), CmdPrepareBackup);  // unchanged: reads as a refusal
    EXPECT_FALSE(session_.IsConnected());
    EXPECT_EQ(disconnects_, 1);
    peer_.Join();
    if (c.peer_waits_for_close) {
      EXPECT_TRUE(saw_close);
    }
  }
  EXPECT_TRUE(errors_.empty());
}

TEST_F(LinkExchangeTest, CancelEndsTheReplyWaitAndClosesTheSocket) {
  bool saw_close = false;
  peer_.Serve([&](PeerConnection& peer) {
    peer.ReadRequest();
    saw_close = peer.WaitForClientClose();
  });
  ASSERT_TRUE(Connect());
  // The Cancel button acts from the event processing that runs during the wait.
  session_.Hooks.ProcessEvents = [this] { session_.RequestCancel(); };
  CommandBuffer<8> buffer(CmdPrepareBackup);
  EXPECT_FALSE(session_.SendCommand(buffer));
  EXPECT_FALSE(session_.IsConnected());
  EXPECT_TRUE(session_.CancelRequested());
  peer_.Join();
  EXPECT_TRUE(saw_close);
  EXPECT_EQ(disconnects_, 1);
}

TEST_F(LinkExchangeTest, EventsAreProcessedWhileTheWorkerHoldsLockZero) {
  std::promise<void> request_read;
  std::future<void> request_arrived = request_read.get_future();
  std::promise<void> events_seen;
  peer_.Serve([&](PeerConnection& peer) {
    peer.ReadRequest();
    request_read.set_value();
    // The reply waits until the console has processed events meanwhile.
    if (events_seen.get_future().wait_for(PeerConnection::kPeerWait) == std::future_status::ready) {
      peer.SendReply(ReplyBuffer(0, 8));
    }
  });
  ASSERT_TRUE(Connect());
  int calls = 0;
  bool checked = false;
  bool lock_was_free = false;
  session_.Hooks.ProcessEvents = [&] {
    ++calls;
    // Events processed before the worker has sent the request say nothing
    // about lock 0: the check waits until the exchange is surely under way.
    if (checked || request_arrived.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
      return;
    checked = true;
    auto& files = locks_.Get(StoreLock::Files);
    if (files.try_lock()) {
      lock_was_free = true;
      files.unlock();
    }
    events_seen.set_value();
  };
  CommandBuffer<8> buffer(CmdPrepareBackup);
  EXPECT_TRUE(session_.SendCommand(buffer));
  EXPECT_EQ(buffer.ResultCode(), 0);
  EXPECT_GE(calls, 1);
  EXPECT_FALSE(lock_was_free);
  peer_.Join();
  // Released after the exchange: a local routine can take it again.
  ASSERT_TRUE(locks_.Get(StoreLock::Files).try_lock());
  locks_.Get(StoreLock::Files).unlock();
}

TEST_F(LinkExchangeTest, ExchangeStartedFromAnEventHandlerRunsAfterTheOneWaiting) {
  // The session's worker carries every exchange: one started from the event
  // processing of another's wait is queued behind it and runs once the
  // first is done, neither beside it nor dead-locked.
  std::promise<void> nested_started;
  std::vector<Bytes> requests;
  peer_.Serve([&](PeerConnection& peer) {
    requests.push_back(peer.ReadRequest().value_or(""));
    // The first reply waits until the nested exchange is on its way.
    if (nested_started.get_future().wait_for(PeerConnection::kPeerWait) ==
        std::future_status::ready) {
      std::this_thread::sleep_for(50ms);
      peer.SendReply(ReplyBuffer(0, 8));
    }
    requests.push_back(peer.ReadRequest().value_or(""));
    peer.SendReply(ReplyBuffer(0, 12));
  });
  ASSERT_TRUE(Connect());
  int calls = 0;
  bool nested_ok = false;
  CommandBuffer<12> nested(CmdServiceStates);
  session_.Hooks.ProcessEvents = [&] {
    if (calls++ > 0) return;  // only the outer wait starts the nested exchange
    nested_started.set_value();
    nested_ok = session_.SendCommand(nested);
  };
  CommandBuffer<8> outer(CmdPrepareBackup);
  EXPECT_TRUE(session_.SendCommand(outer));
  peer_.Join();
  EXPECT_TRUE(nested_ok);
  EXPECT_EQ(outer.View(), ReplyBuffer(0, 8));
  EXPECT_EQ(nested.View(), ReplyBuffer(0, 12));
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0], CommandBuffer<8>(CmdPrepareBackup).View());
  EXPECT_EQ(requests[1], CommandBuffer<12>(CmdServiceStates).View());
  EXPECT_EQ(disconnects_, 0);
}

TEST_F(LinkExchangeTest, CompressionIsNegotiatedAndResetByReconnecting) {
  Bytes large(2864, '\0');
  large.replace(16, 10, "admin@test");
  Bytes second_request, after_reconnect;
  peer_.Serve(
      [&, connection = 0](PeerConnection& peer) mutable {
        if (connection++ == 0) {
          const auto offer = peer.ReadRequest();  // uncompressed: nothing is negotiated yet
          ASSERT_TRUE(offer.has_value());
          EXPECT_EQ(offer->substr(0, 5), LE32(CmdNegotiateCompression) + '\x01');
          Bytes accept = *offer;
          accept.replace(0, 4, LE32(0));
          peer.SendReply(accept);
          second_request = peer.ReadRequest(true).value_or("");
          Bytes reply = large;
          reply.replace(0, 4, LE32(0));
          peer.SendReply(reply, true);
          peer.WaitForClientClose();
        } else {
          after_reconnect = peer.ReadRequest().value_or("");
          peer.SendReply(ReplyBuffer(0, 8));
        }
      },
      2);
  ASSERT_TRUE(Connect());
  EXPECT_FALSE(session_.CompressionOn());
  ASSERT_TRUE(session_.NegotiateCompression());
  EXPECT_TRUE(session_.CompressionOn());

  CommandBuffer<2864> account(CmdSaveAccount);
  account.Assign(large);
  account.Set(CommandCodeField, CmdSaveAccount);
  const Bytes sent(account.View());
  ASSERT_TRUE(session_.SendCommand(account));
  EXPECT_EQ(second_request, sent);
  EXPECT_EQ(account.ResultCode(), 0);
  EXPECT_EQ(account.View().substr(4), large.substr(4));

  ASSERT_TRUE(Connect());
  EXPECT_FALSE(session_.CompressionOn());
  CommandBuffer<8> next(CmdPrepareBackup);
  ASSERT_TRUE(session_.SendCommand(next));
  peer_.Join();
  EXPECT_EQ(after_reconnect, CommandBuffer<8>(CmdPrepareBackup).View());
}

TEST_F(LinkExchangeTest, RefusedCompressionOfferLeavesCompressionOff) {
  peer_.Serve([&](PeerConnection& peer) {
    const auto offer = peer.ReadRequest();
    Bytes refuse = offer.value_or(Bytes(8, '\0'));
    refuse.replace(0, 4, LE32(1));  // ResultCode 1, byte 4 still 1
    peer.SendReply(refuse);
  });
  ASSERT_TRUE(Connect());
  EXPECT_FALSE(session_.NegotiateCompression());
  EXPECT_FALSE(session_.CompressionOn());
  peer_.Join();
}

TEST_F(LinkExchangeTest, UndecodableReplyIsACommandErrorAndKeepsTheConnection) {
  peer_.Serve([&](PeerConnection& peer) {
    const auto offer = peer.ReadRequest();
    Bytes accept = offer.value_or(Bytes(8, '\0'));
    accept.replace(0, 4, LE32(0));
    peer.SendReply(accept);
    peer.ReadRequest(true);
    peer.SendReply("this is no zlib stream");  // whole frame, payload not deflated
    peer.ReadRequest(true);
    peer.SendReply(ReplyBuffer(0, 8), true);
  });
  ASSERT_TRUE(Connect());
  ASSERT_TRUE(session_.NegotiateCompression());
  CommandBuffer<8> buffer(CmdPrepareBackup);
  EXPECT_FALSE(session_.SendCommand(buffer));
  EXPECT_EQ(errors_, std::vector<std::string>{"Command error."});
  EXPECT_TRUE(session_.IsConnected());
  EXPECT_EQ(disconnects_, 0);
  // The stream stayed in step: the next exchange works.
  EXPECT_TRUE(session_.SendCommand(buffer));
  EXPECT_EQ(buffer.ResultCode(), 0);
  peer_.Join();
}

TEST_F(LinkExchangeTest, NoExchangeWithoutAConnection) {
  CommandBuffer<8> buffer(CmdPrepareBackup);
  EXPECT_FALSE(session_.SendCommand(buffer));
  EXPECT_EQ(buffer.ResultCode(), CmdPrepareBackup);
  EXPECT_EQ(disconnects_, 1);  // the hook decides whether that matters (remote mode)
  // A request length beyond the buffer is refused before anything is sent.
  std::vector<std::uint8_t> small(8, 0);
  EXPECT_FALSE(session_.SendCommand(CmdPrepareBackup, small, 16));
  EXPECT_FALSE(session_.SendCommand(CmdPrepareBackup, small, 8, 16));
}

}  // namespace
}  // namespace corvanta

// Noticing, between exchanges, that the server closed the connection.

#include <gtest/gtest.h>

#include <atomic>

#include "link/command_buffer.h"
#include "link/link_session.h"
#include "support/scripted_peer.h"

namespace corvanta {
namespace {

using namespace std::chrono_literals;
using testing::PeerConnection;
using testing::ScriptedPeer;

TEST(ServerCloseTest, IdleCheckNoticesTheCloseAndRunsTheHookOnce) {
  ScriptedPeer peer;
  std::atomic<bool> may_close{false};
  peer.Serve([&](PeerConnection& connection) {
    // The peer echoes the one request, then keeps the connection open until may_close is set, so
    // the first check below finds it open and quiet.
    if (const auto request = connection.ReadRequest()) connection.SendReply(*request);
    while (!may_close) std::this_thread::sleep_for(5ms);
    connection.Close();
  });
  StoreLocks locks;
  LinkSession link(locks);
  link.Limits.io = 5s;
  link.SetReplyWaitPolls(5000);
  int disconnects = 0;
  link.Hooks.OnDisconnect = [&] { ++disconnects; };
  ASSERT_TRUE(link.ConnectToServer("127.0.0.1", peer.Port(), false, "", 0));
  CommandBuffer<8> buffer(CmdPrepareBackup);
  ASSERT_TRUE(link.SendCommand(buffer));

  EXPECT_FALSE(link.CheckServerClosed());  // open and quiet
  EXPECT_TRUE(link.IsConnected());
  may_close = true;
  // Join returns once the peer has closed its side, but the close can still take time to reach the
  // link, so up to 200 checks 10 ms apart (about two seconds) are allowed.
  peer.Join();
  bool noticed = false;
  for (int i = 0; i < 200 && !noticed; ++i) {
    noticed = link.CheckServerClosed();
    if (!noticed) std::this_thread::sleep_for(10ms);
  }
  EXPECT_TRUE(noticed);
  EXPECT_FALSE(link.IsConnected());
  EXPECT_EQ(disconnects, 1);
  // A check on a link already marked disconnected reports false and does not run the hook again.
  EXPECT_FALSE(link.CheckServerClosed());  // nothing left to notice
  EXPECT_EQ(disconnects, 1);
}

}  // namespace
}  // namespace corvanta

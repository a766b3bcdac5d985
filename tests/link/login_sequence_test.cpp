// The login sequence against scripted servers: the password form each
// server version gets, the clear-password warning, a silent server, a
// cancel while a step waits, and a refusal.

#include "link/login_sequence.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "link/command_buffer.h"
#include "link/login_commands.h"
#include "support/scripted_peer.h"

namespace corvanta {
namespace {

using namespace std::chrono_literals;
using testing::PeerConnection;
using testing::ScriptedPeer;

constexpr char kAdminDigest[] = "21232f297a57a5a743894a0e4a801fc3";  // MD5 of "admin"

// In these rows a three-part version from 7.9.1 up, or a bare major of 8 or more, takes the
// digest, while 7.9.0, the two-part "7.9", non-numeric text and an empty string do not.
TEST(LoginPasswordFormTest, FollowsTheServerVersion) {
  const std::pair<const char*, bool> versions[] = {
      {"7.10.0", true}, {"7.9.1", true}, {"7.9.0", false}, {"8", true},
      {"x.y.z", false}, {"", false},     {"10.0.0", true}, {"7.9", false},
  };
  for (const auto& [version, digest] : versions)
    EXPECT_EQ(ServerTakesPasswordDigest(version), digest) << version;

  // The stored form is a 0xFF byte followed by the digest, and IsStoredPasswordForm tells it from
  // a plain password by that byte.
  const std::string stored = StoredPasswordForm("admin");
  EXPECT_EQ(stored, std::string("\xFF") + kAdminDigest);
  EXPECT_TRUE(IsStoredPasswordForm(stored));
  EXPECT_FALSE(IsStoredPasswordForm("admin"));
  EXPECT_EQ(StoredPasswordForm(stored), stored);  // never hashed twice
  // With a digest-taking server, the plain and the stored password both go out as the bare digest,
  // without the marker byte.
  EXPECT_EQ(LoginPasswordText("admin", true), kAdminDigest);
  EXPECT_EQ(LoginPasswordText(stored, true), kAdminDigest);
  EXPECT_EQ(LoginPasswordText("admin", false), "admin");
  EXPECT_EQ(LoginPasswordText(stored, false), stored);  // an old server gets the stored form
}

// A server that answers CmdNegotiateCompression and CmdGetServerVersion with `version`, then
// CmdLogin with `login_result`, and records the password slot of the login.
struct LoginServer {
  explicit LoginServer(std::string v, std::int32_t result = 0)
      : version(std::move(v)), login_result(result) {}
  std::string version;
  std::int32_t login_result = 0;
  std::string password_sent;
  std::vector<std::int32_t> codes;

  // Reads requests until the client stops or a reply cannot be sent. Each reply starts as an echo
  // of the request, so its layout fits the command, and its first four bytes are then overwritten
  // with the result code. Only CmdLogin gets login_result; every other command gets 0.
  void operator()(PeerConnection& peer) {
    while (const auto request = peer.ReadRequest()) {
      // A request too short to hold a code is recorded as code 0.
      const std::int32_t code = ResultCodeOf(*request).value_or(0);
      codes.push_back(code);
      std::int32_t result = 0;
      Bytes reply = *request;
      if (code == CmdGetServerVersion) {
        GetServerVersionBuffer buffer;
        buffer.Set(cmd_get_server_version::Version, version);
        reply = buffer.View();
      } else if (code == CmdLogin) {
        LoginBuffer buffer;
        buffer.Assign(*request);
        password_sent = buffer.Get(cmd_login::Password);
        result = login_result;
      } else if (code == CmdNegotiateCompression) {
        reply[4] = 0;  // no compression: this peer frames plainly
      }
      // Writes the result over the echoed command code at the front of the reply.
      reply.replace(0, 4, reinterpret_cast<const char*>(&result), 4);
      if (!peer.SendReply(reply)) return;
    }
  }
};

class LoginSequenceTest : public ::testing::Test {
 protected:
  // Five-second limits and 5000 polls bound every wait. The target is the scripted peer's own port
  // on the loopback address.
  void SetUp() override {
    link_.Limits.io = 5s;
    link_.Limits.connect = 5s;
    link_.SetReplyWaitPolls(5000);
    target_.host = "127.0.0.1";
    target_.port = peer_.Port();
  }

  // Always logs in as "admin" and records every step the sequence reports, so a test can check
  // whether ClearPassword was signalled.
  LinkLoginResult Run(std::string_view password) {
    LoginCallbacks callbacks;
    callbacks.on_step = [this](LoginStep step) { steps_.push_back(step); };
    return RunLoginSequence(link_, target_, "admin", password, callbacks);
  }

  ScriptedPeer peer_;
  StoreLocks locks_;
  LinkSession link_{locks_};
  LoginTarget target_;
  std::vector<LoginStep> steps_;
};

TEST_F(LoginSequenceTest, SendsThePasswordInTheFormTheVersionAsksFor) {
  const std::string stored = StoredPasswordForm("admin");
  const struct {
    const char* version;
    std::string password;
    std::string sent;
    bool warned;
  } cases[] = {
      {"7.9.0", "admin", "admin", true},        {"7.9.0", stored, stored, true},
      {"7.10.0", "admin", kAdminDigest, false}, {"8.0.0", stored, kAdminDigest, false},
      {"garbage", "admin", "admin", true},
  };
  // Each case serves a fresh server by reference, so its recorded fields can be read after Join.
  // The connection is closed first so the server's read loop ends and Join returns.
  for (const auto& c : cases) {
    LoginServer server(c.version);
    peer_.Serve(std::ref(server));
    steps_.clear();
    const LinkLoginResult result = Run(c.password);
    EXPECT_EQ(result.outcome, LoginOutcome::LoggedOn) << c.version;
    EXPECT_TRUE(link_.IsConnected());
    link_.CloseConnection();
    peer_.Join();
    EXPECT_EQ(server.codes,
              (std::vector<std::int32_t>{CmdNegotiateCompression, CmdGetServerVersion, CmdLogin}));
    EXPECT_EQ(server.password_sent, c.sent) << c.version;
    EXPECT_EQ(result.server_version, c.version);
    // Per the table, the ClearPassword step appears exactly in the cases where the version takes
    // no digest and the password goes out as given.
    const bool warned =
        std::find(steps_.begin(), steps_.end(), LoginStep::ClearPassword) != steps_.end();
    EXPECT_EQ(warned, c.warned) << c.version;
  }
}

TEST_F(LoginSequenceTest, RefusalClosesTheSocket) {
  LoginServer server("8.0.0", 1);
  peer_.Serve(std::ref(server));
  EXPECT_EQ(Run("wrong").outcome, LoginOutcome::Refused);
  EXPECT_FALSE(link_.IsConnected());
  peer_.Join();
}

TEST_F(LoginSequenceTest, SilentServerIsALinkFailureNotARefusal) {
  // A short poll count keeps the reply wait brief. The peer never answers, so the outcome must be
  // LinkFailed, not Refused.
  link_.SetReplyWaitPolls(300);
  peer_.Serve([](PeerConnection& peer) { peer.WaitForClientClose(); });
  const LinkLoginResult result = Run("admin");
  EXPECT_EQ(result.outcome, LoginOutcome::LinkFailed);
  EXPECT_FALSE(link_.IsConnected());
  peer_.Join();
}

TEST_F(LoginSequenceTest, CancelWhileAStepWaitsEndsAtOnceWithTheSocketClosed) {
  bool login_arrived = false;
  peer_.Serve([&](PeerConnection& peer) {
    while (const auto request = peer.ReadRequest())
      if (ResultCodeOf(*request) == CmdLogin) login_arrived = true;
  });
  // The dialog's Cancel: the flag and the close, from an event handler.
  link_.Hooks.ProcessEvents = [this] {
    // The hook runs from the event processing of the first wait, so CmdLogin is never sent. The
    // three-second bound shows the sequence does not sit out its 5000-poll reply wait.
    link_.RequestCancel();
    link_.CloseConnection();
  };
  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(Run("admin").outcome, LoginOutcome::Cancelled);
  EXPECT_LT(std::chrono::steady_clock::now() - started, 3s);
  EXPECT_FALSE(link_.IsConnected());
  peer_.Join();
  EXPECT_FALSE(login_arrived);
}

TEST_F(LoginSequenceTest, UntrustedCertificateStopsBeforeAnythingIsSent) {
  std::vector<std::int32_t> codes;
  peer_.Serve([&](PeerConnection& peer) {
    while (const auto request = peer.ReadRequest())
      codes.push_back(ResultCodeOf(*request).value_or(0));
  });
  LoginCallbacks callbacks;
  // Rejecting the certificate ends as Cancelled before any request, so the peer records no codes.
  callbacks.accept_certificate = [](const std::string&) { return false; };
  EXPECT_EQ(RunLoginSequence(link_, target_, "admin", "admin", callbacks).outcome,
            LoginOutcome::Cancelled);
  EXPECT_FALSE(link_.IsConnected());
  peer_.Join();
  EXPECT_TRUE(codes.empty());
}

TEST_F(LoginSequenceTest, RefusedConnectSaysWhy) {
  // With nothing listening the connect fails outright, and the result must carry a non-empty
  // detail text.
  peer_.StopListening();
  const LinkLoginResult result = Run("admin");
  EXPECT_EQ(result.outcome, LoginOutcome::ConnectFailed);
  EXPECT_FALSE(result.detail.empty());
}

}  // namespace
}  // namespace corvanta

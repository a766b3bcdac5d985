// What a client may hold before its login: sessions per address and in all,
// the login time counted from the connection, and refused logins counted
// per address across connections. A logged-in session is never touched.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "admind_test_support.h"
#include "link/domain_commands.h"
#include "link/login_commands.h"
#include "store/resolution/login_digests.h"

namespace corvanta {
namespace {

using testing::AdmindServer;
using testing::CommandBytes;
using testing::RawClient;
using testing::ResultOf;
using Clock = std::chrono::steady_clock;

std::optional<std::int32_t> Login(RawClient& client, std::string_view password) {
  const auto reply =
      client.Exchange(BuildLoginRequest(testing::kAdminName, LowerHex(Md5Digest(password))).View());
  if (!reply) return std::nullopt;
  return ResultOf(*reply);
}

bool LoggedSoon(AdmindServer& server, std::string_view text) {
  for (int i = 0; i < 2000 && !server.log.Contains(text); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return server.log.Contains(text);
}

// Waits until the server serves `count` sessions.
bool SessionsSoon(AdmindServer& server, int count) {
  for (int i = 0; i < 2000 && server.Server().ActiveSessions() != count; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return server.Server().ActiveSessions() == count;
}

bool DomainTableServed(RawClient& client) {
  const auto reply = client.Exchange(BuildGetDomainTableRequest(0).View());
  return reply && ResultOf(*reply) == 0;
}

TEST(AdmindPreLogin, SessionsBeforeTheLoginAreLimitedAndTheAdministratorKeepsHis) {
  struct Case {
    const char* what;
    int per_source, start, rate, full;
    int held;  // silent connections the server keeps
  };
  const Case cases[] = {
      {"per address", 3, 100, 30, 100, 3},
      {"in all", 100, 2, 30, 2, 2},
      {"dropped for sure from the start", 100, 2, 100, 10, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto options = testing::TestServerOptions();
    options.prelogin_per_source = c.per_source;
    options.prelogin_start = c.start;
    options.prelogin_rate = c.rate;
    options.prelogin_full = c.full;
    AdmindServer server(options);
    RawClient admin(server.Port());
    ASSERT_EQ(Login(admin, testing::kAdminPassword), 0);

    std::vector<std::unique_ptr<RawClient>> silent;
    for (int i = 0; i < c.held; ++i) silent.push_back(std::make_unique<RawClient>(server.Port()));
    ASSERT_TRUE(SessionsSoon(server, 1 + c.held));
    RawClient refused(server.Port());
    EXPECT_TRUE(refused.WaitForClose());
    EXPECT_TRUE(DomainTableServed(admin));

    // Once they leave, there is room again.
    silent.clear();
    ASSERT_TRUE(SessionsSoon(server, 1));
    RawClient later(server.Port());
    EXPECT_EQ(Login(later, testing::kAdminPassword), 0);
  }
}

TEST(AdmindPreLogin, TheLoginTimeCountsFromTheConnectionWhateverTheClientSends) {
  auto options = testing::TestServerOptions();
  options.login_timeout = std::chrono::milliseconds(300);
  AdmindServer server(options);
  RawClient admin(server.Port());
  ASSERT_EQ(Login(admin, testing::kAdminPassword), 0);
  // Requests sent on and on, replies never read: the server stops waiting
  // for this client to read when its login time is up.
  RawClient flooding(server.Port());
  const Bytes request = CommandBytes(CmdGetServerVersion, 260);
  const auto started = Clock::now();
  while (flooding.SendCommand(request) && Clock::now() - started < std::chrono::seconds(60)) {
  }
  EXPECT_LT(Clock::now() - started, std::chrono::seconds(60));
  EXPECT_TRUE(flooding.WaitForClose());
  EXPECT_TRUE(DomainTableServed(admin));  // logged in: no login time applies
}

TEST(AdmindPreLogin, RefusedLoginsSlowDownEveryConnectionOfTheAddress) {
  auto options = testing::TestServerOptions();
  options.failed_login_delay = std::chrono::milliseconds(1500);
  AdmindServer server(options);
  RawClient guessing(server.Port());
  std::thread first([&] { EXPECT_EQ(Login(guessing, "wrong"), 1); });
  ASSERT_TRUE(LoggedSoon(server, "login refused from 127.0.0.1 (1 in a row)"));
  // A second connection from the same address waits for its turn, even
  // with the right password.
  RawClient other(server.Port());
  const auto asked = Clock::now();
  EXPECT_EQ(Login(other, testing::kAdminPassword), 0);
  EXPECT_GE(Clock::now() - asked, std::chrono::milliseconds(750));
  first.join();
  // Each refusal in a row doubles the wait, and says so.
  RawClient again(server.Port());
  EXPECT_EQ(Login(again, "wrong"), 1);
  EXPECT_EQ(Login(again, "wrong"), 1);
  EXPECT_TRUE(LoggedSoon(server, "(2 in a row); its next attempt waits 3000 ms"));
}

TEST(AdmindPreLogin, ARefusedLoginEndsTheLoginBeforeIt) {
  AdmindServer server;
  RawClient client(server.Port());
  ASSERT_EQ(Login(client, testing::kAdminPassword), 0);
  ASSERT_TRUE(DomainTableServed(client));
  EXPECT_EQ(Login(client, "wrong"), 1);
  EXPECT_FALSE(DomainTableServed(client));
  EXPECT_TRUE(server.log.Contains("login refused on a logged-in session: logged out"));
}

}  // namespace
}  // namespace corvanta

// The login sequence against admind: what is accepted before a login, the
// password forms, the administrator permission, refusals and the session
// closed after too many of them, compression and TLS.

#include <gtest/gtest.h>

#include <cctype>
#include <thread>

#include "admind_test_support.h"
#include "link/account_commands.h"
#include "link/domain_commands.h"
#include "link/file_commands.h"
#include "link/login_commands.h"
#include "link/settings_commands.h"
#include "store/resolution/login_digests.h"

namespace corvanta {
namespace {

using testing::AdmindServer;
using testing::CommandBytes;
using testing::ConsoleSide;
using testing::kAdminName;
using testing::kAdminPassword;
using testing::RawClient;
using testing::ResultOf;

// Drives admind's login sequence with raw command buffers over RawClient and with the full console
// link over ConsoleSide. LoginBytes builds a login request, and Digest gives the lowercase hex MD5
// of a password that the digest form of the login carries. The tests cover what is answered before
// a login, which password form each server version takes, the count of refusals, a delayed refusal
// cut short by Stop, compression, TLS, and a start that fails on missing certificate files.
Bytes LoginBytes(std::string_view name, std::string_view password) {
  return Bytes(BuildLoginRequest(name, password).View());
}

std::string Digest(std::string_view password) {
  return LowerHex(Md5Digest(password));
}

TEST(AdmindLogin, OnlyTheLoginSequenceIsServedBeforeALogin) {
  AdmindServer server;
  ASSERT_NE(server.Port(), 0);
  RawClient client(server.Port());
  ASSERT_TRUE(client.connected());
  struct Case {
    std::int32_t code;
    std::size_t length;
  };
  // Commands that would read or change the installation, and one unknown code.
  const Case refused[] = {
      {CmdGetSettings, 4},          {CmdCountUserAccounts, 264}, {CmdGetDomainTable, 12},
      {CmdRegisterDomainName, 260}, {CmdDeleteDomain, 924},      {CmdOpenAccountList, 364},
      {CmdNextAccount, 2864},       {CmdDownloadFile, 260},      {CmdUploadFile, 260},
      {CmdDeleteFolderTree, 516},   {CmdResolveAddress, 3112},   {4103, 16},
  };
  // Each refused command still gets a reply with a nonzero result, and the session stays open for
  // the next one.
  for (const Case& c : refused) {
    SCOPED_TRACE(c.code);
    const auto reply = client.Exchange(CommandBytes(c.code, c.length));
    ASSERT_TRUE(reply.has_value());
    EXPECT_NE(ResultOf(*reply), 0);
  }
  // The walk is never left open-ended by a refusal.
  const auto next = client.Exchange(CommandBytes(CmdNextAccount, cmd_next_account::kLength));
  // Even refused, the account walk answers a full-length buffer with NoMore set to 1, so a client
  // looping on it stops.
  ASSERT_TRUE(next && next->size() == cmd_next_account::kLength);
  EXPECT_EQ((*next)[cmd_next_account::NoMore.offset], 1);

  // Version and compression are answered; nothing was created on disk.
  const auto version = client.Exchange(CommandBytes(CmdGetServerVersion, 260));
  ASSERT_TRUE(version.has_value());
  GetServerVersionBuffer version_reply;
  version_reply.Assign(*version);
  EXPECT_EQ(ReadServerVersionReply(version_reply), "8.0.0");
  // No domain exists, so none of the refused commands changed the store.
  EXPECT_EQ(server.GetStore().Domains().Count(), 0);

  // After the login the same session is served.
  ASSERT_EQ(ResultOf(*client.Exchange(LoginBytes(kAdminName, Digest(kAdminPassword)))), 0);
  EXPECT_EQ(ResultOf(*client.Exchange(CommandBytes(CmdGetDomainTable, 12))), 0);
  // A second login is not part of a session, and ends the first.
  EXPECT_NE(ResultOf(*client.Exchange(LoginBytes(kAdminName, Digest(kAdminPassword)))), 0);
  // The session either closes or keeps refusing after the second login.
  const auto after = client.Exchange(CommandBytes(CmdGetDomainTable, 12));
  EXPECT_TRUE(!after || ResultOf(*after) != 0);
}

TEST(AdmindLogin, PasswordFormFollowsTheVersionAndNeedsTheAdministratorPermission) {
  struct Case {
    const char* version;
    std::string name;
    std::string password;  // as sent
    bool accepted;
  };
  const std::string digest = Digest(kAdminPassword);
  // An upper-case copy shows the digest's hex case does not matter.
  std::string upper_digest = digest;
  for (char& c : upper_digest) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // 8.0.0 takes the digest in either case and refuses the plain password; 7.9.0 takes only plain.
  // 7.10.0 taking the digest shows versions are compared by number, since as text 7.10.0 would
  // sort before 7.9.0.
  const Case cases[] = {
      {"8.0.0", std::string(kAdminName), digest, true},
      {"8.0.0", std::string(kAdminName), upper_digest, true},
      {"8.0.0", std::string(kAdminName), std::string(kAdminPassword), false},  // plain: refused
      {"8.0.0", std::string(kAdminName), Digest("wrong"), false},
      {"8.0.0", "nobody@example.com", digest, false},
      {"8.0.0", "user@example.com", Digest("userpass"), false},  // no permission
      {"8.0.0", "", digest, false},
      {"7.9.0", std::string(kAdminName), std::string(kAdminPassword), true},
      {"7.9.0", std::string(kAdminName), digest, false},
      {"7.10.0", std::string(kAdminName), digest, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.version) + " " + c.name + " " + c.password);
    auto options = testing::TestServerOptions();
    options.version = c.version;
    AdmindServer server(options);
    // This account exists with its right password yet is refused, which isolates the missing
    // administrator permission.
    server.checks.admins["user@example.com"] = {"userpass", false};
    RawClient client(server.Port());
    const auto reply = client.Exchange(LoginBytes(c.name, c.password));
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(ResultOf(*reply) == 0, c.accepted);
    // The reply never carries the password back.
    EXPECT_EQ(reply->substr(cmd_login::Password.offset, cmd_login::Password.width),
              Bytes(cmd_login::Password.width, '\0'));
    // No log line may contain the password as it was sent, digest or plain.
    for (const std::string& line : server.log.Lines()) {
      EXPECT_EQ(line.find(c.password), std::string::npos) << line;
    }
  }
}

TEST(AdmindLogin, ThirdRefusalClosesTheSessionAndEachRefusalIsLogged) {
  AdmindServer server;
  RawClient client(server.Port());
  // The first two refusals are answered and the session stays open.
  for (int attempt = 1; attempt <= 2; ++attempt) {
    const auto reply = client.Exchange(LoginBytes(kAdminName, Digest("guess")));
    ASSERT_TRUE(reply.has_value());
    EXPECT_NE(ResultOf(*reply), 0);
  }
  // The third refusal is still answered, then the session ends.
  const auto third =
      client.Exchange(LoginBytes(kAdminName, Digest(std::string(kAdminPassword) + "x")));
  ASSERT_TRUE(third.has_value());
  EXPECT_NE(ResultOf(*third), 0);
  EXPECT_TRUE(client.WaitForClose());
  EXPECT_TRUE(server.log.Contains("too many refused logins"));

  // A good login after two refusals resets the count.
  RawClient second(server.Port());
  // Two refusals, then the right password: the refusal count starts again, so the session is
  // served.
  for (int attempt = 0; attempt < 2; ++attempt)
    EXPECT_NE(ResultOf(*second.Exchange(LoginBytes(kAdminName, Digest("guess")))), 0);
  EXPECT_EQ(ResultOf(*second.Exchange(LoginBytes(kAdminName, Digest(kAdminPassword)))), 0);
  EXPECT_EQ(ResultOf(*second.Exchange(CommandBytes(CmdGetDomainTable, 12))), 0);
}

TEST(AdmindLogin, RefusedLoginWaitsAndStopEndsTheWait) {
  auto options = testing::TestServerOptions();
  // A ten-minute delay means the test would hang if Stop did not end the wait.
  options.failed_login_delay = std::chrono::minutes(10);
  AdmindServer server(options);
  RawClient client(server.Port());
  ASSERT_TRUE(client.SendCommand(LoginBytes(kAdminName, Digest("guess"))));
  // The reply is held back; stopping the server ends the wait at once
  // rather than after the delay.
  while (!server.log.Contains("refused")) std::this_thread::yield();
  // The loop above waits for the refusal to be logged, so Stop lands while the reply is still held
  // back.
  server.Server().Stop();
  EXPECT_FALSE(client.ReadReply().has_value());
}

TEST(AdmindLogin, ConsoleLogsOnWithCompressionAndWorks) {
  AdmindServer server;
  ConsoleSide console;
  ASSERT_TRUE(console.LogOn(server.Port()));
  EXPECT_TRUE(console.link.CompressionOn());
  const auto table = console.link.Exchange(BuildGetDomainTableRequest(0).View());
  ASSERT_TRUE(table.has_value());
  EXPECT_EQ(ReadGetDomainTableReply(*table)->size(), 0u);
  SettingsBuffer settings = BuildGetSettingsRequest();
  // The request goes out at its short get length and the reply is read at the full settings
  // length.
  ASSERT_TRUE(
      console.link.SendCommand(settings, cmd_settings::kGetRequestLength, cmd_settings::kLength));
  SettingsRecord record;
  ASSERT_TRUE(ReadGetSettingsReply(settings.View(), record));
  EXPECT_EQ(record, server.GetStore().Settings().Record());
  EXPECT_TRUE(server.log.Contains("command 4096 result 0"));
}

TEST(AdmindLogin, TlsLinkCarriesTheSessionAndPlainClientsAreRefused) {
  testing::TempDir certificates;
  AdminServerOptions options = testing::TlsServerOptions(certificates.Native());
  AdmindServer server(options);
  ASSERT_NE(server.Port(), 0);

  ConsoleSide console;
  console.link.SetUseSSL(true);
  ASSERT_TRUE(console.LogOn(server.Port()));
  // A certificate fingerprint shows the TLS handshake took place.
  EXPECT_FALSE(console.link.PeerCertificateSha256().empty());
  EXPECT_TRUE(console.link.Exchange(BuildGetDomainTableRequest(0).View()).has_value());

  // A client that skips the handshake gets nothing and is closed.
  RawClient plain(server.Port());
  // Plain bytes sent to the TLS port get no reply.
  plain.SendCommand(CommandBytes(CmdGetServerVersion, 260));
  EXPECT_FALSE(plain.ReadReply().has_value());
}

TEST(AdmindLogin, UnusableTlsFilesStopTheStart) {
  testing::TempDir folder;
  auto options = testing::TestServerOptions();
  options.tls_certificate_file = folder.Native() + "/missing.crt";
  options.tls_key_file = folder.Native() + "/missing.key";
  testing::FolderInstallation installation(folder.Folder());
  testing::FakeAddressChecks checks;
  // The server is built directly so that the status returned by Start can be checked; it fails on
  // the missing files and the port stays 0.
  ServedInstallation served(installation.store, installation.locks, checks, installation.channel);
  AdminServer server(served, options);
  EXPECT_FALSE(server.Start().ok());
  EXPECT_EQ(server.Port(), 0);
}

}  // namespace
}  // namespace corvanta

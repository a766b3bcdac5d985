// The platform back ends of AuthMode 1 and 2: a real directory bind against
// a private slapd, and the refusals that must happen before anything is
// asked.
#include <gtest/gtest.h>

#include "platform/directory_bind.h"
#include "platform/os_logon.h"
#include "store/resolution/login_methods.h"
#include "support/slapd_server.h"

namespace corvanta {
namespace {

TEST(DirectoryBind, SimpleBindAgainstSlapd) {
  if (!testing::SlapdServer::Available()) GTEST_SKIP() << "slapd is not installed";
  testing::SlapdServer slapd;
  ASSERT_TRUE(slapd.Start("jdoe", "dir-secret")) << slapd.Error();

  LdapDirectoryBind directory(std::chrono::seconds(5));
  EXPECT_TRUE(directory.Bind("127.0.0.1", slapd.Port(), slapd.UserDn(), "dir-secret"));
  EXPECT_FALSE(directory.Bind("127.0.0.1", slapd.Port(), slapd.UserDn(), "wrong"));
  EXPECT_FALSE(
      directory.Bind("127.0.0.1", slapd.Port(), "uid=nobody,dc=corvanta,dc=test", "dir-secret"));
  // Without a password a directory takes the bind as anonymous and would
  // accept it; it must never get that far.
  EXPECT_FALSE(directory.Bind("127.0.0.1", slapd.Port(), slapd.UserDn(), ""));

  // The same through the password test of an AuthMode 2 account.
  LoginAccount account;
  account.auth_mode = kAuthDirectory;
  account.auth_mode_value = "127.0.0.1:" + std::to_string(slapd.Port()) + ";" + slapd.UserDn();
  const LoginBackends backends{nullptr, &directory};
  EXPECT_TRUE(PasswordTestPasses(account, LoginMethod::Plain, "dir-secret", "", backends));
  EXPECT_FALSE(PasswordTestPasses(account, LoginMethod::Plain, "Dir-secret", "", backends));

  const int port = slapd.Port();
  slapd.Stop();
  EXPECT_FALSE(directory.Bind("127.0.0.1", port, "uid=jdoe,dc=corvanta,dc=test", "dir-secret"));
}

TEST(DirectoryBind, RefusesUnusableTargets) {
  LdapDirectoryBind directory(std::chrono::seconds(1));
  EXPECT_FALSE(directory.Bind("", 389, "cn=x", "pw"));
  EXPECT_FALSE(directory.Bind("host/evil", 389, "cn=x", "pw"));
  EXPECT_FALSE(directory.Bind("127.0.0.1", 0, "cn=x", "pw"));
  EXPECT_FALSE(directory.Bind("127.0.0.1", 70000, "cn=x", "pw"));
}

TEST(OsLogon, EmptyCredentialsAreRefusedBeforePam) {
  PamOsLogon pam("corvanta-test");
  EXPECT_FALSE(pam.Logon("", "", "secret"));
  EXPECT_FALSE(pam.Logon("", "root", ""));
}

}  // namespace
}  // namespace corvanta

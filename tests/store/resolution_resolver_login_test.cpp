// Logins over a store: which domains are searched and in which order, the
// name test, the bind-list rules, the failed-login policy on an injected
// clock (delays are returned, never slept), the account cache, and the
// operating-system and directory back ends (a private PAM stack and a
// private slapd).
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>

#include "platform/day_date.h"
#include "platform/directory_bind.h"
#include "platform/os_logon.h"
#include "storage_test_support.h"
#include "store/records/account_conversions.h"
#include "store/resolution/address_resolver.h"
#include "store/resolution/login_digests.h"
#include "support/slapd_server.h"

namespace corvanta {
namespace {

using std::chrono::seconds;
using testing::StoreInstallation;
using testing::UserAccount;
namespace f = settings_fields;
namespace user = account::user;

// Day dates count days as a double, so a minute is 1/1440 of a day and a second is 1/86400.
constexpr double kMinute = 1.0 / 1440.0;
constexpr double kSecond = kMinute / 60.0;

// Builds a user account that logins match by Mailbox. mailbox_path names the account's folder
// under mail/, which the policy and activity tests need for login.dat and active.dat.
AccountRecord Login(std::string_view alias, std::string_view mailbox, std::string_view password,
                    std::string_view mailbox_path = "") {
  AccountRecord r = UserAccount(alias, mailbox_path);
  r.Set(user::Mailbox, mailbox);
  r.Set(user::Password, password);
  return r;
}

// Records every call as "domain|user|password", in order, and accepts only "os-secret".
class RecordingOsLogon final : public OsLogon {
 public:
  bool Logon(std::string_view domain, std::string_view user_name,
             std::string_view password) override {
    calls.push_back(std::string(domain) + "|" + std::string(user_name) + "|" +
                    std::string(password));
    return password == "os-secret";
  }
  std::vector<std::string> calls;
};

class LoginTest : public ::testing::Test {
 protected:
  // The domains are added in this order, and logins without a bind-list preference search them in
  // the same order.
  LoginTest() { inst.AddDomains({"example.com", "other.org", "third.net"}); }

  // The clock returns the member now, so tests move time by assigning to it. The OS logon is the
  // recording one.
  ResolverServices Services() {
    ResolverServices s;
    s.os_logon = &os;
    s.clock = [this] { return now; };
    s.local_addresses = [] { return std::vector<std::string>{"127.0.0.1"}; };
    return s;
  }

  // Sends one login with the response as a plain password. use_cache decides whether the resolver
  // may answer from the account cache.
  LoginResult Try(std::string_view name, std::string_view password, std::string_view client = "",
                  bool force_email = false) {
    LoginRequest request;
    request.login_name = std::string(name);
    request.response = std::string(password);
    request.client_address = std::string(client);
    request.force_email_form = force_email;
    request.use_cache = use_cache;
    return resolver.LoginLookup(request);
  }
  // "alias@domain" of the account logged in, or "-".
  std::string Who(std::string_view name, std::string_view password, std::string_view client = "",
                  bool force_email = false) {
    const LoginResult result = Try(name, password, client, force_email);
    return result ? result.account->Get(account::common::Alias) + "@" + result.domain : "-";
  }

  // Switches to memory account storage with caching and reloads, then has every later request ask
  // for the cache.
  void UseCache() {
    inst.Record().Set(f::AccountStorage, kStorageMemory);
    inst.Record().Set(f::MemoryModeCache, std::int32_t{1});
    inst.Reload();
    use_cache = true;
  }

  StoreInstallation inst;
  RecordingOsLogon os;
  double now = *EncodeDayDate({2024, 5, 1, 12, 0, 0, 0});
  bool use_cache = false;
  ResolverServices services = Services();
  // Members are initialised in declaration order, so inst and services are ready before resolver
  // is built from them.
  AddressResolver resolver{inst.store, services};
};

TEST_F(LoginTest, SimpleLoginFindsTheFirstDomainWithTheMailbox) {
  inst.WriteUsers("example.com", {Login("ann", "ann", "pa")});
  inst.WriteUsers("other.org", {Login("jd", "jdoe", "secret")});
  inst.WriteUsers("third.net", {Login("john", "JDoe", "secret")});
  // The name is trimmed and compared with Mailbox without regard to case. example.com lacks the
  // mailbox, so other.org's "jdoe" is found and third.net's "JDoe" is never reached.
  const LoginResult result = Try("  jdoe ", "secret");
  ASSERT_TRUE(result.ok());
  EXPECT_EQ(result.account->Get(account::common::Alias), "jd");
  EXPECT_EQ(result.domain, "other.org");
  EXPECT_EQ(result.delay, seconds(0));
}

TEST_F(LoginTest, WhichDomainsAreSearched) {
  inst.WriteUsers("example.com", {Login("ann", "ann", "pa")});
  inst.WriteUsers("other.org", {Login("ann", "ann2", "pb"), Login("bob", "bob", "pbob")});
  inst.WriteUsers("third.net", {Login("cy", "cy@third.net", "pc")});
  struct Case {
    bool email_login, convert;
    std::string_view name, password;
    bool force_email;
    std::string_view who;
  } cases[] = {
      {false, false, "ann", "pa", false, "ann@example.com"},
      {false, false, "ANN2", "pb", false, "ann@other.org"},
      {false, false, "ann", "pb", false, "-"},  // the mailbox is ann2
      {false, false, "cy@third.net", "pc", false, "cy@third.net"},
      {false, false, "cy@nowhere.net", "pc", false, "-"},  // unknown domain: nothing searched
      {true, false, "ann@Other.ORG", "pb", false, "ann@other.org"},
      {true, false, "ann@other.org", "pa", false, "-"},  // only other.org is searched
      {true, false, "ann", "pa", false, "-"},            // e-mail form needs a domain
      {false, false, "bob", "pbob", true, "-"},          // forced by the caller
      {false, false, "bob@other.org", "pbob", true, "bob@other.org"},
      {true, false, "bob%other.org", "pbob", false, "-"},
      {true, true, "bob%other.org", "pbob", false, "bob@other.org"},
      {true, true, "bob/other.org", "pbob", false, "bob@other.org"},
      {false, false, "", "pa", false, "-"},
  };
  // The settings are changed in the live record without a reload before each case, and each login
  // reads them.
  for (const Case& c : cases) {
    inst.Record().Set(f::EmailLogin, c.email_login);
    inst.Record().Set(f::ConvertAuth, c.convert);
    EXPECT_EQ(Who(c.name, c.password, "", c.force_email), c.who)
        << c.name << " email=" << c.email_login;
  }
}

TEST_F(LoginTest, EmailFormMatchesGroupAliasesWithinTheDomain) {
  inst.Write("config/groups.dat", "[staff]\r\nbob\r\n");
  // The alias "team;[staff]" names a group, and the groups file puts bob in staff. bob's e-mail
  // form reaches the account, but "team" alone has no domain, which e-mail login requires.
  inst.WriteUsers("example.com", {Login("team;[staff]", "team", "pt")});
  inst.Record().Set(f::EmailLogin, true);
  EXPECT_EQ(Who("bob@example.com", "pt"), "team;[staff]@example.com");
  EXPECT_EQ(Who("team", "pt"), "-");
}

TEST_F(LoginTest, MethodAndChallengeReachThePasswordTest) {
  inst.WriteUsers("example.com", {Login("ann", "ann", "tanstaaf")});
  const std::string challenge = "<1896.697170952@dbc.mtview.ca.us>";
  LoginRequest request;
  request.login_name = "ann";
  request.challenge = challenge;
  // Method and challenge reach the password test unchanged. The APOP digest passes, the same text
  // fails as CRAM-MD5, the HMAC passes, and an unknown method value fails.
  request.method = LoginMethod::Apop;
  request.response = LowerHex(Md5Digest(challenge + "tanstaaf"));
  EXPECT_TRUE(resolver.LoginLookup(request).ok());
  request.method = LoginMethod::CramMd5;
  EXPECT_FALSE(resolver.LoginLookup(request).ok());
  request.response = LowerHex(HmacMd5Digest("tanstaaf", challenge));
  EXPECT_TRUE(resolver.LoginLookup(request).ok());
  request.method = static_cast<LoginMethod>(9);
  EXPECT_FALSE(resolver.LoginLookup(request).ok());
}

TEST_F(LoginTest, NonUserAccountsNeverLogIn) {
  AccountRecord list = Login("list", "list", "pl");
  // Setting AccountKind to 1 makes this record a non-user account, and its right password is still
  // refused.
  list.Set(account::common::AccountKind, std::uint8_t{1});
  inst.WriteUsers("example.com", {list});
  EXPECT_EQ(Who("list", "pl"), "-");
}

TEST_F(LoginTest, DomainsWithTheirOwnAddresses) {
  inst.WriteUsers("example.com", {Login("ann", "jdoe", "secret")});
  inst.WriteUsers("other.org", {Login("bob", "jdoe", "secret"), Login("cy", "cy", "pc")});
  // Domain index 1 is other.org, the second domain added, and a client at its address searches it
  // first.
  ASSERT_TRUE(inst.store.SetDomainBindList(1, "198.51.100.1").ok());
  // A client at one of other.org's addresses is tried there first.
  EXPECT_EQ(Who("jdoe", "secret", "198.51.100.1"), "bob@other.org");
  // A client address outside every bind list, like no address at all, keeps the normal order.
  EXPECT_EQ(Who("jdoe", "secret", "203.0.113.9"), "ann@example.com");
  EXPECT_EQ(Who("jdoe", "secret"), "ann@example.com");
  // other.org's users come only through its addresses.
  EXPECT_EQ(Who("cy", "pc", "198.51.100.1"), "cy@other.org");
  EXPECT_EQ(Who("cy", "pc", "203.0.113.9"), "-");
  EXPECT_EQ(Who("cy", "pc"), "cy@other.org");  // no client address given
}

// A wrong password and an unknown name both report three seconds. no_delay reports none, and the
// elapsed time shows none of the delays was slept.
TEST_F(LoginTest, DelaysAreReturnedNotSlept) {
  inst.WriteUsers("example.com", {Login("ann", "ann", "pa")});
  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(Try("ann", "pa").delay, seconds(0));
  EXPECT_EQ(Try("ann", "wrong").delay, seconds(3));
  EXPECT_EQ(Try("nobody", "pa").delay, seconds(3));
  LoginRequest request;
  request.login_name = "nobody";
  request.no_delay = true;
  EXPECT_EQ(resolver.LoginLookup(request).delay, seconds(0));
  EXPECT_LT(std::chrono::steady_clock::now() - started, seconds(2));
}

// Three wrong passwords block the account for ten minutes; after them the
// right password is refused once more (it has to be given twice in a row),
// then accepted.
TEST_F(LoginTest, PolicyBlocksForTheSetMinutes) {
  inst.Record().Set(f::LoginPolicy, true);
  inst.Record().Set(f::LoginPolicyAttempts, std::uint32_t{3});
  inst.Record().Set(f::LoginPolicyMinutes, std::uint32_t{10});
  inst.WriteUsers("example.com", {Login("ann", "ann", "right", "example.com\\ann\\")});
  const double start = now;
  // Each wrong password reports the ordinary failed-login delay, and the failures are written to
  // login.dat in the account folder.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Try("ann", "wrong").delay, seconds(3));
  ASSERT_TRUE(inst.Exists("mail/example.com/ann/login.dat"));

  // Minutes 0, 5 and 9.9 after the failures all fall inside the ten-minute block.
  for (double minutes : {0.0, 5.0, 9.9}) {
    now = start + minutes * kMinute;
    const LoginResult blocked = Try("ann", "right");
    EXPECT_FALSE(blocked.ok()) << minutes;
    EXPECT_EQ(blocked.delay, kBlockedLoginDelay + kFailedLoginDelay) << minutes;
  }
  // Just past ten minutes, the first right password only confirms and is refused with the ordinary
  // delay. One second later the same password is accepted and login.dat is removed.
  now = start + 10 * kMinute + kSecond;
  const LoginResult confirm = Try("ann", "right");
  EXPECT_FALSE(confirm.ok());
  EXPECT_EQ(confirm.delay, seconds(3));
  now += kSecond;
  EXPECT_TRUE(Try("ann", "right").ok());
  EXPECT_FALSE(inst.Exists("mail/example.com/ann/login.dat"));
}

// A domain named in the login is not searched twice, and an account tried
// from the cache is not tried again from the files: either would count one
// wrong password twice.
TEST_F(LoginTest, EachAccountIsTriedOncePerLogin) {
  inst.Record().Set(f::LoginPolicy, true);
  inst.Record().Set(f::LoginPolicyAttempts, std::uint32_t{3});
  inst.Record().Set(f::LoginPolicyMinutes, std::uint32_t{10});
  inst.WriteUsers("other.org", {Login("ann", "ann@other.org", "right", "other.org\\ann\\")});
  // Reads the failure count from login.dat, or -1 when the file is missing or cannot be decoded.
  const auto failures = [&] {
    const std::optional<LoginState> state =
        DecodeLoginState(inst.Read("mail/other.org/ann/login.dat"));
    return state ? state->failures : -1;
  };

  EXPECT_FALSE(Try("ann@other.org", "wrong").ok());  // other.org first, then all domains
  EXPECT_EQ(failures(), 1);

  // The file is removed so that counting restarts from zero. One right login with the cache on
  // then puts the account in the cache.
  std::filesystem::remove(inst.dir.Native() + "/mail/other.org/ann/login.dat");
  UseCache();
  ASSERT_EQ(Who("ann@other.org", "right"), "ann@other.org");
  ASSERT_EQ(inst.store.CachedAccounts().size(), 1u);
  // This wrong password comes through the cache with the domain named, and it still adds only one
  // failure.
  EXPECT_FALSE(Try("ann@other.org", "wrong").ok());
  EXPECT_EQ(failures(), 1);
}

// A login finds accounts by Mailbox, an address by alias: what a login put
// in the cache never answers an address lookup.
TEST_F(LoginTest, CachedLoginsDoNotAnswerAddressLookups) {
  UseCache();
  // john has Mailbox "jdoe", while the second account has alias "jdoe". The login caches john
  // under the Mailbox, but the address lookup must still find the alias owner.
  inst.WriteUsers("example.com", {Login("john", "jdoe", "pj"), Login("jdoe", "other", "po")});
  ASSERT_EQ(Who("jdoe", "pj"), "john@example.com");
  const std::optional<FoundAccount> found = resolver.LookupAccount("jdoe@example.com", true);
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(found->record.Get(account::common::Alias), "jdoe");
  // The cached login still serves the next login.
  EXPECT_EQ(Who("jdoe", "pj"), "john@example.com");
}

TEST_F(LoginTest, SuccessRecordsActivityForExpiringAccounts) {
  // Only this account has validity days set, so only its successful logins write active.dat.
  AccountRecord expiring = Login("ann", "ann", "pa", "example.com\\ann\\");
  records::SetValidityDays(expiring, {0, 30});
  inst.WriteUsers("example.com", {expiring, Login("bob", "bob", "pb", "example.com\\bob\\")});
  inst.Write("mail/example.com/ann/active.dat", "stale");
  const std::string active = inst.dir.Native() + "/mail/example.com/ann/active.dat";
  // The file is backdated two days, so a newer write time proves that it was rewritten.
  const auto old_time = std::filesystem::file_time_type::clock::now() - std::chrono::hours(48);
  std::filesystem::last_write_time(active, old_time);

  // A failed login leaves active.dat untouched, while a successful one rewrites it empty. bob has
  // no validity days, so his login creates no file.
  EXPECT_FALSE(Try("ann", "wrong").ok());
  EXPECT_EQ(std::filesystem::last_write_time(active), old_time);
  EXPECT_TRUE(Try("ann", "pa").ok());
  EXPECT_GT(std::filesystem::last_write_time(active), old_time);
  EXPECT_EQ(inst.Read("mail/example.com/ann/active.dat"), "");
  EXPECT_TRUE(Try("bob", "pb").ok());
  EXPECT_FALSE(inst.Exists("mail/example.com/bob/active.dat"));
}

// ---- operating-system logon ----------------------------------------------------------------

AccountRecord OsAccount(std::string_view alias, std::string_view value) {
  // An account whose Mailbox equals its alias, with no stored password, set to OS logon with the
  // given "domain;user" value.
  AccountRecord r = Login(alias, alias, "");
  r.Set(user::AuthMode, static_cast<std::uint8_t>(kAuthOsLogon));
  r.Set(user::AuthModeValue, value);
  return r;
}

TEST_F(LoginTest, OsLogonAccountsAskTheSystem) {
  inst.WriteUsers("example.com", {OsAccount("ann", "CORP;asmith"), OsAccount("bob", "")});
  EXPECT_EQ(Who("ann", "os-secret"), "ann@example.com");
  EXPECT_EQ(Who("bob", "wrong"), "-");
  // The back end gets domain and user from the value, or an empty domain and the Mailbox when the
  // value is empty, together with the password as typed.
  EXPECT_EQ(os.calls, (std::vector<std::string>{"CORP|asmith|os-secret", "|bob|wrong"}));
}

// PAM itself, with a private service folder (no system users or files
// involved): pam_exec runs a script that checks the user and the password.
std::string PamModule(std::string_view name) {
  // Returns the first existing path of the named module among common PAM library folders, or an
  // empty string when none of them holds it.
  for (const char* folder :
       {"/lib/x86_64-linux-gnu/security/", "/usr/lib/x86_64-linux-gnu/security/",
        "/lib/aarch64-linux-gnu/security/", "/usr/lib/aarch64-linux-gnu/security/",
        "/usr/lib64/security/", "/lib64/security/", "/usr/lib/security/", "/lib/security/"}) {
    const std::string path = std::string(folder) + std::string(name);
    if (std::filesystem::exists(path)) return path;
  }
  return {};
}

TEST_F(LoginTest, OsLogonThroughAPrivatePamStack) {
  const std::string exec_module = PamModule("pam_exec.so");
  const std::string permit_module = PamModule("pam_permit.so");
  if (exec_module.empty() || permit_module.empty()) GTEST_SKIP() << "PAM modules not installed";
  testing::TempDir pam;
  // The script reads the password from standard input with NUL bytes removed. It succeeds only for
  // the PAM user made from "CORP;asmith" and that exact password, which shows domain and user
  // reach PAM as user@domain.
  pam.Write("check.sh",
            "#!/bin/sh\n"
            "password=$(tr -d '\\000')\n"
            "[ \"$PAM_USER\" = \"asmith@CORP\" ] && [ \"$password\" = \"unix-secret\" ]\n");
  // pam_exec can run the script only if it is executable.
  std::filesystem::permissions(pam.Native() + "/check.sh", std::filesystem::perms::owner_all);
  // The service file's auth line runs the script with the password exposed, and its account line
  // always permits.
  pam.Write("corvanta-test", "auth required " + exec_module + " expose_authtok quiet " +
                                 pam.Native() + "/check.sh\n" + "account required " +
                                 permit_module + "\n");
  PamOsLogon pam_logon("corvanta-test", pam.Native());
  // The fixture's resolver was built with the old services, so a new resolver is made for PAM.
  services.os_logon = &pam_logon;
  AddressResolver pam_resolver(inst.store, services);
  inst.WriteUsers("example.com", {OsAccount("ann", "CORP;asmith"), OsAccount("bob", "")});

  LoginRequest request;
  request.login_name = "ann";
  request.response = "unix-secret";
  EXPECT_TRUE(pam_resolver.LoginLookup(request).ok());
  request.response = "unix-Secret";
  EXPECT_FALSE(pam_resolver.LoginLookup(request).ok());
  request.login_name = "bob";  // PAM user "bob": the script refuses it
  request.response = "unix-secret";
  EXPECT_FALSE(pam_resolver.LoginLookup(request).ok());
}

// ---- directory bind ------------------------------------------------------------------------

TEST_F(LoginTest, DirectoryAccountLogsInAgainstSlapd) {
  if (!testing::SlapdServer::Available()) GTEST_SKIP() << "slapd is not installed";
  testing::SlapdServer slapd;
  // The private slapd holds one user with this password. Its port and DN form the value
  // "host:port;dn" set below.
  ASSERT_TRUE(slapd.Start("jdoe", "dir-secret")) << slapd.Error();
  LdapDirectoryBind directory(seconds(5));
  services.directory = &directory;
  AddressResolver ldap_resolver(inst.store, services);

  AccountRecord account = Login("jdoe", "jdoe", "");
  account.Set(user::AuthMode, static_cast<std::uint8_t>(kAuthDirectory));
  account.Set(user::AuthModeValue,
              "127.0.0.1:" + std::to_string(slapd.Port()) + ";" + slapd.UserDn());
  inst.WriteUsers("other.org", {account});

  LoginRequest request;
  request.login_name = "jdoe@other.org";
  // Forcing the e-mail form limits the search to other.org, the domain named in the login.
  request.force_email_form = true;
  request.response = "dir-secret";
  const LoginResult result = ldap_resolver.LoginLookup(request);
  ASSERT_TRUE(result.ok());
  EXPECT_EQ(result.domain, "other.org");
  request.response = "wrong";
  EXPECT_FALSE(ldap_resolver.LoginLookup(request).ok());
  // An empty password would be an anonymous bind, which slapd accepts.
  request.response = "";
  EXPECT_FALSE(ldap_resolver.LoginLookup(request).ok());
  // Directory passwords are not known here, so no challenge method works.
  request.method = LoginMethod::Apop;
  request.response = "dir-secret";
  EXPECT_FALSE(ldap_resolver.LoginLookup(request).ok());
}

}  // namespace
}  // namespace corvanta

// The directory mirror against a private slapd: entries written on save,
// changed on rename, removed on delete, copied by the synchronisation; a
// directory that is down never fails the account operation; a directory
// asked for over TLS is written over TLS or not at all.

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <set>

#include "storage_test_support.h"
#include "store/directory/directory_config.h"
#include "store/directory/directory_entry.h"
#include "store/directory/ldap_directory_mirror.h"
#include "support/fake_account_db.h"
#include "support/ldap_entries.h"
#include "support/loopback_ports.h"
#include "support/slapd_server.h"

namespace corvanta {
namespace {

namespace s = settings_fields;
using testing::LdapEntries;
using testing::SlapdServer;
using Values = std::vector<std::string>;

// ---- "slapd.conf" ------------------------------------------------------------------------

TEST(SlapdConfTest, KeysValuesAndOverrides) {
  struct Case {
    const char* text;
    const char* suffix;
    const char* root_dn;
    const char* password;
  };
  const Case cases[] = {
      {"suffix \"dc=example,dc=com\"\nrootdn cn=Manager,dc=example,dc=com\nrootpw secret\n",
       "dc=example,dc=com", "cn=Manager,dc=example,dc=com", "secret"},
      // usersuffix wins over suffix, wherever it stands; keys ignore case.
      {"UserSuffix ou=%s,dc=x\nSUFFIX dc=x\n", "ou=%s,dc=x", "old dn", "old pw"},
      // Tabs separate like blanks; a later line overrides; blanks inside stay.
      {"suffix\tdc=a\nsuffix\t\"dc=b\"\nrootpw \"two  words\"\n", "dc=b", "old dn", "two  words"},
      // Only one quote at each end goes; other keys and empty lines are slapd's.
      {"\n   \ninclude /etc/schema\nrootdn \"\"cn=q\"\"\n", "", "\"cn=q\"", "old pw"},
      // A key without a value empties it.
      {"suffix dc=a\nrootpw\r\n", "dc=a", "old dn", ""},
  };
  for (const Case& c : cases) {
    DirectoryConfig config;
    // These values are preset so that a case expecting "old dn" or "old pw" shows the text never
    // set that key. A case expecting "" shows the text emptied it.
    config.RootDN = "old dn";
    config.RootPassword = "old pw";
    ParseSlapdConf(c.text, config);
    EXPECT_EQ(config.UserSuffix, c.suffix) << c.text;
    EXPECT_EQ(config.RootDN, c.root_dn) << c.text;
    EXPECT_EQ(config.RootPassword, c.password) << c.text;
  }
}

TEST(SlapdConfTest, TlsModes) {
  DirectoryConfig config;
  // The mixed-case value "StartTLS" is accepted. A second parse into the same config switches the
  // mode.
  ParseSlapdConf("tls StartTLS\nTLSCACertificateFile /etc/ca.pem\n", config);
  EXPECT_EQ(config.Security, LdapSecurity::StartTls);
  EXPECT_EQ(config.CaFile, "/etc/ca.pem");
  ParseSlapdConf("tls ldaps\n", config);
  EXPECT_EQ(config.Security, LdapSecurity::Ldaps);
}

TEST(SlapdConfTest, ReadFromTheInstallationAndKeptWhenMissing) {
  testing::TempDir dir;
  DirectoryConfig config;
  config.RootDN = "kept";
  // With no ldap/slapd.conf under the folder, the read fails and leaves the config untouched:
  // RootDN is kept and DirectoryBaseFolder stays empty.
  EXPECT_FALSE(ReadDirectoryConfig(dir.Folder(), config));
  EXPECT_EQ(config.RootDN, "kept");
  EXPECT_TRUE(config.DirectoryBaseFolder.empty());
  dir.Write("ldap/slapd.conf", "suffix dc=one\n");
  // A successful read fills the fields, records the folder it read from, and leaves ReloadNeeded
  // false.
  EXPECT_TRUE(ReadDirectoryConfig(dir.Folder(), config));
  EXPECT_EQ(config.UserSuffix, "dc=one");
  EXPECT_EQ(config.DirectoryBaseFolder, dir.Folder());
  EXPECT_FALSE(config.ReloadNeeded);
}

// ---- the entry --------------------------------------------------------------------------

AccountRecord Account(std::string_view alias, std::string_view name) {
  // The alias list is semicolon-separated, and its first item is the primary alias that the
  // entry's cn and dn are built from.
  AccountRecord r = testing::UserAccount(alias);
  r.Set(account::common::Name, name);
  return r;
}

// The first word of the name becomes givenName and the rest becomes the surname, with text after
// ";" dropped. A single word gives only a surname, and an empty name falls back to the primary
// alias. Mail stops at the empty alias item, so "late" is never listed.
TEST(DirectoryEntryTest, NamesAndAddresses) {
  struct Case {
    const char* name;
    Values cn, given, sn;
  };
  const Case cases[] = {
      {"Front Desk", {"Front Desk", "desk@ex.com"}, {"Front"}, {"Desk"}},
      {"Ann  Lee Smith;a comment", {"Ann  Lee Smith", "desk@ex.com"}, {"Ann"}, {"Lee Smith"}},
      {"", {"desk"}, {}, {"desk"}},
      {"Single", {"Single", "desk@ex.com"}, {}, {"Single"}},
  };
  for (const Case& c : cases) {
    // The %s in the suffix takes the domain: "ou=%s,dc=test" becomes "ou=ex.com,dc=test", and the
    // primary address becomes the cn value.
    const DirectoryEntry e =
        BuildDirectoryEntry(Account("desk;info;;late", c.name), "ex.com", "ou=%s,dc=test");
    EXPECT_EQ(e.dn, "cn=desk@ex.com,ou=ex.com,dc=test");
    // Attributes are checked by position: objectClass first, then cn, givenName, sn and mail in
    // the order of the case fields.
    ASSERT_EQ(e.attributes.size(), 5u);
    EXPECT_EQ(e.attributes[0].values, Values{"inetOrgPerson"});
    // The empty-name case: cn is the surname "desk", and the address beside it.
    Values cn = c.cn;
    if (cn == Values{"desk"}) cn.push_back("desk@ex.com");
    EXPECT_EQ(e.attributes[1].values, cn) << c.name;
    EXPECT_EQ(e.attributes[2].values, c.given) << c.name;
    EXPECT_EQ(e.attributes[3].values, c.sn) << c.name;
    EXPECT_EQ(e.attributes[4].values, (Values{"desk@ex.com", "info@ex.com"}));
  }
}

TEST(DirectoryEntryTest, EscapesDistinguishedNamesAndFilters) {
  const struct {
    const char* value;
    const char* dn;
  } cases[] = {
      {"a,b", "a\\,b"},
      {"a+b=c", "a\\+b\\=c"},
      {"#x", "\\#x"},
      {" x ", "\\ x\\ "},
      {"q\"<>;\\", "q\\\"\\<\\>\\;\\\\"},
      {"x#y", "x#y"},
  };
  for (const auto& c : cases) EXPECT_EQ(EscapeDnValue(c.value), c.dn) << c.value;
  EXPECT_EQ(EscapeFilterValue("a*(b)\\"), "a\\2a\\28b\\29\\5c");
  EXPECT_EQ(DirectorySuffix("dc=x", "any.com"), "dc=x");
  // Only a suffix containing %s takes the domain, and the domain is escaped as a DN value.
  EXPECT_EQ(DirectorySuffix("ou=%s,dc=x", "a,b"), "ou=a\\,b,dc=x");
  // An alias trying to add an RDN stays inside the one cn value.
  EXPECT_EQ(BuildDirectoryEntry(Account("x,ou=evil", ""), "ex.com", "dc=t").dn,
            "cn=x\\,ou\\=evil@ex.com,dc=t");
}

// ---- against a real directory -------------------------------------------------------------

struct MirrorInstallation {
  testing::TempDir dir;
  StoreLocks locks;
  ServerLayout layout{locks};
  testing::NoShareConnections shares;
  SettingsStore settings{layout, locks};
  AbsentAccountDbLibrary no_db;
  testing::RecordingServiceChannel channel;
  LdapDirectoryMirror mirror{settings, locks, std::chrono::seconds(3)};
  Store store;

  // Without a database library the store uses `no_db`. The load result is discarded. The two
  // domains added here are domain indexes 0 and 1, the first argument of the SaveAccount calls
  // below.
  explicit MirrorInstallation(AccountDbLibrary* db = nullptr)
      : store(settings, locks, db ? *db : no_db, channel, mirror) {
    layout.ResolveStartupPaths(dir.Folder(), shares);
    (void)settings.LoadSettings(false, false);
    settings.Domains().AddDomain("example.com");
    settings.Domains().AddDomain("other.org");
  }
  // The settings that ask for the shared address book, with the directory
  // at 127.0.0.1:port and "slapd.conf" naming its suffix and administrator.
  void UseDirectory(int port, std::string_view password = SlapdServer::RootPassword()) {
    // Each call rewrites ldap/slapd.conf entirely, so lines appended by earlier tests or loop
    // passes do not pile up. The suffix and rootdn are quoted; rootpw is written bare, and a wrong
    // value here makes the bind fail.
    SettingsRecord& r = settings.Record();
    r.Set(s::LDAPActive, true);
    r.Set(s::LDAPSharedAddressBook, true);
    r.Set(s::BindToIPs, true);
    r.Set(s::BindIPs, std::string_view("127.0.0.1;10.0.0.1"));
    r.Set(s::LDAPPort, static_cast<std::uint16_t>(port));
    dir.Write("ldap/slapd.conf", "# the directory\nsuffix \"" + std::string(SlapdServer::Suffix()) +
                                     "\"\nrootdn \"" + SlapdServer::RootDn() + "\"\nrootpw " +
                                     std::string(password) + "\n");
  }
};

class DirectoryMirrorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // No directory to test against is a failure, never a skip.
    ASSERT_TRUE(slapd.Start("reader", "reader secret")) << "slapd did not start: " << slapd.Error();
    inst.UseDirectory(slapd.Port());
  }

  // Searches as the directory root for inetOrgPerson entries that carry a mail attribute, keyed by
  // dn. A failed search records a test failure and returns an empty set, so later size checks fail
  // instead of crashing.
  LdapEntries People() {
    std::string error;
    std::optional<LdapEntries> found = testing::SearchLdap(
        slapd.Port(), std::string(SlapdServer::Suffix()), "(&(objectClass=inetOrgPerson)(mail=*))",
        SlapdServer::RootDn(), std::string(SlapdServer::RootPassword()), &error);
    EXPECT_TRUE(found) << error;
    return found.value_or(LdapEntries{});
  }
  // The test suffix has no %s, so each entry lands directly below it as "cn=<address>,<suffix>".
  static std::string Dn(std::string_view address) {
    return "cn=" + std::string(address) + "," + std::string(SlapdServer::Suffix());
  }

  SlapdServer slapd;
  MirrorInstallation inst;
};

TEST_F(DirectoryMirrorTest, SaveRenameAndDeleteFollowTheAccount) {
  // As the later calls show, -1 adds a new account, while 0 saves over the account at position 0
  // of the domain. LastMirror reports what the directory write of the last operation did.
  ASSERT_TRUE(inst.store.SaveAccount(0, Account("front;desk;help", "Front Desk"), -1).ok());
  EXPECT_EQ(inst.store.LastMirror().result, MirrorResult::Written)
      << inst.store.LastMirror().message;
  LdapEntries people = People();
  ASSERT_EQ(people.size(), 1u);
  const testing::LdapEntry& e = people[Dn("front@example.com")];
  // Attribute names come back in lower case. cn holds the display name and the primary address.
  // mail lists every alias at the domain in alias order.
  EXPECT_EQ(e.at("cn"), (Values{"Front Desk", "front@example.com"}));
  EXPECT_EQ(e.at("givenname"), Values{"Front"});
  EXPECT_EQ(e.at("sn"), Values{"Desk"});
  EXPECT_EQ(e.at("mail"), (Values{"front@example.com", "desk@example.com", "help@example.com"}));

  // A change of name and addresses replaces them; a single word leaves no givenName.
  ASSERT_TRUE(inst.store.SaveAccount(0, Account("front;desk", "Reception"), 0).ok());
  people = People();
  ASSERT_EQ(people.size(), 1u);
  EXPECT_EQ(people[Dn("front@example.com")].count("givenname"), 0u);
  EXPECT_EQ(people[Dn("front@example.com")].at("mail"),
            (Values{"front@example.com", "desk@example.com"}));

  // A rename moves the entry.
  ASSERT_TRUE(inst.store.SaveAccount(0, Account("lobby;desk", "Reception"), 0).ok());
  people = People();
  ASSERT_EQ(people.size(), 1u);
  EXPECT_EQ(people.count(Dn("lobby@example.com")), 1u);

  ASSERT_TRUE(inst.store.DeleteAccount(0, 0).ok());
  EXPECT_EQ(inst.store.LastMirror().result, MirrorResult::Written);
  EXPECT_TRUE(People().empty());
}

TEST_F(DirectoryMirrorTest, HostileAliasesMakeOneCorrectEntry) {
  // Each alias carries DN special characters. Every one must still yield exactly one entry with
  // one mail value and no extra RDN.
  for (std::string_view alias : {"a,ou=x", "b+sn=y", "c=d", "#e", "f\\g"})
    ASSERT_TRUE(inst.store.SaveAccount(0, Account(alias, "Odd One"), -1).ok()) << alias;
  LdapEntries people = People();
  ASSERT_EQ(people.size(), 5u);
  std::set<std::string> mail;
  for (const auto& [dn, entry] : people) {
    ASSERT_EQ(entry.at("mail").size(), 1u);
    mail.insert(entry.at("mail")[0]);
    EXPECT_EQ(entry.at("sn"), Values{"One"});
    // Each entry sits directly below the suffix: the directory gives the
    // special characters of its name back as hex escapes.
    EXPECT_EQ(std::count(dn.begin(), dn.end(), ','), 2) << dn;
    EXPECT_EQ(dn.rfind("cn=", 0), 0u) << dn;
  }
  EXPECT_EQ(mail, (std::set<std::string>{"a,ou=x@example.com", "b+sn=y@example.com",
                                         "c=d@example.com", "#e@example.com", "f\\g@example.com"}));
}

TEST_F(DirectoryMirrorTest, OtherKindsAndBypassedAccountsAreLeftOut) {
  AccountRecord list = Account("list", "A List");
  // Account kind 1, which the test calls a list, is not mirrored. The address listed in
  // ldapbypass.dat is skipped and reported as Skipped.
  list.Set(account::common::AccountKind, std::uint8_t{1});
  ASSERT_TRUE(inst.store.SaveAccount(0, list, -1).ok());
  inst.dir.Write("config/ldapbypass.dat", "secret@example.com\n");
  ASSERT_TRUE(inst.store.SaveAccount(0, Account("secret", "Hidden"), -1).ok());
  EXPECT_EQ(inst.store.LastMirror().result, MirrorResult::Skipped);
  ASSERT_TRUE(inst.store.SaveAccount(0, Account("open", "Shown"), -1).ok());
  const LdapEntries people = People();
  ASSERT_EQ(people.size(), 1u);
  EXPECT_EQ(people.begin()->first, Dn("open@example.com"));
}

TEST_F(DirectoryMirrorTest, SynchronisationCountsAndCancels) {
  // With LDAPActive off, the saves below write nothing, yet SynchronizeDirectory still writes. The
  // five accounts across both domains are the `total` the callback receives.
  inst.settings.Record().Set(s::LDAPActive, false);  // saves are not mirrored
  inst.dir.Write("config/ldapbypass.dat", "skip@other.org\n");
  ASSERT_TRUE(inst.store.SaveAccount(0, Account("a1", "Ann One"), -1).ok());
  ASSERT_TRUE(inst.store.SaveAccount(0, Account("a2", "Bob Two"), -1).ok());
  AccountRecord list = Account("group", "");
  list.Set(account::common::AccountKind, std::uint8_t{1});
  ASSERT_TRUE(inst.store.SaveAccount(1, list, -1).ok());
  ASSERT_TRUE(inst.store.SaveAccount(1, Account("skip", "Skipped"), -1).ok());
  ASSERT_TRUE(inst.store.SaveAccount(1, Account("b1", "Cy Three"), -1).ok());
  EXPECT_TRUE(People().empty());

  int calls = 0;
  // The callback returns true on its first call and false on its second. The run stops there with
  // one entry written and reports cancelled.
  DirectorySyncCounts counts = inst.store.SynchronizeDirectory([&calls](int, int total) {
    EXPECT_EQ(total, 5);
    return ++calls <= 1;
  });
  EXPECT_TRUE(counts.cancelled);
  EXPECT_EQ(counts.written, 1);
  EXPECT_EQ(People().size(), 1u);

  // A second run writes over the entry that is there.
  counts = inst.store.SynchronizeDirectory();
  EXPECT_FALSE(counts.cancelled);
  EXPECT_EQ(counts.written, 3);
  EXPECT_EQ(counts.skipped, 2);
  EXPECT_EQ(counts.failed, 0);
  const LdapEntries people = People();
  EXPECT_EQ(people.size(), 3u);
  EXPECT_EQ(people.count(Dn("b1@other.org")), 1u);

  // With the server stopped, each of the three entries that would be written fails, and the
  // messages name the host the mirror tried.
  slapd.Stop();
  counts = inst.store.SynchronizeDirectory();
  EXPECT_EQ(counts.written, 0);
  EXPECT_EQ(counts.failed, 3);
  ASSERT_FALSE(counts.messages.empty());
  EXPECT_NE(counts.messages[0].find("127.0.0.1"), std::string::npos) << counts.messages[0];
}

TEST_F(DirectoryMirrorTest, ADirectoryThatIsDownOrRefusesNeverFailsTheSave) {
  // Wrong password: refused; the message names the directory, never the password.
  inst.UseDirectory(slapd.Port(), "wrong-password-x");
  // The account file is still written and the save succeeds. Only the mirror outcome fails, and
  // its message names the account's address but never the password.
  ASSERT_TRUE(inst.store.SaveAccount(0, Account("kept", "Still Saved"), -1).ok());
  EXPECT_EQ(inst.dir.Exists("config/example.com/users.cfg"), true);
  MirrorOutcome outcome = inst.store.LastMirror();
  EXPECT_TRUE(outcome.failed());
  EXPECT_NE(outcome.message.find("kept@example.com"), std::string::npos) << outcome.message;
  EXPECT_EQ(outcome.message.find("wrong-password-x"), std::string::npos) << outcome.message;

  // Down: nothing listens on the port.
  slapd.Stop();
  inst.UseDirectory(slapd.Port());
  ASSERT_TRUE(inst.store.SaveAccount(0, Account("kept2", "Also Saved"), -1).ok());
  outcome = inst.store.LastMirror();
  EXPECT_TRUE(outcome.failed());
  // The message for an unreachable directory names host and port.
  EXPECT_NE(outcome.message.find("127.0.0.1:" + std::to_string(slapd.Port())), std::string::npos)
      << outcome.message;
  // The deletion also succeeds despite its failed mirror. The cursor then finds only kept2 left in
  // example.com.
  ASSERT_TRUE(inst.store.DeleteAccount(0, 0).ok());
  EXPECT_TRUE(inst.store.LastMirror().failed());

  AccountCursor cursor;
  ASSERT_TRUE(inst.store.BeginAccounts(cursor, "example.com", 0, ""));
  EXPECT_EQ(cursor.Count(), 1);
  inst.store.EndAccounts(cursor);

  // An installation without "slapd.conf" says so.
  MirrorInstallation bare;
  bare.UseDirectory(slapd.Port());
  std::filesystem::remove(bare.dir.Native() + "/ldap/slapd.conf");
  ASSERT_TRUE(bare.store.SaveAccount(0, Account("kept3", ""), -1).ok());
  EXPECT_NE(bare.store.LastMirror().message.find("slapd.conf does not exist"), std::string::npos)
      << bare.store.LastMirror().message;
}

TEST_F(DirectoryMirrorTest, AskedForTlsNeverFallsBackToPlainText) {
  // This directory speaks plain LDAP only: a protected connection fails.
  const std::string base = inst.dir.Read("ldap/slapd.conf");
  for (const char* mode : {"starttls", "ldaps"}) {
    inst.dir.Write("ldap/slapd.conf", base + "tls " + mode + "\n");
    ASSERT_TRUE(inst.store.SaveAccount(0, Account(mode, "Tee Ls"), -1).ok());
    EXPECT_TRUE(inst.store.LastMirror().failed()) << mode;
  }
  EXPECT_TRUE(People().empty());
}

TEST(DirectoryMirrorBatchTest, EveryFailedDeletionOfABatchIsReported) {
  // A directory that is down: a port a slapd listened on a moment ago.
  SlapdServer gone;
  // Starting and then stopping a server yields a port that is known to be closed.
  ASSERT_TRUE(gone.Start("x", "y")) << "slapd did not start: " << gone.Error();
  gone.Stop();
  // Both storage kinds run the same deletion against the closed port.
  for (const bool database : {false, true}) {
    SCOPED_TRACE(database ? "database storage" : "file storage");
    testing::FakeAccountDb db;
    MirrorInstallation inst(&db);
    if (database) inst.settings.Record().Set(s::AccountStorage, kStorageDatabase);
    inst.UseDirectory(gone.Port());
    // The database deletes the highest position first, so there the
    // bypassed account is mirrored last: its skip must not hide the two
    // failures before it.
    for (std::string_view alias : {"a0", "bypassed", "a2", "a3"})
      ASSERT_TRUE(inst.store.SaveAccount(0, Account(alias, ""), -1).ok()) << alias;
    inst.dir.Write("config/ldapbypass.dat", "bypassed@example.com\n");
    // Positions 3, 1 and 2 are a3, bypassed and a2. The outcome names the first failure and then
    // the total of two failures, and the bypassed skip in between must not replace that count.
    ASSERT_TRUE(inst.store.DeleteAccounts(0, std::vector<int>{3, 1, 2}).ok());
    const MirrorOutcome outcome = inst.store.LastMirror();
    ASSERT_TRUE(outcome.failed());
    EXPECT_NE(outcome.message.find("127.0.0.1:" + std::to_string(gone.Port())), std::string::npos)
        << outcome.message;
    // The first failure: a3 goes first from the database, a2 from the file.
    EXPECT_EQ(
        outcome.message.rfind(
            std::string("The directory entry of ") + (database ? "a3" : "a2") + "@example.com ", 0),
        0u)
        << outcome.message;
    EXPECT_NE(outcome.message.find("2 directory entries in all were not updated"),
              std::string::npos)
        << outcome.message;
    if (database) {
      // Three of the four accounts are gone from the fake database, leaving only a0.
      EXPECT_EQ(db.accounts["example.com"].size(), 1u);
    }
  }
}

// ---- over TLS --------------------------------------------------------------------------

// A certificate authority of its own for one test, and certificates it
// signs, written as PEM files.
class PrivateCa {
 public:
  // A P-256 key is generated first, then a self-signed authority certificate is made with it. If
  // key generation fails, key_ stays null and Make returns nullptr.
  explicit PrivateCa(const std::string& name) : key_(EVP_EC_gen("P-256")) {
    certificate_ = Make(name, key_, true);
  }
  // The object owns both handles. Copying is deleted because two copies would free the same key
  // and certificate.
  ~PrivateCa() {
    X509_free(certificate_);
    EVP_PKEY_free(key_);
  }
  PrivateCa(const PrivateCa&) = delete;
  PrivateCa& operator=(const PrivateCa&) = delete;

  bool WriteCertificate(const std::string& path) const {
    return Write(path, certificate_, nullptr);
  }
  // A server certificate for 127.0.0.1 signed by this authority, and its key.
  bool WriteServer(const std::string& certificate_path, const std::string& key_path) {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* certificate = key ? Make("127.0.0.1", key, false) : nullptr;
    const bool written = certificate != nullptr && Write(certificate_path, certificate, nullptr) &&
                         Write(key_path, nullptr, key);
    X509_free(certificate);
    EVP_PKEY_free(key);
    return written;
  }

 private:
  // Signed by this authority; self-signed when `authority` (the authority itself).
  X509* Make(const std::string& name, EVP_PKEY* key, bool authority) {
    if (key_ == nullptr) return nullptr;
    X509* x = X509_new();
    X509_set_version(x, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(x), authority ? 1 : 2);
    X509_gmtime_adj(X509_getm_notBefore(x), -3600);
    X509_gmtime_adj(X509_getm_notAfter(x), 24 * 3600);
    X509_set_pubkey(x, key);
    X509_NAME_add_entry_by_txt(X509_get_subject_name(x), "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>(name.c_str()), -1, -1, 0);
    X509_set_issuer_name(x, X509_get_subject_name(authority ? x : certificate_));
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, authority ? x : certificate_, x, nullptr, nullptr, 0);
    const std::vector<std::pair<int, const char*>> extensions =
        authority
            ? std::vector<std::pair<int, const char*>>{{NID_basic_constraints, "critical,CA:TRUE"},
                                                       {NID_key_usage,
                                                        "critical,keyCertSign,cRLSign"},
                                                       {NID_subject_key_identifier, "hash"}}
            : std::vector<std::pair<int, const char*>>{{NID_basic_constraints, "critical,CA:FALSE"},
                                                       {NID_key_usage, "critical,digitalSignature"},
                                                       {NID_ext_key_usage, "serverAuth"},
                                                       {NID_subject_alt_name, "IP:127.0.0.1"},
                                                       {NID_authority_key_identifier, "keyid"}};
    bool made = true;
    for (const auto& [nid, value] : extensions) {
      X509_EXTENSION* e = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
      // Once `made` is false, no further extension is added. Each extension is freed after the
      // call because X509_add_ext adds a copy.
      made = made && e != nullptr && X509_add_ext(x, e, -1) == 1;
      X509_EXTENSION_free(e);
    }
    // A certificate that failed to build is freed and never returned.
    if (!made || X509_sign(x, key_, EVP_sha256()) <= 0) {
      X509_free(x);
      return nullptr;
    }
    return x;
  }
  // Writes the certificate when one is given, otherwise the key without encryption. A failed
  // fclose also counts as a failed write.
  static bool Write(const std::string& path, X509* certificate, EVP_PKEY* key) {
    FILE* out = std::fopen(path.c_str(), "w");
    if (out == nullptr) return false;
    const bool written =
        certificate ? PEM_write_X509(out, certificate) == 1
                    : PEM_write_PrivateKey(out, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
    return std::fclose(out) == 0 && written;
  }

  EVP_PKEY* key_ = nullptr;
  X509* certificate_ = nullptr;
};

class DirectoryMirrorTlsTest : public ::testing::Test {
 protected:
  // The stranger authority's certificate is valid but did not sign the server certificate. Server
  // files are handed to slapd before it starts.
  void SetUp() override {
    ASSERT_TRUE(ca.WriteCertificate(files.Native() + "/ca.pem"));
    ASSERT_TRUE(stranger.WriteCertificate(files.Native() + "/other-ca.pem"));
    ASSERT_TRUE(ca.WriteServer(files.Native() + "/server.pem", files.Native() + "/server.key"));
    slapd.UseTls(files.Native() + "/server.pem", files.Native() + "/server.key");
    // No directory to test against is a failure, never a skip.
    ASSERT_TRUE(slapd.Start("reader", "reader secret")) << "slapd did not start: " << slapd.Error();
  }

  // The mirror's "slapd.conf" asks for `mode` and trusts `ca_file`; the
  // settings name the port that mode uses.
  void Configure(std::string_view mode, const std::string& ca_file) {
    // LDAPS uses its own TLS port, while StartTLS upgrades a connection on the plain port. An
    // empty ca_file adds no TLSCACertificateFile line.
    inst.UseDirectory(mode == "ldaps" ? slapd.TlsPort() : slapd.Port());
    std::string conf = inst.dir.Read("ldap/slapd.conf") + "tls " + std::string(mode) + "\n";
    if (!ca_file.empty()) conf += "TLSCACertificateFile \"" + ca_file + "\"\n";
    inst.dir.Write("ldap/slapd.conf", conf);
  }
  // Reads over the plain port as root, so the check of what the mirror wrote does not depend on
  // TLS.
  std::set<std::string> Names() {
    std::string error;
    std::optional<LdapEntries> found = testing::SearchLdap(
        slapd.Port(), std::string(SlapdServer::Suffix()), "(&(objectClass=inetOrgPerson)(mail=*))",
        SlapdServer::RootDn(), std::string(SlapdServer::RootPassword()), &error);
    EXPECT_TRUE(found) << error;
    std::set<std::string> names;
    for (const auto& [dn, entry] : found.value_or(LdapEntries{})) names.insert(dn);
    return names;
  }

  testing::TempDir files;
  PrivateCa ca{"Corvanta Test CA"};
  PrivateCa stranger{"Someone Else's CA"};
  SlapdServer slapd;
  MirrorInstallation inst;
};

TEST_F(DirectoryMirrorTlsTest, TrustedAuthorityWritesOverTls) {
  // After the loop both entries exist. DeleteAccount(0, 0) then removes over-starttls over LDAPS,
  // the mode configured last, and leaves one name.
  for (const char* mode : {"starttls", "ldaps"}) {
    SCOPED_TRACE(mode);
    Configure(mode, files.Native() + "/ca.pem");
    const std::string alias = std::string("over-") + mode;
    ASSERT_TRUE(inst.store.SaveAccount(0, Account(alias, "Tee Ls"), -1).ok());
    EXPECT_EQ(inst.store.LastMirror().result, MirrorResult::Written)
        << inst.store.LastMirror().message;
    EXPECT_EQ(Names().count("cn=" + alias + "@example.com," + std::string(SlapdServer::Suffix())),
              1u);
  }
  ASSERT_TRUE(inst.store.DeleteAccount(0, 0).ok());
  EXPECT_EQ(inst.store.LastMirror().result, MirrorResult::Written)
      << inst.store.LastMirror().message;
  EXPECT_EQ(Names().size(), 1u);
}

TEST_F(DirectoryMirrorTlsTest, UntrustedCertificateFailsAndWritesNothing) {
  struct Case {
    const char* mode;
    std::string ca_file;  // "" trusts the system's authorities only
  };
  const Case cases[] = {
      {"starttls", files.Native() + "/other-ca.pem"},
      {"ldaps", files.Native() + "/other-ca.pem"},
      {"starttls", ""},
      {"ldaps", ""},
      {"ldaps", files.Native() + "/missing-ca.pem"},
  };
  // Each case uses a fresh alias, so any entry written in spite of the refusal would show up in
  // Names. The message must name the account and the certificate problem and must never contain
  // the root password.
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + " trusting \"" + c.ca_file + "\"");
    Configure(c.mode, c.ca_file);
    const std::string alias = "refused" + std::to_string(n++);
    ASSERT_TRUE(inst.store.SaveAccount(0, Account(alias, "Not Written"), -1).ok());
    const MirrorOutcome outcome = inst.store.LastMirror();
    ASSERT_TRUE(outcome.failed());
    EXPECT_NE(outcome.message.find(alias + "@example.com"), std::string::npos) << outcome.message;
    EXPECT_NE(outcome.message.find("certificate"), std::string::npos) << outcome.message;
    EXPECT_EQ(outcome.message.find(std::string(SlapdServer::RootPassword())), std::string::npos)
        << outcome.message;
  }
  EXPECT_TRUE(Names().empty());
}

}  // namespace
}  // namespace corvanta

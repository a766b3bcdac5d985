// Address resolution over a store: domain names, the store's hooks, address
// lists with domain items, accounts by address and the editor's clash
// checks. Installations are made by code in temporary folders.
#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <map>

#include "platform/local_addresses.h"
#include "storage_test_support.h"
#include "store/records/account_conversions.h"
#include "store/resolution/address_resolver.h"
#include "support/fake_account_db.h"

namespace corvanta {
namespace {

using testing::StoreInstallation;
using testing::UserAccount;
namespace f = settings_fields;
namespace user = account::user;

// These are the machine addresses the resolver's services report. The domain-literal cases below
// use them to tell the machine's own addresses from foreign ones.
constexpr std::string_view kMachineAddress = "192.0.2.7";
constexpr std::string_view kMachineV6 = "2001:db8::7";

// Builds resolver services whose local-address callback returns a fixed list: loopback, then the
// IPv4 and IPv6 addresses above. This keeps the results independent of the real machine's
// interfaces.
ResolverServices MachineAt() {
  ResolverServices services;
  services.local_addresses = [] {
    return std::vector<std::string>{"127.0.0.1", std::string(kMachineAddress),
                                    std::string(kMachineV6)};
  };
  return services;
}

// Each test starts with three domains at table indexes 0, 1 and 2, and example.com at index 0 is
// the primary. The resolver is built from inst.store, so inst must stay declared before resolver.
// The domains are added in the constructor body, after the resolver already exists.
class ResolverTest : public ::testing::Test {
 protected:
  ResolverTest() { inst.AddDomains({"example.com", "other.org", "third.net"}); }

  // Flips a boolean in the installation's settings record. Tests change settings between calls and
  // expect different answers, so each resolver call sees the current values.
  void Set(const BoolField& field, bool on) { inst.Record().Set(field, on); }

  StoreInstallation inst;
  AddressResolver resolver{inst.store, MachineAt()};
};

// ---- domain names ------------------------------------------------------------------------

TEST_F(ResolverTest, NormaliseDomainLiteralsIdnAndSubdomains) {
  // subdomains.dat maps host patterns to domains, one per CRLF line. Lines starting with # are
  // skipped, and spaces around = are allowed. keep.other.org maps to itself and comes before the
  // *.other.org wildcard.
  inst.Write(
      "config/subdomains.dat",
      "# hosts of the company\r\n*.example.com = example.com\r\nkeep.other.org=keep.other.org\r\n"
      "*.other.org = other.org\r\n");
  // A domain.cfg of record size under config/own.example.com gives that name its own domain. The
  // *.example.com wildcard therefore does not fold it into example.com.
  inst.Write("config/own.example.com/domain.cfg", std::string(kDomainRecordSize, '\0'));
  // Each case sets DomainLiterals and IDNSupport, then gives an input and the name NormaliseDomain
  // must return. With IDN support off, or with an invalid ACE label, the name comes back
  // unchanged.
  struct Case {
    bool literals, idn;
    std::string_view in, out;
  } cases[] = {
      {true, false, "[192.0.2.7]", "example.com"},  // the machine's own address: primary
      {true, false, "[IPv6:2001:DB8::7]", "example.com"},
      {true, false, "[198.51.100.1]", "198.51.100.1"},  // someone else's: brackets go
      {false, false, "[192.0.2.7]", "[192.0.2.7]"},
      {false, true, "xn--bcher-kva.example",
       "b\xfc"
       "cher.example"},
      {false, false, "xn--bcher-kva.example", "xn--bcher-kva.example"},
      {false, true, "xn--zzzz-invalid-\x01.example", "xn--zzzz-invalid-\x01.example"},
      {false, false, " Mail.Example.COM ", "example.com"},
      {false, false, "own.example.com", "own.example.com"},  // has its own domain.cfg
      {false, false, "keep.other.org", "keep.other.org"},    // a line that keeps the name
      {false, false, "x.third.net", "x.third.net"},
  };
  // Both flags are set afresh for every case, so no case inherits the previous one's settings.
  for (const Case& c : cases) {
    Set(f::DomainLiterals, c.literals);
    Set(f::IDNSupport, c.idn);
    // Surrounding spaces and case are dropped, and the wildcard folds mail.example.com into
    // example.com. x.third.net stays whole because no line covers third.net.
    EXPECT_EQ(resolver.NormaliseDomain(c.in), c.out) << c.in;
  }
}

// Once a domain has a bind list, a domain literal is matched against bind lists instead of the
// machine's addresses.
TEST_F(ResolverTest, DomainLiteralsFollowBindListsWhenDomainsHaveThem) {
  Set(f::DomainLiterals, true);
  // A bind list holds semicolon-separated addresses. Domain 2 is third.net, and either of its two
  // addresses names it.
  ASSERT_TRUE(inst.store.SetDomainBindList(2, "198.51.100.20;198.51.100.21").ok());
  EXPECT_EQ(resolver.NormaliseDomain("[198.51.100.21]"), "third.net");
  EXPECT_EQ(resolver.FindDomain("[198.51.100.20]"), 2);
  // With bind lists in use the machine's other addresses name no domain.
  EXPECT_EQ(resolver.NormaliseDomain("[192.0.2.7]"), "192.0.2.7");
  // -1 is the index FindDomain gives when no domain matches.
  EXPECT_EQ(resolver.FindDomain("[192.0.2.7]"), -1);
}

TEST_F(ResolverTest, FindDomain) {
  // lost.net points at nowhere.net, which is not in the table. The lookup then yields -1 and does
  // not fall back to another domain.
  inst.Write("config/subdomains.dat", "*.other.org=other.org\r\nlost.net=nowhere.net\r\n");
  Set(f::IDNSupport, true);
  // Adds a fourth domain at index 3, stored in decoded form. With IDNSupport on, its ACE spelling
  // in the cases below finds it.
  inst.AddDomains(
      {"b\xfc"
       "cher.example"});
  // Maps each name to its expected index. Lookup ignores case and follows subdomains.dat
  // wildcards. Unknown, empty and literal names give -1 while literals are off.
  const std::map<std::string, int> cases = {
      {"example.com", 0},    {"Other.ORG", 1}, {"third.net", 2},    {"xn--bcher-kva.example", 3},
      {"mail.other.org", 1}, {"lost.net", -1}, {"unknown.com", -1}, {"", -1},
      {"[192.0.2.7]", -1},  // literals are off
  };
  for (const auto& [name, index] : cases) EXPECT_EQ(resolver.FindDomain(name), index) << name;
  // With literals on, the machine's own address finds the primary domain 0. A foreign address
  // still finds none.
  Set(f::DomainLiterals, true);
  EXPECT_EQ(resolver.FindDomain("[192.0.2.7]"), 0);
  EXPECT_EQ(resolver.FindDomain("[203.0.113.1]"), -1);
}

TEST_F(ResolverTest, LocalDomainsAndTheirIndexes) {
  // IsLocalDomain accepts a bare domain name, or a full address with a display name and angle
  // brackets.
  EXPECT_TRUE(resolver.IsLocalDomain("OTHER.org"));
  EXPECT_TRUE(resolver.IsLocalDomain("Jane Doe <jane@Third.Net>"));
  EXPECT_FALSE(resolver.IsLocalDomain("jane:x@third.net"));  // a colon keeps the whole text
  EXPECT_FALSE(resolver.IsLocalDomain("jane@"));
  EXPECT_FALSE(resolver.IsLocalDomain(""));
  // DomainIndexOf takes the domain part of an address. Its second argument decides what an unknown
  // domain gives: -1 for NotFound, or the primary index 0 for Primary.
  EXPECT_EQ(resolver.DomainIndexOf("jane@third.net", UnknownDomain::NotFound), 2);
  EXPECT_EQ(resolver.DomainIndexOf("nowhere.net", UnknownDomain::NotFound), -1);
  EXPECT_EQ(resolver.DomainIndexOf("nowhere.net", UnknownDomain::Primary), 0);
}

// The remembered domain is a hint about one state of the table: any change
// of the table (a reload, a rename, a new primary domain, a removal) makes
// the next lookup ask the table again.
TEST_F(ResolverTest, RememberedDomainIsForgottenWhenTheTableChanges) {
  // This first lookup lets the resolver remember other.org at index 1 before the table changes.
  EXPECT_EQ(resolver.DomainIndexOf("other.org", UnknownDomain::NotFound), 1);
  // Making domain 1 primary swaps it with example.com, so other.org moves to index 0. A stale hint
  // would still answer 1.
  ASSERT_TRUE(inst.store.MakePrimaryDomain(1).ok());
  EXPECT_EQ(resolver.DomainIndexOf("other.org", UnknownDomain::NotFound), 0);

  EXPECT_TRUE(resolver.IsLocalDomain("third.net"));
  // The removal of third.net must show on the very next call.
  ASSERT_TRUE(inst.Table().RemoveDomain(2));
  EXPECT_FALSE(resolver.IsLocalDomain("third.net"));

  EXPECT_TRUE(resolver.IsLocalDomain("example.com"));
  // After the swap, index 1 holds example.com and the removal left it in place. Renaming index 1
  // therefore takes example.com's name away.
  ASSERT_TRUE(inst.Table().SetDomainName(1, "renamed.com"));
  EXPECT_FALSE(resolver.IsLocalDomain("example.com"));
  EXPECT_TRUE(resolver.IsLocalDomain("renamed.com"));
}

// ---- the store's hooks ---------------------------------------------------------------------

TEST(ResolverHooks, StoreFindsAndNormalisesDomainsThroughTheResolver) {
  // The store routes address-to-domain work through a resolver only while one exists over it.
  StoreInstallation inst;
  inst.AddDomains({"example.com", "other.org"});
  inst.Write("config/subdomains.dat", "*.other.org = other.org\r\n");
  // Gives domain 1 a recognisable description, so the later load through a subdomain name can be
  // checked.
  DomainRecord record;
  record.Set(domain::Description, "Other");
  ASSERT_TRUE(inst.store.WriteDomainRecord(record, 1).ok());

  {
    // Building the resolver on the store hooks it in, and the hooks last until the end of this
    // block.
    AddressResolver resolver(inst.store, MachineAt());
    // The subdomain address is folded to other.org, so ann is saved under that domain's aliases.
    ASSERT_TRUE(inst.store.SaveAccountByAddress("ann@Mail.Other.org", UserAccount("ann")).ok());
    EXPECT_EQ(inst.Aliases("other.org"), std::vector<std::string>{"ann"});
    // Loading a domain record by the subdomain name also goes through the resolver and reaches
    // domain 1's record.
    const std::optional<DomainRecord> loaded = inst.store.LoadDomainRecord("mail.other.org", false);
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(loaded->Get(domain::Description), "Other");
  }
  // Gone with the resolver: the store knows table names only again.
  EXPECT_FALSE(inst.store.SaveAccountByAddress("bob@mail.other.org", UserAccount("bob")).ok());
  // Without the resolver the subdomain name matches no table entry, so nothing loads.
  EXPECT_FALSE(inst.store.LoadDomainRecord("mail.other.org", false).has_value());
}

// ---- address lists -----------------------------------------------------------------------

TEST_F(ResolverTest, DomainItemsMatchOnlyUnderShieldingForLocalDomains) {
  // domainshield.dat limits which client addresses may match a local domain's items. Here
  // example.com is allowed only from 10.0.0.*.
  inst.Write("config/domainshield.dat", "example.com = 10.0.0.*\r\n");
  // The list mixes an IP pattern, an address in a local domain and an unknown domain, separated by
  // semicolons.
  const std::string list = "192.168.*.*;jane@example.com;unknown.org";
  // The IP pattern item matches whatever the shielding setting is.
  EXPECT_TRUE(resolver.MatchAddressList(list, "192.168.1.1"));
  EXPECT_FALSE(resolver.MatchAddressList(list, "10.0.0.9"));  // shielding is off

  Set(f::DomainIPShielding, true);
  EXPECT_TRUE(resolver.MatchAddressList(list, "10.0.0.9"));
  EXPECT_FALSE(resolver.MatchAddressList(list, "10.0.1.9"));
  // unknown.org is no local domain, so the shield file's default (allow)
  // never applies to it.
  EXPECT_FALSE(resolver.MatchAddressList("unknown.org", "10.0.1.9"));
  EXPECT_TRUE(resolver.MatchAddressList("other.org", "10.0.1.9"));  // not in the file: allowed

  // Group address lines use the same items.
  inst.Write("config/groups.dat", "[lan]\r\n1.2.3.4;other.org;5.6.7.8\r\n");
  // Groups() gives a context whose address lines use the same item rules. In the [lan] line,
  // other.org matches any client, because it is local and absent from the shield file.
  const GroupContext groups = resolver.Groups();
  EXPECT_TRUE(IsGroupMember(groups, "x", "[lan]", "203.0.113.5", false));
}

// Each address the platform reports must parse as IPv4 or IPv6 text. inet_pton returns 1 only on
// success.
TEST(LocalIpAddresses, AreAddressTexts) {
  for (const std::string& address : LocalIpAddresses()) {
    // Sixteen bytes hold an IPv6 address, the larger of the two results.
    unsigned char buffer[16];
    EXPECT_TRUE(inet_pton(AF_INET, address.c_str(), buffer) == 1 ||
                inet_pton(AF_INET6, address.c_str(), buffer) == 1)
        << address;
  }
}

// ---- accounts by address -----------------------------------------------------------------

AccountRecord ImapUser(std::string_view alias, std::uint8_t type, std::string_view imap_mailbox) {
  // Builds a user with the given account type and IMAP mailbox setting. The quoted-local-part test
  // depends on both.
  AccountRecord r = UserAccount(alias);
  r.Set(user::AccountType, type);
  r.Set(user::IMAPMailbox, imap_mailbox);
  return r;
}

// Renders a lookup result as alias@domain, or "-" when nothing was found, so each expected outcome
// fits in one string.
std::string AliasOf(const std::optional<FoundAccount>& found) {
  return found ? found->record.Get(account::common::Alias) + "@" + found->domain : "-";
}

TEST_F(ResolverTest, LookupAccountByAddress) {
  // "ann; Anna " holds several semicolon-separated aliases. Lookups match any of them, ignoring
  // case and surrounding spaces, and the record's alias field comes back unchanged.
  inst.WriteUsers("example.com", {UserAccount("ann; Anna "), UserAccount("bob")});
  inst.WriteUsers("other.org", {UserAccount("ann")});
  // A bare name uses the primary domain, and display names and angle brackets are stripped. The
  // same alias in two domains stays two accounts. Empty or empty-quoted local parts find nothing.
  const std::map<std::string, std::string> cases = {
      {"anna", "ann; Anna @example.com"},  // no at sign: the primary domain
      {"ANN@example.com", "ann; Anna @example.com"},
      {"Ann Smith <  Anna@EXAMPLE.com >", "ann; Anna @example.com"},
      {"bob@example.com", "bob@example.com"},
      {"ann@other.org", "ann@other.org"},
      {"bob@other.org", "-"},
      {"ann@unknown.net", "-"},
      {"@example.com", "-"},
      {"\"\"@example.com", "-"},
  };
  for (const auto& [address, expected] : cases)
    EXPECT_EQ(AliasOf(resolver.LookupAccount(address, false)), expected) << address;
}

TEST_F(ResolverTest, QuotedLocalPartNamesTheDeliveryFolder) {
  // jdoe is the only account here with a nonzero type and a setting ending in ;1. Only its quoted
  // folder takes effect in the cases below.
  inst.WriteUsers("example.com", {ImapUser("jdoe", 1, "inbox;1"), ImapUser("pop", 0, "inbox;1"),
                                  ImapUser("imap", 2, "inbox;0")});
  // A quoted local part of the form "alias: folder" names the account before the colon and the
  // folder after it. The folder text is trimmed and ";!" is appended in the returned IMAPMailbox.
  const std::optional<FoundAccount> found =
      resolver.LookupAccount("\"jdoe: Projects/2024\"@example.com", false);
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(found->record.Get(account::common::Alias), "jdoe");
  EXPECT_EQ(found->record.Get(user::IMAPMailbox), "Projects/2024;!");
  // Only the returned copy changes.
  EXPECT_EQ(resolver.LookupAccount("jdoe@example.com", false)->record.Get(user::IMAPMailbox),
            "inbox;1");

  // A 200-character folder comes back cut to 91 characters, with no ";!" suffix.
  const std::string long_folder(200, 'f');
  EXPECT_EQ(resolver.LookupAccount("\"jdoe:" + long_folder + "\"@example.com", false)
                ->record.Get(user::IMAPMailbox),
            std::string(91, 'f'));
  // A POP3 account, and an IMAP account whose setting does not allow it.
  EXPECT_EQ(
      resolver.LookupAccount("\"pop:Projects\"@example.com", false)->record.Get(user::IMAPMailbox),
      "inbox;1");
  EXPECT_EQ(
      resolver.LookupAccount("\"imap:Projects\"@example.com", false)->record.Get(user::IMAPMailbox),
      "inbox;0");
}

TEST_F(ResolverTest, GroupAliasesAnswerForTheirMembers) {
  // Section names may repeat, blank lines are allowed, and a {west.txt} line reads members from
  // that config file. By the expectations below, bob, carl and dora all count as members of
  // [sales].
  inst.Write("config/groups.dat",
             "[sales]\r\nbob\r\n[east]\r\n{west.txt}\r\n\r\n[east]\r\ncarl\r\n[sales]\r\n");
  // The text after # is dropped and the name is trimmed, so the member is plain dora.
  inst.Write("config/west.txt", "dora  # the west office\r\n");
  // team's alias list includes [sales], so that account answers for every member of the group. The
  // match ignores case, as "Bob" shows, and the account also answers for its own alias team.
  inst.WriteUsers("example.com", {UserAccount("ann"), UserAccount("team;[sales]")});
  for (std::string_view member : {"bob", "carl", "dora", "team", "Bob"})
    EXPECT_EQ(AliasOf(resolver.LookupAccount(std::string(member) + "@example.com", false)),
              "team;[sales]@example.com")
        << member;
  EXPECT_EQ(AliasOf(resolver.LookupAccount("eve@example.com", false)), "-");
}

TEST_F(ResolverTest, SearchAliasLooksInEveryDomainFromAStandardDomain) {
  inst.WriteUsers("example.com", {UserAccount("ann")});
  inst.WriteUsers("third.net", {UserAccount("wanderer")});
  // With SearchAlias off, an alias is looked up only in its own domain.
  EXPECT_EQ(AliasOf(resolver.LookupAccount("wanderer@example.com", false)), "-");

  // With SearchAlias on, an alias missing from example.com is searched for in the other domains.
  Set(f::SearchAlias, true);
  EXPECT_EQ(AliasOf(resolver.LookupAccount("wanderer@example.com", false)), "wanderer@third.net");

  DomainRecord alias_domain;
  // Giving domain 0 the domain type 2 stops the cross-domain search from example.com.
  alias_domain.Set(domain::DomainType, std::uint8_t{2});
  ASSERT_TRUE(inst.store.WriteDomainRecord(alias_domain, 0).ok());
  EXPECT_EQ(AliasOf(resolver.LookupAccount("wanderer@example.com", false)), "-");
}

TEST_F(ResolverTest, LookupCacheAnswersWhileUsersFileIsUnchanged) {
  // Switches account storage to memory mode with the lookup cache on. The installation is then
  // reloaded so the new settings take effect before any users are written.
  inst.Record().Set(f::AccountStorage, kStorageMemory);
  inst.Record().Set(f::MemoryModeCache, std::int32_t{1});
  inst.Reload();
  inst.WriteUsers("example.com", {UserAccount("ann")});
  // A lookup with the cache flag set fills the cache, as CachedAccount then shows.
  ASSERT_TRUE(resolver.LookupAccount("ann@example.com", true).has_value());
  EXPECT_TRUE(inst.store.CachedAccount("example.com", "ann").has_value());
  // What the cache holds is what the lookup answers.
  AccountRecord marked = UserAccount("ann");
  marked.Set(account::common::Name, "from the cache");
  // Plants a changed record in the cache. The next cached lookup must return the planted record
  // rather than reread the unchanged users file.
  inst.store.CacheAccount("example.com", "ann", marked);
  EXPECT_EQ(resolver.LookupAccount("ann@example.com", true)->record.Get(account::common::Name),
            "from the cache");
  // With the flag false the lookup reads the file, where ann has no name.
  EXPECT_EQ(resolver.LookupAccount("ann@example.com", false)->record.Get(account::common::Name),
            "");
}

// ---- clash checks ----------------------------------------------------------------------

TEST_F(ResolverTest, CheckAliasFree) {
  // CheckAliasFree is false when any alias in the semicolon list is taken. Domain and alias case
  // and surrounding spaces are ignored. Members of a group aliased by an account count as taken.
  inst.Write("config/groups.dat", "[sales]\r\nbob\r\n");
  inst.WriteUsers("example.com", {UserAccount("ann;anna"), UserAccount("team;[sales]")});
  EXPECT_FALSE(resolver.CheckAliasFree("example.com", "zed;Anna"));
  EXPECT_FALSE(resolver.CheckAliasFree("Example.com", " ANN "));
  EXPECT_FALSE(resolver.CheckAliasFree("example.com", "bob;x"));  // a member of [sales]
  EXPECT_TRUE(resolver.CheckAliasFree("example.com", "zed"));
  EXPECT_TRUE(resolver.CheckAliasFree("other.org", "ann"));  // no users.cfg
}

AccountRecord Mailbox(std::string_view alias, std::string_view mailbox, std::string_view password,
                      std::uint8_t kind = 0) {
  // Builds a user with a mailbox name, a password and an account kind. Kind 1 is used for "list"
  // below.
  AccountRecord r = UserAccount(alias);
  r.Set(account::common::AccountKind, kind);
  r.Set(user::Mailbox, mailbox);
  r.Set(user::Password, password);
  return r;
}

TEST_F(ResolverTest, CheckMailboxConflict) {
  // CheckMailboxConflict takes a mailbox, a password, the edited account's aliases and its domain
  // index. It reports whether an account in another domain has the same mailbox name, ignoring
  // case, and the exact same password.
  inst.WriteUsers("example.com", {Mailbox("ann", "jdoe", "secret")});
  inst.WriteUsers("other.org",
                  {Mailbox("bob", "JDoe", "other"), Mailbox("list", "jdoe", "secret", 1)});
  // The kind-1 "list" account in other.org has jdoe/secret but never conflicts, as the case for
  // ann in domain 0 shows. Index 7 names no domain, so it finds nothing.
  struct Case {
    std::string_view mailbox, password, aliases;
    int domain;
    bool conflict;
  } cases[] = {
      {"jdoe", "secret", "new", 1, true},  // ann in example.com
      {"JDOE", "secret", "new", 2, true},
      {"jdoe", "Secret", "new", 1, false},  // passwords compare byte for byte
      {"jdoe", "other", "new", 0, true},    // bob in other.org
      {"jdoe", "secret", "ann", 0, false},  // ann herself, being edited
      {"jdoe", "secret", "ann", 1, true},   // an ann of another domain is another account
      {"jdoe", "", "new", 1, false},        // no password: no simple login to confuse
      {"mary", "secret", "new", 1, false},
      {"jdoe", "secret", "new", 7, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(resolver.CheckMailboxConflict(c.mailbox, c.password, c.aliases, c.domain), c.conflict)
        << c.mailbox << "/" << c.password << " in " << c.domain;

  // With EmailLogin on, even the pair that clashed above reports no conflict.
  Set(f::EmailLogin, true);
  EXPECT_FALSE(resolver.CheckMailboxConflict("jdoe", "secret", "new", 1));
}

TEST_F(ResolverTest, MailboxConflictsOnlyAmongDomainsSharingAnAddress) {
  inst.WriteUsers("example.com", {Mailbox("ann", "jdoe", "secret")});
  inst.WriteUsers("third.net", {Mailbox("cy", "jdoe", "secret")});
  // Domain 1 binds .1 and .2, and domain 2 binds .2, so the two domains share an address.
  ASSERT_TRUE(inst.store.SetDomainBindList(1, "198.51.100.1;198.51.100.2").ok());
  ASSERT_TRUE(inst.store.SetDomainBindList(2, "198.51.100.2").ok());
  EXPECT_TRUE(resolver.CheckMailboxConflict("jdoe", "secret", "new", 1));  // third.net shares .2
  ASSERT_TRUE(inst.store.SetDomainBindList(2, "198.51.100.3").ok());
  EXPECT_FALSE(resolver.CheckMailboxConflict("jdoe", "secret", "new", 1));  // nobody shares
  // Domain 0 has no list of its own, so every domain counts (ann is the
  // account being edited).
  EXPECT_TRUE(resolver.CheckMailboxConflict("jdoe", "secret", "ann", 0));
}

// ---- database storage --------------------------------------------------------------------

// Canned answers to the login questions; the calls are recorded.
class ResolutionDb final : public testing::FakeAccountDb {
 public:
  std::optional<AccountRecord> GetLocalUser(std::string_view address) override {
    calls.push_back("local " + std::string(address));
    if (address != "ann@example.com") return std::nullopt;
    return UserAccount("ann");
  }
  // Records the login name, the response, the numeric method and the requested form. Only the
  // response "right" logs in.
  std::optional<AccountDbLogin> GetMailBoxUser(const AccountDbLoginQuery& query) override {
    calls.push_back("login " + query.login_name + " " + query.response + " " +
                    std::to_string(query.method) + (query.email_form ? " email" : " simple"));
    if (query.response != "right") return std::nullopt;
    return AccountDbLogin{UserAccount("ann"), "example.com"};
  }
  // Only the alias text "free" is reported free.
  bool CheckNewAlias(std::string_view domain, std::string_view aliases) override {
    calls.push_back("alias " + std::string(domain) + " " + std::string(aliases));
    return aliases == "free";
  }
  // Always reports a conflict and records the domain name it received.
  bool CheckForMailbox(std::string_view mailbox, std::string_view password,
                       std::string_view aliases, std::string_view domain) override {
    calls.push_back("mailbox " + std::string(mailbox) + " " + std::string(password) + " " +
                    std::string(aliases) + " " + std::string(domain));
    return true;
  }
};

// With database storage, lookups, alias and mailbox checks and logins all go to the database
// object, as the recorded calls show.
TEST(ResolverDatabase, TheDatabaseAnswers) {
  ResolutionDb db;
  StoreInstallation inst(&db);
  inst.AddDomains({"example.com", "other.org"});
  inst.Record().Set(f::AccountStorage, kStorageDatabase);
  AddressResolver resolver(inst.store, MachineAt());

  // The mixed-case domain reaches the database lowercased.
  EXPECT_EQ(AliasOf(resolver.LookupAccount("ann@Example.com", false)), "ann@example.com");
  EXPECT_FALSE(resolver.LookupAccount("bob@other.org", false).has_value());
  EXPECT_TRUE(resolver.CheckAliasFree("Other.org", "free"));
  EXPECT_FALSE(resolver.CheckAliasFree("other.org", "taken"));
  // The domain index 1 reaches the database as the name other.org.
  EXPECT_TRUE(resolver.CheckMailboxConflict("jdoe", "pw", "ann", 1));

  LoginRequest request;
  // The name is trimmed before the query, so the database sees ann. Apop arrives as method 1.
  request.login_name = " ann ";
  request.response = "right";
  request.method = LoginMethod::Apop;
  const LoginResult ok = resolver.LoginLookup(request);
  EXPECT_TRUE(ok.ok());
  EXPECT_EQ(ok.domain, "example.com");
  // A successful login carries no delay, and a failed one carries kFailedLoginDelay.
  EXPECT_EQ(ok.delay, std::chrono::seconds(0));
  request.response = "wrong";
  // force_email_form sets the query's email_form flag, recorded as "email".
  request.force_email_form = true;
  EXPECT_EQ(resolver.LoginLookup(request).delay, kFailedLoginDelay);

  // The list also fixes the order: each resolver operation above makes exactly one database call.
  EXPECT_EQ(db.calls, (std::vector<std::string>{
                          "local ann@example.com", "local bob@other.org", "alias other.org free",
                          "alias other.org taken", "mailbox jdoe pw ann other.org",
                          "login ann right 1 simple", "login ann wrong 1 email"}));
}

}  // namespace
}  // namespace corvanta

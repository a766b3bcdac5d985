// corvanta-ctl on local installations: init, settings, domains, accounts,
// remote accounts, files and resolution, run in-process.

#include <gtest/gtest.h>

#include <filesystem>

#include "app/ctl/ctl_texts.h"
#include "ctl/ctl_test_support.h"
#include "store/settings/settings_record.h"

namespace corvanta::testing {
namespace {

// Splits on '\n' and drops the separators. A final newline adds no empty line and empty text gives
// no lines, so "a\n\nb\n" yields "a", "" and "b".
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    // Once no newline is left, end is npos and substr takes the rest of the text.
    lines.push_back(text.substr(start, end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

void ExpectOk(const CtlRun& run, const std::string& what) {
  // Standard error is printed on failure, because that is where ctl writes its reasons.
  EXPECT_EQ(run.status, 0) << what << "\n" << run.err;
}

// A failure: exit 1 and the message on standard error.
void ExpectFailure(const CtlRun& run, const std::string& message) {
  // On a wrong status, standard output is printed to show what ctl wrote instead.
  EXPECT_EQ(run.status, 1) << run.out;
  // The check is a substring match, so message may be a whole text or just part of one.
  EXPECT_NE(run.err.find(message), std::string::npos) << run.err;
}

TEST(CtlInitTest, DemoInstallationHasDomainsAccountsAndData) {
  const DemoInstallation demo;
  EXPECT_EQ(demo.Run({"domain", "list"}).out, "example.com\nexample.org\n");
  const CtlRun accounts = demo.Run({"account", "list", "example.com"});
  ExpectOk(accounts, "account list");
  // Columns are index, kind, address and name, separated by tabs; the notification account has no
  // name, so its line ends in a tab.
  EXPECT_EQ(Lines(accounts.out), (std::vector<std::string>{
                                     "0\tuser\tadmin@example.com\tServer Administrator",
                                     "1\tuser\tjohn@example.com\tJohn Smith",
                                     "2\tuser\tjane@example.com\tJane Doe",
                                     "3\tlist\tsales@example.com\tSales",
                                     "4\tlistserver\tlists@example.com\tList server",
                                     "5\tnotification\talerts@example.com\t",
                                 }));
  // get prints only the fields named, in the order given; MailBoxPath is stored relative to the
  // installation, with backslashes.
  EXPECT_EQ(demo.Run({"account", "get", "admin@example.com", "Administrator", "Password", "Mailbox",
                      "MailBoxPath"})
                .out,
            "Administrator=1\nPassword=admin\nMailbox=admin@example.com\nMailBoxPath=example."
            "com\\admin\\\n");
  EXPECT_EQ(demo.Run({"domain", "get", "example.com", "AdminForward"}).out,
            "AdminForward=admin@example.com\n");
  EXPECT_TRUE(demo.Exists("xml/menu.xml"));
  // The settings' relative folders ("mail\") lie in the installation, not
  // in the folder ctl was started from.
  EXPECT_TRUE(demo.Exists("mail/example.com/jane/domain.dat"));
  // This relative path is checked against the test's working directory: nothing may have been
  // created there.
  EXPECT_FALSE(std::filesystem::exists("mail/example.com"));

  // init refuses a folder that already holds an installation.
  ExpectFailure(demo.RunBare({"init", demo.Home()}), "holds an installation already");
}

// A copied demo installation works on its own folders: nothing stored
// names the folder it was made in.
TEST(CtlInitTest, ACopiedDemoInstallationUsesItsOwnFolders) {
  DemoInstallation demo;
  namespace fs = std::filesystem;
  // No stored file may contain the absolute home path, so the installation still works after it is
  // moved.
  for (const auto& entry : fs::recursive_directory_iterator(demo.Home())) {
    if (!entry.is_regular_file()) continue;
    const std::string relative = fs::relative(entry.path(), demo.Home()).string();
    EXPECT_EQ(demo.Read(relative).find(demo.Home()), std::string::npos) << relative;
  }
  const std::string copy = demo.dir.Native() + "/copy";
  fs::copy(demo.Home(), copy, fs::copy_options::recursive);
  // paths runs on the copy through --home, and its output may name only the copy's folders.
  const CtlRun paths = demo.RunBare({"--home", copy, "paths"});
  ExpectOk(paths, "paths");
  EXPECT_EQ(paths.out.find(demo.Home()), std::string::npos) << paths.out;
  EXPECT_NE(paths.out.find(copy + "/mail/"), std::string::npos) << paths.out;
}

TEST(CtlInitTest, MissingOrEmptyFoldersAreNoInstallations) {
  const TempDir dir;
  // A folder that does not exist gives a different message from an existing folder that holds no
  // installation.
  ExpectFailure(RunCtlArgs({"--home", dir.Native() + "/absent", "domain", "list"},
                           TestEnvironment(dir.Native())),
                "no installation folder");
  ExpectFailure(RunCtlArgs({"--home", dir.Native(), "domain", "add", "example.com"},
                           TestEnvironment(dir.Native())),
                "no installation in");
  // The refused domain add left the empty folder as it was.
  EXPECT_FALSE(dir.Exists("config"));
  // Without --home: $CORVANTA_HOME, then the program's folder.
  ctl::CtlEnvironment environment = TestEnvironment(dir.Native());
  // init puts a new installation in "elsewhere", which the next runs must find without --home.
  ASSERT_EQ(RunCtlArgs({"init", dir.Native() + "/elsewhere"}, environment).status, 0);
  environment.home_variable = dir.Native() + "/elsewhere";
  // $CORVANTA_HOME on its own leads ctl to the installation.
  EXPECT_EQ(RunCtlArgs({"domain", "list"}, environment).status, 0);
  environment.home_variable.reset();
  // With the variable cleared, ctl falls back to the program's folder, which holds no
  // installation, so the run fails.
  ExpectFailure(RunCtlArgs({"domain", "list"}, environment), "no installation in");
}

// A copied demo installation uses its own folders, not the original's.
TEST(CtlInitTest, ACopiedInstallationKeepsToItsOwnFolders) {
  const DemoInstallation demo;
  const std::string copy = demo.dir.Native() + "/copy";
  std::filesystem::copy(demo.Home(), copy, std::filesystem::copy_options::recursive);
  const CtlRun paths = RunCtlArgs({"--home", copy, "paths"}, TestEnvironment(demo.dir.Native()));
  ASSERT_EQ(paths.status, 0) << paths.err;
  for (const std::string& line : Lines(paths.out)) {
    // Only lines that name folders are checked: those ending in Dir or containing "Dir ".
    if (!line.ends_with("Dir") && line.find("Dir ") == std::string::npos) continue;
    EXPECT_EQ(line.find(demo.Home() + "/"), std::string::npos) << line;
  }
  EXPECT_NE(paths.out.find(copy + "/archive"), std::string::npos) << paths.out;
}

TEST(CtlSettingsTest, SetChangesOnlyTheFieldsNamed) {
  const DemoInstallation demo;
  const std::string before = demo.Read("config/settings.cfg");
  const std::string domains = demo.Read("config/domains.cfg");
  // Setting a field to the value it has rewrites the file byte for byte.
  const std::string hop = Lines(demo.Run({"settings", "get", "MaxHop"}).out).at(0);
  ExpectOk(demo.Run({"settings", "set", hop}), "settings set " + hop);
  EXPECT_EQ(demo.Read("config/settings.cfg"), before);

  ExpectOk(demo.Run({"settings", "set", "MaxMailSize=123456", "HostName=relay.example.net"}),
           "settings set");
  const std::string after = demo.Read("config/settings.cfg");
  // The settings file is a fixed-size record, so setting fields never changes its length.
  ASSERT_EQ(after.size(), before.size());
  namespace f = settings_fields;
  auto inside = [](std::size_t offset, std::size_t field_offset, std::size_t width) {
    return offset >= field_offset && offset < field_offset + width;
  };
  int changed = 0;
  // Every byte that differs must lie inside the byte range of one of the two fields that were set,
  // using the offsets and widths from settings_fields.
  for (std::size_t i = 0; i < before.size(); ++i) {
    if (before[i] == after[i]) continue;
    ++changed;
    EXPECT_TRUE(inside(i, f::MaxMailSize.offset, f::MaxMailSize.width) ||
                inside(i, f::HostName.offset, f::HostName.width))
        << "byte " << i << " changed";
  }
  // Guards against a set that wrote nothing at all.
  EXPECT_GT(changed, 0);
  // Changing server settings leaves the domain table's file alone.
  EXPECT_EQ(demo.Read("config/domains.cfg"), domains);
  EXPECT_EQ(demo.Run({"settings", "get", "MaxMailSize", "HostName"}).out,
            "MaxMailSize=123456\nHostName=relay.example.net\n");
  // In JSON, text fields become strings and EnableIPv6 a boolean.
  EXPECT_EQ(demo.Run({"--json", "settings", "get", "HostName", "EnableIPv6"}).out,
            "{\"HostName\":\"relay.example.net\",\"EnableIPv6\":false}\n");
  // Without names: every field but the byte ranges, one line each.
  const std::vector<std::string> all = Lines(demo.Run({"settings", "get"}).out);
  ASSERT_FALSE(all.empty());
  // HostName comes first and FTPMaxIn last, following the order of the record.
  EXPECT_EQ(all.front(), "HostName=relay.example.net");
  EXPECT_EQ(all.back().rfind("FTPMaxIn=", 0), 0u);  // the record's last field
  for (const std::string& line : all) {
    EXPECT_NE(line.rfind("Reserved", 0), 0u) << line;
    EXPECT_NE(line.rfind("LegacyDomainNames=", 0), 0u) << line;
  }
}

TEST(CtlSettingsTest, ApplyRulesHoldForTheCommandLineToo) {
  const DemoInstallation demo;
  const std::string before = demo.Read("config/settings.cfg");
  // A host name containing a space is refused with the texts' message, and the file stays byte for
  // byte as before.
  ExpectFailure(demo.Run({"settings", "set", "HostName=two names"}), ctl::Texts().cErrHostName);
  EXPECT_EQ(demo.Read("config/settings.cfg"), before);
  ExpectOk(demo.Run({"settings", "set", "MaxHop=0", "UndeliverableAfter=0"}), "zeros");
  // Zero is not kept for these two fields: after both are set to 0, MaxHop reads 20 and
  // UndeliverableAfter reads 4.
  EXPECT_EQ(demo.Run({"settings", "get", "MaxHop", "UndeliverableAfter"}).out,
            "MaxHop=20\nUndeliverableAfter=4\n");
}

TEST(CtlDomainTest, TableChangesAreSavedAndSeenByTheNextRun) {
  const DemoInstallation demo;
  // Domain names are compared without letter case: after Example.NET is added, example.net is a
  // duplicate, and get finds the domain under its lower-case name.
  ExpectOk(demo.Run({"domain", "add", "Example.NET", "Description=Third"}), "add");
  ExpectFailure(demo.Run({"domain", "add", "example.net"}), ctl::Texts().cCheckDuplicityDomain);
  ExpectFailure(demo.Run({"domain", "add", "bad name"}), ctl::Texts().cInvalidChar);
  // A new domain gets this DefaultAlias list without it being given.
  EXPECT_EQ(demo.Run({"domain", "get", "example.net", "Description", "DefaultAlias"}).out,
            "Description=Third\n"
            "DefaultAlias=postmaster;admin;administrator;supervisor;hostmaster;webmaster\n");

  ExpectOk(demo.Run({"domain", "rename", "example.net", "example.info"}), "rename");
  // Renaming moves the domain's config folder to the new name.
  EXPECT_TRUE(demo.Exists("config/example.info/domain.cfg"));
  // Letter case is ignored against existing domains as well, so Example.COM clashes with
  // example.com.
  ExpectFailure(demo.Run({"domain", "rename", "example.info", "Example.COM"}),
                ctl::Texts().cCheckDuplicityDomain);

  // A domain without an administrator address cannot become primary.
  ExpectFailure(demo.Run({"domain", "primary", "example.info"}), ctl::Texts().cPostMasterError);
  // Making example.org primary moves it to the front of the list; the other domains keep their
  // order.
  ExpectOk(demo.Run({"domain", "primary", "example.org"}), "primary");
  EXPECT_EQ(demo.Run({"domain", "list"}).out, "example.org\nexample.com\nexample.info\n");
  // The primary domain cannot lose its administrator address either.
  ExpectFailure(demo.Run({"domain", "set", "example.org", "AdminForward="}),
                ctl::Texts().cPostMasterError);

  ExpectOk(demo.Run({"domain", "bind", "example.com", "10.0.0.1;10.0.0.2"}), "bind");
  // bind without a list prints the current one; binding an empty list clears it, and the next
  // query prints an empty line.
  EXPECT_EQ(demo.Run({"domain", "bind", "example.com"}).out, "10.0.0.1;10.0.0.2\n");
  EXPECT_EQ(demo.Run({"--json", "domain", "bind", "example.com"}).out,
            "{\"name\":\"example.com\",\"bind\":\"10.0.0.1;10.0.0.2\"}\n");
  ExpectOk(demo.Run({"domain", "bind", "example.com", ""}), "unbind");
  EXPECT_EQ(demo.Run({"domain", "bind", "example.com"}).out, "\n");

  ExpectOk(demo.Run({"domain", "set", "example.com", "ExpiresOn=2030/01/31", "DomainExpires=1"}),
           "set");
  EXPECT_EQ(demo.Run({"domain", "get", "example.com", "ExpiresOn", "DomainExpires"}).out,
            "ExpiresOn=2030/01/31\nDomainExpires=1\n");
  // In JSON, only index 0 is marked as primary.
  EXPECT_EQ(demo.Run({"--json", "domain", "list"}).out,
            "[{\"index\":0,\"name\":\"example.org\",\"primary\":true},"
            "{\"index\":1,\"name\":\"example.com\",\"primary\":false},"
            "{\"index\":2,\"name\":\"example.info\",\"primary\":false}]\n");
}

TEST(CtlDomainTest, DeleteTakesTheDomainsFilesRemoteAccountsAndOptionallyItsMail) {
  const DemoInstallation demo;
  // Deleting an unknown domain names it in the failure.
  ExpectFailure(demo.Run({"domain", "delete", "example.net"}), "no domain \"example.net\"");
  // A 284-byte schedule.cfg is put into the installation before the remote accounts are added, and
  // neither of them gives a Schedule field.
  demo.dir.Write("schedule", std::string("\x01\x00", 2) + std::string(282, '\0'));
  ExpectOk(demo.Run({"file", "put", demo.dir.Native() + "/schedule", "schedule.cfg"}), "put");
  ExpectOk(demo.Run({"remote", "add", "RemoteName=org", "Server=pop.example.net",
                     "RemoteForwardTo=info@example.org", "RemoteDomain=example.org"}),
           "remote org");
  ExpectOk(demo.Run({"remote", "add", "RemoteName=com", "Server=pop.example.net",
                     "RemoteForwardTo=john@example.com", "RemoteDomain=example.com"}),
           "remote com");
  // --with-mail removes the domain's mail folder as well as its config folder, while the mail root
  // stays.
  ExpectOk(demo.Run({"domain", "delete", "example.com", "--with-mail"}), "delete");
  EXPECT_EQ(demo.Run({"domain", "list"}).out, "example.org\n");
  EXPECT_FALSE(demo.Exists("config/example.com"));
  EXPECT_FALSE(demo.Exists("mail/example.com"));
  EXPECT_TRUE(demo.Exists("mail"));
  // The remote account tied to example.com goes with the domain; only org's remains, at index 0.
  const std::vector<std::string> remote = Lines(demo.Run({"remote", "list"}).out);
  ASSERT_EQ(remote.size(), 1u);
  EXPECT_EQ(remote[0], "0\torg\tpop.example.net\texample.org");
  // The remaining domain's accounts can still be listed.
  EXPECT_EQ(demo.Run({"account", "list", "example.org"}).status, 0);
}

TEST(CtlDomainTest, TheFirstDomainNeedsAnAdministratorAddress) {
  const TempDir dir;
  const ctl::CtlEnvironment environment = TestEnvironment(dir.Native());
  const std::string home = dir.Native() + "/home";
  ASSERT_EQ(RunCtlArgs({"init", home}, environment).status, 0);
  // A fresh installation refuses a first domain without AdminForward, giving the same message as
  // the primary-domain rule.
  ExpectFailure(RunCtlArgs({"--home", home, "domain", "add", "first.com"}, environment),
                ctl::Texts().cPostMasterError);
  ExpectOk(RunCtlArgs({"--home", home, "domain", "add", "first.com", "AdminForward=a@first.com"},
                      environment),
           "add first");
  EXPECT_EQ(RunCtlArgs({"--home", home, "domain", "list"}, environment).out, "first.com\n");
}

TEST(CtlAccountTest, AddSetListAndDeleteByAddress) {
  const DemoInstallation demo;
  // The space in the address becomes an underscore in the alias, and --kind list makes a list
  // account.
  ExpectOk(demo.Run({"account", "add", "team list@example.com", "--kind", "list",
                     "Owner=jane@example.com"}),
           "add list");
  // Addresses are looked up without letter case; the list reads AccountKind 1 and gets a ListFile
  // under the domain's name.
  EXPECT_EQ(demo.Run({"account", "get", "TEAM_LIST@example.com", "AccountKind", "Alias", "ListFile",
                      "Owner"})
                .out,
            "AccountKind=1\nAlias=team_list\nListFile=example.com\\team_list.txt\n"
            "Owner=jane@example.com\n");
  // john is already taken as an alias.
  ExpectFailure(demo.Run({"account", "add", "john@example.com"}),
                ctl::Texts().cCheckAliasDuplicity);
  // sales belongs to another account, so the alias list john;sales clashes with it.
  ExpectFailure(demo.Run({"account", "set", "john@example.com", "Alias=john;sales"}),
                ctl::Texts().cCheckAliasDuplicity);
  ExpectFailure(demo.Run({"account", "set", "john@example.com", "Alias=jo(hn"}),
                ctl::Texts().cInvalidChar);

  ExpectOk(demo.Run({"account", "set", "john@example.com", "Password=secret"}), "password");
  // Pointing jane at JOHN's mailbox with the password john now has is refused.
  ExpectFailure(demo.Run({"account", "set", "jane@example.com", "Mailbox=JOHN", "Password=secret"}),
                ctl::Texts().cMailboxPassword);
  // Forwarding an account to its own address is refused.
  ExpectFailure(demo.Run({"account", "set", "john@example.com", "ForwardTo=john@example.com"}),
                ctl::Texts().cUserForwardToIncorrect);
  ExpectOk(demo.Run({"account", "set", "john@example.com", "Name=J\xC3\xB6rg", "Alias=john;johnny",
                     "MaxMessageSize=2048"}),
           "set");
  // The new alias johnny finds the account, and the UTF-8 name comes back unchanged.
  EXPECT_EQ(demo.Run({"account", "get", "johnny@example.com", "Name", "MaxMessageSize"}).out,
            "Name=J\xC3\xB6rg\nMaxMessageSize=2048\n");
  // --start and --max page through the list, and each account keeps its index.
  EXPECT_EQ(demo.Run({"account", "list", "example.com", "--start", "1", "--max", "2"}).out,
            "1\tuser\tjohn@example.com\tJ\xC3\xB6rg\n2\tuser\tjane@example.com\tJane Doe\n");
  EXPECT_EQ(demo.Run({"--json", "account", "list", "example.org", "--max", "1"}).out,
            "[{\"index\":0,\"kind\":\"user\",\"address\":\"info@example.org\","
            "\"name\":\"Information\"}]\n");

  ASSERT_TRUE(demo.Exists("mail/example.com/jane"));
  ExpectOk(demo.Run({"account", "delete", "jane@example.com", "--with-mail"}), "delete");
  EXPECT_FALSE(demo.Exists("mail/example.com/jane"));
  // A missing user in a known domain gives "no account", while an unknown domain gives "no
  // domain".
  ExpectFailure(demo.Run({"account", "get", "jane@example.com"}), "no account");
  ExpectFailure(demo.Run({"account", "get", "jane@example.net"}), "no domain");
  // Still six lines: jane was deleted and team_list was added.
  EXPECT_EQ(Lines(demo.Run({"account", "list", "example.com"}).out).size(), 6u);
}

TEST(CtlAccountTest, DeleteSeveralFindAndPasswords) {
  const DemoInstallation demo;
  // One unknown address: nothing is deleted.
  ExpectFailure(demo.Run({"account", "delete", "john@example.com", "nobody@example.com"}),
                "no account");
  EXPECT_EQ(Lines(demo.Run({"account", "list", "example.com"}).out).size(), 6u);
  // Addresses from different domains can be deleted together, and JOHN repeating john causes no
  // error.
  ExpectOk(demo.Run({"account", "delete", "jane@example.com", "john@example.com",
                     "JOHN@example.com", "info@example.org"}),
           "delete several");
  // The remaining accounts are renumbered from 0.
  EXPECT_EQ(Lines(demo.Run({"account", "list", "example.com"}).out),
            (std::vector<std::string>{"0\tuser\tadmin@example.com\tServer Administrator",
                                      "1\tlist\tsales@example.com\tSales",
                                      "2\tlistserver\tlists@example.com\tList server",
                                      "3\tnotification\talerts@example.com\t"}));
  // find matches a term inside the aliases without letter case: L hits sales, lists and alerts but
  // not admin.
  EXPECT_EQ(demo.Run({"account", "find", "L", "--domains", "example.com"}).out,
            "sales@example.com\nlists@example.com\nalerts@example.com\n");
  // Terms are separated by semicolons, and the domain filter com selects example.com.
  EXPECT_EQ(demo.Run({"--json", "account", "find", "admin;sales", "--domains", "com"}).out,
            "[\"admin@example.com\",\"sales@example.com\"]\n");
  // get does not take --domains, which is a usage error with exit status 2.
  EXPECT_EQ(demo.Run({"account", "get", "--domains", "x", "admin@example.com"}).status, 2);

  // The policy set here is PassLength 12, PassDigitCount 3, PassNonAlphaCount 2, with
  // PassUserAlias on.
  ExpectOk(demo.Run({"settings", "set", "PassLength=12", "PassDigitCount=3", "PassNonAlphaCount=2",
                     "PassUserAlias=1"}),
           "policy");
  const std::vector<std::string> passwords =
      Lines(demo.Run({"password", "generate", "--count", "3"}).out);
  ASSERT_EQ(passwords.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    const std::string& p = passwords[static_cast<std::size_t>(i)];
    // Each generated password has the length from the policy and passes check.
    EXPECT_EQ(p.size(), 12u) << p;
    ExpectOk(demo.Run({"password", "check", p}), p);
  }
  const CtlRun refused = demo.Run({"password", "check", "abcdefghij12"});
  // A refusal exits with 1 and prints "refused" on standard output, not on standard error.
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.out, "refused\n");
  // --address checks the password against that account as well as the policy.
  EXPECT_EQ(demo.Run({"password", "check", "admin#$123xyzw", "--address", "admin@example.com"}).out,
            "accepted\n");
  EXPECT_EQ(demo.Run({"password", "check", "admin", "--address", "admin@example.com"}).status, 1);
  // check without a password exits with 2.
  EXPECT_EQ(demo.Run({"password", "check"}).status, 2);
}

TEST(CtlAccountTest, NewUsersAndDomainsStartFromTheAccountDefaults) {
  DemoInstallation demo;
  // These are server-wide defaults; example.org gets a file of its own below.
  demo.dir.Write("home/config/default.ini",
                 "MailboxType=1\r\nMaxMessageSize=4096\r\nAdministratorAlias=boss\r\n");
  demo.dir.Write("home/config/example.org/default.ini", "MaxMessageSize=77\r\n");
  // Off: nothing of the file.
  ExpectOk(demo.Run({"account", "add", "plain@example.com"}), "add");
  // With UseAccountDefaults off, the server file is ignored and MaxMessageSize stays 0.
  EXPECT_EQ(demo.Run({"account", "get", "plain@example.com", "MaxMessageSize"}).out,
            "MaxMessageSize=0\n");
  ExpectOk(demo.Run({"settings", "set", "UseAccountDefaults=1"}), "switch on");
  ExpectOk(demo.Run({"account", "add", "new@example.com", "MaxMessageSize=5"}), "add");
  // A value given on the command line overrides the default of 4096; AccountType reads 2 here but
  // 0 in example.org below, whose own file has no MailboxType line.
  EXPECT_EQ(demo.Run({"account", "get", "new@example.com", "AccountType", "MaxMessageSize"}).out,
            "AccountType=2\nMaxMessageSize=5\n");
  ExpectOk(demo.Run({"account", "add", "new@example.org"}), "add");
  // example.org's own file is used in place of the server file: MaxMessageSize is 77, not 4096.
  EXPECT_EQ(demo.Run({"account", "get", "new@example.org", "AccountType", "MaxMessageSize"}).out,
            "AccountType=0\nMaxMessageSize=77\n");
  ExpectOk(demo.Run({"domain", "add", "third.net"}), "domain add");
  // A new domain's DefaultAlias comes from AdministratorAlias in the server defaults.
  EXPECT_EQ(demo.Run({"domain", "get", "third.net", "DefaultAlias"}).out, "DefaultAlias=boss\n");
}

TEST(CtlRemoteAccountTest, AddNeedsServerForwardAndScheduleAndGetsAStem) {
  const DemoInstallation demo;
  // Without a RemoteName, the add is refused with the remote-account message.
  ExpectFailure(
      demo.Run({"remote", "add", "Server=pop.example.net", "RemoteForwardTo=john@example.com"}),
      ctl::Texts().cRemoteError);
  // The schedule is given as hex text: 2 + 282 bytes, written as 568 digits.
  const std::string schedule = "0100" + std::string(2 * 282, '0');
  ExpectOk(demo.Run({"remote", "add", "RemoteName=John's mail", "Server=pop.example.net",
                     "RemoteForwardTo=john@example.com", "Schedule=" + schedule}),
           "add");
  const std::vector<std::string> got =
      Lines(demo.Run({"remote", "get", "0", "RemoteDomain", "DomainIndex", "FileStem"}).out);
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0], "RemoteDomain=example.com");  // none named: the primary domain
  EXPECT_EQ(got[1], "DomainIndex=0");
  // The stem starts with the domain and then the name, with its apostrophe and spaces turned into
  // underscores; what follows the final dot is not checked.
  EXPECT_EQ(got[2].rfind("FileStem=example.com\\remote.John_s_mail.", 0), 0u) << got[2];
  // After a single add, index 1 does not exist.
  ExpectFailure(demo.Run({"remote", "get", "1"}), "no remote account 1");
  ExpectOk(demo.Run({"remote", "delete", "0"}), "delete");
  EXPECT_EQ(demo.Run({"remote", "list"}).out, "");
  // An empty list prints nothing as text and [] as JSON.
  EXPECT_EQ(demo.Run({"--json", "remote", "list"}).out, "[]\n");
}

TEST(CtlFileTest, PutGetAndDeleteServerFiles) {
  const DemoInstallation demo;
  demo.dir.Write("local.txt", "one\r\ntwo\r\n");
  // Server file names are relative to the config folder.
  ExpectOk(demo.Run({"file", "put", demo.dir.Native() + "/local.txt", "example.com/tags.dat"}),
           "put");
  EXPECT_EQ(demo.Read("config/example.com/tags.dat"), "one\r\ntwo\r\n");
  // Without a local name, get writes the file to standard output.
  EXPECT_EQ(demo.Run({"file", "get", "example.com/tags.dat"}).out, "one\r\ntwo\r\n");
  ExpectOk(demo.Run({"file", "get", "example.com/tags.dat", demo.dir.Native() + "/copy.txt"}),
           "get");
  EXPECT_EQ(demo.dir.Read("copy.txt"), "one\r\ntwo\r\n");
  ExpectOk(demo.Run({"file", "delete", "example.com/tags.dat"}), "delete");
  ExpectFailure(demo.Run({"file", "get", "example.com/tags.dat"}), "no file");
  ExpectFailure(demo.Run({"file", "delete", "example.com/tags.dat"}), "no file");
  // A missing server file and a missing local source both report "no file".
  ExpectFailure(demo.Run({"file", "put", demo.dir.Native() + "/absent", "x.dat"}), "no file");
}

TEST(CtlResolveTest, FindsTheAccountAnAddressDeliversTo) {
  const DemoInstallation demo;
  // resolve finds the account through an alias without letter case and prints the fields named.
  EXPECT_EQ(demo.Run({"resolve", "ADMIN@example.com", "Alias", "Administrator"}).out,
            "Alias=admin\nAdministrator=1\n");
  ExpectFailure(demo.Run({"resolve", "nobody@example.com"}), "no account answers");
}

}  // namespace
}  // namespace corvanta::testing

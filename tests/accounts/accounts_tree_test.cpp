// AccountsTree, the accounts view without widgets: loading, paging and
// filters, deleting accounts, remote accounts and domains, make primary,
// copy and paste, and the account defaults, each locally and against a
// real admind.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "accounts/account_categories.h"
#include "accounts/accounts_tree.h"
#include "admind/admind_test_support.h"
#include "link/operations.h"
#include "platform/file_io.h"
#include "platform/win_path.h"
#include "store/records/account_conversions.h"
#include "support/silent_messages.h"

namespace corvanta {
namespace {

using testing::AdmindServer;
using testing::ConsoleSide;
using testing::FolderInstallation;
using Strings = std::vector<std::string>;

// Builds a blank record of the given variant and sets only its alias field. The alias may hold
// several entries split by ";", as "mike;m" below; the tree shows only the first entry.
AccountRecord Account(AccountVariant variant, std::string_view alias) {
  AccountRecord record = NewAccountRecord(variant);
  record.Set(account::common::Alias, alias);
  return record;
}

// The store the tree works on: an installation of its own (local mode) or
// an admind's, reached over the link (remote mode).
class AccountsTreeTest : public ::testing::TestWithParam<bool> {
 protected:
  // Remote mode starts an admind, logs a console on to its port and builds Operations over the
  // console's link, store and channel before switching it to remote mode and loading settings.
  // Local mode builds a folder installation in the temp dir and a LinkSession over its locks. The
  // tree comes last because it is built on *ops_.
  AccountsTreeTest() {
    if (Remote()) {
      server_ = std::make_unique<AdmindServer>();
      console_ = std::make_unique<ConsoleSide>();
      EXPECT_TRUE(console_->LogOn(server_->Port()));
      ops_ = std::make_unique<Operations>(console_->link, console_->installation->store,
                                          console_->installation->channel, messages_);
      ops_->SetRemoteMode(true);
      EXPECT_TRUE(ops_->LoadSettings());
    } else {
      local_ = std::make_unique<FolderInstallation>(dir_.Folder());
      link_ = std::make_unique<LinkSession>(local_->locks);
      ops_ = std::make_unique<Operations>(*link_, local_->store, local_->channel, messages_);
    }
    tree_ = std::make_unique<AccountsTree>(*ops_);
  }

  // The suite parameter: false runs the Local instantiation and true runs the Remote one, as
  // ModeName names them.
  bool Remote() const { return GetParam(); }
  // The installation that holds the files.
  FolderInstallation& Files() { return Remote() ? server_->Installation() : *local_; }
  // Both folder paths are joined to names by plain concatenation, as in UsersFile, so callers rely
  // on them ending in a separator.
  std::string Config() { return Files().layout.Paths.ConfigDir; }
  std::string Mail() { return Files().layout.Paths.MailDir; }

  // Remote mode validates the domain on the server and then refreshes the domain table so ops_
  // sees it; local mode adds it to the table and saves settings. The tests rely on domains
  // numbering in the order they are added, with the first being the primary. A failed ASSERT here
  // ends only this helper, not the test.
  void AddDomain(std::string_view name) {
    if (Remote()) {
      ASSERT_TRUE(ops_->CheckNewDomain(name));
      ASSERT_TRUE(ops_->RefreshDomainTable());
    } else {
      ASSERT_TRUE(ops_->Domains().AddDomain(name));
      ASSERT_TRUE(ops_->SaveSettings());
    }
  }
  // Position -1 is passed through to SaveAccount for a new account. A failed save records a
  // non-fatal failure and yields -1, so the test keeps running.
  int Save(int domain, const AccountRecord& record) {
    const auto position = ops_->SaveAccount(domain, record, -1);
    EXPECT_TRUE(position.has_value());
    return position.value_or(-1);
  }
  void AddUsers(int domain, std::initializer_list<std::string_view> aliases) {
    for (std::string_view alias : aliases) Save(domain, Account(AccountVariant::User, alias));
  }
  // Returns the domain's raw users.cfg bytes, or "(absent)" when the read fails, so a before/after
  // comparison still works when the file is missing.
  std::string UsersFile(std::string_view domain) {
    const FileContent file =
        ReadFileBytes(NativePath(Config() + std::string(domain) + "\\users.cfg"));
    return file.outcome == ReadOutcome::Read ? file.data : std::string("(absent)");
  }
  // The node texts of a category of the domain at `row`.
  Strings Category(int row, int category) {
    // Loads the domain's accounts first, because rows and users are filled per domain on demand.
    tree_->LoadAccounts(row);
    const TDomain& d = tree_->Domains()[static_cast<std::size_t>(row)];
    Strings texts;
    for (int item : d.rows[static_cast<std::size_t>(category)]) {
      if (category == kRemoteAccountsCategory) {
        texts.push_back(tree_->RemoteAccounts()[static_cast<std::size_t>(item)].record.Get(
            remote_account::RemoteName));
      } else {
        texts.push_back(AccountNodeText(d.users[static_cast<std::size_t>(item)].Record(), d.name));
      }
    }
    return texts;
  }
  // Returns the domain texts in the tree's row order, not in the table's index order.
  Strings DomainTexts() {
    Strings texts;
    for (std::size_t i = 0; i < tree_->Domains().size(); ++i)
      texts.push_back(tree_->DomainText(static_cast<int>(i)));
    return texts;
  }
  // Searches the loaded users by their trimmed first alias and returns -1 if none matches.
  // LoadAccounts must run first for the row.
  int UserIndex(int row, std::string_view first_alias) {
    const TDomain& d = tree_->Domains()[static_cast<std::size_t>(row)];
    for (std::size_t i = 0; i < d.users.size(); ++i)
      if (d.users[i].first_alias == first_alias) return static_cast<int>(i);
    return -1;
  }

  testing::TempDir dir_;
  std::unique_ptr<FolderInstallation> local_;
  std::unique_ptr<LinkSession> link_;
  std::unique_ptr<AdmindServer> server_;
  std::unique_ptr<ConsoleSide> console_;
  // messages_ is declared before ops_ and tree_, so it is destroyed after both of them.
  testing::SilentMessages messages_{true};
  // ops_ is declared before tree_, so the tree, which is built on *ops_, is destroyed first.
  std::unique_ptr<Operations> ops_;
  std::unique_ptr<AccountsTree> tree_;
};

TEST_P(AccountsTreeTest, DomainsCategoriesAndAccountsInTheirOrder) {
  AddDomain("zeta.org");
  AddDomain("alpha.com");
  AddDomain("Beta.net");
  // "mike;m" sorts and shows as "mike", its first alias.
  AddUsers(0, {"mike;m", "Anna", "anna2", "bob"});
  Save(0, Account(AccountVariant::ListServer, "server"));
  Save(0, Account(AccountVariant::MailingList, "list"));
  Save(0, Account(AccountVariant::Catalog, "files"));
  AccountRecord odd = Account(AccountVariant::User, "odd");
  // The total of 8 below counts this account along with the four users, the server, the list and
  // the catalog, although no category row lists it. Remote accounts are not in that total.
  odd.Set(account::common::AccountKind, std::uint8_t{6});  // no category shows it
  Save(0, odd);
  RemoteAccountRecord remote;
  remote.Set(remote_account::RemoteName, "pop");
  // The remote domain differs from zeta.org only in case, yet the account shows under row 0.
  remote.Set(remote_account::RemoteDomain, "ZETA.org");
  ASSERT_TRUE(ops_->WriteRemoteAccount(remote, -1));
  remote.Set(remote_account::RemoteName, "stray");
  remote.Set(remote_account::RemoteDomain, "nowhere");
  // The same record is reused with a new name, domain and an explicit DomainIndex. Because
  // "nowhere" matches no domain, the index 2 decides where it shows.
  remote.Set(remote_account::DomainIndex, std::int32_t{2});
  ASSERT_TRUE(ops_->WriteRemoteAccount(remote, -1));

  ASSERT_TRUE(tree_->Reload());
  // The primary domain first whatever its name, the others by name.
  EXPECT_EQ(DomainTexts(), (Strings{"zeta.org", "alpha.com", "beta.net"}));
  // Category numbers as used here: 0 users, 1 mailing lists, 2 list servers, 4 remote accounts and
  // 7 catalogs. Users sort without regard to case, so "Anna" comes before "anna2", which comes
  // before "bob".
  EXPECT_EQ(Category(0, 0),
            (Strings{"Anna@zeta.org", "anna2@zeta.org", "bob@zeta.org", "mike@zeta.org"}));
  EXPECT_EQ(Category(0, 1), Strings{"list@zeta.org"});
  EXPECT_EQ(Category(0, 2), Strings{"server@zeta.org"});
  EXPECT_EQ(Category(0, 7), Strings{"files@zeta.org"});
  EXPECT_EQ(Category(0, 4), Strings{"pop"});
  EXPECT_EQ(tree_->Domains()[0].total, 8);
  // A remote account of an unknown domain shows under the domain at its index.
  EXPECT_EQ(Category(2, 4), Strings{"stray"});
  EXPECT_EQ(tree_->Domains()[2].name, "beta.net");
  EXPECT_TRUE(messages_.errors.empty());
}

// Enough accounts for the long-list sort, with names that share their first
// eight or sixteen letters, differ only in letter case (ASCII and ANSI, also
// after the first eight) or are a prefix of another: the order is
// NodeTextLess's.
TEST_P(AccountsTreeTest, ManyAccountsSortAsNodeTexts) {
  AddDomain("example.com");
  // clang-format off
  Strings names = {"Same",      "same",     "SAME", "longname1", "LongName10", "longname2",
                   "longnamE",  "longname", "a",    "A",         "\xC4rger",   "\xE4rger",
                   "\xE4rgerX", "zz",       "Zz9",  "b.c",       "b-c",        "b_c",
                   "sixteenletters16", "SixteenLetters16", "sixteenletters16a",
                   "sixteenletters16B", "sixteenletters1", "sixteenLETTERS16b",
                   "sixteenletters17", "sixteenlet\xC4" "ers", "sixteenlet\xE4" "ers"};
  // clang-format on
  for (int i = 0; i < 120; ++i)
    names.push_back((i % 3 == 0 ? "User" : "user") + std::to_string(i * 7919 % 1000));
  // The 120 generated suffixes i*7919%1000 are all distinct for i below 1000, for example i=0
  // gives "User0", i=1 gives "user919" and i=3 gives "User757". Every third name starts with a
  // capital letter.
  for (const std::string& name : names) Save(0, Account(AccountVariant::User, name));
  ASSERT_TRUE(tree_->Reload());
  Strings expected = names;
  // The expected order sorts the bare names with NodeTextLess and appends the domain only
  // afterwards.
  std::sort(expected.begin(), expected.end(), NodeTextLess);
  for (std::string& name : expected) name += "@example.com";
  EXPECT_EQ(Category(0, 0), expected);
}

TEST_P(AccountsTreeTest, PagingShowsTheRightWindowWithTruePositions) {
  AddDomain("example.com");
  AddUsers(0, {"u0", "u1", "u2", "u3", "u4", "u5"});
  struct Case {
    int show, start;
    Strings shown;
  };
  // Each case gives a show count and a start position. Start 5 of six users leaves only u5. Start
  // 10 is past the end, so the window falls back to the first two. Show 1000 from start 4 gives u4
  // and u5. The total stays 6 whatever the window shows.
  const Case cases[] = {
      {2, 5, {"u5@example.com"}},
      {2, 10, {"u0@example.com", "u1@example.com"}},  // past the end: from the first
      {1000, 4, {"u4@example.com", "u5@example.com"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    tree_->SetOptions({c.show, c.start, false, true});
    ASSERT_TRUE(tree_->Reload());
    EXPECT_EQ(Category(0, 0), c.shown);
    EXPECT_EQ(tree_->Domains()[0].total, 6);
  }
  // Deleting what the window shows deletes the right records.
  tree_->SetOptions({2, 4, false, true});
  ASSERT_TRUE(tree_->Reload());
  tree_->LoadAccounts(0);
  // With the window starting at 4, user index 0 is u4. After it is deleted, u5's store position
  // drops from 5 to 4, so the following delete still reaches u5's record.
  ASSERT_TRUE(tree_->DeleteAccounts(0, {UserIndex(0, "u4")}, false).ok());
  EXPECT_EQ(tree_->Domains()[0].users[0].store_position, 4);  // u5 moved down
  ASSERT_TRUE(tree_->DeleteAccounts(0, {UserIndex(0, "u5")}, false).ok());
  tree_->SetOptions({1000, 0, false, true});
  ASSERT_TRUE(tree_->Reload());
  EXPECT_EQ(Category(0, 0),
            (Strings{"u0@example.com", "u1@example.com", "u2@example.com", "u3@example.com"}));
}

TEST_P(AccountsTreeTest, FiltersKeepMatchingDomainsAndAccounts) {
  AddDomain("corp.com");
  AddDomain("shop.net");
  AddDomain("other.org");
  AddUsers(0, {"John.Smith", "anna"});
  AddUsers(1, {"bob"});
  AddUsers(2, {"smithers"});
  AccountRecord named = Account(AccountVariant::User, "x1");
  named.Set(account::common::Name, "Mrs SMITH");
  Save(1, named);

  // The account filter matches "John.Smith" by alias and x1 by its Name "Mrs SMITH", both without
  // regard to case. Domains with no match, such as those holding only anna or bob, drop out of the
  // tree.
  tree_->SetFilters("smith", "");
  int calls = 0;
  // The progress callback always returns true here, so the reload runs to the end while counting
  // its calls.
  ASSERT_TRUE(tree_->Reload([&calls](int, int) { return ++calls > 0; }));
  EXPECT_GE(calls, 3);
  EXPECT_EQ(DomainTexts(), (Strings{"corp.com", "other.org", "shop.net"}));
  EXPECT_EQ(Category(0, 0), Strings{"John.Smith@corp.com"});
  EXPECT_EQ(Category(2, 0), Strings{"x1@shop.net"});

  // The domain filter is a ";" list matched without regard to case: "SHOP" keeps shop.net.
  tree_->SetFilters("", "corp;SHOP");
  ASSERT_TRUE(tree_->Reload());
  EXPECT_EQ(DomainTexts(), (Strings{"corp.com", "shop.net"}));

  // Cancelled at the second domain: what was found so far stays.
  tree_->SetFilters("smith", "");
  // The callback returns true for done=0 and false for done=1, so the reload stops after the first
  // domain and returns false. corp.com, which matched before the stop, stays in the tree.
  EXPECT_FALSE(tree_->Reload([](int done, int) { return done < 1; }));
  EXPECT_EQ(DomainTexts(), Strings{"corp.com"});
}

TEST_P(AccountsTreeTest, BatchedDeleteRenumbersAndDeletesOnlySafeFolders) {
  AddDomain("example.com");
  const std::string domain_folder = Mail() + "example.com\\";
  struct Made {
    const char* alias;
    const char* mailbox;
    bool folder_goes;
  };
  // Only "a" names a folder inside the domain's mail folder. A lone backslash, the domain root, a
  // path that climbs out with "..", an absolute path and the bare "keep" all leave their folders
  // alone. "g" has a valid folder but is not selected.
  const Made made[] = {
      {"a", "example.com\\a\\", true},
      {"b", "\\", false},           // a single backslash
      {"c", "example.com", false},  // a domain's root
      {"d", "example.com\\..\\..\\x", false},
      {"e", "C:\\Windows\\", false},
      {"f", "keep", false},
      {"g", "example.com\\g", false},  // kept: not selected
  };
  for (const Made& m : made) {
    AccountRecord r = Account(AccountVariant::User, m.alias);
    r.Set(account::user::MailBoxPath, m.mailbox);
    Save(0, r);
  }
  for (const char* folder : {"a", "g"}) ASSERT_TRUE(EnsureFolder(domain_folder + folder + "\\"));
  const std::string before = UsersFile("example.com");

  ASSERT_TRUE(tree_->Reload());
  tree_->LoadAccounts(0);
  std::vector<int> selection;
  // The selection is deliberately out of store order ("f" comes first), so the batched delete must
  // handle positions that shift as records go.
  for (const char* alias : {"f", "a", "b", "c", "d", "e"}) selection.push_back(UserIndex(0, alias));
  const AccountsTree::Outcome outcome = tree_->DeleteAccounts(0, selection, true);
  // Five selected accounts (f, b, c, d, e) had no folder deleted, and each is reported in detail.
  // The delete of the records themselves still succeeds.
  EXPECT_EQ(outcome.problem, AccountsTree::Problem::FolderNotDeleted);
  EXPECT_EQ(outcome.detail.size(), 5u);
  EXPECT_FALSE(FolderExists(domain_folder + "a\\"));
  EXPECT_TRUE(FolderExists(domain_folder + "g\\"));
  EXPECT_TRUE(FolderExists(domain_folder));
  EXPECT_EQ(Category(0, 0), Strings{"g@example.com"});
  // The survivor g is renumbered to store position 0 and the total drops to 1.
  EXPECT_EQ(tree_->Domains()[0].users[0].store_position, 0);
  EXPECT_EQ(tree_->Domains()[0].total, 1);
  EXPECT_NE(UsersFile("example.com"), before);

  for (const Made& m : made) {
    SCOPED_TRACE(m.mailbox);
    // Against the mail root "C:\mail\", only a's path and g's unselected but valid path yield a
    // folder to delete.
    const bool goes = AccountsTree::MailboxFolderToDelete("C:\\mail\\", m.mailbox).has_value();
    EXPECT_EQ(goes, m.folder_goes || std::string_view(m.alias) == "g");
  }
  // An empty mail root never yields a folder.
  EXPECT_EQ(AccountsTree::MailboxFolderToDelete("", "a\\b"), std::nullopt);
  EXPECT_EQ(AccountsTree::MailboxFolderToDelete("M\\", " \\d\\u\\ "), "M\\d\\u\\");
}

TEST_P(AccountsTreeTest, DeletingADomainRenumbersTheRest) {
  for (const char* name : {"one.com", "two.com", "three.com"}) AddDomain(name);
  AddUsers(2, {"x"});
  RemoteAccountRecord remote;
  remote.Set(remote_account::RemoteName, "r2");
  remote.Set(remote_account::RemoteDomain, "two.com");
  ASSERT_TRUE(ops_->WriteRemoteAccount(remote, -1));
  remote.Set(remote_account::RemoteName, "r3");
  remote.Set(remote_account::RemoteDomain, "three.com");
  ASSERT_TRUE(ops_->WriteRemoteAccount(remote, -1));
  // Reading domain 1 now fills a cache with two.com's record. The checks after the delete show
  // that the stale entry is not served for the domain that takes index 1.
  ASSERT_TRUE(ops_->ReadDomainRecord(1).has_value());  // the cache holds domain 1

  ASSERT_TRUE(tree_->Reload());
  const int row = tree_->RowOfDomain(1);
  // The commit step differs by mode: a remote session refreshes the domain table from the server
  // and a local one saves settings. The tree calls it after changing the table.
  const auto commit = [this] {
    return ops_->RemoteMode() ? ops_->RefreshDomainTable() : ops_->SaveSettings();
  };
  ASSERT_TRUE(tree_->DeleteDomain(row, false, commit).ok());
  EXPECT_EQ(ops_->Domains().Count(), 2);
  // Deleting two.com moves three.com from index 2 to index 1. Its row, its remote account r3 and
  // its user x move with it.
  EXPECT_EQ(ops_->Domains().GetDomainName(1), "three.com");
  const int three = tree_->RowOfDomain(1);
  ASSERT_GE(three, 0);
  EXPECT_EQ(tree_->Domains()[static_cast<std::size_t>(three)].name, "three.com");
  EXPECT_EQ(Category(three, 4), Strings{"r3"});
  // r2 left with its domain, so one remote account remains.
  EXPECT_EQ(ops_->ReadRemoteAccount(0).count, 1);
  // A later save reaches the domain now numbered 1.
  DomainRecord record;
  record.Set(domain::Description, "Three");
  ASSERT_TRUE(ops_->WriteDomainRecord(record, 1));
  // Reading back index 1 gives the description just written, not the two.com record cached above.
  EXPECT_EQ(ops_->ReadDomainRecord(1, true)->Get(domain::Description), "Three");
  EXPECT_EQ(Category(three, 0), Strings{"x@three.com"});
}

TEST_P(AccountsTreeTest, MakePrimaryNeedsTheAdministratorAddress) {
  AddDomain("first.com");
  AddDomain("second.com");
  ASSERT_TRUE(tree_->Reload());
  const auto commit = [this] {
    return ops_->RemoteMode() ? ops_->RefreshDomainTable() : ops_->SaveSettings();
  };
  const int row = tree_->RowOfDomain(1);
  // second.com has no administrator forward address yet, so MakePrimary refuses and domain 0 stays
  // first.com.
  EXPECT_EQ(tree_->MakePrimary(row, commit).problem, AccountsTree::Problem::AdminAddressBlank);
  EXPECT_EQ(ops_->Domains().GetDomainName(0), "first.com");
  DomainRecord record;
  record.Set(domain::AdminForward, "admin@second.com");
  ASSERT_TRUE(ops_->WriteDomainRecord(record, 1));
  // Once second.com's AdminForward is set, the same call succeeds. After a reload second.com leads
  // the tree.
  ASSERT_TRUE(tree_->MakePrimary(row, commit).ok());
  ASSERT_TRUE(tree_->Reload());
  EXPECT_EQ(DomainTexts(), (Strings{"second.com", "first.com"}));
}

TEST_P(AccountsTreeTest, PasteCopiesTheAccountAndItsOwnFile) {
  AddDomain("from.com");
  AddDomain("to.com");
  AccountRecord catalog = Account(AccountVariant::Catalog, "files");
  catalog.Set(account::catalog::CatalogFile, "files.clg");
  Save(0, catalog);
  // The catalog's own file is written into the installation's config folder so that the copy and
  // delete below involve it.
  ASSERT_TRUE(ops_->WriteServerFile(ops_->Layout().Paths.ConfigDir + "files.clg", "list"));
  AccountRecord user = Account(AccountVariant::User, "joe");
  user.Set(account::user::MailBoxPath, records::MailboxPathForAlias("from.com", "joe"));
  Save(0, user);

  ASSERT_TRUE(tree_->Reload());
  tree_->LoadAccounts(0);
  // Copy keeps the account together with its file's contents, so the clipboard survives the delete
  // of the original that follows.
  tree_->Copy(0, UserIndex(0, "files"));
  // Cut: the original goes with its file; the clipboard keeps the contents.
  ASSERT_TRUE(tree_->DeleteAccounts(0, {UserIndex(0, "files")}, false).ok());
  EXPECT_FALSE(FileExists(NativePath(Config() + "files.clg")));
  const int to = tree_->RowOfDomain(1);
  // Each paste writes a new catalog file holding "list", so after the cut both domains end up with
  // a catalog.
  ASSERT_TRUE(tree_->Paste(to).ok());
  ASSERT_TRUE(tree_->Paste(tree_->RowOfDomain(0)).ok());
  Strings names;
  for (int row : {0, to}) {
    tree_->LoadAccounts(row);
    const TDomain& d = tree_->Domains()[static_cast<std::size_t>(row)];
    ASSERT_EQ(d.rows[7].size(), 1u);
    const AccountRecord pasted = d.users[static_cast<std::size_t>(d.rows[7][0])].Record();
    names.push_back(pasted.Get(account::catalog::CatalogFile));
    EXPECT_EQ(ReadFileBytes(NativePath(Config() + names.back())).data, "list");
  }
  // The two pasted catalogs must refer to different files, so that editing or deleting one cannot
  // touch the other.
  EXPECT_NE(names[0], names[1]);  // never one file for two accounts

  tree_->Copy(0, UserIndex(0, "joe"));
  // Pasting joe back into from.com clashes with the existing alias. In to.com the paste succeeds
  // and the mailbox path is rebuilt for the new domain.
  EXPECT_EQ(tree_->Paste(0).problem, AccountsTree::Problem::AliasInUse);
  ASSERT_TRUE(tree_->Paste(to).ok());
  tree_->LoadAccounts(to);
  const TDomain& d = tree_->Domains()[static_cast<std::size_t>(to)];
  EXPECT_EQ(d.users[static_cast<std::size_t>(UserIndex(to, "joe"))].Record().Get(
                account::user::MailBoxPath),
            records::MailboxPathForAlias("to.com", "joe"));
}

TEST_P(AccountsTreeTest, DefaultsApplyFromTheInstallationsFiles) {
  AddDomain("example.com");
  // The defaults file in the config folder drives ApplyDefaults for both account and domain
  // records.
  ASSERT_TRUE(ops_->WriteServerFile(ops_->Layout().Paths.ConfigDir + "default.ini",
                                    "MailboxType=1\r\nAdministratorAlias=boss\r\n"));
  AccountRecord user = Account(AccountVariant::User, "joe");
  // The empty template argument means the installation's default.ini is used. The alias set before
  // the call must survive it.
  ASSERT_TRUE(ops_->ApplyDefaults(user, "", "example.com"));
  EXPECT_EQ(user.Get(account::user::AccountType), 2);
  EXPECT_EQ(user.Get(account::common::Alias), "joe");
  DomainRecord domain_record;
  ASSERT_TRUE(ops_->ApplyDefaults(domain_record, "", "example.com"));
  EXPECT_EQ(domain_record.Get(domain::DefaultAlias), "boss");
  // A template outside the installation is not read.
  AccountRecord kept = Account(AccountVariant::User, "amy");
  // A template path outside the installation leaves the record untouched in both modes. Only
  // remote mode is required to report failure; local mode may return either value.
  const bool applied = ops_->ApplyDefaults(kept, "/etc/passwd", "");
  EXPECT_EQ(kept.Get(account::user::AccountType), 0);
  if (Remote()) {
    EXPECT_FALSE(applied);
  }
}

// The compact copy gives back every byte of the record, wherever it lies.
TEST(CompactRecordTest, EveryByteComesBack) {
  struct Case {
    const char* name;
    std::vector<std::size_t> set;  // byte offsets made non-zero
  };
  std::vector<std::size_t> all(kAccountRecordSize);
  for (std::size_t i = 0; i < all.size(); ++i) all[i] = i;
  std::vector<std::size_t> scattered;
  // Offsets 3, 40, 77 and so on, every 37th byte, so that set bytes fall at many different
  // positions within the record's words.
  for (std::size_t i = 3; i < kAccountRecordSize; i += 37) scattered.push_back(i);
  const Case cases[] = {
      {"empty", {}},
      {"first and last byte", {0, kAccountRecordSize - 1}},
      {"word and block edges", {7, 8, 511, 512, 513, 1023, 1024, 2047, 2048}},
      {"last words", {2815, 2816, 2823, 2824, 2831, 2840, 2847}},
      {"scattered", scattered},
      {"every byte", all},
  };
  const auto bytes = [](const AccountRecord& record) { return std::string(record.View()); };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AccountRecord record;
    // at % 251 + 1 always lies in 1..251, so each chosen byte is non-zero; offsets 0 and 251 both
    // give 1.
    for (std::size_t at : c.set) record.Span()[at] = static_cast<std::uint8_t>(at % 251 + 1);
    const CompactRecord compact(record);
    EXPECT_EQ(bytes(compact.Expand()), bytes(record));
    const CompactRecord copied = compact;
    EXPECT_EQ(bytes(copied.Expand()), bytes(record));
    // Assignment goes onto a record that already holds other contents, a catalog, so old data must
    // not leak through.
    CompactRecord assigned(Account(AccountVariant::Catalog, "other"));
    assigned = copied;
    EXPECT_EQ(bytes(assigned.Expand()), bytes(record));
    // Words in a pool shared with other records (enough to fill more than
    // one block); a moved record keeps them, a copy takes its own and
    // outlives the pool.
    std::optional<CompactRecord> outliving;
    {
      WordPool pool;
      std::vector<CompactRecord> pooled(600);
      // 600 records share one pool, enough to need more than one block, while the record's words
      // are stored in the pool.
      for (CompactRecord& r : pooled) r.Assign(record, &pool);
      // Moving the last record keeps its words in the pool, while the copy at pooled[300] takes
      // its own. That copy is read back after the pool and all pooled records have been destroyed.
      CompactRecord moved = std::move(pooled.back());
      EXPECT_EQ(bytes(moved.Expand()), bytes(record));
      EXPECT_EQ(bytes(pooled.front().Expand()), bytes(record));
      outliving = pooled[300];
    }
    EXPECT_EQ(bytes(outliving->Expand()), bytes(record));
  }
}

// The first alias a loaded account shows: up to the first ";", without the
// bytes up to the space at either end, as records::FirstAlias says.
TEST(TUserTest, FirstAliasIsTheTrimmedFirstEntry) {
  const std::string longest(255, 'x');
  // The cases cover padding with tabs, an empty field, an empty first entry, control bytes, a lone
  // ";" between spaces, a trailing ";", a high byte, and 255-byte fields with and without a
  // separator.
  const char* const fields[] = {"a;b",        "  padded\t ;other", "single", "",
                                ";second",    "\x01x\x1f;y",       " ; ",    "name;",
                                "\xE4rger ;x"};
  std::vector<std::string> cases(std::begin(fields), std::end(fields));
  cases.push_back(longest);
  cases.push_back(longest.substr(0, 100) + ";" + longest);
  for (const std::string& field : cases) {
    SCOPED_TRACE(field);
    AccountRecord record = Account(AccountVariant::User, "x");
    record.Set(account::common::Alias, field);
    TUser user;
    user.SetRecord(record);
    // TUser's first_alias must equal records::FirstAlias of the same field for every case.
    EXPECT_EQ(user.first_alias, records::FirstAlias(record.Get(account::common::Alias)));
  }
}

// Gives the two instantiations readable names, so each TEST_P runs as Local and as Remote.
std::string ModeName(const ::testing::TestParamInfo<bool>& mode) {
  return mode.param ? "Remote" : "Local";
}
INSTANTIATE_TEST_SUITE_P(Modes, AccountsTreeTest, ::testing::Values(false, true), ModeName);

}  // namespace
}  // namespace corvanta

// Accounts of a domain: the walk, finding, saving, deleting and counting,
// on "users.cfg" files written byte by byte.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "storage_test_support.h"
#include "store/records/account_conversions.h"
#include "store/storage/store.h"
#include "support/file_size_limit.h"

namespace corvanta {
namespace {

using testing::StoreInstallation;
using testing::UserAccount;
using Strings = std::vector<std::string>;

// Domain "example.com" is index 0 and "other.org" index 1; neither has a "users.cfg" until a test
// writes one.
class AccountsTest : public ::testing::Test {
 protected:
  AccountsTest() { inst.AddDomains({"example.com", "other.org"}); }

  // Replaces the whole "users.cfg" of the domain with one user account per alias, in the order
  // given, so each alias sits at its list position.
  void WriteAccounts(std::initializer_list<std::string_view> aliases,
                     std::string_view domain = "example.com") {
    std::vector<AccountRecord> accounts;
    for (std::string_view alias : aliases) accounts.push_back(UserAccount(alias));
    inst.WriteUsers(domain, accounts);
  }

  // Aliases and indexes of a walk.
  Strings Walk(int start = 0, std::string_view filter = {}) {
    Strings seen;
    AccountCursor cursor;
    // "<closed>" tells a walk that could not begin apart from one that began and found nothing.
    if (!inst.store.BeginAccounts(cursor, "example.com", 0, filter, start)) return {"<closed>"};
    // NextAccount returns false each time it yields a record and true once there is none left, so
    // the loop runs while it is false.
    while (!inst.store.NextAccount(cursor))
      seen.push_back(std::to_string(cursor.Index()) + ":" +
                     cursor.Record().Get(account::common::Alias));
    inst.store.EndAccounts(cursor);
    return seen;
  }

  StoreInstallation inst;
};

// ---- the walk --------------------------------------------------------------------------

TEST_F(AccountsTest, WalkReturnsEveryRecordWithItsPosition) {
  WriteAccounts({"ann", "bob", "cy"});
  AccountCursor cursor;
  // The domain name is matched without regard to case.
  ASSERT_TRUE(inst.store.BeginAccounts(cursor, "Example.COM", 0, {}, 0));
  EXPECT_EQ(cursor.Count(), 3);
  // Before the first NextAccount the cursor stands on no record.
  EXPECT_EQ(cursor.Index(), -1);
  inst.store.EndAccounts(cursor);
  EXPECT_FALSE(cursor.IsOpen());
  EXPECT_TRUE(inst.store.NextAccount(cursor));  // a closed cursor has nothing more

  EXPECT_EQ(Walk(), (Strings{"0:ann", "1:bob", "2:cy"}));
}

TEST_F(AccountsTest, StartPositionReportsTruePositions) {
  // Five records at positions 0 to 4; a start inside that range skips the earlier ones while Index
  // still gives file positions, e.g. start 2 yields "2:c" first.
  WriteAccounts({"a", "b", "c", "d", "e"});
  struct Case {
    int start;
    Strings expected;
  };
  for (const Case& c : {Case{2, {"2:c", "3:d", "4:e"}}, Case{4, {"4:e"}},
                        // Not more records than the start: the walk begins at the first.
                        Case{5, {"0:a", "1:b", "2:c", "3:d", "4:e"}},
                        Case{-3, {"0:a", "1:b", "2:c", "3:d", "4:e"}}}) {
    EXPECT_EQ(Walk(c.start), c.expected) << "start " << c.start;
  }
}

TEST_F(AccountsTest, IndexFromAWalkHitsTheRightAccount) {
  WriteAccounts({"a", "b", "c", "d"});
  // Accepts a record only when its alias equals the filter text exactly.
  inst.store.SetAccountAcceptance(
      [](const AccountRecord& r, std::uint8_t, std::string_view filter) {
        return r.Get(account::common::Alias) == filter;
      });
  AccountCursor cursor;
  // Starting at 1 with filter "c", "b" is passed over and the walk stops on "c".
  ASSERT_TRUE(inst.store.BeginAccounts(cursor, "example.com", 0, "c", 1));
  ASSERT_FALSE(inst.store.NextAccount(cursor));
  // The position in the file, not the number of accepted records.
  EXPECT_EQ(cursor.Index(), 2);
  EXPECT_TRUE(inst.store.NextAccount(cursor));
  inst.store.EndAccounts(cursor);

  // The walk's index replaces "c" with "C"; deleting position 1 then removes "b", leaving a, C, d.
  ASSERT_TRUE(inst.store.SaveAccount(0, UserAccount("C"), cursor.Index()).ok());
  ASSERT_TRUE(inst.store.DeleteAccount(0, 1).ok());
  EXPECT_EQ(inst.Aliases("example.com"), (Strings{"a", "C", "d"}));
}

TEST_F(AccountsTest, FilterTextWithoutAcceptanceFunctionReturnsAll) {
  WriteAccounts({"a", "b"});
  // No acceptance function installed, so the filter text is ignored and every record comes back.
  EXPECT_EQ(Walk(0, "zzz"), (Strings{"0:a", "1:b"}));
  inst.store.SetAccountAcceptance(
      [](const AccountRecord&, std::uint8_t, std::string_view) { return false; });
  // With filter text the always-false function rejects every record.
  EXPECT_EQ(Walk(0, "zzz"), Strings{});
  EXPECT_EQ(Walk(0, ""), (Strings{"0:a", "1:b"}));  // no filter text: the function is not asked
}

TEST_F(AccountsTest, UnreadableFileEndsTheWalkAsAFailure) {
  // A folder where the file should be: it opens, but no record can be read.
  // Where the file system gives the folder a size of a record or more, the
  // walk sees records it cannot read and must say so.
  std::filesystem::create_directories(inst.dir.Native() + "/config/example.com/users.cfg");
  AccountCursor cursor;
  if (inst.store.BeginAccounts(cursor, "example.com", 0, {}, 0)) {
    EXPECT_TRUE(inst.store.NextAccount(cursor));
    // Either the folder reads as holding no records and the walk ends without failure, or it seems
    // to hold records that cannot be read and the cursor reports failure.
    EXPECT_EQ(cursor.Count() == 0, !cursor.Failed());
    inst.store.EndAccounts(cursor);
  }
  // The lookup finds nothing and the save by address is refused rather than writing into the
  // unreadable file.
  EXPECT_EQ(inst.store.FindAccountIndex(0, "ann"), -1);
  EXPECT_FALSE(inst.store.SaveAccountByAddress("ann@example.com", UserAccount("ann")).ok());
}

TEST_F(AccountsTest, WalkOfMissingFileOrUnusableDomainFails) {
  AccountCursor cursor;
  // "users.cfg" does not exist yet for the domain, so the walk cannot begin and the cursor stays
  // closed.
  EXPECT_FALSE(inst.store.BeginAccounts(cursor, "example.com", 0, {}, 0));
  EXPECT_FALSE(cursor.IsOpen());
  // A readable record-sized file right in "config", so a domain name that resolved to that folder
  // would open it; each bad name below must still be refused.
  inst.Write("config/users.cfg", Bytes(kAccountRecordSize, 'x'));
  for (std::string_view bad : {"", "..", "a\\..", "x/../.."})
    EXPECT_FALSE(inst.store.BeginAccounts(cursor, bad, 0, {}, 0)) << bad;
}

// ---- saving ---------------------------------------------------------------------------------

TEST_F(AccountsTest, SaveReplacesInPlaceAndAppends) {
  WriteAccounts({"a", "b", "c"});
  const std::string before = inst.Read(inst.UsersFile("example.com"));

  // The alias field holds a semicolon-separated list; the save goes over position 1.
  RecordSave saved = inst.store.SaveAccount(0, UserAccount("B;bee"), 1);
  ASSERT_TRUE(saved.ok()) << saved.status.message();
  EXPECT_EQ(saved.index, 1);
  EXPECT_FALSE(saved.created);
  const std::string after = inst.Read(inst.UsersFile("example.com"));
  // Saving over a record keeps the file size: it is rewritten in place.
  ASSERT_EQ(after.size(), before.size());
  EXPECT_EQ(after.substr(0, kAccountRecordSize), before.substr(0, kAccountRecordSize));
  // The stored record is the account's bytes scrambled with ScrambledCopy(..., 0), like the
  // settings image.
  EXPECT_EQ(after.substr(kAccountRecordSize, kAccountRecordSize),
            ScrambledCopy(UserAccount("B;bee").View(), 0));
  EXPECT_EQ(after.substr(2 * kAccountRecordSize), before.substr(2 * kAccountRecordSize));

  // From three records, -1 appends at position 3 giving a count of 4, so index 4 then equals the
  // count and appends too.
  for (int index : {-1, 4}) {  // -1 and the number of records both append
    saved = inst.store.SaveAccount(0, UserAccount("new" + std::to_string(index)), index);
    ASSERT_TRUE(saved.ok()) << saved.status.message();
    EXPECT_TRUE(saved.created);
  }
  EXPECT_EQ(inst.Aliases("example.com"), (Strings{"a", "B;bee", "c", "new-1", "new4"}));
}

TEST_F(AccountsTest, SaveRefusesGapsEmptyAliasesAndUnknownDomains) {
  WriteAccounts({"a", "b"});
  const std::string before = inst.Read(inst.UsersFile("example.com"));
  // With two records, index 2 would append; 3 would leave position 2 empty.
  EXPECT_FALSE(inst.store.SaveAccount(0, UserAccount("x"), 3).ok());  // would leave a gap
  // -1 is the only negative index that appends.
  EXPECT_FALSE(inst.store.SaveAccount(0, UserAccount("x"), -2).ok());
  // An alias of spaces only counts as empty.
  EXPECT_FALSE(inst.store.SaveAccount(0, UserAccount("  "), 0).ok());
  // Only two domains exist, so indexes 2 and -1 name none.
  EXPECT_FALSE(inst.store.SaveAccount(2, UserAccount("x"), -1).ok());
  EXPECT_FALSE(inst.store.SaveAccount(-1, UserAccount("x"), -1).ok());
  // None of the refused saves touched the file, and the mirror was not told of any.
  EXPECT_EQ(inst.Read(inst.UsersFile("example.com")), before);
  EXPECT_TRUE(inst.mirror.calls.empty());
}

TEST_F(AccountsTest, FirstSaveCreatesTheDomainFolderAndFile) {
  // "other.org" has no folder or file yet; the first save creates both.
  ASSERT_TRUE(inst.store.SaveAccount(1, UserAccount("first"), -1).ok());
  EXPECT_EQ(inst.Aliases("other.org"), Strings{"first"});
}

TEST_F(AccountsTest, SaveByAddressUpdatesTheMatchingAccountOrAppends) {
  WriteAccounts({"ann;anna", "bob"});
  WriteAccounts({"ann"}, "other.org");
  // "Anna" matches the second name in "ann;anna" without regard to case, so that record is
  // replaced.
  ASSERT_TRUE(inst.store.SaveAccountByAddress("Anna@Example.com", UserAccount("ann;anna;a")).ok());
  // The angle brackets are removed; "carl" matches nothing and is appended.
  ASSERT_TRUE(inst.store.SaveAccountByAddress("<carl@example.com>", UserAccount("carl")).ok());
  // Without an at sign the address belongs to the primary domain.
  ASSERT_TRUE(inst.store.SaveAccountByAddress("bob", UserAccount("bob;robert")).ok());
  EXPECT_FALSE(inst.store.SaveAccountByAddress("x@nowhere.net", UserAccount("x")).ok());
  // An address with nothing before the at sign is refused.
  EXPECT_FALSE(inst.store.SaveAccountByAddress("@example.com", UserAccount("x")).ok());
  EXPECT_EQ(inst.Aliases("example.com"), (Strings{"ann;anna;a", "bob;robert", "carl"}));
  EXPECT_EQ(inst.Aliases("other.org"), Strings{"ann"});

  // An installed finder decides which domain an address names.
  inst.store.SetDomainFinder(
      [](std::string_view domain) { return domain == "alias.net" ? 1 : -1; });
  ASSERT_TRUE(inst.store.SaveAccountByAddress("ann@alias.net", UserAccount("ann;x")).ok());
  EXPECT_FALSE(inst.store.SaveAccountByAddress("ann@other.org", UserAccount("y")).ok());
  EXPECT_EQ(inst.Aliases("other.org"), Strings{"ann;x"});
}

// ---- deleting -------------------------------------------------------------------------------

TEST_F(AccountsTest, DeleteFirstMiddleLastAndOnly) {
  struct Case {
    std::initializer_list<std::string_view> before;
    int index;
    Strings after;
  };
  for (const Case& c : {Case{{"a", "b", "c"}, 0, {"b", "c"}}, Case{{"a", "b", "c"}, 1, {"a", "c"}},
                        Case{{"a", "b", "c"}, 2, {"a", "b"}}, Case{{"a"}, 0, {}}}) {
    // Each case rewrites the file, so every delete starts from its own record list.
    WriteAccounts(c.before);
    ASSERT_TRUE(inst.store.DeleteAccount(0, c.index).ok()) << c.index;
    EXPECT_EQ(inst.Aliases("example.com"), c.after) << c.index;
    // No temporary copy is left behind once the delete is done.
    EXPECT_FALSE(inst.Exists("config/example.com/users.cfg.tmp"));
  }
  // The last account gone leaves an empty file.
  EXPECT_EQ(inst.Read(inst.UsersFile("example.com")), "");
}

TEST_F(AccountsTest, DeleteOutOfRangeChangesNothing) {
  WriteAccounts({"a", "b"});
  const std::string before = inst.Read(inst.UsersFile("example.com"));
  // -1, the count (2) and beyond are all out of range.
  for (int index : {-1, 2, 100}) EXPECT_FALSE(inst.store.DeleteAccount(0, index).ok()) << index;
  // Domain 5 does not exist.
  EXPECT_FALSE(inst.store.DeleteAccount(5, 0).ok());
  EXPECT_EQ(inst.Read(inst.UsersFile("example.com")), before);
}

TEST_F(AccountsTest, DeleteRemovesTheRecordsOwnFileOnlyAfterTheReplacement) {
  // Kinds 3, 4 and 5 each name a file of their own under "config", which deleting the account
  // removes.
  AccountRecord notification = UserAccount("alerts");
  notification.Set(account::common::AccountKind, std::uint8_t{3});
  notification.Set(account::notification::FilterFile, "alerts.flt");
  AccountRecord route = UserAccount("route");
  route.Set(account::common::AccountKind, std::uint8_t{4});
  route.Set(account::static_route::FilterFile, "route.flt");
  AccountRecord catalog = UserAccount("files");
  catalog.Set(account::common::AccountKind, std::uint8_t{5});
  catalog.Set(account::catalog::CatalogFile, "files.clg");
  AccountRecord user = UserAccount("user");  // bytes at those offsets mean nothing for a user
  inst.WriteUsers("example.com", {notification, route, catalog, user});
  for (std::string_view name : {"alerts.flt", "route.flt", "files.clg"})
    inst.Write("config/" + std::string(name), "x");

  // A copy that cannot be made: the file stays whole and so does the filter file.
  {
    // With files limited to one byte the shortened copy cannot be written, so the delete fails
    // before anything is removed.
    const testing::FileSizeLimit full_disk(1);
    EXPECT_FALSE(inst.store.DeleteAccount(0, 0).ok());
  }
  EXPECT_EQ(inst.Aliases("example.com"), (Strings{"alerts", "route", "files", "user"}));
  EXPECT_TRUE(inst.Exists("config/alerts.flt"));

  // Position 0 three times removes "alerts", "route" and "files" in turn, as each delete moves the
  // rest down by one.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(inst.store.DeleteAccount(0, 0).ok());
  for (std::string_view name : {"alerts.flt", "route.flt", "files.clg"})
    EXPECT_FALSE(inst.Exists("config/" + std::string(name))) << name;
  EXPECT_EQ(inst.Aliases("example.com"), Strings{"user"});
}

TEST_F(AccountsTest, BatchedDeleteGivesTheBytesOfSingleDeletes) {
  // Selections in any order, with repeats, over the first, middle and last
  // records and across the copy's chunk boundary (256 records).
  std::vector<AccountRecord> accounts;
  // 600 records span three chunks of the copy: 0-255, 256-511 and 512-599.
  for (int i = 0; i < 600; ++i) accounts.push_back(UserAccount("user" + std::to_string(i)));
  const std::vector<std::vector<int>> selections = {
      {0}, {599}, {3, 1, 2}, {255, 256, 257}, {0, 599, 300, 300}, {10, 511, 512, 513, 598}};
  for (const std::vector<int>& selection : selections) {
    SCOPED_TRACE(selection.size());
    inst.WriteUsers("example.com", accounts);
    // Deleting from the highest position down, each once, keeps the positions still to delete
    // valid; e.g. {0, 599, 300, 300} becomes 599, 300, 0.
    std::vector<int> descending = selection;
    std::sort(descending.rbegin(), descending.rend());
    descending.erase(std::unique(descending.begin(), descending.end()), descending.end());
    for (int position : descending) ASSERT_TRUE(inst.store.DeleteAccount(0, position).ok());
    const std::string one_by_one = inst.Read(inst.UsersFile("example.com"));

    inst.WriteUsers("example.com", accounts);
    // The batch is given the raw selection, unsorted and with repeats.
    ASSERT_TRUE(inst.store.DeleteAccounts(0, selection).ok());
    EXPECT_EQ(inst.Read(inst.UsersFile("example.com")), one_by_one);
    EXPECT_FALSE(inst.Exists("config/example.com/users.cfg.tmp"));
  }
}

TEST_F(AccountsTest, BatchedDeleteRefusesAnyBadPositionAndRemovesOwnFiles) {
  AccountRecord catalog = UserAccount("files");
  catalog.Set(account::common::AccountKind, std::uint8_t{5});
  catalog.Set(account::catalog::CatalogFile, "files.clg");
  inst.WriteUsers("example.com", {UserAccount("a"), catalog, UserAccount("c")});
  inst.Write("config/files.clg", "x");
  const std::string before = inst.Read(inst.UsersFile("example.com"));
  // 3 is past the last of three records and -1 is negative; one bad position refuses the whole
  // batch although the others are valid.
  for (const std::vector<int>& bad : {std::vector<int>{0, 3}, std::vector<int>{-1, 1}})
    EXPECT_FALSE(inst.store.DeleteAccounts(0, bad).ok());
  EXPECT_FALSE(inst.store.DeleteAccounts(7, std::vector<int>{0}).ok());
  EXPECT_EQ(inst.Read(inst.UsersFile("example.com")), before);
  EXPECT_TRUE(inst.Exists("config/files.clg"));
  {
    const testing::FileSizeLimit full_disk(1);
    EXPECT_FALSE(inst.store.DeleteAccounts(0, std::vector<int>{0, 1}).ok());
  }
  EXPECT_EQ(inst.Read(inst.UsersFile("example.com")), before);
  EXPECT_TRUE(inst.Exists("config/files.clg"));

  // An empty selection succeeds and changes nothing.
  EXPECT_TRUE(inst.store.DeleteAccounts(0, std::vector<int>{}).ok());
  // Removes "a" and the catalog account, and with it "files.clg".
  ASSERT_TRUE(inst.store.DeleteAccounts(0, std::vector<int>{1, 0}).ok());
  EXPECT_EQ(inst.Aliases("example.com"), Strings{"c"});
  EXPECT_FALSE(inst.Exists("config/files.clg"));
}

// ---- finding and counting -------------------------------------------------------------------

TEST_F(AccountsTest, FindAccountIndexMatchesAliasLists) {
  // Names in a list are trimmed of spaces, "[staff]" is looked up as a group in "groups.dat",
  // "ann" appears twice, and the last alias holds a byte outside ASCII.
  WriteAccounts({"ann", " Bob ; robert ", "[staff];staff", "ann", "\xE9ric"});
  inst.Write("config/groups.dat", "[staff]\r\ncarl\r\n");
  struct Case {
    std::string_view name;
    int index;
  };
  for (const Case& c :
       {Case{"ann", 0}, Case{"ANN", 0}, Case{"robert", 1}, Case{"bob", 1}, Case{"carl", 2},
        Case{"\xC9RIC", 4}, Case{"dora", -1}, Case{"", -1}, Case{"bob;x", 1}, Case{"ob", -1}}) {
    EXPECT_EQ(inst.store.FindAccountIndex(0, c.name), c.index) << c.name;
  }
  // "other.org" has no "users.cfg".
  EXPECT_EQ(inst.store.FindAccountIndex(1, "ann"), -1);  // no file
  EXPECT_EQ(inst.store.FindAccountIndex(7, "ann"), -1);
}

TEST_F(AccountsTest, CountUserAccountsByDomainFilter) {
  AccountRecord list = UserAccount("list");
  list.Set(account::common::AccountKind, std::uint8_t{1});
  inst.WriteUsers("example.com", {UserAccount("a"), list, UserAccount("b")});
  WriteAccounts({"c"}, "other.org");
  // An empty filter counts user accounts in every domain: a and b, plus c; the kind-1 record is
  // left out.
  EXPECT_EQ(inst.store.CountUserAccounts(""), 3);
  EXPECT_EQ(inst.store.CountUserAccounts("EXAMPLE.com"), 2);
  EXPECT_EQ(inst.store.CountUserAccounts("other.org"), 1);
  // A filter matches whole domain names only, without regard to case.
  EXPECT_EQ(inst.store.CountUserAccounts("example"), 0);
}

// ---- the directory mirror -----------------------------------------------------------------

TEST_F(AccountsTest, MirrorIsToldOnlyWhileTheSharedAddressBookIsActive) {
  using Call = testing::RecordingDirectoryMirror::Call;
  namespace s = settings_fields;
  WriteAccounts({"a"});
  ASSERT_TRUE(inst.store.SaveAccount(0, UserAccount("a"), 0).ok());
  // The shared address book alone is not enough; LDAPActive must be set as well.
  inst.Record().Set(s::LDAPSharedAddressBook, true);
  ASSERT_TRUE(inst.store.SaveAccount(0, UserAccount("a"), 0).ok());
  EXPECT_TRUE(inst.mirror.calls.empty());

  inst.Record().Set(s::LDAPActive, true);
  // An append is told as Add, a save over a record as Modify with the new alias, and a delete as
  // Delete with the removed record's alias.
  ASSERT_TRUE(inst.store.SaveAccount(0, UserAccount("b"), -1).ok());
  ASSERT_TRUE(inst.store.SaveAccount(0, UserAccount("a2"), 0).ok());
  ASSERT_TRUE(inst.store.DeleteAccount(0, 1).ok());
  // Only one record is left, so position 1 is out of range; the refused delete tells the mirror
  // nothing.
  EXPECT_FALSE(inst.store.DeleteAccount(0, 1).ok());
  EXPECT_EQ(inst.mirror.calls, (std::vector<Call>{{MirrorOperation::Add, "example.com", "b"},
                                                  {MirrorOperation::Modify, "example.com", "a2"},
                                                  {MirrorOperation::Delete, "example.com", "b"}}));
}

}  // namespace
}  // namespace corvanta

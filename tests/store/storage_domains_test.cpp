// Domain records, bind lists, renaming, the primary domain and deleting a
// domain's files.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "storage_test_support.h"
#include "store/file_catalogue.h"
#include "store/storage/store.h"

namespace corvanta {
namespace {

using testing::StoreInstallation;
using testing::UserAccount;

DomainRecord SampleDomain(std::string_view description) {
  DomainRecord r = DefaultDomainRecord();
  r.Set(domain::Description, description);
  r.Set(domain::DiskQuota, std::int32_t{123456});
  r.Set(domain::DomainDeleteWhenExpires, true);
  return r;
}

class DomainsTest : public ::testing::Test {
 protected:
  DomainsTest() { inst.AddDomains({"example.com", "other.org", "third.net"}); }
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (int i = 0; i < inst.Table().Count(); ++i) names.push_back(inst.Table().GetDomainName(i));
    return names;
  }
  StoreInstallation inst;
};

// ---- domain records ---------------------------------------------------------------------------

TEST_F(DomainsTest, DomainRecordIsStoredScrambledAndReadBack) {
  const DomainRecord record = SampleDomain("Main domain");
  ASSERT_TRUE(inst.store.WriteDomainRecord(record, 1).ok());
  const std::string stored = inst.Read("config/other.org/domain.cfg");
  EXPECT_EQ(stored, ScrambledCopy(record.View(), 0));
  EXPECT_EQ(stored.size(), kDomainRecordSize);
  EXPECT_EQ(static_cast<std::uint8_t>(stored[0]), 11 ^ kStoreScrambleKey[0]);  // length byte

  const std::optional<DomainRecord> read = inst.store.ReadDomainRecord(1);
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(*read, record);
  EXPECT_EQ(inst.store.LoadDomainRecord(" Other.ORG ", false), record);
  // Written through a temporary file that does not stay behind.
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(inst.dir.Native() + "/config/other.org"))
    names.push_back(e.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"domain.cfg"});
}

TEST_F(DomainsTest, ShortDomainFileReadsWithZeroTail) {
  const DomainRecord record = SampleDomain("Short");
  inst.Write("config/example.com/domain.cfg", ScrambledCopy(record.View().substr(0, 100), 0));
  const std::optional<DomainRecord> read = inst.store.ReadDomainRecord(0);
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->View().substr(0, 100), record.View().substr(0, 100));
  EXPECT_EQ(read->View().substr(100), std::string(kDomainRecordSize - 100, '\0'));
}

TEST_F(DomainsTest, MissingRecordsAndUnknownIndexesFail) {
  EXPECT_FALSE(inst.store.ReadDomainRecord(3).has_value());
  EXPECT_FALSE(inst.store.ReadDomainRecord(-1).has_value());
  EXPECT_FALSE(inst.store.LoadDomainRecord("..", false).has_value());
  EXPECT_FALSE(inst.store.WriteDomainRecord(SampleDomain("x"), 3).ok());
  inst.Table().SetDomainName(2, "..");
  EXPECT_FALSE(inst.store.WriteDomainRecord(SampleDomain("x"), 2).ok());
  EXPECT_FALSE(inst.Exists("domain.cfg"));
}

// A save cut off between registering a domain and writing its record
// leaves a listed domain without "domain.cfg": it is a new domain.
TEST_F(DomainsTest, AListedDomainWithoutItsFileReadsAsNewAndCanBeSavedOrDeleted) {
  EXPECT_EQ(inst.store.ReadDomainRecord(0), DefaultDomainRecord());
  ASSERT_TRUE(inst.store.WriteDomainRecord(SampleDomain("saved"), 0).ok());
  EXPECT_EQ(inst.store.ReadDomainRecord(0), SampleDomain("saved"));
  EXPECT_TRUE(inst.store.DeleteDomainFiles(1).ok());
  // An unreadable file is not a new domain.
  std::filesystem::create_directories(inst.dir.Native() + "/config/third.net/domain.cfg");
  EXPECT_FALSE(inst.store.ReadDomainRecord(2).has_value());
}

TEST_F(DomainsTest, DeleteDomainFilesKeepsTheEntryAndOtherFiles) {
  for (std::string_view name : {"domain.cfg", "users.cfg", "users.upd"}) {
    inst.Write("config/example.com/" + std::string(name), "x");
    inst.Write("config/other.org/" + std::string(name), "x");
  }
  inst.Write("config/other.org/bind.dat", "10.0.0.1\r\n");
  inst.Write("config/other.org/notes.txt", "kept");
  ASSERT_TRUE(inst.store.DeleteDomainFiles(0).ok());
  ASSERT_TRUE(inst.store.DeleteDomainFiles(1).ok());
  EXPECT_FALSE(inst.Exists("config/example.com"));  // emptied, so removed
  EXPECT_FALSE(inst.Exists("config/other.org/bind.dat"));
  EXPECT_TRUE(inst.Exists("config/other.org/notes.txt"));
  EXPECT_FALSE(inst.Exists("config/other.org/users.cfg"));
  EXPECT_EQ(inst.Table().Count(), 3);
  EXPECT_TRUE(inst.store.DeleteDomainFiles(2).ok());  // nothing there: nothing to do
  EXPECT_FALSE(inst.store.DeleteDomainFiles(3).ok());
}

// A link planted as a domain folder, or as one of its files, leads
// nowhere: nothing outside is written, read or deleted.
TEST_F(DomainsTest, LinksInPlaceOfDomainFoldersAndFilesLeadNowhere) {
  testing::TempDir outside;
  outside.Write("domain.cfg", "outside");
  outside.Write("users.cfg", "outside");
  outside.Write("bind.dat", "outside");
  namespace fs = std::filesystem;
  fs::create_directories(inst.dir.Native() + "/config/other.org");
  fs::create_directory_symlink(outside.Native(), inst.dir.Native() + "/config/example.com");
  fs::create_symlink(outside.Native() + "/users.cfg",
                     inst.dir.Native() + "/config/other.org/users.cfg");

  EXPECT_FALSE(inst.store.WriteDomainRecord(SampleDomain("x"), 0).ok());
  EXPECT_FALSE(inst.store.ReadDomainRecord(0).has_value());
  EXPECT_FALSE(inst.store.SetDomainBindList(0, "10.0.0.1", false).ok());
  EXPECT_FALSE(inst.store.SaveAccount(0, UserAccount("x"), -1).ok());
  EXPECT_FALSE(inst.store.SaveAccount(1, UserAccount("y"), -1).ok());
  (void)inst.store.DeleteDomainFiles(0);
  for (const char* name : {"domain.cfg", "users.cfg", "bind.dat"})
    EXPECT_EQ(outside.Read(name), "outside");
}

// A FIFO in place of "users.cfg" would block a plain open for ever.
TEST_F(DomainsTest, AFifoInPlaceOfTheAccountsFileIsAnErrorNotAHang) {
  std::filesystem::create_directories(inst.dir.Native() + "/config/example.com");
  ASSERT_EQ(::mkfifo((inst.dir.Native() + "/config/example.com/users.cfg").c_str(), 0600), 0);
  EXPECT_FALSE(inst.store.SaveAccount(0, UserAccount("x"), -1).ok());
  AccountCursor cursor;
  EXPECT_FALSE(inst.store.BeginAccounts(cursor, "example.com", 0, ""));
  EXPECT_EQ(inst.store.FindAccountIndex(0, "x"), -1);
  EXPECT_EQ(inst.store.CountUserAccounts("example.com"), 0);
}

// ---- bind lists -------------------------------------------------------------------------------

TEST_F(DomainsTest, CombinedBindList) {
  struct Case {
    std::string_view address;
    std::optional<std::string_view> file;
    std::string_view expected;
  };
  for (const Case& c :
       {Case{"", std::nullopt, ""}, Case{"10.0.0.1", std::nullopt, "10.0.0.1"},
        Case{"", "  10.0.0.2;10.0.0.3 \r\nignored\r\n", "10.0.0.2;10.0.0.3"},
        Case{"10.0.0.1", "10.0.0.2", "10.0.0.1;10.0.0.2"},
        Case{"255.255.255.255", "10.0.0.2", "10.0.0.2"}, Case{"255.255.255.255", std::nullopt, ""},
        Case{"10.0.0.1", "\r\n10.0.0.9", "10.0.0.1"}}) {
    std::filesystem::remove(inst.dir.Native() + "/config/example.com/bind.dat");
    if (c.file) inst.Write("config/example.com/bind.dat", *c.file);
    ASSERT_TRUE(inst.Table().SetDomainBindAddress(0, c.address));
    EXPECT_EQ(inst.store.DomainBindList(0), c.expected) << c.address << " " << c.file.has_value();
  }
  EXPECT_EQ(inst.store.DomainBindList(9), "");
}

TEST_F(DomainsTest, SetDomainBindListWritesFileAndTableMark) {
  ASSERT_TRUE(inst.store.SetDomainBindList(1, " 10.0.0.1;10.0.0.2 ").ok());
  EXPECT_EQ(inst.Read("config/other.org/bind.dat"), "10.0.0.1;10.0.0.2\r\n");
  EXPECT_EQ(inst.Table().GetDomainBindAddress(1), "255.255.255.255");
  EXPECT_EQ(inst.store.DomainBindList(1), "10.0.0.1;10.0.0.2");

  // Table only: the file keeps what it had.
  ASSERT_TRUE(inst.store.SetDomainBindList(1, "10.9.9.9", true).ok());
  EXPECT_EQ(inst.Read("config/other.org/bind.dat"), "10.0.0.1;10.0.0.2\r\n");

  ASSERT_TRUE(inst.store.SetDomainBindList(1, "").ok());
  EXPECT_FALSE(inst.Exists("config/other.org/bind.dat"));
  EXPECT_EQ(inst.Table().GetDomainBindAddress(1), "");
  EXPECT_FALSE(inst.store.SetDomainBindList(3, "10.0.0.1").ok());
}

TEST_F(DomainsTest, AnyDomainBindListLooksAtEveryDomainAndFollowsChanges) {
  EXPECT_FALSE(inst.store.AnyDomainBindList());
  ASSERT_TRUE(inst.store.SetDomainBindList(2, "10.0.0.1").ok());
  EXPECT_TRUE(inst.store.AnyDomainBindList());
  ASSERT_TRUE(inst.store.SetDomainBindList(2, "").ok());
  EXPECT_FALSE(inst.store.AnyDomainBindList());

  // Worked out anew after a settings load, from every domain, not domain 0 only.
  inst.Write("config/third.net/bind.dat", "10.0.0.5\r\n");
  EXPECT_FALSE(inst.store.AnyDomainBindList());  // still the answer kept since the last change
  inst.Reload();
  EXPECT_TRUE(inst.store.AnyDomainBindList());
}

// ---- the primary domain and renaming --------------------------------------------------------

TEST_F(DomainsTest, MakePrimaryDomainKeepsEachDomainsBindList) {
  ASSERT_TRUE(inst.Table().SetDomainBindAddress(0, "10.0.0.1"));
  inst.Write("config/third.net/bind.dat", "192.168.1.1;192.168.1.2\r\n");
  ASSERT_TRUE(inst.Table().SetDomainBindAddress(2, "255.255.255.255"));
  inst.Write("config/other.org/bind.dat", "172.16.0.1\r\n");
  ASSERT_TRUE(inst.Table().SetDomainBindAddress(1, "10.0.0.7"));
  const Bytes before = inst.Table().Serialize();

  ASSERT_TRUE(inst.store.MakePrimaryDomain(2).ok());
  EXPECT_EQ(Names(), (std::vector<std::string>{"third.net", "other.org", "example.com"}));
  EXPECT_EQ(inst.store.DomainBindList(0), "192.168.1.1;192.168.1.2");
  EXPECT_EQ(inst.store.DomainBindList(1), "10.0.0.7;172.16.0.1");
  EXPECT_EQ(inst.store.DomainBindList(2), "10.0.0.1");
  // The addresses moved as stored; the files stayed as they were.
  const Bytes after = inst.Table().Serialize();
  const auto address_bytes = [](const Bytes& table, int entry) {
    return table.substr(static_cast<std::size_t>(entry) * kDomainEntrySize + 92, 4);
  };
  EXPECT_EQ(address_bytes(after, 0), "\xFF\xFF\xFF\xFF");
  EXPECT_EQ(address_bytes(after, 1), address_bytes(before, 1));
  EXPECT_EQ(address_bytes(after, 2), address_bytes(before, 0));
  EXPECT_EQ(inst.Read("config/third.net/bind.dat"), "192.168.1.1;192.168.1.2\r\n");
  EXPECT_FALSE(inst.Exists("config/example.com/bind.dat"));

  ASSERT_TRUE(inst.store.MakePrimaryDomain(0).ok());
  EXPECT_FALSE(inst.store.MakePrimaryDomain(3).ok());
  EXPECT_EQ(inst.Table().Serialize(), after);
}

TEST_F(DomainsTest, RenameMovesTheFolderAndEntry) {
  inst.WriteUsers("other.org", {UserAccount("ann")});
  inst.Write("mail/other.org/ann/x.tmp", "mail");
  ASSERT_TRUE(inst.store.RenameDomain("Other.org", "Renamed.ORG").ok());
  EXPECT_EQ(Names(), (std::vector<std::string>{"example.com", "renamed.org", "third.net"}));
  EXPECT_EQ(inst.Aliases("renamed.org"), std::vector<std::string>{"ann"});
  EXPECT_FALSE(inst.Exists("config/other.org"));
  EXPECT_TRUE(inst.Exists("mail/other.org/ann/x.tmp"));  // mail folders are not renamed
  // A domain that has no folder yet is renamed in the table alone.
  ASSERT_TRUE(inst.store.RenameDomain("third.net", "fourth.net").ok());
  EXPECT_EQ(inst.Table().GetDomainName(2), "fourth.net");
  EXPECT_TRUE(inst.store.RenameDomain("fourth.net", "FOURTH.net").ok());
}

TEST_F(DomainsTest, RenameRefusalsChangeNothing) {
  inst.WriteUsers("example.com", {UserAccount("ann")});
  inst.Write("config/stale.org/users.cfg", "old");
  const Bytes table = inst.Table().Serialize();
  const std::string too_long(92, 'x');  // an entry holds 91 characters
  struct Case {
    std::string_view from, to;
  };
  for (const Case& c :
       {Case{"unknown.com", "new.com"},  // never the primary domain instead
        Case{"", "new.com"}, Case{"example.com", "other.org"}, Case{"example.com", "stale.org"},
        Case{"example.com", ".."}, Case{"example.com", "a\\b"}, Case{"example.com", ""},
        Case{"example.com", too_long}}) {
    EXPECT_FALSE(inst.store.RenameDomain(c.from, c.to).ok()) << c.from << " -> " << c.to;
  }
  EXPECT_EQ(inst.Table().Serialize(), table);
  EXPECT_EQ(inst.Aliases("example.com"), std::vector<std::string>{"ann"});
  EXPECT_EQ(inst.Read("config/stale.org/users.cfg"), "old");
}

TEST_F(DomainsTest, NewDomainsAreAlwaysAllowedWithFiles) {
  EXPECT_TRUE(inst.store.CheckNewDomain("new.com"));
  EXPECT_EQ(inst.store.DomainCountNow(), 3);
}

}  // namespace
}  // namespace corvanta

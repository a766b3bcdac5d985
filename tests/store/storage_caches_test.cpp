// The domain and account caches: stamps, replacement, sizes, and the store
// forgetting what it changed itself.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>

#include "storage_test_support.h"
#include "store/storage/store.h"
#include "store/storage/store_caches.h"

namespace corvanta {
namespace {

using testing::StoreInstallation;
using testing::UserAccount;

AccountRecord Named(std::string_view alias) {
  return UserAccount(alias);
}

TEST(StampedCacheTest, AnswersOnlyForTheSameStamp) {
  AccountCache cache;
  cache.Resize(4);
  const FileStamp stamp{100, 5, 7};
  cache.Put("Example.com", "Ann", Named("ann"), stamp);
  EXPECT_EQ(cache.Find("example.COM", "ANN", stamp), Named("ann"));
  for (const FileStamp& other :
       {FileStamp{101, 5, 7}, FileStamp{100, 6, 7}, FileStamp{100, 5, 8}}) {
    cache.Put("example.com", "ann", Named("ann"), stamp);
    EXPECT_FALSE(cache.Find("example.com", "ann", other).has_value());
    EXPECT_EQ(cache.Size(), 0u);  // the stale entry is gone
  }
  cache.Put("example.com", "ann", Named("ann"), stamp);
  EXPECT_FALSE(cache.Find("example.com", "ann", std::nullopt).has_value());
}

TEST(StampedCacheTest, ReplacesTheEntryUsedLongestAgo) {
  AccountCache cache;
  cache.Resize(2);
  cache.Put("d", "a", Named("a"), std::nullopt);
  cache.Put("d", "b", Named("b"), std::nullopt);
  ASSERT_TRUE(cache.Find("d", "a", std::nullopt).has_value());  // b is now the oldest
  cache.Put("d", "c", Named("c"), std::nullopt);
  EXPECT_TRUE(cache.Find("d", "a", std::nullopt).has_value());
  EXPECT_FALSE(cache.Find("d", "b", std::nullopt).has_value());
  EXPECT_TRUE(cache.Find("d", "c", std::nullopt).has_value());

  cache.Put("e", "a", Named("ea"), std::nullopt);
  cache.ForgetDomain("D");
  EXPECT_EQ(cache.Size(), 1u);
  cache.Resize(2);  // same size: kept
  EXPECT_EQ(cache.Size(), 1u);
  cache.Resize(3);  // another size: cleared
  EXPECT_EQ(cache.Size(), 0u);
  cache.Resize(0);
  cache.Put("d", "a", Named("a"), std::nullopt);
  EXPECT_EQ(cache.Size(), 0u);  // off
}

class StoreCacheTest : public ::testing::Test {
 protected:
  StoreCacheTest() {
    inst.AddDomains({"example.com", "other.org"});
    inst.Record().Set(settings_fields::AccountStorage, kStorageMemory);
    inst.Record().Set(settings_fields::MemoryModeCache, std::int32_t{1});
    inst.Reload();
    inst.WriteUsers("example.com", {UserAccount("ann"), UserAccount("bob")});
    inst.WriteUsers("other.org", {UserAccount("cy")});
  }
  std::string Native(std::string_view relative) const {
    return inst.dir.Native() + "/" + std::string(relative);
  }
  StoreInstallation inst;
};

TEST_F(StoreCacheTest, SizeFollowsTheSettings) {
  EXPECT_EQ(inst.store.AccountCacheCapacity(), 1048576 / 8544);
  inst.store.CacheAccount("example.com", "ann", Named("ann"));
  inst.Record().Set(settings_fields::MemoryModeCache, std::int32_t{2});
  inst.Reload();
  EXPECT_EQ(inst.store.AccountCacheCapacity(), 2 * 1048576 / 8544);
  EXPECT_FALSE(inst.store.CachedAccount("example.com", "ann").has_value());
  inst.Record().Set(settings_fields::AccountStorage, kStorageFiles);  // only the memory mode caches
  inst.Reload();
  EXPECT_EQ(inst.store.AccountCacheCapacity(), 0);
}

TEST_F(StoreCacheTest, ForgetsADomainWhenTheStoreWritesItsFiles) {
  inst.store.CacheAccount("example.com", "ann", Named("ann"));
  inst.store.CacheAccount("other.org", "cy", Named("cy"));
  EXPECT_EQ(inst.store.CachedAccounts().size(), 2u);
  ASSERT_TRUE(inst.store.SaveAccount(0, UserAccount("bob;robert"), 1).ok());
  EXPECT_FALSE(inst.store.CachedAccount("example.com", "ann").has_value());
  EXPECT_TRUE(inst.store.CachedAccount("other.org", "cy").has_value());

  inst.store.CacheAccount("example.com", "ann", Named("ann"));
  ASSERT_TRUE(inst.store.DeleteAccount(0, 1).ok());
  EXPECT_FALSE(inst.store.CachedAccount("example.com", "ann").has_value());
  EXPECT_EQ(inst.store.CachedAccounts().size(), 1u);
}

TEST_F(StoreCacheTest, NoticesFilesChangedByOthers) {
  const std::string users = Native("config/example.com/users.cfg");
  struct stat original;
  ASSERT_EQ(::stat(users.c_str(), &original), 0);
  const auto restore_time = [&](const std::string& path) {
    const timespec times[2] = {original.st_atim, original.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  };
  const std::string bytes = inst.Read("config/example.com/users.cfg");
  struct Change {
    const char* what;
    std::function<void()> apply;
  };
  const Change changes[] = {
      {"size", [&] { inst.Write("config/example.com/users.cfg", bytes + bytes); }},
      {"time",
       [&] {
         inst.Write("config/example.com/users.cfg", bytes);
         const timespec times[2] = {original.st_atim, {original.st_mtim.tv_sec, 1}};
         ::utimensat(AT_FDCWD, users.c_str(), times, 0);
       }},
      {"inode",
       [&] {
         inst.Write("config/example.com/users.new", bytes);
         restore_time(Native("config/example.com/users.new"));
         std::filesystem::rename(Native("config/example.com/users.new"), users);
       }},
  };
  for (const Change& change : changes) {
    inst.Write("config/example.com/users.cfg", bytes);
    restore_time(users);
    inst.store.CacheAccount("example.com", "ann", Named("ann"));
    ASSERT_TRUE(inst.store.CachedAccount("example.com", "ann").has_value()) << change.what;
    change.apply();
    EXPECT_FALSE(inst.store.CachedAccount("example.com", "ann").has_value()) << change.what;
  }
}

TEST_F(StoreCacheTest, DomainRecordsAreReadAgainAfterAWrite) {
  DomainRecord first = DefaultDomainRecord();
  first.Set(domain::Description, "first");
  ASSERT_TRUE(inst.store.WriteDomainRecord(first, 0).ok());
  ASSERT_EQ(inst.store.ReadDomainRecord(0), first);
  DomainRecord second = first;
  second.Set(domain::Description, "later");  // same size, possibly the same time stamp
  ASSERT_TRUE(inst.store.WriteDomainRecord(second, 0).ok());
  EXPECT_EQ(inst.store.ReadDomainRecord(0), second);
}

}  // namespace
}  // namespace corvanta

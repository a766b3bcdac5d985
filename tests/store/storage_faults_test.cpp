// Failures of the file system at each step of the settings save, account
// save and delete and domain delete: each is reported, and the files stay
// as they were (a domain delete that fails after every file moved aside is
// reported and leaves the files gone).
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "storage_test_support.h"
#include "store/storage/store.h"
#include "support/faulty_file_system.h"

namespace corvanta {
namespace {

using testing::FaultyFileSystem;
using testing::StoreInstallation;
using testing::UserAccount;

// The bytes of files below the program folder; nullopt for a missing one.
using Snapshot = std::map<std::string, std::optional<std::string>>;

class StoreFaultsTest : public ::testing::Test {
 protected:
  StoreFaultsTest() {
    inst.AddDomains({"example.com"});
    inst.settings.SetFileSystem(faults);
  }
  ~StoreFaultsTest() override { inst.settings.SetFileSystem(RealFileSystem()); }

  Snapshot Take(const std::vector<std::string>& names) const {
    Snapshot files;
    for (const std::string& name : names)
      files[name] = inst.Exists(name) ? std::optional(inst.Read(name)) : std::nullopt;
    return files;
  }

  // Runs `operation` with the first call failing, then the second, and so
  // on until a run in which no call failed (which must succeed). Every run
  // with a failure must report it and leave `names` as they were. Returns
  // the number of calls the successful run made.
  int FailEachCall(const std::vector<std::string>& names, const std::function<Status()>& operation,
                   std::size_t fail_after_bytes = 0) {
    const Snapshot before = Take(names);
    for (int n = 1;; ++n) {
      faults.fail_call = n;
      faults.fail_after_bytes = fail_after_bytes;
      faults.calls = faults.failures = 0;
      const Status status = operation();
      if (faults.failures == 0) {
        EXPECT_TRUE(status.ok()) << status.message();
        return faults.calls;
      }
      EXPECT_EQ(status.code(), StatusCode::IoError) << "call " << n << ": " << status.message();
      EXPECT_FALSE(status.message().empty());
      EXPECT_EQ(Take(names), before) << "call " << n << " failed";
      if (n > 50) return -1;  // a run that never ends
    }
  }

  FaultyFileSystem faults;  // before the installation: it outlives the store's use of it
  StoreInstallation inst;
};

TEST_F(StoreFaultsTest, SettingsSave) {
  inst.settings.SetFileSystem(RealFileSystem());
  ASSERT_TRUE(inst.settings.SaveSettings().ok());
  inst.settings.SetFileSystem(faults);
  inst.Record().Set(settings_fields::GroupWareDisabled,
                    !inst.Record().Get(settings_fields::GroupWareDisabled));
  const std::vector<std::string> names = {"config/settings.cfg", "config/domains.cfg"};
  const Snapshot before = Take(names);
  EXPECT_EQ(FailEachCall(names, [&] { return inst.settings.SaveSettings(); }), 2);
  EXPECT_NE(Take(names), before);  // the last run saved
}

TEST_F(StoreFaultsTest, AccountSaveInPlaceAndAppended) {
  struct Case {
    int index;
    std::size_t fail_after_bytes;
  };
  const Case cases[] = {{1, 0}, {1, 7}, {1, kAccountRecordSize - 1}, {-1, 0}, {-1, 100}};
  for (const Case& c : cases) {
    inst.WriteUsers("example.com", {UserAccount("a"), UserAccount("b"), UserAccount("c")});
    const int calls = FailEachCall(
        {inst.UsersFile("example.com")},
        [&] { return inst.store.SaveAccount(0, UserAccount("new"), c.index).status; },
        c.fail_after_bytes);
    EXPECT_EQ(calls, 1) << c.index;
    EXPECT_EQ(inst.Aliases("example.com"),
              (c.index == 1 ? std::vector<std::string>{"a", "new", "c"}
                            : std::vector<std::string>{"a", "b", "c", "new"}));
  }
}

TEST_F(StoreFaultsTest, AccountDelete) {
  for (std::size_t fail_after_bytes : {std::size_t{0}, std::size_t{100}}) {
    inst.WriteUsers("example.com", {UserAccount("a"), UserAccount("b"), UserAccount("c")});
    // The copy before and after the record, then the rename over the file.
    EXPECT_EQ(FailEachCall(
                  {inst.UsersFile("example.com")}, [&] { return inst.store.DeleteAccount(0, 1); },
                  fail_after_bytes),
              3);
    EXPECT_EQ(inst.Aliases("example.com"), (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(std::distance(
                  std::filesystem::directory_iterator(inst.dir.Native() + "/config/example.com"),
                  std::filesystem::directory_iterator()),
              1);  // no copy stays behind
  }
}

TEST_F(StoreFaultsTest, DomainDelete) {
  const std::vector<std::string> names = {"config/example.com/domain.cfg",
                                          "config/example.com/users.cfg",
                                          "config/example.com/bind.dat"};
  const auto make_files = [&] {
    std::filesystem::remove_all(inst.dir.Native() + "/config/example.com");
    for (const std::string& name : names) inst.Write(name, "old " + name);
  };
  make_files();
  const Snapshot before = Take(names);
  // Three moves aside, then three deletions.
  for (int n = 1; n <= 6; ++n) {
    make_files();
    faults.fail_call = n;
    faults.calls = faults.failures = 0;
    const Status status = inst.store.DeleteDomainFiles(0);
    EXPECT_EQ(status.code(), StatusCode::IoError) << n;
    if (n <= 3) {
      EXPECT_EQ(Take(names), before) << n;  // the moved ones came back
    } else {
      // Gone from their names; the one that could not be deleted stays
      // under its temporary name for RemoveStaleTempFiles.
      for (const std::string& name : names) EXPECT_FALSE(inst.Exists(name)) << n;
      EXPECT_EQ(faults.calls, 6);
    }
  }
  make_files();
  faults.fail_call = 0;
  EXPECT_TRUE(inst.store.DeleteDomainFiles(0).ok());
  EXPECT_FALSE(inst.Exists("config/example.com"));
  EXPECT_EQ(inst.Table().Count(), 1);  // the table entry is the caller's to remove
}

}  // namespace
}  // namespace corvanta

// Saving accounts through an AccountAppendBatch: the same "users.cfg"
// bytes and positions as saving them one by one, written a chunk at a time,
// with what follows a save once the account is in the file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "storage_test_support.h"
#include "store/storage/account_append_batch.h"
#include "store/storage/store.h"
#include "support/faulty_file_system.h"

namespace corvanta {
namespace {

using testing::StoreInstallation;
using testing::UserAccount;
using Strings = std::vector<std::string>;

struct Step {
  int domain;
  std::string alias;
  int position;  // as given to the save
};

// Domains "example.com" and "other.org", each with accounts "a" and "b".
struct BatchSide {
  BatchSide() {
    inst.AddDomains({"example.com", "other.org"});
    inst.WriteUsers("example.com", {UserAccount("a"), UserAccount("b")});
    inst.WriteUsers("other.org", {UserAccount("a"), UserAccount("b")});
  }
  StoreInstallation inst;
};

std::vector<Step> Steps() {
  std::vector<Step> steps = {
      {0, "c", -1},  // kept
      {1, "x", -1},  // kept, in the other domain
      {0, "d", -1},  // kept
      {0, "C", 2},   // over an account still kept
      {0, "A", 0},   // over an account that was in the file
      {0, "e", 4},   // the count: an append
      {1, "y", -1},
  };
  // More than a chunk, across both domains.
  for (std::size_t i = 0; i < AccountAppendBatch::kChunkAccounts + 5; ++i)
    steps.push_back({static_cast<int>(i % 3 == 0), "n" + std::to_string(i), -1});
  steps.push_back({0, "last", -1});
  return steps;
}

TEST(AccountAppendBatchTest, GivesTheBytesAndPositionsOfSingleSaves) {
  BatchSide single, batched;
  AccountAppendBatch batch(batched.inst.store);
  for (const Step& step : Steps()) {
    const RecordSave one =
        single.inst.store.SaveAccount(step.domain, UserAccount(step.alias), step.position);
    const RecordSave kept = batch.Save(step.domain, UserAccount(step.alias), step.position);
    ASSERT_TRUE(one.ok() && kept.ok()) << step.alias << ": " << kept.status.message();
    EXPECT_EQ(kept.index, one.index) << step.alias;
    EXPECT_EQ(kept.created, one.created) << step.alias;
    if (step.alias == "y") {
      // Written when a save went over one of them, else kept.
      EXPECT_EQ(batched.inst.Aliases("example.com"), (Strings{"A", "b", "C", "d"}));
      EXPECT_EQ(batched.inst.Aliases("other.org"), (Strings{"a", "b"}));
    }
  }
  EXPECT_NE(batched.inst.Read(batched.inst.UsersFile("example.com")),
            single.inst.Read(single.inst.UsersFile("example.com")));
  ASSERT_TRUE(batch.Flush().ok());
  EXPECT_EQ(batch.Lost(), 0);
  for (const char* domain : {"example.com", "other.org"}) {
    const std::string file = batched.inst.Read(batched.inst.UsersFile(domain));
    EXPECT_EQ(file, single.inst.Read(single.inst.UsersFile(domain))) << domain;
    EXPECT_EQ(file.size() % kAccountRecordSize, 0u);
  }
}

// The mirror and a user's state files follow each account once its chunk is
// in the file, in the order of the saves.
TEST(AccountAppendBatchTest, WhatFollowsASaveWaitsForTheWrite) {
  using Call = testing::RecordingDirectoryMirror::Call;
  BatchSide side;
  StoreInstallation& inst = side.inst;
  inst.Record().Set(settings_fields::LDAPSharedAddressBook, true);
  inst.Record().Set(settings_fields::LDAPActive, true);
  AccountRecord boss = UserAccount("boss", "example.com\\boss\\");
  boss.Set(account::user::DomainAdmin, true);
  AccountAppendBatch batch(inst.store);
  ASSERT_TRUE(batch.Save(0, boss, -1).ok());
  ASSERT_TRUE(batch.Save(1, UserAccount("x"), -1).ok());
  ASSERT_TRUE(batch.Save(0, UserAccount("c"), -1).ok());
  EXPECT_TRUE(inst.mirror.calls.empty());
  EXPECT_FALSE(inst.Exists("mail/example.com/boss/domain.dat"));
  EXPECT_EQ(inst.store.LastMirror().result, MirrorResult::Skipped);

  ASSERT_TRUE(batch.Flush().ok());
  EXPECT_EQ(inst.Read("mail/example.com/boss/domain.dat"), "example.com\r\n");
  EXPECT_EQ(inst.mirror.calls, (std::vector<Call>{{MirrorOperation::Add, "example.com", "boss"},
                                                  {MirrorOperation::Add, "example.com", "c"},
                                                  {MirrorOperation::Add, "other.org", "x"}}));
  EXPECT_EQ(inst.store.LastMirror().result, MirrorResult::Written);
}

TEST(AccountAppendBatchTest, RefusalsAndFailedWrites) {
  // A torn tail refuses appends, as a single save does; saves over an
  // account still work.
  {
    BatchSide side;
    side.inst.Write(side.inst.UsersFile("example.com"),
                    side.inst.Read(side.inst.UsersFile("example.com")) + "xyz");
    AccountAppendBatch batch(side.inst.store);
    const RecordSave refused = batch.Save(0, UserAccount("c"), -1);
    EXPECT_EQ(refused.status.code(), StatusCode::Corrupt);
    EXPECT_TRUE(batch.Save(0, UserAccount("B"), 1).ok());
    EXPECT_TRUE(batch.Flush().ok());
    EXPECT_EQ(side.inst.Aliases("example.com"), (Strings{"a", "B"}));
  }
  // Saves an account cannot have fail as single saves do.
  {
    BatchSide side;
    AccountAppendBatch batch(side.inst.store);
    EXPECT_FALSE(batch.Save(0, UserAccount(" "), -1).ok());
    EXPECT_FALSE(batch.Save(7, UserAccount("c"), -1).ok());
    EXPECT_FALSE(batch.Save(0, UserAccount("c"), 9).ok());
    EXPECT_TRUE(batch.Flush().ok());
    EXPECT_EQ(side.inst.Aliases("example.com"), (Strings{"a", "b"}));
  }
  // A file that gained a record meanwhile keeps it, and the kept accounts
  // (whose positions it took) are lost and told.
  {
    BatchSide side;
    AccountAppendBatch batch(side.inst.store);
    ASSERT_TRUE(batch.Save(0, UserAccount("c"), -1).ok());
    ASSERT_TRUE(batch.Save(0, UserAccount("d"), -1).ok());
    ASSERT_TRUE(side.inst.store.SaveAccount(0, UserAccount("other"), -1).ok());
    const Status written = batch.Flush();
    EXPECT_EQ(written.code(), StatusCode::Refused);
    EXPECT_EQ(batch.Lost(), 2);
    EXPECT_EQ(side.inst.Aliases("example.com"), (Strings{"a", "b", "other"}));
    // The domain is opened again for the next append.
    ASSERT_EQ(batch.Save(0, UserAccount("e"), -1).index, 3);
    EXPECT_TRUE(batch.Flush().ok());
    EXPECT_EQ(side.inst.Aliases("example.com"), (Strings{"a", "b", "other", "e"}));
  }
  // A write that fails part-way is cut off again: the file is as it was.
  {
    testing::FaultyFileSystem faults;
    BatchSide side;
    AccountAppendBatch batch(side.inst.store);
    ASSERT_TRUE(batch.Save(0, UserAccount("c"), -1).ok());
    ASSERT_TRUE(batch.Save(0, UserAccount("d"), -1).ok());
    const std::string before = side.inst.Read(side.inst.UsersFile("example.com"));
    side.inst.settings.SetFileSystem(faults);
    faults.fail_call = 1;
    faults.fail_after_bytes = kAccountRecordSize + 5;
    const Status written = batch.Flush();
    side.inst.settings.SetFileSystem(RealFileSystem());
    EXPECT_EQ(written.code(), StatusCode::IoError);
    EXPECT_EQ(batch.Lost(), 2);
    EXPECT_EQ(side.inst.Read(side.inst.UsersFile("example.com")), before);
  }
}

}  // namespace
}  // namespace corvanta

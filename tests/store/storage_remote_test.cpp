// Remote accounts in "remote.cfg": reading, writing, deleting, their list
// files and the notice to POP3.
#include <gtest/gtest.h>

#include "storage_test_support.h"
#include "store/storage/store.h"

namespace corvanta {
namespace {

using testing::RecordingServiceChannel;
using testing::StoreInstallation;
using Strings = std::vector<std::string>;

// Builds a fresh record with the given name and stem, the stem empty by default; tests compare
// whole records with it, so the other fields must keep their defaults.
RemoteAccountRecord Remote(std::string_view name, std::string_view stem = "") {
  RemoteAccountRecord r = NewRemoteAccountRecord();
  r.Set(remote_account::RemoteName, name);
  r.Set(remote_account::FileStem, stem);
  return r;
}

class RemoteAccountsTest : public ::testing::Test {
 protected:
  // Replaces remote.cfg with one record per name, in order, each scrambled separately from phase
  // 0.
  void WriteRemote(std::initializer_list<std::string_view> names) {
    std::vector<RemoteAccountRecord> records;
    for (std::string_view name : names) records.push_back(Remote(name));
    inst.Write("config/remote.cfg", testing::StoredRecords(records));
  }
  // Reads remote.cfg back in whole records, unscrambling each slice with the same phase-0 call
  // that stored it; a trailing partial record is skipped, so a file of 2.5 records yields 2 names.
  Strings Names() {
    Strings names;
    const std::string file = inst.Read("config/remote.cfg");
    for (std::size_t at = 0; at + kRemoteAccountRecordSize <= file.size();
         at += kRemoteAccountRecordSize) {
      names.push_back(RemoteAccountRecord::FromBytes(
                          ScrambledCopy(file.substr(at, kRemoteAccountRecordSize), 0))
                          .Get(remote_account::RemoteName));
    }
    return names;
  }
  // Counts only messages equal to that exact POP3 message, so other traffic on the channel is
  // ignored.
  std::size_t Pop3Notices() const {
    std::size_t n = 0;
    for (const auto& m : inst.channel.messages)
      if (m == RecordingServiceChannel::Message{ServiceKind::POP3, 1280, 0, 0}) ++n;
    return n;
  }
  StoreInstallation inst;
};

TEST_F(RemoteAccountsTest, ReadEachRecordOfSeveral) {
  // Without the file the count is 0.
  EXPECT_EQ(inst.store.ReadRemoteAccount(0).count, 0);  // no file
  WriteRemote({"first", "second", "third"});
  for (int i = 0; i < 3; ++i) {
    const RemoteAccountRead read = inst.store.ReadRemoteAccount(i);
    EXPECT_EQ(read.count, 3);
    ASSERT_TRUE(read.record.has_value());
    EXPECT_EQ(*read.record, Remote(Strings{"first", "second", "third"}[static_cast<size_t>(i)]));
  }
  // Past the end the count is still reported, but there is no record.
  const RemoteAccountRead beyond = inst.store.ReadRemoteAccount(3);
  EXPECT_EQ(beyond.count, 3);
  EXPECT_FALSE(beyond.record.has_value());
}

TEST_F(RemoteAccountsTest, WriteInPlaceAndAppendThenNotifyPop3) {
  WriteRemote({"a", "b"});
  // Index 1 replaces "b" in place, so created stays false.
  RecordSave saved = inst.store.WriteRemoteAccount(Remote("B"), 1);
  ASSERT_TRUE(saved.ok());
  EXPECT_FALSE(saved.created);
  // -1 appends; with "a" and "B" present, the new record lands at index 2.
  saved = inst.store.WriteRemoteAccount(Remote("c"), -1);
  ASSERT_TRUE(saved.ok());
  EXPECT_EQ(saved.index, 2);
  EXPECT_TRUE(saved.created);
  // The appended record is scrambled from phase 0 like the first one, so a record's bytes do not
  // depend on its place in the file.
  EXPECT_EQ(inst.Read("config/remote.cfg").substr(2 * kRemoteAccountRecordSize),
            ScrambledCopy(Remote("c").View(), 0));
  // One notice for each successful write.
  EXPECT_EQ(Pop3Notices(), 2u);

  // With 3 records, index 4 would leave a gap, so the write is refused.
  EXPECT_FALSE(inst.store.WriteRemoteAccount(Remote("gap"), 4).ok());
  EXPECT_EQ(Names(), (Strings{"a", "B", "c"}));
  EXPECT_EQ(Pop3Notices(), 2u);  // a failed write changed nothing to tell
}

TEST_F(RemoteAccountsTest, DeleteFirstMiddleLast) {
  struct Case {
    int index;
    Strings after;
  };
  // Each case starts from a fresh three-record file, so exactly one record goes per case.
  for (const Case& c : {Case{0, {"b", "c"}}, Case{1, {"a", "c"}}, Case{2, {"a", "b"}}}) {
    WriteRemote({"a", "b", "c"});
    ASSERT_TRUE(inst.store.DeleteRemoteAccount(c.index).ok());
    EXPECT_EQ(Names(), c.after);
    EXPECT_FALSE(inst.Exists("config/remote.cfg.tmp"));
  }
  EXPECT_EQ(Pop3Notices(), 3u);
  // After the last case the file holds "a" and "b", so index 2 is past the end and -1 is never
  // valid; both leave the bytes unchanged.
  const std::string before = inst.Read("config/remote.cfg");
  EXPECT_FALSE(inst.store.DeleteRemoteAccount(2).ok());
  EXPECT_FALSE(inst.store.DeleteRemoteAccount(-1).ok());
  EXPECT_EQ(inst.Read("config/remote.cfg"), before);
  EXPECT_EQ(Pop3Notices(), 3u);
}

TEST_F(RemoteAccountsTest, DeleteRemovesTheListFilesOfItsStem) {
  // A backslash path relative to the config folder; the deletion must find the files under
  // config/example.com.
  const std::string stem = "example.com\\remote.bob.1a2b.dat";
  inst.Write("config/remote.cfg",
             testing::StoredRecords(std::vector{Remote("bob", stem), Remote("eve")}));
  // The first four names are the stem and its ".hdr", ".dom" and ".rt" files; the ".keep" file
  // tests that other suffixes stay.
  const Strings files = {"remote.bob.1a2b.dat", "remote.bob.1a2b.dat.hdr",
                         "remote.bob.1a2b.dat.dom", "remote.bob.1a2b.dat.rt",
                         "remote.bob.1a2b.dat.keep"};
  for (const std::string& f : files) inst.Write("config/example.com/" + f, "x");
  ASSERT_TRUE(inst.store.DeleteRemoteAccount(0).ok());
  for (std::size_t i = 0; i < 4; ++i) EXPECT_FALSE(inst.Exists("config/example.com/" + files[i]));
  EXPECT_TRUE(inst.Exists("config/example.com/" + files[4]));
  EXPECT_EQ(Names(), Strings{"eve"});
}

TEST_F(RemoteAccountsTest, StemsReachingOutsideTheConfigFolderAreNotFollowed) {
  inst.Write("outside.hdr", "x");
  inst.Write("config/a/b/deep.hdr", "x");
  // An absolute Windows-form stem whose ".hdr" file lies outside the config folder.
  const std::string absolute = inst.Folder("outside");
  inst.Write("config/remote.cfg", testing::StoredRecords(std::vector{
                                      Remote("up", "..\\outside"), Remote("abs", absolute),
                                      Remote("deep", "a\\b\\deep")}));
  // Each deletion moves the rest forward, so deleting index 0 three times removes all three
  // records.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(inst.store.DeleteRemoteAccount(0).ok());
  EXPECT_TRUE(inst.Exists("outside.hdr"));
  EXPECT_TRUE(inst.Exists("config/a/b/deep.hdr"));
  // The file is left empty rather than removed.
  EXPECT_EQ(inst.Read("config/remote.cfg"), "");
}

}  // namespace
}  // namespace corvanta

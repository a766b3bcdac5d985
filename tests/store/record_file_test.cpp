// Files of fixed-size scrambled records.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "platform/file_io.h"
#include "platform/win_path.h"
#include "store/settings/scramble.h"
#include "store/storage/record_file.h"
#include "support/faulty_file_system.h"
#include "support/file_size_limit.h"
#include "support/temp_dir.h"

namespace corvanta {
namespace {

constexpr std::size_t kSize = 32;

Bytes Record(char fill) {
  return Bytes(kSize, fill);
}

class RecordFileTest : public ::testing::Test {
 protected:
  std::string Path() const { return dir.Folder() + "users.cfg"; }
  // The descrambled records in file order.
  std::string Letters() const {
    std::string letters;
    RecordFileReader reader;
    if (!reader.Open(Path(), kSize)) return "<missing>";
    Bytes r;
    while (reader.Next(r)) letters += r[0];
    return letters;
  }
  void Fill(std::string_view letters) {
    for (char c : letters) ASSERT_TRUE(WriteRecordAt(RealFileSystem(), Path(), -1, Record(c)).ok());
  }
  testing::TempDir dir;
};

TEST_F(RecordFileTest, RecordsAreScrambledOneByOneWithPhaseZero) {
  Fill("ab");
  const std::string raw = dir.Read("users.cfg");
  ASSERT_EQ(raw.size(), 2 * kSize);
  EXPECT_EQ(raw.substr(kSize), ScrambledCopy(Record('b'), 0));
  EXPECT_EQ(static_cast<std::uint8_t>(raw[0]), 'a' ^ kStoreScrambleKey[0]);
}

TEST_F(RecordFileTest, WriteUpdatesAppendsAndRefusesGaps) {
  Fill("abc");
  RecordWrite where;
  ASSERT_TRUE(WriteRecordAt(RealFileSystem(), Path(), 1, Record('B'), &where).ok());
  EXPECT_EQ(where.index, 1);
  EXPECT_FALSE(where.appended);
  ASSERT_TRUE(WriteRecordAt(RealFileSystem(), Path(), 3, Record('d'), &where)
                  .ok());  // index == count appends
  EXPECT_TRUE(where.appended);
  EXPECT_FALSE(WriteRecordAt(RealFileSystem(), Path(), 5, Record('x')).ok());  // would leave a gap
  EXPECT_FALSE(WriteRecordAt(RealFileSystem(), Path(), -2, Record('x')).ok());
  EXPECT_EQ(Letters(), "aBcd");
}

// Within a DeferredFileSync (an import's batch) appended records wait for
// its Finish to reach the disk; a failed append is still taken back at
// once, and a record changed in place is written as always.
TEST_F(RecordFileTest, WritesInADeferredBatchAreWholeAfterItsFinish) {
  Fill("ab");
  DeferredFileSync batch;
  Fill("cd");
  ASSERT_TRUE(WriteRecordAt(RealFileSystem(), Path(), 0, Record('A')).ok());
  testing::FaultyFileSystem faulty;
  faulty.fail_call = 1;
  faulty.fail_after_bytes = kSize / 2;
  EXPECT_FALSE(WriteRecordAt(faulty, Path(), -1, Record('x')).ok());
  EXPECT_TRUE(batch.Finish());
  EXPECT_EQ(Letters(), "Abcd");
  EXPECT_EQ(dir.Read("users.cfg").size(), 4 * kSize);
}

TEST_F(RecordFileTest, DeleteFirstMiddleLastAndOnly) {
  struct Case {
    const char* before;
    int index;
    const char* after;
  };
  for (const Case& c :
       {Case{"abcd", 0, "bcd"}, Case{"abcd", 2, "abd"}, Case{"abcd", 3, "abc"}, Case{"a", 0, ""}}) {
    dir.Write("users.cfg", "");
    Fill(c.before);
    Bytes removed;
    ASSERT_TRUE(DeleteRecordAt(RealFileSystem(), Path(), c.index, kSize, [&](const Bytes& r) {
                  removed = r;
                }).ok());
    EXPECT_EQ(Letters(), c.after) << c.before << " minus " << c.index;
    EXPECT_EQ(removed, Record(c.before[c.index]));
    EXPECT_FALSE(dir.Exists("users.cfg.tmp"));
  }
  EXPECT_EQ(dir.Read("users.cfg").size(), 0u);  // the last account leaves an empty file
}

TEST_F(RecordFileTest, FailedDeleteChangesNothing) {
  Fill("abc");
  const std::string before = dir.Read("users.cfg");
  EXPECT_FALSE(DeleteRecordAt(RealFileSystem(), Path(), 3, kSize).ok());
  EXPECT_FALSE(DeleteRecordAt(RealFileSystem(), Path(), -1, kSize).ok());
  // The copy cannot be written: the original stays as it was, and no
  // temporary file stays behind.
  bool called = false;
  {
    const testing::FileSizeLimit full_disk(1);
    EXPECT_FALSE(DeleteRecordAt(RealFileSystem(), Path(), 1, kSize, [&](const Bytes&) {
                   called = true;
                 }).ok());
  }
  EXPECT_FALSE(called);
  EXPECT_EQ(dir.Read("users.cfg"), before);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Native()),
                          std::filesystem::directory_iterator()),
            1);
}

// A torn tail is not a record, but its bytes are someone's: nothing that
// would overwrite or drop them runs, and the refusal names them.
TEST_F(RecordFileTest, TornTailIsNotARecordAndIsKept) {
  Fill("ab");
  const std::string torn = dir.Read("users.cfg") + "torn";
  dir.Write("users.cfg", torn);
  EXPECT_EQ(CountRecords(Path(), kSize), 2);
  Bytes r;
  EXPECT_EQ(ReadRecordAt(Path(), 2, kSize, r), ReadOutcome::Absent);
  RecordFileReader reader;
  ASSERT_TRUE(reader.Open(Path(), kSize));
  EXPECT_EQ(reader.TornBytes(), 4u);
  reader.Close();

  for (const std::int64_t index : {std::int64_t{-1}, std::int64_t{2}}) {
    const Status appended = WriteRecordAt(RealFileSystem(), Path(), index, Record('c'));
    EXPECT_FALSE(appended.ok());
    EXPECT_EQ(appended.message(), TornTailMessage(Path(), 4));
  }
  EXPECT_EQ(DeleteRecordAt(RealFileSystem(), Path(), 0, kSize).message(),
            TornTailMessage(Path(), 4));
  EXPECT_EQ(dir.Read("users.cfg"), torn);
  EXPECT_NE(TornTailMessage(Path(), 4).find("4 bytes"), std::string::npos);

  ASSERT_TRUE(WriteRecordAt(RealFileSystem(), Path(), 1, Record('B')).ok());  // in place
  EXPECT_EQ(Letters(), "aB");
  EXPECT_EQ(dir.Read("users.cfg").substr(2 * kSize), "torn");
}

// The files hold passwords: created for the owner only, and a looser file
// is tightened by the next write or deletion.
TEST_F(RecordFileTest, FilesArePrivate) {
  const auto mode = [this] {
    struct stat st {};
    EXPECT_EQ(::stat(NativePath(Path()).c_str(), &st), 0);
    return st.st_mode & 0777;
  };
  Fill("ab");
  EXPECT_EQ(mode(), 0600u);
  ::chmod(NativePath(Path()).c_str(), 0644);
  ASSERT_TRUE(WriteRecordAt(RealFileSystem(), Path(), 0, Record('A')).ok());
  EXPECT_EQ(mode(), 0600u);
  ::chmod(NativePath(Path()).c_str(), 0664);
  dir.Write("users.cfg.tmp", "stale");
  ::chmod(NativePath(Path() + ".tmp").c_str(), 0644);
  ASSERT_TRUE(DeleteRecordAt(RealFileSystem(), Path(), 0, kSize).ok());
  EXPECT_EQ(mode(), 0600u);
}

TEST_F(RecordFileTest, ReaderSeeksAndReportsPositions) {
  std::string letters;
  for (int i = 0; i < 600; ++i) letters += static_cast<char>('A' + i % 26);
  Fill(letters);  // more than one read buffer
  RecordFileReader reader;
  ASSERT_TRUE(reader.Open(Path(), kSize));
  EXPECT_EQ(reader.Count(), 600);
  reader.Seek(300);
  Bytes r;
  ASSERT_TRUE(reader.Next(r));
  EXPECT_EQ(r[0], letters[300]);
  EXPECT_EQ(reader.Position(), 301);
  int seen = 1;
  while (reader.Next(r)) ++seen;
  EXPECT_EQ(seen, 300);
  EXPECT_FALSE(reader.Failed());
  EXPECT_FALSE(RecordFileReader().Open(dir.Folder() + "missing.cfg", kSize));
}

TEST_F(RecordFileTest, ReadOutcomes) {
  Bytes r;
  EXPECT_EQ(ReadRecordAt(Path(), 0, kSize, r), ReadOutcome::Absent);
  Fill("xy");
  ASSERT_EQ(ReadRecordAt(Path(), 1, kSize, r), ReadOutcome::Read);
  EXPECT_EQ(r, Record('y'));
  EXPECT_EQ(ReadRecordAt(dir.Folder(), 0, kSize, r), ReadOutcome::Error);  // a folder
}

}  // namespace
}  // namespace corvanta

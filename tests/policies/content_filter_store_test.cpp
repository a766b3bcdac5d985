// The content filter operations, locally and through an admind: list
// changes keep every other record byte for byte, a filter's files come and
// go with it, and damaged or hostile files neither crash nor lose bytes.

#include <gtest/gtest.h>

#include "policies/filter_fixture.h"

namespace corvanta {
namespace {

namespace f = content_filter;
namespace a = content_action;
using testing::PatternFilter;

// Every test runs twice, once locally and once through an admind; SetUp picks the remote mode from
// the parameter before any store call.
class FilterStoreTest : public testing::FilterFixture, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    if (GetParam()) Remote();
  }
  // Writes the three pattern filters A, B, C as content.dat.
  void ThreeFilters() {
    // PatternFilter gives records whose bytes differ throughout, so the byte comparisons would
    // show any change to a neighbouring record.
    records_ = {PatternFilter(1, "A"), PatternFilter(2, "B"), PatternFilter(3, "C")};
    PutFile("content.dat", Join(records_));
  }
  // The records are joined as content.dat stores them, fixed-size and back to back with no
  // separator.
  static std::string Join(const std::vector<ContentFilterRecord>& records) {
    std::string out;
    for (const ContentFilterRecord& r : records) out += r.View();
    return out;
  }
  std::vector<ContentFilterRecord> records_;
};

TEST_P(FilterStoreTest, ListChangesKeepTheOtherRecordsByteForByte) {
  ThreeFilters();
  const ContentFilterRecord added = PatternFilter(9, "New");
  // Inserting at 0 moves the three existing filters down by one.
  ASSERT_TRUE(Store().InsertFilter(0, added));
  EXPECT_EQ(FileBytes("content.dat"), Join({added, records_[0], records_[1], records_[2]}));
  ASSERT_TRUE(Store().DeleteFilter(0));
  EXPECT_EQ(FileBytes("content.dat"), Join(records_));
  ASSERT_TRUE(Store().SwapFilters(1, 2));
  EXPECT_EQ(FileBytes("content.dat"), Join({records_[0], records_[2], records_[1]}));
  // Only the Active field of that one record changes.
  ASSERT_TRUE(Store().SetFilterActive(0, false));
  ContentFilterRecord inactive = records_[0];
  inactive.Set(f::Active, false);
  EXPECT_EQ(FileBytes("content.dat"), Join({inactive, records_[2], records_[1]}));
  ASSERT_TRUE(Store().WriteFilter(3, added));  // index == count appends
  EXPECT_EQ(FileBytes("content.dat"), Join({inactive, records_[2], records_[1], added}));
  // With four filters, index 5 lies beyond the append position, so the write is refused.
  EXPECT_FALSE(Store().WriteFilter(5, added));
  EXPECT_EQ(Store().ReadFilter(3), added);
  // Reading past the last filter gives no value.
  EXPECT_FALSE(Store().ReadFilter(4).has_value());
}

TEST_P(FilterStoreTest, DeletingTheLastFilterDeletesTheFileAndAppendingMakesItAgain) {
  const FilterList empty = Store().LoadFilterList();
  ASSERT_TRUE(empty.ok);  // no file, no filters
  EXPECT_TRUE(empty.records.empty());
  // Writing at index 0 of the empty list appends and creates the file.
  ASSERT_TRUE(Store().WriteFilter(0, NewContentFilter()));
  EXPECT_EQ(FileBytes("content.dat"), std::string(NewContentFilter().View()));
  ASSERT_TRUE(Store().DeleteFilter(0));
  // Deleting the only filter removes the file rather than leaving an empty one.
  EXPECT_FALSE(Exists("content.dat"));
  ASSERT_TRUE(Store().WriteFilter(0, NewContentFilter()));
  EXPECT_TRUE(Exists("content.dat"));
}

TEST_P(FilterStoreTest, ADamagedListKeepsItsLastBytesThroughChanges) {
  ThreeFilters();
  const std::string tail = "\x01\x02partial record";
  // The tail is shorter than a record, so the list reads as three filters with the tail counted as
  // damaged bytes.
  PutFile("content.dat", Join(records_) + tail);
  const FilterList list = Store().LoadFilterList();
  ASSERT_TRUE(list.ok);
  EXPECT_EQ(list.records.size(), 3u);
  EXPECT_EQ(list.damaged_bytes, tail.size());
  const ContentFilterRecord added = PatternFilter(7, "D");
  ASSERT_TRUE(Store().WriteFilter(3, added));
  // The new record goes before the damaged tail, and the tail stays at the end of the file through
  // each change.
  EXPECT_EQ(FileBytes("content.dat"), Join({records_[0], records_[1], records_[2], added}) + tail);
  ASSERT_TRUE(Store().DeleteFilter(1));
  EXPECT_EQ(FileBytes("content.dat"), Join({records_[0], records_[2], added}) + tail);
}

TEST_P(FilterStoreTest, AFilterIsWrittenAndReadWithItsFiles) {
  ContentFilterRecord record = NewContentFilter();
  FilterContent content;
  content.conditions = {NewConditionOfKind(2, true), NewConditionOfKind(21, false)};
  content.conditions[0].Set(content_condition::Contain, "viagra");
  SetActionOn(7, true, record, content.action.block);
  SetActionOn(3, true, record, content.action.block);
  content.action.block.Set(a::CopyMessageTo, "audit@example.com");
  content.header_text = "0X-Filtered: yes\r\n1Received\r\n";
  // WriteFilterContent writes the file names into the record and the action block it is given and
  // writes the three files; the record itself reaches the list only through the WriteFilter call
  // below.
  ASSERT_TRUE(Store().WriteFilterContent(record, content));
  EXPECT_EQ(record.Get(f::ConditionFileName), "00000.cf");
  EXPECT_EQ(record.Get(f::ActionFileName), "00000.af");
  EXPECT_EQ(content.action.block.Get(a::HeaderFileName), "00000.hf");
  // The condition file holds the condition records back to back.
  EXPECT_EQ(FileBytes("00000.cf"),
            std::string(content.conditions[0].View()) + std::string(content.conditions[1].View()));
  EXPECT_EQ(FileBytes("00000.af"), std::string(content.action.block.View()));
  EXPECT_EQ(FileBytes("00000.hf"), content.header_text);
  ASSERT_TRUE(Store().WriteFilter(0, record));

  // The names come from the record as read back from the list, so the files are found through the
  // saved record.
  ContentFilterRecord read = *Store().ReadFilter(0);
  const std::optional<FilterContent> back = Store().ReadFilterContent(read);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->conditions, content.conditions);
  EXPECT_EQ(back->action.block, content.action.block);
  // action_read reports that the action file was found and read.
  EXPECT_TRUE(back->action_read);
  EXPECT_EQ(back->header_text, content.header_text);

  // Emptying the header text empties its file: removed header actions stop
  // applying. The names stay.
  FilterContent edited = *back;
  edited.header_text.clear();
  ASSERT_TRUE(Store().WriteFilterContent(read, edited));
  EXPECT_EQ(FileBytes("00000.hf"), "");
  // The action file's name is unchanged after the edit.
  EXPECT_EQ(read.Get(f::ActionFileName), "00000.af");

  // Deleting the filter deletes all three files.
  ASSERT_TRUE(Store().WriteFilter(0, read));
  ASSERT_TRUE(Store().DeleteFilter(0));
  EXPECT_FALSE(Exists("00000.cf"));
  EXPECT_FALSE(Exists("00000.af"));
  EXPECT_FALSE(Exists("00000.hf"));
}

TEST_P(FilterStoreTest, AMissingOrEmptyActionFileClearsTheActionFileName) {
  ContentFilterRecord record = NewContentFilter();
  record.Set(f::HasActionFile, true);
  record.Set(f::ActionFileName, "00042.af");
  // An empty action file is handled the same as a missing one.
  PutFile("00042.af", "");
  const std::optional<FilterContent> content = Store().ReadFilterContent(record);
  ASSERT_TRUE(content.has_value());
  // ReadFilterContent changes the record passed to it: the flag and the name are cleared, so the
  // reference to the file is dropped.
  EXPECT_FALSE(record.Get(f::HasActionFile));
  EXPECT_EQ(record.Get(f::ActionFileName), "");
}

// Names read from a record are confined to the configuration folder
// before anything is deleted.
TEST_P(FilterStoreTest, HostileFileNamesAreNotDeleted) {
  // A file beside the configuration folder, named relatively and absolutely.
  const std::string outside = ExtractFilePath(ExcludeTrailingBackslash(Config())) + "outside.cf";
  ASSERT_TRUE(WriteFileAtomic(outside, "keep").ok());
  ContentFilterRecord record = NewContentFilter();
  // Each name is tried once: first a relative name that climbs out of the folder, then the
  // absolute path.
  for (const std::string& name : {std::string("..\\outside.cf"), outside}) {
    record.Set(f::ConditionFileName, name);
    record.Set(f::HasActionFile, true);
    record.Set(f::ActionFileName, name);
    ASSERT_TRUE(Store().WriteFilter(0, record));
    ASSERT_TRUE(Store().DeleteFilter(0));
  }
  // The outside file survives both deletes.
  EXPECT_EQ(ReadFileBytes(outside).data, "keep");
}

INSTANTIATE_TEST_SUITE_P(Modes, FilterStoreTest, ::testing::Bool(), testing::ModeName);

// A separate fixture, because this case runs only in the remote mode.
class RemoteFilterStoreTest : public testing::FilterFixture {};

// A download that fails is an error, not an empty list that a change would
// upload over the server's filters.
TEST_F(RemoteFilterStoreTest, AFailedDownloadIsAnError) {
  Remote();
  PutFile("content.dat", std::string(NewContentFilter().View()));
  // The server goes away after the file was placed, so the download fails.
  server_.reset();  // the link breaks
  EXPECT_FALSE(Store().LoadFilterList().ok);
  // The write fails as well instead of starting from an empty list.
  EXPECT_FALSE(Store().WriteFilter(0, NewContentFilter()));
  // The failure is reported through the error messages the fixture collects.
  EXPECT_FALSE(messages_.errors.empty());
}

}  // namespace
}  // namespace corvanta

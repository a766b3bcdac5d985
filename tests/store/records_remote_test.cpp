// RemoteAccountRecord and its conversions, FileStem
// above all: names that cannot leave the domain folder or share files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store/records/remote_account_conversions.h"
#include "store/records/remote_account_record.h"
#include "store/records/schedule_conversions.h"
#include "store/records/value_conversions.h"
#include "support/temp_dir.h"

namespace corvanta {
namespace {

using namespace records;
namespace r = remote_account;

// Yields the given numbers in turn, then repeats the last.
StemNumberSource Numbers(std::vector<std::uint32_t> values) {
  // The read position lives behind a shared pointer, so every copy of the returned callable
  // advances one counter. The index is clamped to the last element, so Numbers({1, 2}) yields 1,
  // 2, 2, 2.
  auto at = std::make_shared<std::size_t>(0);
  return [values, at] {
    const std::uint32_t v = values[std::min(*at, values.size() - 1)];
    ++*at;
    return v;
  };
}

// A fresh record is 1828 zero bytes except byte 1053, which holds 1. That byte stores the opposite
// of DoNamesChecked, so the default reads as unchecked.
TEST(RemoteAccountRecord, NewRecordIsZerosWithNoRealNameMatching) {
  const RemoteAccountRecord record = NewRemoteAccountRecord();
  std::string expected(1828, '\0');
  expected[1053] = 1;
  EXPECT_EQ(record.View(), expected);
  EXPECT_FALSE(DoNamesChecked(record));
}

// The schedule block occupies bytes 256 to 539: a count at 256, the force-dial flag at 258, and
// seven 40-byte entries from 260, the first starting with its Sunday byte. Bytes 255 and 540 are
// the untouched neighbours on either side.
TEST(RemoteAccountRecord, ScheduleLivesAt256) {
  RemoteAccountRecord record;
  ScheduleBlock block;
  ASSERT_TRUE(AddEntry(block, NewScheduleEntry()));
  block.Set(schedule::ForceDial, true);
  SetSchedule(record, block);
  EXPECT_EQ(record.bytes[256], 1);  // count
  EXPECT_EQ(record.bytes[258], 1);  // force dial
  EXPECT_EQ(record.bytes[260], 1);  // first entry, Sunday
  EXPECT_EQ(record.bytes[255], 0);
  EXPECT_EQ(record.bytes[540], 0);
  EXPECT_EQ(GetSchedule(record), block);
}

// FromBytes keeps a full-length input byte for byte. An input four bytes short leaves the rest
// zero, which the test sees through DomainIndex.
TEST(RemoteAccountRecord, StoredBytesRoundTripAndShortInputReadsZero) {
  std::string bytes(1828, '\0');
  // Each byte gets i * 7 + 3 truncated to eight bits, so neighbouring bytes differ and a shifted
  // or dropped byte would change the view.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + 3);
  EXPECT_EQ(RemoteAccountRecord::FromBytes(bytes).View(), bytes);
  const RemoteAccountRecord short_record = RemoteAccountRecord::FromBytes(bytes.substr(0, 1824));
  EXPECT_EQ(short_record.Get(r::DomainIndex), 0);
}

// Letters, digits, '-', '_' and '.' pass through, while blanks, both slashes, ':' and the
// non-ASCII byte 0xE9 become '_'. FileStemNumber writes lower-case hex padded to an even number of
// digits, so 0xabc becomes "0abc". RemoteAccountName keeps only the text before the first ';'.
TEST(RemoteConversions, FileStemCharactersAndNumbers) {
  EXPECT_EQ(FileStemCharacters("My Mail..\\..\\x/y:z"), "My_Mail.._.._x_y_z");
  EXPECT_EQ(FileStemCharacters("ok-name_1.2"), "ok-name_1.2");
  EXPECT_EQ(FileStemCharacters("caf\xe9"), "caf_");
  EXPECT_EQ(FileStemNumber(0), "00");
  EXPECT_EQ(FileStemNumber(0xab), "ab");
  EXPECT_EQ(FileStemNumber(0xabc), "0abc");
  EXPECT_EQ(FileStemNumber(65534), "fffe");
  EXPECT_EQ(RemoteAccountName("Office POP;comment"), "Office POP");
}

// A stem is the domain, a backslash, "remote.", the cleaned name cut at ';', the hex number and
// ".dat". Number 65535 is refused. So is a domain that is "..", empty, holds a backslash, or makes
// the stem longer than 255 characters: 250 characters plus the 16 of "\remote.a.01.dat" give 266.
TEST(RemoteConversions, MakeFileStem) {
  EXPECT_EQ(*MakeFileStem("example.com", "Office POP;x", 0x1f),
            "example.com\\remote.Office_POP.1f.dat");
  // The dots survive cleaning but the backslashes do not, so ".._.._evil" stays part of one file
  // name under the domain folder instead of a path that climbs out of it.
  EXPECT_EQ(*MakeFileStem("example.com", "..\\..\\evil", 5),
            "example.com\\remote..._.._evil.05.dat");
  EXPECT_FALSE(MakeFileStem("example.com", "a", 65535));
  EXPECT_FALSE(MakeFileStem("..", "a", 1));
  EXPECT_FALSE(MakeFileStem("", "a", 1));
  EXPECT_FALSE(MakeFileStem("a\\b", "a", 1));
  EXPECT_FALSE(MakeFileStem(std::string(250, 'd'), "a", 1));  // longer than 255
}

// Numbers 01 to 03 are each blocked for a different reason. 01 is blocked by a list file of that
// stem even though its name differs in case, 02 by an existing data file, and 03 by a stem already
// in use. 04 is free and taken.
TEST(RemoteConversions, PickFileStemAvoidsExistingFilesAndStemsInUse) {
  testing::TempDir dir;
  // The folder is passed in backslash form with a trailing separator, while the helper writes with
  // forward slashes; PickFileStem still has to see those files.
  const std::string folder = dir.Folder() + "example.com\\";
  dir.Write("example.com/REMOTE.office.01.dat.hdr", "");  // another account's list file
  dir.Write("example.com/remote.office.02.dat", "");
  const std::vector<std::string> in_use = {"example.com\\remote.office.03.dat"};
  auto stem = PickFileStem(folder, "example.com", "office", in_use, Numbers({1, 2, 3, 4}));
  ASSERT_TRUE(stem) << stem.reason();
  EXPECT_EQ(*stem, "example.com\\remote.office.04.dat");
}

// The source returns 7 forever and 07 is blocked by a routing list file, so PickFileStem stops
// drawing and scans, here settling on 08.
TEST(RemoteConversions, PickFileStemScansWhenRandomNumbersKeepColliding) {
  testing::TempDir dir;
  dir.Write("example.com/remote.a.07.dat.rt", "");
  auto stem = PickFileStem(dir.Folder() + "example.com\\", "example.com", "a", {}, Numbers({7}));
  ASSERT_TRUE(stem);
  EXPECT_EQ(*stem, "example.com\\remote.a.08.dat");
}

// A folder that does not exist leaves nothing to collide with, so the first number 0x1234 is used
// and written as four hex digits.
TEST(RemoteConversions, PickFileStemWorksWithoutAFolderAndRefusesBadDomains) {
  testing::TempDir dir;
  auto stem = PickFileStem(dir.Folder() + "missing\\", "missing", "a", {}, Numbers({0x1234}));
  ASSERT_TRUE(stem);
  EXPECT_EQ(*stem, "missing\\remote.a.1234.dat");
  EXPECT_FALSE(PickFileStem(dir.Folder(), "..", "a", {}, Numbers({1})));
  // Called without a number source, PickFileStem draws its own numbers, and the result still has
  // to pass CheckFileStem for its domain.
  auto random = PickFileStem(dir.Folder() + "x\\", "x", "b");
  ASSERT_TRUE(random);
  EXPECT_TRUE(CheckFileStem(*random, "x"));
}

// RemoteListFileName appends ".hdr", ".dom" or ".rt" for Headers, Domains or Routing. It does so
// only when the stem's folder part matches the domain without regard to case, and it keeps the
// stem's own spelling. Blanks are accepted here even though FileStemCharacters replaces them.
TEST(RemoteConversions, ListFileNamesOnlyFromStemsInsideTheDomain) {
  EXPECT_EQ(*RemoteListFileName("example.com\\remote.a.01.dat", "example.com", RemoteList::Headers),
            "example.com\\remote.a.01.dat.hdr");
  EXPECT_EQ(*RemoteListFileName("Example.COM\\remote.a.01.dat", "example.com", RemoteList::Domains),
            "Example.COM\\remote.a.01.dat.dom");
  EXPECT_EQ(
      *RemoteListFileName("example.com\\remote.my box.01.dat", "example.com", RemoteList::Routing),
      "example.com\\remote.my box.01.dat.rt");  // older stems with blanks still work
  // These are refused: climbing with "..", another domain, an empty or nested file part, a colon,
  // no folder, a leading backslash, forward slashes and the empty string.
  for (const char* bad : {"example.com\\..\\..\\etc\\passwd", "example.com\\..", "other\\x.dat",
                          "example.com\\", "example.com\\a\\b", "example.com\\c:x", "x.dat",
                          "\\example.com\\x", "example.com/x/y", ""}) {
    const auto name = RemoteListFileName(bad, "example.com", RemoteList::Headers);
    EXPECT_FALSE(name) << bad;
  }
}

// Byte 1053 stores the negation: false writes 1 and true writes 0.
TEST(RemoteConversions, DoNamesIsTheInverse) {
  RemoteAccountRecord record;
  SetDoNamesChecked(record, false);
  EXPECT_EQ(record.bytes[1053], 1);
  SetDoNamesChecked(record, true);
  EXPECT_EQ(record.bytes[1053], 0);
  EXPECT_TRUE(DoNamesChecked(record));
}

// Text that does not fit sixteen bits is refused and the stored value stays as it was; 65535 is
// the largest accepted.
TEST(RemoteConversions, SixteenBitEditsRefuseWhatDoesNotFit) {
  RemoteAccountRecord record;
  ASSERT_TRUE(SetDeleteOlderDaysText(record, "30"));
  EXPECT_EQ(record.Get(r::DeleteOlderDays), 30);
  EXPECT_FALSE(SetDeleteOlderDaysText(record, "70000"));
  EXPECT_EQ(record.Get(r::DeleteOlderDays), 30);
  ASSERT_TRUE(SetDeleteCountLimitText(record, "65535"));
  EXPECT_FALSE(SetDeleteCountLimitText(record, "65536"));
  EXPECT_EQ(record.Get(r::DeleteCountLimit), 65535);
}

// A record counts as complete only with a Server, a RemoteForwardTo and a schedule holding at
// least one entry; an empty record gets the message below.
TEST(RemoteConversions, CompletenessAndSavePreparation) {
  RemoteAccountRecord record = NewRemoteAccountRecord();
  ScheduleBlock global;
  EXPECT_EQ(CheckRemoteAccountComplete(record, global).message(),
            "Please, make sure the Server, Forward To and Schedule are properly configured and "
            "set.");
  record.Set(r::Server, "pop.example.net");
  record.Set(r::RemoteForwardTo, "jo@example.com");
  EXPECT_FALSE(CheckRemoteAccountComplete(record, global));
  ASSERT_TRUE(AddEntry(global, NewScheduleEntry()));
  EXPECT_TRUE(CheckRemoteAccountComplete(record, global));  // the global schedule suffices

  record.Set(r::AuxPath, "c:\\aux");
  // Saving cuts the 70-character domain to 63, stores the index 3 and ends AuxPath with a
  // backslash. AuxPathForSave leaves an empty path empty rather than turning it into a lone
  // backslash.
  PrepareRemoteAccountForSave(record, std::string(70, 'd'), 3);
  EXPECT_EQ(record.Get(r::RemoteDomain), std::string(63, 'd'));
  EXPECT_EQ(record.Get(r::DomainIndex), 3);
  EXPECT_EQ(record.Get(r::AuxPath), "c:\\aux\\");
  EXPECT_EQ(AuxPathForSave(""), "");
}

// Opening and saving a record without changes must give back all of its bytes, reserved ones
// included.
TEST(RemoteConversions, SavedUnchangedKeepsEveryByte) {
  RemoteAccountRecord rec;
  for (std::size_t i = 0; i < rec.bytes.size(); ++i)
    rec.bytes[i] = static_cast<std::uint8_t>(i * 13 + 1);
  // The loop overwrites the first byte of each Bool field with 1 and of each Text field with half
  // the field width. The lines after it put values into the combos, domain, index and path that
  // their editors take back unchanged.
  for (const FieldInfo& f : kRemoteAccountFields) {
    if (f.kind == FieldKind::Bool) rec.bytes[f.offset] = 1;
    if (f.kind == FieldKind::Text) rec.bytes[f.offset] = static_cast<std::uint8_t>(f.width / 2);
  }
  rec.Set(r::ServerType, std::uint8_t{1});
  rec.Set(r::SSLMode, std::uint8_t{2});
  rec.Set(r::RemoteDomain, "example.com");
  rec.Set(r::DomainIndex, 4);
  rec.Set(r::AuxPath, "c:\\aux\\");
  ScheduleBlock block;
  ScheduleEntry entry = NewScheduleEntry();
  entry.Set(schedule_entry::Mode, std::uint8_t{0});
  ASSERT_TRUE(AddEntry(block, entry));
  // Byte 3 of the schedule header is written directly and has to come through every edit below
  // untouched.
  block.bytes[3] = 0x5A;  // reserved
  SetSchedule(rec, block);
  const RemoteAccountRecord before = rec;

  // Each step reads a value through its edit conversion and writes it back, as an unchanged form
  // would.
  SetDoNamesChecked(rec, DoNamesChecked(rec));
  ASSERT_TRUE(SetDeleteOlderDaysText(rec, std::to_string(rec.Get(r::DeleteOlderDays))));
  ASSERT_TRUE(SetDeleteCountLimitText(rec, std::to_string(rec.Get(r::DeleteCountLimit))));
  rec.Set(r::ServerType,
          *kServerTypeCombo.ValueAt(kServerTypeCombo.IndexOf(rec.Get(r::ServerType))));
  rec.Set(r::SSLMode, *kSSLModeCombo.ValueAt(kSSLModeCombo.IndexOf(rec.Get(r::SSLMode))));
  ScheduleBlock edited = GetSchedule(rec);
  const ScheduleEntry first = *EntryAt(edited, 0);
  // The first entry goes through the form and back; with Mode 0 and an interval of 1200 seconds,
  // whole minutes, nothing is rounded.
  ASSERT_TRUE(ReplaceEntry(edited, 0, *EntryFromForm(first, EntryToForm(first))));
  SetSchedule(rec, edited);
  // The domain and index passed match the ones already stored, so preparing for save must change
  // nothing.
  PrepareRemoteAccountForSave(rec, "example.com", 4);
  EXPECT_EQ(rec, before);
}

// A RemoteDomain found in the list by name, ignoring case, wins. Otherwise DomainIndex is used if
// it lies inside the list, and 0 if it does not. An empty list gives -1.
TEST(RemoteConversions, OwningDomain) {
  const std::vector<std::string> domains = {"a.com", "b.com", "c.com"};
  RemoteAccountRecord record;
  record.Set(r::RemoteDomain, "B.com");
  EXPECT_EQ(OwningDomainIndex(record, domains), 1);
  record.Set(r::RemoteDomain, "gone.com");
  record.Set(r::DomainIndex, 2);
  EXPECT_EQ(OwningDomainIndex(record, domains), 2);
  record.Set(r::DomainIndex, 9);
  EXPECT_EQ(OwningDomainIndex(record, domains), 0);
  record.Set(r::DomainIndex, -1);
  EXPECT_EQ(OwningDomainIndex(record, domains), 0);
  EXPECT_EQ(OwningDomainIndex(record, {}), -1);
}

// ValueAt refuses an index past the list, and IndexOf returns -1 for a value the list does not
// hold.
TEST(RemoteConversions, ServerTypeAndSslCombos) {
  EXPECT_EQ(*kServerTypeCombo.ValueAt(1), 1);
  EXPECT_FALSE(kServerTypeCombo.ValueAt(2));
  EXPECT_EQ(kSSLModeCombo.IndexOf(2), 2);
  EXPECT_EQ(kSSLModeCombo.IndexOf(3), -1);
}

}  // namespace
}  // namespace corvanta

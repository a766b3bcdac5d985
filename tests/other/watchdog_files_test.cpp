// The watchdog's record and lines, the task schedule's lines and the ETRN
// slots of the settings record, byte by byte.

#include <gtest/gtest.h>

#include "other/etrn_client.h"
#include "other/task_schedule.h"
#include "other/watchdog_config.h"

namespace corvanta::testing {
namespace {

namespace w = watchdog;
namespace s = settings_fields;

// Checks several fixed layouts byte by byte: the 546-byte watchdog record, the comma-separated
// lines for watched servers and scheduled tasks with URL-encoded and Base64 fields, and the ETRN
// entries kept as fixed-size slots in the settings record. OneEntrySchedule gives a one-entry
// schedule block that tests encode and compare, while SlotBytes and Slot give the actual and the
// expected bytes of one ETRN slot. kZeroSchedule is the 380-character text a task line carries for
// a schedule left empty.
const std::string kZeroSchedule = std::string(379, 'A') + "=";

ScheduleBlock OneEntrySchedule() {
  ScheduleBlock block;
  // EXPECT_TRUE rather than ASSERT_TRUE, since a fatal assertion cannot be used in a function that
  // returns a value.
  EXPECT_TRUE(AddEntry(block, NewScheduleEntry()).ok());
  return block;
}

TEST(WatchdogRecordTest, FieldsLieAtTheirOffsets) {
  WatchdogRecord record;
  record.Set(w::Active, true);
  record.Set(w::DownMinutes, 15);
  record.Set(w::ReportEmail, "ops@a.com");
  SetGlobalSchedule(record, OneEntrySchedule());
  record.Set(w::NotifyAgain, true);
  const std::string bytes = WatchdogFileContent(record);
  ASSERT_EQ(bytes.size(), 546u);
  // Byte 0 is Active, bytes 1 to 4 hold DownMinutes 15 as a little-endian integer, byte 5 is the
  // address length 9, and the address follows.
  EXPECT_EQ(bytes.substr(0, 15), std::string("\x01\x0f\x00\x00\x00\x09ops@a.com", 15));
  // The global schedule starts at offset 261, right after the 256 bytes the address field can take
  // from offset 5.
  EXPECT_EQ(bytes.substr(261, 2), std::string("\x01\x00", 2));
  // The last byte, at offset 545, is NotifyAgain.
  EXPECT_EQ(bytes[545], '\x01');
  EXPECT_EQ(GetGlobalSchedule(WatchdogRecord::FromBytes(bytes)), OneEntrySchedule());

  // Inactive without an address: nothing to store (the file is deleted).
  record.Set(w::Active, false);
  // Inactive with an address still gives the full record.
  EXPECT_EQ(WatchdogFileContent(record).size(), 546u);
  record.Set(w::ReportEmail, "");
  EXPECT_EQ(WatchdogFileContent(record), "");
}

TEST(WatchdogRecordTest, ShortAndLongFilesAreReadAsBytes) {
  // A short file leaves the rest zero; a long one gives its first 546 bytes.
  EXPECT_EQ(WatchdogRecord::FromBytes(std::string("\x01\x05", 2)).Get(w::DownMinutes), 5);
  std::string long_file(600, '\x01');
  // Only byte 545 is cleared, and the 54 bytes past the record are ignored.
  long_file[545] = '\0';
  const WatchdogRecord record = WatchdogRecord::FromBytes(long_file);
  EXPECT_FALSE(record.Get(w::NotifyAgain));
  EXPECT_EQ(record.View(), std::string_view(long_file).substr(0, 546));
  // NUL bytes and a damaged length byte are no text: nothing is lost or read past.
  EXPECT_EQ(WatchdogRecord::FromBytes(std::string(5, '\0') + "\xff").Get(w::ReportEmail).size(),
            255u);
}

TEST(WatchedServerTest, LineRoundTripsWithSeparatorsInEncodedFields) {
  WatchedServer server{"mail.a.com", "25", "10", "ops@a.com", "EHLO x,y:z",
                       "^250",       "",   {},   "Main, MX"};
  const std::string line = BuildWatchedServer(server);
  // Host and port are joined by ":", the fields by ","; only the encoded fields show %20, %2C, %3A
  // and %5E.
  EXPECT_EQ(line, "mail.a.com:25,10,ops@a.com,EHLO%20x%2Cy%3Az,%5E250,,,Main%2C%20MX");
  EXPECT_EQ(ParseWatchedServer(line), server);

  // A schedule with an entry is written in Base64; the URL with ":" in it
  // stays in field 1.
  server = {"https://a.com:8080/x", "", "", "", "", "", "C:\\t.html", OneEntrySchedule(), ""};
  const std::string url_line = BuildWatchedServer(server);
  // The URL's own ":" characters are encoded, so the bare ":" after "/x" is the separator before
  // the empty port.
  const std::string head = "https%3A//a.com%3A8080/x:,,,,,C%3A%5Ct.html,AQAAAAEBA";
  EXPECT_EQ(url_line.substr(0, head.size()), head);
  // The head ends with the block's first 9 characters, so the line is the head minus 9, plus the
  // 380 block characters, plus the "," before the empty description.
  EXPECT_EQ(url_line.size(), head.size() - 9 + 380 + 1);  // the block's 380 characters, ","
  EXPECT_EQ(ParseWatchedServer(url_line), server);

  // Trimmed fields, a missing port, "+" decoded as a blank, bad Base64 as no schedule.
  const WatchedServer parsed = ParseWatchedServer(" host , 5 , a@b , a+b ,,,!!!, d%41 ");
  EXPECT_EQ(parsed.Host, "host");
  EXPECT_EQ(parsed.Port, "");
  EXPECT_EQ(parsed.DownMinutes, "5");
  EXPECT_EQ(parsed.SendText, "a b");
  EXPECT_EQ(EntryCount(parsed.Schedule), 0u);
  // "%41" decodes to "A", giving "dA".
  EXPECT_EQ(parsed.Description, "dA");
}

TEST(WatchedServerTest, UnencodedFieldsRefuseSeparators) {
  struct Case {
    WatchedServer server;
    bool refused;
  } cases[] = {
      {{"h", "25", "10", "a@b", "x,y", "", "", {}, "d,e"}, false},
      {{"h", "2,5", "10", "a@b", "", "", "", {}, ""}, true},
      {{"h", "25", "1,0", "a@b", "", "", "", {}, ""}, true},
      {{"h", "25", "10", "a@b,c@d", "", "", "", {}, ""}, true},
  };
  // A value from CheckWatchedServer means refused: a "," in the port, the minutes or the address,
  // while encoded fields may hold one.
  for (const Case& c : cases) EXPECT_EQ(CheckWatchedServer(c.server).has_value(), c.refused);
  // A scheme is found in any letter case and after other text.
  EXPECT_TRUE(IsWatchedUrl("HTTPS://a.com"));
  EXPECT_TRUE(IsWatchedUrl("x http://a"));
  EXPECT_FALSE(IsWatchedUrl("mail.a.com"));
}

TEST(ScheduledTaskTest, LineRoundTrips) {
  const TaskMessage message{"a@b", "c@d", "Hi", false, "Body  "};
  ScheduledTask task{"C:\\bin\\job.exe",         "-x 1",        {}, true,
                     EncodeTaskMessage(message), "Nightly job", 0};
  const std::string line = BuildScheduledTask(task);
  // The line runs program|parameters, schedule, send flag, message, encoded description, exec
  // type, and the message fields are each encoded and joined by "|".
  EXPECT_EQ(line, "C:\\bin\\job.exe|-x 1," + kZeroSchedule +
                      ",1,YUBi|Y0Bk|SGk=|0|Qm9keSAg,Nightly%20job,0");
  EXPECT_EQ(ParseScheduledTask(line), task);
  // A typed text loses its trailing blanks; a file name is kept as it is.
  EXPECT_EQ(DecodeTaskMessage(task.Message).Body, "Body");
  const TaskMessage file{"", "", "", true, "C:\\m.eml "};
  EXPECT_EQ(DecodeTaskMessage(EncodeTaskMessage(file)), file);
}

TEST(ScheduledTaskTest, DamagedFieldsReadSafely) {
  struct Case {
    std::string kind;
    int expected;
  } cases[] = {{"2", 2}, {"1x", 1}, {"3", 0}, {"-1", 0}, {"", 0}, {"99999999999999999999", 0}};
  for (const Case& c : cases)
    EXPECT_EQ(ParseScheduledTask("a|b,,0,,," + c.kind).ExecType, c.expected) << c.kind;
  // A schedule count above 7 reads as 7; a longer block is cut to 284 bytes.
  const ScheduledTask task = ParseScheduledTask("a,/wD/" + std::string(400, 'A') + ",x,m,d");
  EXPECT_EQ(EntryCount(task.Schedule), 7u);
  // "x" in the send field is not "1", so SendEmail stays false, and a program with no "|" has no
  // parameters.
  EXPECT_FALSE(task.SendEmail);
  EXPECT_EQ(task.Parameters, "");
  // Parameters keep a "|" of their own.
  EXPECT_EQ(ParseScheduledTask("lib.dll|Run|x").Parameters, "Run|x");
}

TEST(ScheduledTaskTest, CommandSeparatorsAreRefused) {
  struct Case {
    std::string program, parameters;
    bool refused;
  } cases[] = {{"job.exe", "-a -b", false},
               {"job,exe", "", true},
               {"job|exe", "", true},
               {"job.exe", "a,b", true},
               {"job.exe", "a|b", false}};
  // A "," is refused in either field and a "|" in the program, while a "|" in the parameters is
  // allowed.
  for (const Case& c : cases) {
    ScheduledTask task;
    task.Program = c.program;
    task.Parameters = c.parameters;
    EXPECT_EQ(CheckScheduledTask(task).has_value(), c.refused) << c.program << " " << c.parameters;
  }
}

// Slot n starts at the ETRNEntries offset plus n times kEtrnSlotSize.
std::string SlotBytes(const SettingsRecord& record, int slot) {
  return std::string(
      record.View().substr(s::ETRNEntries.offset + slot * kEtrnSlotSize, kEtrnSlotSize));
}

// The text has a length byte at 0 and runs from 1 to 63, the parameters have one at 64 and run
// from 65 to 126, and byte 127 is the ATRN flag.
std::string Slot(std::string_view text, std::string_view parameters, bool atrn) {
  std::string slot(kEtrnSlotSize, '\0');
  slot[0] = static_cast<char>(text.size());
  slot.replace(1, text.size(), text);
  slot[64] = static_cast<char>(parameters.size());
  slot.replace(65, parameters.size(), parameters);
  slot[127] = atrn ? '\x01' : '\0';
  return slot;
}

TEST(EtrnSlotsTest, AddEditAndDeleteWriteTheSlots) {
  SettingsRecord record;
  // Stale slots of an empty list are cleared by the first entry.
  record.Set(s::ETRNEntries, std::string(2048, 'z'));
  ASSERT_TRUE(AddEtrnEntry(record, {"mx.a.com", "Main, backup", "p1", true}).ok());
  ASSERT_TRUE(AddEtrnEntry(record, {"mx.b.com", "", "", false}).ok());
  ASSERT_TRUE(AddEtrnEntry(record, {"mx.c.com", "C", "", false}).ok());
  // The count is stored as a 4-byte little-endian integer.
  EXPECT_EQ(record.View().substr(s::ETRNCount.offset, 4), std::string("\x03\x00\x00\x00", 4));
  // The slot text is the host, a ",", then the URL-encoded description.
  EXPECT_EQ(SlotBytes(record, 0), Slot("mx.a.com,Main%2C%20backup", "p1", true));
  EXPECT_EQ(SlotBytes(record, 1), Slot("mx.b.com,", "", false));
  // Slot 3 lies past the three entries and reads all zero, so the stale filler was cleared.
  EXPECT_EQ(SlotBytes(record, 3), std::string(kEtrnSlotSize, '\0'));
  EXPECT_EQ(EtrnEntries(record)[0], (EtrnEntry{"mx.a.com", "Main, backup", "p1", true}));

  ASSERT_TRUE(ReplaceEtrnEntry(record, 1, {"mx.d.com", "D", "", true}).ok());
  EXPECT_EQ(SlotBytes(record, 1), Slot("mx.d.com,D", "", true));
  ASSERT_TRUE(DeleteEtrnEntry(record, 0).ok());
  EXPECT_EQ(record.Get(s::ETRNCount), 2);
  // Deleting slot 0 moves each later slot down by one.
  EXPECT_EQ(SlotBytes(record, 0), Slot("mx.d.com,D", "", true));
  EXPECT_EQ(SlotBytes(record, 1), Slot("mx.c.com,C", "", false));
  // With two entries left, index 2 and index -1 are both refused.
  EXPECT_FALSE(DeleteEtrnEntry(record, 2).ok());
  EXPECT_FALSE(ReplaceEtrnEntry(record, -1, {}).ok());
}

TEST(EtrnSlotsTest, CountOutsideTheSlotsReadsAsNone) {
  // Negative, too large and far too large counts all read as no entries, and an add then starts at
  // slot 0.
  for (const std::int32_t stored : {-1, 17, 1 << 30}) {
    SettingsRecord record;
    record.Set(s::ETRNCount, stored);
    const std::string before(record.View().substr(0, s::ETRNCount.offset));
    EXPECT_EQ(EtrnCount(record), 0);
    EXPECT_TRUE(EtrnEntries(record).empty());
    ASSERT_TRUE(AddEtrnEntry(record, {"h", "", "", false}).ok());
    EXPECT_EQ(record.Get(s::ETRNCount), 1);
    // Writing the first slot leaves every byte before the count as it was.
    EXPECT_EQ(record.View().substr(0, s::ETRNCount.offset), before);  // nothing written before
  }
  SettingsRecord full;
  for (int i = 0; i < kEtrnSlotCount; ++i) ASSERT_TRUE(AddEtrnEntry(full, {"h", "", "", 0}).ok());
  const SettingsRecord kept = full;
  EXPECT_EQ(AddEtrnEntry(full, {"h", "", "", false}).message(),
            "The maximum number of items has been reached.");
  // A refused add leaves the record byte for byte unchanged.
  EXPECT_EQ(full, kept);
}

TEST(EtrnSlotsTest, LongTextsAreCutWithoutSplittingAnEscape) {
  struct Case {
    std::string description;
    std::string stored;
  } cases[] = {
      {std::string(59, 'x'), "abc," + std::string(59, 'x')},
      {std::string(60, 'x'), "abc," + std::string(59, 'x')},
      {std::string(57, 'x') + ",", "abc," + std::string(57, 'x')},
      {std::string(58, 'x') + ",", "abc," + std::string(58, 'x')},
      {std::string(56, 'x') + ",", "abc," + std::string(56, 'x') + "%2C"},
  };
  for (const Case& c : cases) {
    // The text field holds 63 bytes and "abc," takes 4, leaving 59: 59 "x" fit and 60 are cut to
    // 59. A "," costs 3 bytes as "%2C", so it is dropped when it would not fit whole: 57 plus 3 is
    // 62, still within 59, but it is dropped after 57 and 58, since 57 plus 3 exceeds 59 as well.
    EXPECT_EQ(EtrnSlotText({"abc", c.description, "", false}), c.stored) << c.description;
    SettingsRecord record;
    ASSERT_TRUE(AddEtrnEntry(record, {"abc", c.description, std::string(70, 'p'), false}).ok());
    const EtrnEntry read = ReadEtrnSlot(record, 0);
    EXPECT_EQ(read.Description, c.description.substr(0, read.Description.size()));
    // Parameters of 70 bytes are cut to the 62 bytes from offset 65 to 126.
    EXPECT_EQ(read.Parameters, std::string(62, 'p'));
  }
  // A "," in the host is refused; one in the description is allowed, since it is encoded.
  EXPECT_TRUE(CheckEtrnEntry({"a,b", "", "", false}).has_value());
  EXPECT_FALSE(CheckEtrnEntry({"ab", "a,b", "", false}).has_value());
}

}  // namespace
}  // namespace corvanta::testing

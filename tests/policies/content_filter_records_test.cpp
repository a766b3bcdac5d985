// The content filter records tile their bytes, and every file format gives
// back the bytes it was read from, damaged files included.

#include <gtest/gtest.h>

#include "policies/content_filter_files.h"
#include "policies/content_filter_vocabulary.h"
#include "store/records/content_filter_record.h"
#include "support/layout_check.h"
#include "support/mutation.h"

namespace corvanta {
namespace {

// Each field table must cover its record from offset 0 to the given size with no gap or overlap:
// 1108 bytes per filter, 524 per condition, 1997 per action block and 42 per time window.
TEST(ContentFilterLayout, RecordsTileTheirBytes) {
  EXPECT_TRUE(testing::FieldsTile(kContentFilterFields, 0, 1108));
  EXPECT_TRUE(testing::FieldsTile(kContentConditionFields, 0, 524));
  EXPECT_TRUE(testing::FieldsTile(kContentActionFields, 0, 1997));
  EXPECT_TRUE(testing::FieldsTile(kTimeWindowFields, 0, 42));
}

TEST(ContentFilterLayout, NewRecordsStartAsTheEditorExpects) {
  const ContentFilterRecord filter = NewContentFilter();
  EXPECT_EQ(filter.bytes[0], 1);    // Active
  EXPECT_EQ(filter.bytes[592], 1);  // Reject
  EXPECT_EQ(filter.bytes[593], 0);  // Stop 0: the following filters are not processed
  const ContentConditionRecord rfc = NewConditionOfKind(21, false);
  EXPECT_EQ(rfc.bytes[1], 7);    // Expression
  EXPECT_EQ(rfc.bytes[3], 8);    // ContainType
  EXPECT_EQ(rfc.bytes[515], 7);  // Case: all three violations
  EXPECT_EQ(rfc.bytes[0], 0);    // Or
}

TEST(ContentFilterVocabulary, EveryKindReadsBackAsItself) {
  // A condition built for any kind index must be classified back to that same index.
  for (std::size_t kind = 0; kind < kConditionKindCount; ++kind)
    EXPECT_EQ(ConditionKindOf(NewConditionOfKind(kind, true)), kind) << kind;
  ContentConditionRecord unknown = NewConditionOfKind(0, true);
  // A byte combination that no kind produces is classified as kind 0 rather than rejected; two
  // such combinations are tried.
  unknown.Set(content_condition::Expression, std::uint8_t{1});
  EXPECT_EQ(ConditionKindOf(unknown), 0u);
  unknown.Set(content_condition::Expression, std::uint8_t{0});
  unknown.Set(content_condition::HeaderType, std::uint8_t{25});
  EXPECT_EQ(ConditionKindOf(unknown), 0u);
}

TEST(ContentFilterVocabulary, ActionsSetTheirFields) {
  namespace f = content_filter;
  ContentFilterRecord record = NewContentFilter();
  ContentActionBlock block;
  // Each index picks an entry of kFilterActions, and SetActionOn writes that action's fields into
  // the record or into the action block.
  SetActionOn(2, true, record, block);
  EXPECT_EQ(record.Get(f::Forward), ";");
  SetActionOn(7, true, record, block);
  EXPECT_TRUE(record.Get(f::HasActionFile));
  EXPECT_TRUE(ActionOn(7, record, block));
  SetActionOn(7, false, record, block);
  // Turning action 7 off clears it as ActionOn sees it but leaves HasActionFile set, so the action
  // file stays attached.
  EXPECT_TRUE(record.Get(f::HasActionFile));  // stays set
  EXPECT_FALSE(ActionOn(7, record, block));
  record.Set(f::Accept, true);
  // Turning action 0 off clears Reject, Accept and Delete alike, including Accept, which was set
  // directly.
  SetActionOn(0, false, record, block);
  EXPECT_FALSE(record.Get(f::Reject) || record.Get(f::Accept) || record.Get(f::Delete));
  SetActionOn(1, false, record, block);
  // By the meaning of Stop noted above, turning action 1 off sets Stop, so the following filters
  // are processed.
  EXPECT_TRUE(record.Get(f::Stop));
  SetActionOn(14, true, record, block);
  EXPECT_TRUE(record.Get(f::MarkSpam));
  // CheckListText builds the check list label from an entry's text and placeholder.
  EXPECT_EQ(CheckListText(kFilterActions[0].text, kFilterActions[0].placeholder),
            "Reject/Accept/Delete message");
  EXPECT_EQ(CheckListText(kConditionKinds[20].text, kConditionKinds[20].placeholder),
            "Where Message is size");
}

TEST(ContentFilterVocabulary, OperatorsAndTheirNegations) {
  // OperatorOf maps a list position to an operator index and negation: position 6 is operator 3
  // negated, 8 is not negated and 14 has no operator.
  EXPECT_EQ(OperatorOf(6)->index, 3u);  // Starts With, negated
  EXPECT_TRUE(OperatorOf(6)->negated);
  EXPECT_FALSE(OperatorOf(8)->negated);
  EXPECT_FALSE(OperatorOf(14).has_value());
}

TEST(TimeWindowCodec, FiftySixCharactersAndAToleranceForLongerValues) {
  TimeWindow window;
  window.Set(time_window::WeekdaysOn, true);
  window.Set(time_window::Monday, true);
  window.Set(time_window::FromTime, 0.375);
  window.Set(time_window::ToDate, 46000.0);
  const std::string text = EncodeTimeWindow(window);
  // 42 bytes make 14 groups of 3, each encoded as 4 characters, so 56 characters with no padding.
  EXPECT_EQ(text.size(), 56u);
  EXPECT_EQ(DecodeTimeWindow(text), window);
  // "QUJD" adds three more bytes, so the text decodes to 45 bytes.
  EXPECT_EQ(DecodeTimeWindow(EncodeTimeWindow(window) + "QUJD"), window);  // 45 bytes: first 42
  // Text that is not Base64 gives a default window rather than an error.
  EXPECT_EQ(DecodeTimeWindow("not base64!"), TimeWindow{});
}

// Byte i is seed plus 13 times i, wrapping at 256, so neighbouring records differ and a copy from
// the wrong offset shows up.
std::string Pattern(std::size_t size, std::uint8_t seed) {
  std::string data(size, '\0');
  for (std::size_t i = 0; i < size; ++i) data[i] = static_cast<char>(seed + i * 13);
  return data;
}

// Every parse of every prefix and every bit flip gives its bytes back.
TEST(ContentFilterFiles, RecordFilesGiveBackTheirBytesWhateverTheirLength) {
  // Two full records plus 40 bytes of a third.
  const std::string list = Pattern(2 * 1108 + 40, 3);
  testing::ForEachTruncation(list, [](std::string_view cut) {
    const FilterListContent content = ParseFilterList(cut);
    // Only whole 1108-byte records are parsed; the leftover bytes are kept and written back by
    // EncodeRecordFile.
    EXPECT_EQ(content.records.size(), cut.size() / 1108);
    EXPECT_EQ(EncodeRecordFile(content), cut);
  });
  const std::string conditions = Pattern(3 * 524 + 7, 9);
  testing::ForEachTruncation(conditions, [](std::string_view cut) {
    EXPECT_EQ(EncodeRecordFile(ParseConditions(cut)), cut);
  });
  // One condition record with each of its bits flipped in turn must still parse to exactly one
  // record.
  testing::ForEachBitFlip(conditions.substr(0, 524), [](std::string_view flipped) {
    const ConditionFileContent content = ParseConditions(flipped);
    ASSERT_EQ(content.records.size(), 1u);
    // The result is ignored; the call only has to cope with arbitrary bytes.
    ConditionKindOf(content.records[0]);  // any byte is some kind
    EXPECT_EQ(EncodeRecordFile(content), flipped);
  });
}

TEST(ContentFilterFiles, ActionFilesKeepTheirBytes) {
  const std::string block = Pattern(1997, 5);
  EXPECT_EQ(EncodeActionFile(ParseActionFile(block)), block);
  // Bytes after the 1997-byte block are kept and written back.
  EXPECT_EQ(EncodeActionFile(ParseActionFile(block + "extra")), block + "extra");
  // A short file reads into a zero-filled block.
  const ActionFileContent short_file = ParseActionFile(block.substr(0, 10));
  EXPECT_EQ(short_file.block.View().substr(0, 10), block.substr(0, 10));
  // The other 1987 bytes of the block are zero.
  EXPECT_EQ(short_file.block.View().substr(10), std::string(1987, '\0'));
}

TEST(ContentFilterFiles, HeaderActionLines) {
  const std::vector<HeaderAction> actions =
      ParseHeaderActions("0X-Tag: <one>\r\n\r\n1Received\nX\r\n");
  // The blank line is dropped, leaving three actions; the first character of each line is its
  // code.
  ASSERT_EQ(actions.size(), 3u);
  EXPECT_EQ(actions[0].code, '0');
  EXPECT_EQ(actions[0].header, "X-Tag: <one>");
  EXPECT_EQ(actions[1].code, '1');
  // A line holding only "X" is a code with an empty header.
  EXPECT_EQ(actions[2].header, "");
  // Encoding ends each action with CRLF, the one read from an LF-only line included, and does not
  // bring back the blank line.
  EXPECT_EQ(EncodeHeaderActions(actions), "0X-Tag: <one>\r\n1Received\r\nX\r\n");
  EXPECT_EQ(EncodeHeaderActions({}), "");
}

}  // namespace
}  // namespace corvanta

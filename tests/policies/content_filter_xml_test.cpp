// "ContentFilter.xml": the written form, the round trip through an import,
// the duplicate-ID question, and hostile documents.

#include <gtest/gtest.h>

#include "policies/content_filter_xml.h"
#include "policies/filter_fixture.h"
#include "support/mutation.h"

namespace corvanta {
namespace {

namespace f = content_filter;
namespace c = content_condition;
namespace a = content_action;

ExportedFilter SmallFilter() {
  ExportedFilter filter{NewContentFilter(), {}};
  // Each byte above 0x7F in the title is written to the XML as a two-byte UTF-8 sequence, and
  // parsing gives back the single-byte form.
  filter.record.Set(f::Title, "Spam & <ads> \xE9t\xE9");  // Windows-1252 accents
  // 0x80000001 is above the signed 32-bit range and is written as 2147483649, so the ID is printed
  // unsigned.
  filter.record.Set(f::Id, std::uint32_t{0x80000001});
  ContentConditionRecord condition = NewConditionOfKind(2, true);
  condition.Set(c::Contain, "buy;now");
  condition.Set(c::BracketsLeft, std::uint16_t{2});
  condition.Set(c::LogicalNot, true);
  filter.content.conditions.push_back(condition);
  return filter;
}

TEST(ContentFilterXml, TheWrittenForm) {
  // The expected text fixes the element order, CRLF line ends and blank lines after the
  // declaration and around the root, and the escaping of "&", "<" and ">"; ACTIVE and REJECT
  // appear although the test sets neither.
  const std::string xml = ExportFilterXml({SmallFilter()});
  EXPECT_EQ(xml,
            "<?xml version=\"1.0\"?>\r\n\r\n<CONTENTFILTER>\r\n\r\n"
            "<FILTER>\r\n"
            "<TITLE>Spam &amp; &lt;ads&gt; \xC3\xA9t\xC3\xA9</TITLE>\r\n"
            "<ACTIVE>True</ACTIVE>\r\n"
            "<ID>2147483649</ID>\r\n"
            "<CONDITION>\r\n<AND>True</AND>\r\n<HEADERTYPE>2</HEADERTYPE>\r\n"
            "<CONTAINTYPE>8</CONTAINTYPE>\r\n<CONTAIN>buy;now</CONTAIN>\r\n"
            "<BRACKETSLEFT>2</BRACKETSLEFT>\r\n<LOGICALNOT>True</LOGICALNOT>\r\n"
            "</CONDITION>\r\n"
            "<REJECT>True</REJECT>\r\n"
            "</FILTER>\r\n\r\n"
            "</CONTENTFILTER>\r\n\r\n");
}

TEST(ContentFilterXml, ParsingGivesTheFieldsBack) {
  const std::vector<ImportedFilter> filters = ParseFilterXml(ExportFilterXml({SmallFilter()}));
  ASSERT_EQ(filters.size(), 1u);
  EXPECT_EQ(filters[0].record.Get(f::Title), "Spam & <ads> \xE9t\xE9");
  EXPECT_EQ(filters[0].record.Get(f::Id), 0x80000001u);
  ASSERT_EQ(filters[0].conditions.size(), 1u);
  // Compares whole condition records, so any condition field lost in the round trip fails here,
  // not only the three set explicitly.
  EXPECT_EQ(filters[0].conditions[0], SmallFilter().content.conditions[0]);
  // SmallFilter exports no action block, and the parse reports that instead of an empty one.
  EXPECT_FALSE(filters[0].has_action_block);
}

TEST(ContentFilterXml, HostileDocumentsNeverCrash) {
  ExportedFilter filter = SmallFilter();
  // An action block with the record marked as having an action file gives the XML an action
  // section, so the truncations also cut through it.
  filter.content.action_read = true;
  filter.record.Set(f::HasActionFile, true);
  filter.content.action.block.Set(a::Respond, true);
  const std::string xml = ExportFilterXml({filter});
  // Each cut prefix is parsed and the result dropped; the only demand is that no prefix crashes
  // the parser.
  testing::ForEachTruncation(xml, [](std::string_view cut) { ParseFilterXml(cut); });
  EXPECT_TRUE(ParseFilterXml("not xml at all").empty());
  // Root and filter elements named X and F still yield one filter, so the parser goes by nesting
  // here, not by those names.
  const std::vector<ImportedFilter> huge = ParseFilterXml(
      "<X><F><ID>99999999999999999999</ID><CONDITION><MESSAGESIZE>-5</MESSAGESIZE>"
      "<CONTAIN>" +
      std::string(1000, 'x') + "</CONTAIN></CONDITION></F></X>");
  ASSERT_EQ(huge.size(), 1u);
  // A 20-digit ID is clamped to the largest 32-bit unsigned value instead of wrapping.
  EXPECT_EQ(huge[0].record.Get(f::Id), 0xFFFFFFFFu);
  EXPECT_EQ(huge[0].conditions[0].Get(c::MessageSize), -5);
  // The 1000-character CONTAIN text is cut to 255 characters.
  EXPECT_EQ(huge[0].conditions[0].Get(c::Contain).size(), 255u);
}

// The bool parameter runs each test once on a local folder and once through an admind.
class FilterXmlTest : public testing::FilterFixture, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    // Remote must run before the test body uses Store(), since it replaces the files object and
    // the store that Store() returns.
    if (GetParam()) Remote();
  }
  // A filter with conditions, every action file part and header actions,
  // written through the store.
  void AddFullFilter(std::string_view title, std::uint32_t id) {
    ContentFilterRecord record = NewContentFilter();
    record.Set(f::Title, title);
    record.Set(f::Id, id);
    record.Set(f::Forward, "a@example.com;b@example.com");
    record.Set(f::SmtpResponseActive, true);
    record.Set(f::SmtpResponse, "550 no & never");
    FilterContent content;
    content.conditions = {NewConditionOfKind(0, true), NewConditionOfKind(20, false)};
    content.conditions[1].Set(c::MessageSize, 1536);
    content.conditions[1].Set(c::MessageSizeSmaller, true);
    ContentActionBlock& b = content.action.block;
    // Each listed action is turned on in both the record and the action block through SetActionOn.
    for (std::size_t action : {3, 4, 5, 7, 8, 10, 11}) SetActionOn(action, true, record, b);
    b.Set(a::SendFrom, "me");
    b.Set(a::SendTo, "you");
    b.Set(a::SendMsg, "line <1>\r\nline 2");
    b.Set(a::SendSendType, std::uint8_t{2});
    b.Set(a::RespondSubject, "Re: x");
    b.Set(a::HeaderFile, "head.txt;head.html");
    b.Set(a::AppendRewrite, true);
    b.Set(a::ExtractTo, "c:\\attach");
    // XML-special characters and CRLFs in the header text make the export escape them while
    // keeping the line breaks.
    content.header_text = "0X-Note: <b> & c\r\n1Received\r\n";
    ASSERT_TRUE(Store().WriteFilterContent(record, content));
    const std::size_t count = Store().LoadFilterList().records.size();
    // The content files are written first; the record is then appended at the index equal to the
    // current list length.
    ASSERT_TRUE(Store().WriteFilter(count, record));
  }
  std::string ExportAll() {
    std::vector<std::size_t> all(Store().LoadFilterList().records.size());
    for (std::size_t i = 0; i < all.size(); ++i) all[i] = i;
    return *ExportFilters(Store(), all);
  }
};

TEST_P(FilterXmlTest, ExportImportExportIsStable) {
  AddFullFilter("First", 0x12);
  AddFullFilter("Second", 0);
  const std::string xml = ExportAll();
  // "<", ">" and "&" are escaped, but the CRLFs are written raw.
  EXPECT_NE(xml.find("<VALUE>0X-Note: &lt;b&gt; &amp; c\r\n1Received\r\n</VALUE>"),
            std::string::npos);
  // After the first delete the second filter moves to index 0, so two deletes at 0 empty the list.
  ASSERT_TRUE(Store().DeleteFilter(0));
  ASSERT_TRUE(Store().DeleteFilter(0));
  // With the store empty no imported ID can match a stored one, so the answer callback must never
  // run.
  const ImportSummary summary = ImportFilters(Store(), ParseFilterXml(xml), [](std::string_view) {
    ADD_FAILURE() << "no filter is there to ask about";
    return ImportAnswer::Cancel;
  });
  EXPECT_TRUE(summary.ok);
  EXPECT_EQ(summary.added, 2);
  // The second export must equal the first byte for byte, covering records, condition and action
  // files and header text in both modes.
  EXPECT_EQ(ExportAll(), xml);
  ContentFilterRecord first = *Store().ReadFilter(0);
  EXPECT_EQ(Store().ReadFilterContent(first)->header_text, "0X-Note: <b> & c\r\n1Received\r\n");
}

TEST_P(FilterXmlTest, TheDuplicateIdQuestion) {
  AddFullFilter("Old", 7);
  AddFullFilter("Other", 8);
  // Kept to show that a No answer leaves the stored record untouched.
  const ContentFilterRecord old = *Store().ReadFilter(0);
  ExportedFilter again = SmallFilter();
  again.record.Set(f::Id, std::uint32_t{7});
  again.record.Set(f::Title, "New");
  ExportedFilter other = SmallFilter();
  other.record.Set(f::Id, std::uint32_t{8});
  ExportedFilter fresh = SmallFilter();
  fresh.record.Set(f::Id, std::uint32_t{0});
  // One filter shares the ID of "Old", one that of "Other", and one has ID 0.
  const std::vector<ImportedFilter> filters =
      ParseFilterXml(ExportFilterXml({again, other, fresh}));

  // No for one filter still imports the later ones.
  std::vector<std::string> asked;
  // The callback gets the title of the stored filter whose ID matches; the first question is
  // answered No, later ones Yes.
  ImportSummary summary = ImportFilters(Store(), filters, [&](std::string_view title) {
    asked.emplace_back(title);
    return asked.size() == 1 ? ImportAnswer::No : ImportAnswer::Yes;
  });
  EXPECT_EQ(asked, (std::vector<std::string>{"Old", "Other"}));
  EXPECT_EQ(summary.skipped, 1);
  EXPECT_EQ(summary.replaced, 1);
  // The ID-0 filter is added without a question.
  EXPECT_EQ(summary.added, 1);
  FilterList list = Store().LoadFilterList();
  ASSERT_EQ(list.records.size(), 3u);
  EXPECT_EQ(list.records[0], old);

  // Yes replaces in place and deletes the replaced filter's files.
  summary =
      ImportFilters(Store(), {filters[0]}, [](std::string_view) { return ImportAnswer::Yes; });
  EXPECT_EQ(summary.replaced, 1);
  list = Store().LoadFilterList();
  EXPECT_EQ(list.records[0].Get(f::Title), "New");
  EXPECT_FALSE(Exists(old.Get(f::ConditionFileName)));
  EXPECT_FALSE(Exists(old.Get(f::ActionFileName)));

  // Cancel stops there.
  summary = ImportFilters(Store(), filters, [](std::string_view) { return ImportAnswer::Cancel; });
  EXPECT_TRUE(summary.cancelled);
  EXPECT_EQ(summary.added, 0);
  EXPECT_EQ(Store().LoadFilterList().records.size(), 3u);
}

INSTANTIATE_TEST_SUITE_P(Modes, FilterXmlTest, ::testing::Bool(), testing::ModeName);

}  // namespace
}  // namespace corvanta

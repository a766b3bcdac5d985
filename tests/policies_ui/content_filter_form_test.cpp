// The content filter page: filters made in the editor land in
// "content.dat" and their files byte for byte, list changes and the XML
// exchange, locally and through an admind.

#include <gtest/gtest.h>

#include <QTest>

#include "policies_ui/filter_ui_fixture.h"

namespace corvanta {
namespace {

using testing::CheckRow;
using testing::Click;
using testing::Find;
using testing::OnNextDialog;

namespace f = content_filter;

// Each test runs twice: with the parameter false on the local store, and with it true after
// Remote(). SetUp must call Remote() before MakePage(), because MakePage picks remote_ or local_
// operations at that moment.
class FilterPageTest : public testing::FilterUiFixture, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    if (GetParam()) Remote();
    // MakePage also calls Enter(), so the list already shows what content.dat holds when a test
    // starts.
    MakePage();
  }
  QListWidget* Filters() { return Find<QListWidget>(page.get(), "Filters"); }
  // Adds a filter in the editor with one "All messages" condition.
  void AddInEditor(const char* title) {
    // The step is queued before the click because the Add button opens the editor modally and
    // blocks. The zero-delay timer fires inside the editor's own event loop.
    OnNextDialog([title](QWidget* editor) {
      Find<QLineEdit>(editor, "TitleEdit")->setText(title);
      // Row 33 of the condition check list is the "All messages" kind, the same row ItemFormTest
      // uses. Checking it adds one condition to the new filter.
      CheckRow(Find<QListWidget>(editor, "ConditionListBox"), 33);
      Click(editor, "OKButton");
    });
    // Returns only after the queued step has clicked OK and the editor's exec has ended.
    Click(page.get(), "AddButton");
  }
};

TEST_P(FilterPageTest, AFilterMadeInTheEditorIsWrittenWithItsFiles) {
  AddInEditor("Everything");
  // The first filter made on an empty store gets condition file 00000.cf. Every other field keeps
  // the value NewContentFilter gives it.
  ContentFilterRecord expected = NewContentFilter();
  expected.Set(f::Title, "Everything");
  expected.Set(f::ConditionFileName, "00000.cf");
  // content.dat holds nothing but the filter records, so with one filter it equals that record's
  // bytes exactly.
  EXPECT_EQ(FileBytes("content.dat"), std::string(expected.View()));
  // A condition file is one 524-byte record per condition, all zero here except the three bytes
  // set below.
  std::string condition(524, '\0');
  condition[0] = 1;  // AND
  condition[1] = 3;  // All messages
  condition[3] = 8;  // list of strings
  EXPECT_EQ(FileBytes("00000.cf"), condition);
  // Only a condition file is written for this filter; the editor produced no action file.
  EXPECT_FALSE(Exists("00000.af"));
  ASSERT_EQ(Filters()->count(), 1);
  EXPECT_EQ(Filters()->item(0)->text(), "Everything");

  // The check mark is ACTIVE.
  Filters()->item(0)->setCheckState(Qt::Unchecked);
  // The list's check mark writes through at once: unchecking rewrites content.dat with Active
  // false, with no OK or Apply step.
  expected.Set(f::Active, false);
  EXPECT_EQ(FileBytes("content.dat"), std::string(expected.View()));

  // Up and Down swap, Delete deletes the filter and its file.
  AddInEditor("Second");
  Filters()->setCurrentRow(1);
  Click(page.get(), "UpButton");
  EXPECT_EQ(Filters()->item(0)->text(), "Second");
  EXPECT_EQ(Filters()->currentRow(), 0);
  // After the swap the first filter's record sits second, from byte 1108 onward, and its bytes are
  // unchanged by the move.
  EXPECT_EQ(FileBytes("content.dat").substr(1108), std::string(expected.View()));
  // Delete asks first; the Yes answer must be queued before the click that shows the prompt.
  prompt.QueueAnswer(PromptAnswer::Yes);
  // Deletes the current row, which followed the moved filter to row 0, so "Second" goes.
  Click(page.get(), "DeleteButton");
  // "Second" was the second filter made, so its condition file was 00001.cf.
  EXPECT_FALSE(Exists("00001.cf"));
  EXPECT_EQ(FileBytes("content.dat"), std::string(expected.View()));
}

// Settings whose only use here is "Use safe delete confirmation".
class SafeConfirmSettings final : public SettingsSource {
 public:
  // Load and Save succeed without touching storage, and Record hands out the member. The test can
  // therefore flip SafeConfirm between key presses and the page reads the new value each time.
  bool Load() override { return true; }
  bool Save() override { return true; }
  SettingsRecord& Record() override { return record; }
  int DomainCount() override { return 0; }
  Delivery PostServiceMessage(std::uint8_t, std::int32_t, std::int32_t, std::int32_t) override {
    return {};
  }
  SettingsRecord record;
};

TEST_P(FilterPageTest, TheDeleteKeyAsksWithNoAsDefaultUnderSafeConfirmation) {
  AddInEditor("First");
  AddInEditor("Second");
  // Installed after the page was built, so the page must read env.settings when Delete is pressed,
  // not when it was made.
  SafeConfirmSettings settings;
  settings.record.Set(settings_fields::SafeConfirm, true);
  env.settings = &settings;
  Filters()->setCurrentRow(1);
  prompt.QueueAnswer(PromptAnswer::No);
  // The Delete key on the list goes through the same confirmation as the Delete button.
  QTest::keyClick(Filters(), Qt::Key_Delete);
  ASSERT_FALSE(prompt.shown().empty());
  EXPECT_EQ(prompt.shown().back().buttons, PromptButtons::YesNoDefaultNo);
  // Answering No leaves both filters in place.
  EXPECT_EQ(Filters()->count(), 2) << "No keeps the filter";

  settings.record.Set(settings_fields::SafeConfirm, false);
  prompt.QueueAnswer(PromptAnswer::Yes);
  QTest::keyClick(Filters(), Qt::Key_Delete);
  EXPECT_EQ(prompt.shown().back().buttons, PromptButtons::YesNo);
  ASSERT_EQ(Filters()->count(), 1);
  EXPECT_EQ(Filters()->item(0)->text(), "First");
  // With one filter left the current row moves to it, rather than to the deleted row's index.
  EXPECT_EQ(Filters()->currentRow(), 0) << "the last filter is selected after the last is gone";
  // settings lives on this test's stack while env belongs to the fixture, so the pointer is
  // cleared before settings is destroyed.
  env.settings = nullptr;
}

TEST_P(FilterPageTest, EditingKeepsBytesNoControlCovers) {
  ContentFilterRecord stored = testing::PatternFilter(5, "Pattern");
  stored.Set(f::ReadOnly, false);
  stored.Set(f::ConditionFileName, "00007.cf");
  // Written straight to the store; Enter() on the next line makes the page reload the list from
  // it.
  PutFile("content.dat", stored.View());
  page->Enter();
  // Accepts the editor without touching a control, so every field must come back as it was read.
  OnNextDialog([](QWidget* editor) { Click(editor, "OKButton"); });
  Click(page.get(), "EditButton");
  // Fields that no editor control covers keep their stored bytes through the edit.
  EXPECT_EQ(FileBytes("content.dat"), std::string(stored.View()));
  EXPECT_EQ(FileBytes("00007.cf"), "");
}

// The page gets `active` at construction and follows its state: with it unchecked, each listed
// button is disabled.
TEST_P(FilterPageTest, ButtonsNeedTheActiveSwitch) {
  AddInEditor("One");
  active.setChecked(false);
  for (const char* name : {"AddButton", "EditButton", "DeleteButton", "UpButton", "DownButton",
                           "ExportButton", "ImportButton", "CFBypassBut"})
    EXPECT_FALSE(Find<QPushButton>(page.get(), name)->isEnabled()) << name;
  // The list items themselves stay checkable while the switch is off.
  EXPECT_TRUE(Filters()->item(0)->flags() & Qt::ItemIsUserCheckable);
}

TEST_P(FilterPageTest, ExportAndImportThroughTheDialogs) {
  // The title holds &, < and >, so the export must escape them in the XML.
  AddInEditor("First & <one>");
  AddInEditor("Second");
  const std::string file = dir_.Folder() + "ContentFilter.xml";
  // File names are handed out in queue order: the first save dialog is cancelled, and the second
  // gets the real path.
  prompt.QueueFileName(std::nullopt);  // cancelling the save dialog keeps the export open
  prompt.QueueFileName(file);
  OnNextDialog([](QWidget* d) {
    EXPECT_EQ(Find<QListWidget>(d, "Filters")->count(), 2);
    // The first OK meets the cancelled save dialog, and the export dialog stays open.
    Click(d, "OKButton");
    // The second OK gets the queued path and writes the file.
    Click(d, "OKButton");
  });
  Click(page.get(), "ExportButton");
  const std::string xml = ReadFileBytes(file).data;
  EXPECT_NE(xml.find("<TITLE>First &amp; &lt;one&gt;</TITLE>"), std::string::npos);

  // Import only the second filter.
  prompt.QueueFileName(file);
  OnNextDialog([](QWidget* d) {
    // Unchecks the first exported filter in the import list, so only "Second" is imported.
    CheckRow(Find<QListWidget>(d, "Filters"), 0, false);
    Click(d, "OKButton");
  });
  Click(page.get(), "ImportButton");
  // Imported filters are appended after the existing two.
  ASSERT_EQ(Filters()->count(), 3);
  EXPECT_EQ(Filters()->item(2)->text(), "Second");
  EXPECT_EQ(prompt.shown().back().text, "Content Filter import finished.");
  // Every prompt the page showed had an answer queued for it.
  EXPECT_EQ(prompt.unexpected(), 0);
}

// Bool() yields false then true; ModeName turns each parameter into a readable test name.
INSTANTIATE_TEST_SUITE_P(Modes, FilterPageTest, ::testing::Bool(), testing::ModeName);

}  // namespace
}  // namespace corvanta

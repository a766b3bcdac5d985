// The filter editor driven by object name: check lists, the description and
// its links, the value dialogs, and the bytes of the records it produces.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTextBrowser>

#include "policies/content_filter_vocabulary.h"
#include "policies_ui/filter_ui_fixture.h"
#include "support/scripted_prompt.h"

namespace corvanta {
namespace {

using testing::CheckRow;
using testing::Click;
using testing::Find;
using testing::OnNextDialog;

namespace f = content_filter;
namespace c = content_condition;

// Drives the editor directly, without the content filter page.
class ItemFormTest : public ::testing::Test {
 protected:
  // prompt is declared before form, so it is constructed first and is ready when the form takes
  // it.
  ItemFormTest() : form(prompt, nullptr) {}
  QListWidget* Conditions() { return Find<QListWidget>(&form, "ConditionListBox"); }
  QListWidget* Actions() { return Find<QListWidget>(&form, "ActionListBox"); }
  // DescriptionText has one line per condition or action, joined by '\n'.
  QStringList Lines() { return form.DescriptionText().split('\n'); }

  ScriptedPrompt prompt;
  TContentFilterItemForm form;
};

TEST_F(ItemFormTest, AStringConditionEditedThroughItsLink) {
  // A third argument of false keeps the action list visible; the description then lists actions
  // after the conditions.
  form.Load(NewContentFilter(), {}, false);
  // Checking the Subject row adds one Subject condition, which gets index 0.
  CheckRow(Conditions(), 2);  // Subject
  ASSERT_EQ(form.Content().conditions.size(), 1u);
  OnNextDialog([](QWidget* d) {
    EXPECT_EQ(d->objectName(), "StringConditionForm");
    Find<QLineEdit>(d, "ContainEdit")->setText("cheap pills");
    Find<QListWidget>(d, "ContainListBox")->setCurrentRow(1);  // Contains String
    Find<QCheckBox>(d, "NotBox")->setChecked(true);
    Find<QCheckBox>(d, "CaseSensitive")->setChecked(true);
    // The "ignore XML" option is hidden for a string condition of this kind.
    EXPECT_TRUE(Find<QCheckBox>(d, "IgnoreXML")->isHidden());
    Click(d, "OKButton");
  });
  // Description links are named "c" plus a condition index or "a" plus an action row. Opening one
  // runs that entry's value dialog.
  form.OpenLink("c0");
  const ContentConditionRecord& condition = form.Content().conditions[0];
  std::string expected(524, '\0');
  expected[0] = 1;  // AND, the editor's first choice
  expected[2] = 2;  // HEADERTYPE Subject
  expected[3] = 5;  // Contains String, negated
  // The string field is length-prefixed: byte 4 holds 11, the length of "cheap pills", and bytes 5
  // to 15 hold the text, 12 bytes in all.
  expected.replace(4, 12,
                   "\x0b"
                   "cheap pills");
  expected[515] = 1;  // Case sensitive
  EXPECT_EQ(condition.View(), expected);
  // Actions on a new filter: Reject and "do not process next".
  EXPECT_EQ(Lines(),
            (QStringList{"Where Subject: message header matches cheap pills", "Reject message",
                         "    and Do not process next content filters"}));
}

TEST_F(ItemFormTest, DescriptionOfJoinsBracketsNegationAndValues) {
  FilterContent content;
  // The second argument sets each condition's join: the false one is written "or" and the true
  // ones "and". The first line shows no join word.
  content.conditions = {NewConditionOfKind(20, true), NewConditionOfKind(0, false),
                        NewConditionOfKind(29, true), NewConditionOfKind(28, true)};
  // 1536 bytes with "smaller" set reads "< 1 kB", so the size is shown in whole kilobytes after
  // dividing by 1024 (1.5 drops to 1).
  content.conditions[0].Set(c::MessageSize, 1536);
  content.conditions[0].Set(c::MessageSizeSmaller, true);
  // Forty characters are shown as the first 32 followed by " ...".
  content.conditions[1].Set(c::Contain, std::string(40, 'x'));
  // Two left brackets print "((", LogicalNot prints "! ", and one right bracket closes ")" after
  // the value.
  content.conditions[1].Set(c::BracketsLeft, std::uint16_t{2});
  content.conditions[1].Set(c::LogicalNot, true);
  content.conditions[1].Set(c::BracketsRight, std::uint16_t{1});
  content.conditions[2].Set(c::MessageSize, 75);
  // This score is kept in hundredths: 525 is shown as 5.25.
  content.conditions[3].Set(c::MessageSize, 525);
  // A third argument of true hides the action list, as the check below confirms.
  form.Load(NewContentFilter(), content, true);
  EXPECT_EQ(Lines(), (QStringList{"Where Message is < 1 kB",
                                  "    or ((! Where From: message header matches " +
                                      QString(32, 'x') + " ...)",
                                  "    and Where Bayesian probability is > 75 %",
                                  "    and Where SpamAssassin score is > 5.25"}));
  EXPECT_TRUE(Find<QListWidget>(&form, "ActionListBox")->isHidden());
  // The check list marks each kind that has a condition, by kind row.
  EXPECT_EQ(Conditions()->item(20)->checkState(), Qt::Checked);
  EXPECT_EQ(Conditions()->item(0)->checkState(), Qt::Checked);
}

TEST_F(ItemFormTest, ButtonsActOnTheConditionInTheCaretLine) {
  form.Load(NewContentFilter(), {}, true);
  // Checking order sets condition order: All messages becomes index 0 and the attachment condition
  // index 1.
  CheckRow(Conditions(), 33);  // All messages
  CheckRow(Conditions(), 10);  // contains attachment
  form.SelectLine(1);
  Click(&form, "RoundLButton");
  Click(&form, "NotButton");
  Click(&form, "UpButton");
  // After Up the attachment condition is index 0 and carries the bracket and negation it got
  // before the move.
  EXPECT_EQ(form.Content().conditions[0].Get(c::BracketsLeft), 1);
  EXPECT_TRUE(form.Content().conditions[0].Get(c::LogicalNot));
  EXPECT_EQ(ConditionKindOf(form.Content().conditions[0]), 10u);
  EXPECT_FALSE(Find<QPushButton>(&form, "UpButton")->isEnabled());  // now the first line
  // Deletes the condition in the caret line, now the attachment condition. Its kind row is
  // unchecked because no condition of that kind remains.
  Click(&form, "ConditionDeleteButton");
  ASSERT_EQ(form.Content().conditions.size(), 1u);
  EXPECT_EQ(Conditions()->item(10)->checkState(), Qt::Unchecked);
  // Unchecking a kind removes every condition of that kind.
  CheckRow(Conditions(), 33, false);
  EXPECT_TRUE(form.Content().conditions.empty());
}

TEST_F(ItemFormTest, SizeEntriesThatDoNotConvertKeepTheCondition) {
  form.Load(NewContentFilter(), {}, true);
  CheckRow(Conditions(), 20);
  OnNextDialog([](QWidget* d) {
    // 1024 times 99999999 is 102,399,998,976. OK must reject it with an error instead of storing a
    // value.
    Find<QLineEdit>(d, "MessageSizeEdit")->setText("99999999");  // too large once x1024
    Click(d, "OKButton");
    // The error was shown; the dialog stays until a valid entry.
    Find<QLineEdit>(d, "MessageSizeEdit")->setText("12");
    // Index 0 of the box selects "smaller", which sets MessageSizeSmaller.
    Find<QComboBox>(d, "MessageSizeSmallerBox")->setCurrentIndex(0);
    Click(d, "OKButton");
  });
  form.OpenLink("c0");
  // Exactly one prompt: the error for the first entry. The valid entry closes the dialog without
  // asking.
  EXPECT_EQ(prompt.shown().size(), 1u);
  // The size is entered in kilobytes and stored in bytes: 12 becomes 12288.
  EXPECT_EQ(form.Content().conditions[0].Get(c::MessageSize), 12 * 1024);
  EXPECT_TRUE(form.Content().conditions[0].Get(c::MessageSizeSmaller));
}

TEST_F(ItemFormTest, ActionsAndTheirDialogs) {
  form.Load(NewContentFilter(), {}, false);
  CheckRow(Actions(), 2);  // Forward
  // Checking Forward stores ";" before any address has been entered.
  EXPECT_EQ(form.Record().Get(f::Forward), ";");
  EXPECT_TRUE(Lines().contains("    and Forward to email address"));
  OnNextDialog([](QWidget* d) {
    Find<QLineEdit>(d, "ValueEdit")->setText("boss@example.com");
    Click(d, "OKButton");
  });
  form.OpenLink("a2");
  EXPECT_EQ(form.Record().Get(f::Forward), "boss@example.com");
  CheckRow(Actions(), 7);  // Edit message header
  OnNextDialog([](QWidget* d) {
    // AddButton opens a new header entry; the text typed into HeaderEdit becomes that entry.
    Click(d, "AddButton");
    Find<QLineEdit>(d, "HeaderEdit")->setText("X-Spam: yes");
    Click(d, "OKButton");  // commits the pending entry
  });
  form.OpenLink("a7");
  // Each header line is stored with a leading "0" and ends in CRLF.
  EXPECT_EQ(form.Content().header_text, "0X-Spam: yes\r\n");
  // Once header text exists, the record flags that the filter has an action file.
  EXPECT_TRUE(form.Record().Get(f::HasActionFile));
  OnNextDialog([](QWidget* d) {
    // Choosing Delete in the first action's dialog clears Reject; the two are stored as separate
    // flags.
    Find<QRadioButton>(d, "Delete")->setChecked(true);
    Click(d, "OKButton");
  });
  form.OpenLink("a0");
  EXPECT_TRUE(form.Record().Get(f::Delete));
  EXPECT_FALSE(form.Record().Get(f::Reject));
  // The description's first action line follows the choice.
  EXPECT_EQ(Lines().first(), "Delete message");
  // Cancel keeps the value.
  OnNextDialog([](QWidget* d) {
    Find<QLineEdit>(d, "ValueEdit")->setText("other@example.com");
    // Cancel discards the typed address; Forward keeps the value from the earlier OK.
    Click(d, "CancelButton");
  });
  form.OpenLink("a2");
  EXPECT_EQ(form.Record().Get(f::Forward), "boss@example.com");
}

TEST_F(ItemFormTest, ReadOnlyFiltersShowTheirFlagsAndCannotBeSaved) {
  ContentFilterRecord record = NewContentFilter();
  record.Set(f::ReadOnly, true);
  record.Set(f::Id, std::uint32_t{0xABC});
  form.Load(record, {}, false);
  // The id is printed as hexadecimal with at least four uppercase digits, so 0xABC shows as
  // 0x0ABC.
  EXPECT_EQ(Find<QLabel>(&form, "FilterFlags")->text(), "(Read Only) [0x0ABC]");
  // A read-only filter loads for viewing, but OK stays disabled so it cannot be saved.
  EXPECT_FALSE(Find<QPushButton>(&form, "OKButton")->isEnabled());
}

}  // namespace
}  // namespace corvanta

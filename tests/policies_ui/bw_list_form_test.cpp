// The black and white list editor and its item dialog: what the list shows
// and the exact bytes every change leaves in "filter.dat", locally and
// through an admind.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QPlainTextEdit>
#include <QTreeView>
#include <QVBoxLayout>

#include "policies/bwlist/bw_list_file.h"
#include "policies/ui/bw_item_form.h"
#include "policies/ui/bw_list_form.h"
#include "policies_ui/filter_ui_fixture.h"

namespace corvanta {
namespace {

using testing::Click;
using testing::Find;
using testing::OnNextDialog;

// A list with blank lines between its entries and a last line without CR.
constexpr std::string_view kFile = "2\r\n\r\nB~lottery\n\r\n1:x@y\r\n";

class BWFormTest : public testing::FilterUiFixture, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    if (GetParam()) Remote();
    env.operations = remote_ ? remote_.get() : &local_;
    host.setLayout(new QVBoxLayout);
  }
  void Open(std::string_view content) {
    if (!content.empty()) PutFile("filter.dat", content);
    form = std::make_unique<TBWForm>(env, &window);
    form->OpenBWList(bwlist::GlobalListPath(files_->ConfigDir()), 24, &host,
                     [this] { return active.isChecked(); });
  }
  QString Cell(int row, int column) {
    return form->View()->model()->index(row, column).data().toString();
  }
  // Answers the item dialog: `edit` sets its controls, then OK.
  void InDialog(std::function<void(QWidget*)> edit) {
    OnNextDialog([edit](QWidget* dialog) {
      edit(dialog);
      Click(dialog, "OKButton");
    });
  }

  QWidget host;
  std::unique_ptr<TBWForm> form;
};

TEST_P(BWFormTest, ShowsOneRowPerEntry) {
  Open(kFile);
  ASSERT_EQ(form->View()->model()->rowCount(), 3);
  EXPECT_EQ(Cell(0, 0), "Default Action For Items Below");
  EXPECT_EQ(Cell(0, 2), "2");
  EXPECT_EQ(Cell(1, 0), "Body");
  EXPECT_EQ(Cell(1, 1), "Contains String");
  EXPECT_EQ(Cell(1, 2), "lottery");
  EXPECT_EQ(form->List().EffectiveAction(1), 2);  // the delete icon
  EXPECT_EQ(Cell(2, 0), "IP / Domain / Email");
  EXPECT_EQ(form->Selected(), 0);
  EXPECT_EQ(form->parentWidget(), &host);
  // Nothing was written by opening.
  EXPECT_EQ(FileBytes("filter.dat"), kFile);
}

TEST_P(BWFormTest, AddAppendsOrInsertsBeforeTheSelection) {
  Open("");
  InDialog([](QWidget* d) {
    Find<QComboBox>(d, "ItemBox")->setCurrentIndex(static_cast<int>(bwlist::Item::Body));
    Find<QLineEdit>(d, "StringEdit")->setText("win # now");
    Find<QCheckBox>(d, "NotBox")->setChecked(true);
    Find<QComboBox>(d, "ActionBox")->setCurrentIndex(1);
  });
  form->AddButtonClick(false);
  EXPECT_EQ(FileBytes("filter.dat"), "1:B!~win ## now\r\n");
  EXPECT_EQ(Cell(0, 2), "win # now");

  PutFile("filter.dat", kFile);
  form->ForgetBWList();
  form->OpenBWList(bwlist::GlobalListPath(files_->ConfigDir()), 24, &host,
                   [this] { return active.isChecked(); });
  form->Select(2);
  InDialog([](QWidget* d) {
    Find<QComboBox>(d, "ItemBox")->setCurrentIndex(static_cast<int>(bwlist::Item::Plain));
    Find<QLineEdit>(d, "StringEdit")->setText("10.0.0.1");
  });
  form->AddButtonClick(true);
  // The new line takes the default action in force at the end (2) explicitly.
  EXPECT_EQ(FileBytes("filter.dat"), "2\r\n\r\nB~lottery\n\r\n2:10.0.0.1\r\n1:x@y\r\n");
  EXPECT_EQ(form->Selected(), 2);
}

TEST_P(BWFormTest, EditingADefaultActionLineKeepsItADigit) {
  Open(kFile);
  form->Select(0);
  InDialog([](QWidget* d) { Find<QComboBox>(d, "ActionBox")->setCurrentIndex(3); });
  form->ChangeButtonClick();
  EXPECT_EQ(FileBytes("filter.dat"), "3\r\n\r\nB~lottery\n\r\n1:x@y\r\n");
  EXPECT_EQ(form->List().EffectiveAction(1), 3);
  // Changing the item makes it a rule of its own.
  InDialog([](QWidget* d) {
    Find<QComboBox>(d, "ItemBox")->setCurrentIndex(static_cast<int>(bwlist::Item::Spam));
  });
  form->ChangeButtonClick();
  EXPECT_EQ(FileBytes("filter.dat"), "3:M~\r\n\r\nB~lottery\n\r\n1:x@y\r\n");
  EXPECT_EQ(form->List().EffectiveAction(1), 0);
}

TEST_P(BWFormTest, EditDeleteAndMoveAddressTheShownEntry) {
  Open(kFile);
  form->Select(1);
  InDialog([](QWidget* d) { Find<QLineEdit>(d, "StringEdit")->setText("prize"); });
  form->ChangeButtonClick();
  // The rule took the default in force (2) explicitly.
  EXPECT_EQ(FileBytes("filter.dat"), "2\r\n\r\n2:B~prize\r\n\r\n1:x@y\r\n");

  form->Select(1);
  Click(form.get(), "DownButton");
  EXPECT_EQ(FileBytes("filter.dat"), "2\r\n\r\n1:x@y\r\n\r\n2:B~prize\r\n");
  EXPECT_EQ(form->Selected(), 2);

  prompt.QueueAnswer(PromptAnswer::No);
  Click(form.get(), "DeleteButton");
  EXPECT_EQ(FileBytes("filter.dat"), "2\r\n\r\n1:x@y\r\n\r\n2:B~prize\r\n");
  prompt.QueueAnswer(PromptAnswer::Yes);
  Click(form.get(), "DeleteButton");
  EXPECT_EQ(FileBytes("filter.dat"), "2\r\n\r\n1:x@y\r\n\r\n");
  EXPECT_EQ(form->Selected(), 1);  // the last one when the last was removed
}

TEST_P(BWFormTest, DeletingTheLastEntryDeletesTheFile) {
  Open("B~x\r\n");
  prompt.QueueAnswer(PromptAnswer::Yes);
  Click(form.get(), "DeleteButton");
  EXPECT_FALSE(Exists("filter.dat"));
  EXPECT_FALSE(Find<QPushButton>(form.get(), "ChangeButton")->isEnabled());
}

TEST_P(BWFormTest, ForwardAddressWithAListSeparatorIsRefused) {
  Open("");
  OnNextDialog([this](QWidget* d) {
    Find<QComboBox>(d, "ActionBox")->setCurrentIndex(4);
    Find<QLineEdit>(d, "EmailEdit")->setText("a@b,c@d");
    Find<QPlainTextEdit>(d, "Message")->setPlainText("Hello, world");
    Click(d, "OKButton");
    EXPECT_TRUE(d->isVisible());  // refused: the dialog stays
    EXPECT_EQ(prompt.shown().size(), 1u);
    Find<QLineEdit>(d, "EmailEdit")->setText("boss@example.com");
    Click(d, "OKButton");
  });
  form->AddButtonClick(false);
  EXPECT_EQ(FileBytes("filter.dat"), "4(C,M=Hello%2C%20world,F=boss@example.com):*~\r\n");
  // Shown again, the forward reads back.
  OnNextDialog([](QWidget* d) {
    EXPECT_EQ(Find<QComboBox>(d, "ActionBox")->currentIndex(), 4);
    EXPECT_EQ(Find<QLineEdit>(d, "EmailEdit")->text(), "boss@example.com");
    EXPECT_EQ(Find<QPlainTextEdit>(d, "Message")->toPlainText(), "Hello, world");
    Click(d, "CancelButton");
  });
  form->ChangeButtonClick();
}

TEST_P(BWFormTest, InactiveListsCannotBeChanged) {
  active.setChecked(false);
  Open(kFile);
  for (const char* name : {"AddButton", "ChangeButton", "DeleteButton", "UpButton", "DownButton",
                           "EditFile", "BypassButton"})
    EXPECT_FALSE(Find<QPushButton>(form.get(), name)->isEnabled()) << name;
  active.setChecked(true);
  form->UpdateBWButtons();
  for (const char* name : {"AddButton", "ChangeButton", "DeleteButton", "DownButton"})
    EXPECT_TRUE(Find<QPushButton>(form.get(), name)->isEnabled()) << name;
  EXPECT_FALSE(Find<QPushButton>(form.get(), "UpButton")->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(Modes, BWFormTest, ::testing::Bool(), testing::ModeName);

// The columns keep their widths in the registry under "FilterList"; a
// width that cannot be used leaves its column as it is.
using BWFormColumnsTest = testing::FilterUiFixture;

TEST_F(BWFormColumnsTest, WidthsAreRestoredAndSaved) {
  MemoryRegistry backend;
  TAdvancedRegistry registry(backend);
  registry.SetKey("Software", "Console");
  env.operations = &local_;
  const ConsoleEnvironment without_registry = env;
  env.registry = &registry;
  const struct {
    std::string_view stored;
    int first, second;  // 0: the width the view chose itself
  } cases[] = {
      {"150,90,70", 150, 90},
      {"x,5000,70", 0, 0},
      {"120", 120, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    ASSERT_TRUE(registry.WriteString("ColumnWidths", c.stored, "FilterList"));
    TBWForm form(env, &window);
    TBWForm plain(without_registry, &window);
    QTreeView* view = form.View();
    EXPECT_EQ(view->columnWidth(0), c.first ? c.first : plain.View()->columnWidth(0));
    EXPECT_EQ(view->columnWidth(1), c.second ? c.second : plain.View()->columnWidth(1));
    // A resize is written back at once.
    view->setColumnWidth(0, 210);
    std::string widths;
    ASSERT_TRUE(registry.ReadString("ColumnWidths", widths, "FilterList"));
    EXPECT_EQ(widths, "210," + std::to_string(view->columnWidth(1)) + "," +
                          std::to_string(view->columnWidth(2)));
  }
}

TEST(BWItemForm, UnknownLinesAndUneditableForwardsShowAsTheyRead) {
  ScriptedPrompt prompt;
  TBWItemForm dialog(prompt, nullptr);
  dialog.Load("$abcdef", 1);
  EXPECT_EQ(dialog.findChild<QComboBox*>("ItemBox")->currentIndex(),
            static_cast<int>(bwlist::Item::Plain));
  EXPECT_EQ(dialog.findChild<QLineEdit*>("StringEdit")->text(), "$abcdef");
  // A forward with an entry the dialog does not know shows as Reject.
  dialog.Load("4(B,F=x):B~y", 0);
  EXPECT_EQ(dialog.findChild<QComboBox*>("ActionBox")->currentIndex(), 0);
  EXPECT_EQ(dialog.BuildLine(), "0:B~y");
  // Without an action of its own a rule shows the default in force.
  dialog.Load("G=5", 3);
  EXPECT_EQ(dialog.findChild<QComboBox*>("ActionBox")->currentIndex(), 3);
  EXPECT_FALSE(dialog.findChild<QComboBox*>("ConditionBox")->isEnabled());
  EXPECT_TRUE(dialog.findChild<QLineEdit*>("StringEdit")->isEnabled());
  EXPECT_EQ(dialog.BuildLine(), "3:G=5");
}

}  // namespace
}  // namespace corvanta

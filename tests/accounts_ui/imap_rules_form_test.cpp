// The IMAP rules dialog: the rules file's bytes after adding, changing and
// deleting rules, the folder list, and the default delivery folder, locally
// and through an admind.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QListWidget>

#include "accounts/ui/imap_rules_form.h"
#include "policies/bwlist/imap_rules.h"
#include "policies_ui/filter_ui_fixture.h"

namespace corvanta {
namespace {

using testing::Click;
using testing::Find;

class ImapRulesTest : public testing::FilterUiFixture, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    if (GetParam()) Remote();
    env.operations = remote_ ? remote_.get() : &local_;
    dialog = std::make_unique<TIMAPSettingForm>(env, &window);
  }
  // The mailbox folder, in the configuration folder so the fixture reads it.
  std::string Folder() { return files_->ConfigDir() + "john\\"; }
  void Open(std::string_view rules, const std::string& imap_mailbox = "") {
    ASSERT_TRUE(EnsureFolder(Config() + "john\\"));
    if (!rules.empty()) PutFile("john/rules.dat", rules);
    dialog->Load(Folder(), imap_mailbox, "John <john@example.com>");
  }
  QListWidget* List() { return Find<QListWidget>(dialog.get(), "List"); }
  QComboBox* Box(const char* name) { return Find<QComboBox>(dialog.get(), name); }

  std::unique_ptr<TIMAPSettingForm> dialog;
};

TEST_P(ImapRulesTest, ShowsRulesAndEditsThemInPlace) {
  Open("Junk;M~\r\n\r\nArchive;$!{X-Tag: a\r\nGone;B~0123456789012345678901234567890123456789");
  EXPECT_EQ(dialog->windowTitle(), "IMAP Rules - John <john@example.com>");
  ASSERT_EQ(List()->count(), 3);
  EXPECT_EQ(List()->item(0)->text(), "If Spam Contains String '' Move To <Junk>");
  EXPECT_EQ(List()->item(1)->text(),
            "If Specified Header Starts With String NOT 'X-Tag: a' Move To <Archive>");
  EXPECT_EQ(List()->item(2)->text(),
            "If Body Contains String '01234567890123456789012345678901' Move To <Gone>");

  // Changing the rule whose folder is gone keeps its folder.
  List()->setCurrentRow(2);
  EXPECT_EQ(Box("FolderList")->currentIndex(), -1);
  Click(dialog.get(), "ChangeButton");
  Find<QLineEdit>(dialog.get(), "StringEdit")->setText("win # now");
  Click(dialog.get(), "ChangeButton");
  // A new rule, completed by OK.
  Click(dialog.get(), "AddButton");
  Box("ItemBox")->setCurrentIndex(static_cast<int>(bwlist::Item::SmtpSender));
  Box("ConditionBox")->setCurrentIndex(static_cast<int>(bwlist::Operator::Is));
  Find<QLineEdit>(dialog.get(), "StringEdit")->setText("boss@example.com");
  dialog->accept();
  EXPECT_EQ(dialog->result(), QDialog::Accepted);
  EXPECT_EQ(FileBytes("john/rules.dat"),
            "Junk;M~\r\n\r\nArchive;$!{X-Tag: a\r\nGone;B~win ## now\r\n"
            "Inbox;S=boss@example.com\r\n");
}

TEST_P(ImapRulesTest, DeleteAndAnEmptyFile) {
  Open("Junk;M~\r\n");
  prompt.QueueAnswer(PromptAnswer::Yes);
  Click(dialog.get(), "DeleteButton");
  EXPECT_EQ(List()->count(), 0);
  EXPECT_FALSE(Find<QPushButton>(dialog.get(), "ChangeButton")->isEnabled());
  dialog->accept();
  EXPECT_EQ(FileBytes("john/rules.dat"), "");
}

TEST_P(ImapRulesTest, DefaultDeliveryFolder) {
  Open("", "Sent;1");
  auto* edit = Find<QLineEdit>(dialog.get(), "IMAPMailboxEdit");
  auto* direct = Find<QCheckBox>(dialog.get(), "DirectDelivery");
  EXPECT_EQ(edit->text(), "Sent");
  EXPECT_TRUE(direct->isChecked());
  direct->setChecked(false);
  dialog->accept();
  EXPECT_EQ(dialog->Result(), "Sent");
  // An empty rules text makes an empty file.
  EXPECT_EQ(FileBytes("john/rules.dat"), "");

  dialog->Load(Folder(), "Drafts;x1y", "");
  EXPECT_EQ(edit->text(), "Drafts;xy");
  dialog->accept();
  EXPECT_EQ(dialog->Result(), "Drafts;xy1");
}

TEST_P(ImapRulesTest, AFailedWriteIsReportedAndKeepsTheDialogOpen) {
  // A folder where the rules file should be: unreadable (an empty list) and unwritable.
  ASSERT_TRUE(EnsureFolder(Config() + "john\\rules.dat\\"));
  Open("");
  dialog->show();
  dialog->accept();
  EXPECT_TRUE(dialog->isVisible());
  if (IsRemote())
    EXPECT_FALSE(messages_.errors.empty());
  else
    EXPECT_EQ(prompt.shown().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Modes, ImapRulesTest, ::testing::Bool(), testing::ModeName);

TEST(ImapRules, FolderListSkipsHiddenFoldersAndTheInbox) {
  testing::TempDir dir;
  const std::string mailbox = dir.Folder() + "john\\";
  for (const char* folder :
       {"Work", "Work\\2024", ".trash", ".trash\\x", "~tmp", "INBOX", "INBOX\\Sub"})
    ASSERT_TRUE(EnsureFolder(mailbox + folder));
  ASSERT_TRUE(WriteFileAtomic(mailbox + "Notes", "file").ok());
  std::vector<std::string> names = bwlist::ListMailboxFolders(mailbox);
  ASSERT_FALSE(names.empty());
  EXPECT_EQ(names[0], "Inbox");
  std::sort(names.begin() + 1, names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Inbox", "INBOX\\Sub", "Work", "Work\\2024"}));
}

}  // namespace
}  // namespace corvanta

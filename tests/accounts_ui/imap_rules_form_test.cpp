// The IMAP rules dialog: the rules file's bytes after adding, changing and
// deleting rules, the folder list, and the default delivery folder, locally
// and through an admind.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QListWidget>

#include "accounts/ui/imap_rules_form.h"
#include "policies/bwlist/imap_folder_server.h"
#include "policies/bwlist/imap_rules.h"
#include "policies_ui/filter_ui_fixture.h"
#include "store/resolution/address_resolver.h"

namespace corvanta {
namespace {

using testing::Click;
using testing::Find;

// Each test runs twice: with the parameter false against the local store, and with it true through
// an admind. Remote() has to run first, because remote_ only exists after it. The dialog is built
// last because it takes env, whose operations must already point at the chosen side.
class ImapRulesTest : public testing::FilterUiFixture, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    if (GetParam()) Remote();
    env.operations = remote_ ? remote_.get() : &local_;
    dialog = std::make_unique<TIMAPSettingForm>(env, &window);
  }
  // The mailbox folder, in the configuration folder so the fixture reads it.
  std::string Folder() { return files_->ConfigDir() + "john\\"; }
  // Creates the mailbox folder first. It writes rules.dat only for non-empty text, so an empty
  // argument leaves whatever is already at that path. The third argument to Load becomes the
  // window title's suffix.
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
  // Three rules with a blank line between the first two. The list skips the blank line. It shows
  // only the first 32 characters of the third rule's 40-character string.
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
  // "Gone" is not among the mailbox's folders, so the combo has no current item.
  EXPECT_EQ(Box("FolderList")->currentIndex(), -1);
  Click(dialog.get(), "ChangeButton");
  // The file doubles '#', so this text is written as "win ## now". Only this line is rewritten;
  // the blank line and the other rules keep their bytes.
  Find<QLineEdit>(dialog.get(), "StringEdit")->setText("win # now");
  Click(dialog.get(), "ChangeButton");
  // A new rule, completed by OK.
  Click(dialog.get(), "AddButton");
  // The ItemBox and ConditionBox indices equal the enum values, so the cast selects the matching
  // entry.
  Box("ItemBox")->setCurrentIndex(static_cast<int>(bwlist::Item::SmtpSender));
  Box("ConditionBox")->setCurrentIndex(static_cast<int>(bwlist::Operator::Is));
  Find<QLineEdit>(dialog.get(), "StringEdit")->setText("boss@example.com");
  // No folder was picked for the new rule, yet the saved line names Inbox.
  dialog->accept();
  EXPECT_EQ(dialog->result(), QDialog::Accepted);
  EXPECT_EQ(FileBytes("john/rules.dat"),
            "Junk;M~\r\n\r\nArchive;$!{X-Tag: a\r\nGone;B~win ## now\r\n"
            "Inbox;S=boss@example.com\r\n");
}

TEST_P(ImapRulesTest, DeleteAndAnEmptyFile) {
  Open("Junk;M~\r\n");
  // Delete asks for confirmation; the queued Yes answers it.
  prompt.QueueAnswer(PromptAnswer::Yes);
  Click(dialog.get(), "DeleteButton");
  EXPECT_EQ(List()->count(), 0);
  // With no rule left, there is nothing to change.
  EXPECT_FALSE(Find<QPushButton>(dialog.get(), "ChangeButton")->isEnabled());
  dialog->accept();
  // Accepting with no rules writes an empty file rather than removing it.
  EXPECT_EQ(FileBytes("john/rules.dat"), "");
}

TEST_P(ImapRulesTest, DefaultDeliveryFolder) {
  // The setting is the folder, then ';' and a flag. "Sent;1" shows "Sent" in the edit and checks
  // direct delivery.
  Open("", "Sent;1");
  auto* edit = Find<QLineEdit>(dialog.get(), "IMAPMailboxEdit");
  auto* direct = Find<QCheckBox>(dialog.get(), "DirectDelivery");
  EXPECT_EQ(edit->text(), "Sent");
  EXPECT_TRUE(direct->isChecked());
  direct->setChecked(false);
  dialog->accept();
  // With direct delivery unchecked, the result carries no suffix.
  EXPECT_EQ(dialog->Result(), "Sent");
  // An empty rules text makes an empty file.
  EXPECT_EQ(FileBytes("john/rules.dat"), "");

  // A second Load on the same dialog refreshes both controls.
  dialog->Load(Folder(), "Drafts;x1y", "");
  EXPECT_EQ(edit->text(), "Drafts;xy");
  dialog->accept();
  // The '1' is taken out of the shown text and appended to the end again on OK, so "Drafts;x1y"
  // returns as "Drafts;xy1".
  EXPECT_EQ(dialog->Result(), "Drafts;xy1");
}

TEST_P(ImapRulesTest, AFailedWriteIsReportedAndKeepsTheDialogOpen) {
  // A folder where the rules file should be: unreadable (an empty list) and unwritable.
  ASSERT_TRUE(EnsureFolder(Config() + "john\\rules.dat\\"));
  Open("");
  dialog->show();
  dialog->accept();
  // A failed write keeps the dialog open. Remotely the failure arrives as an admind error message;
  // locally it is shown as one prompt.
  EXPECT_TRUE(dialog->isVisible());
  if (IsRemote())
    EXPECT_FALSE(messages_.errors.empty());
  else
    EXPECT_EQ(prompt.shown().size(), 1u);
}

// Bool() yields false then true; ModeName turns each into the test's name suffix.
INSTANTIATE_TEST_SUITE_P(Modes, ImapRulesTest, ::testing::Bool(), testing::ModeName);

// The monitoring requests other than the folder list are not asked here.
class NoMonitor final : public MonitorEngine {
 public:
  // Answering nothing makes any non-folder monitoring request fail, which keeps the folder test
  // isolated.
  std::optional<Bytes> Download(std::string_view) override { return std::nullopt; }
  bool Upload(std::string_view, std::string_view) override { return false; }
  std::optional<Bytes> StorageStatistics(std::string_view, std::string_view) override {
    return std::nullopt;
  }
};

// "Move to:" lists the mailbox's folders and the shared folders with
// theirs: locally the console walks them, remotely admind does.
class ImapRuleFoldersTest : public testing::FilterUiFixture,
                            public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    // Remotely, admind answers folder requests through an ImapFolderServer over the served store.
    // It is given next_ first, an account lookup by address through the resolver, and a check that
    // a path lies within the served roots.
    if (GetParam()) {
      Remote();
      corvanta::Store& served = server_->GetStore();
      resolver_ = std::make_unique<AddressResolver>(served);
      folders_ = std::make_unique<bwlist::ImapFolderServer>(
          next_, served.Layout(),
          [this](std::string_view address) -> std::optional<AccountRecord> {
            auto found = resolver_->LookupAccount(address, false);
            if (!found) return std::nullopt;
            return found->record;
          },
          [this](std::string_view path) { return server_->Served().Roots().Contains(path); });
      // Installing it as the served monitor is what routes the dialog's remote folder request to
      // it.
      server_->Served().SetMonitor(folders_.get());
      env.operations = remote_.get();
    } else {
      // Locally, the operations are rebuilt with a resolver, so the console can find the shared
      // folders' owning accounts itself.
      resolver_ = std::make_unique<AddressResolver>(installation_.store);
      with_resolver_ = std::make_unique<Operations>(link_, installation_.store, no_services_,
                                                    messages_, resolver_.get());
      env.operations = with_resolver_.get();
    }
    // The seed data goes into whichever store the dialog reads: the server's store remotely, the
    // installation's locally.
    corvanta::Store& store = IsRemote() ? server_->GetStore() : installation_.store;
    ASSERT_TRUE(store.Domains().AddDomain("example.com"));
    AccountRecord mary = NewAccountRecord(AccountVariant::User);
    mary.Set(account::common::Alias, "mary");
    // The mailbox path is relative to the mail directory, matching the Public\Q1 folder made
    // below.
    mary.Set(account::user::MailBoxPath, "example.com\\mary\\");
    ASSERT_TRUE(store.SaveAccount(0, mary, -1).ok());
    const std::string mail = store.Layout().Paths.MailDir;
    // A dot folder is created to show that hidden folders are left out of the list.
    for (const std::string& folder : {Config() + "john\\Work\\2024", Config() + "john\\.hidden",
                                     mail + "example.com\\mary\\Public\\Q1"})
      ASSERT_TRUE(EnsureFolder(folder));
    PutFile("sharedimap.dat", "mary@example.com\\Public;Team;\r\nghost@example.com;Ghost;\r\n");
    dialog = std::make_unique<TIMAPSettingForm>(env, &window);
  }
  QComboBox* Box(const char* name) { return testing::Find<QComboBox>(dialog.get(), name); }
  // Collects the combo's texts in order, so the comparison also checks ordering.
  QStringList Folders() {
    auto* box = testing::Find<QComboBox>(dialog.get(), "FolderList");
    QStringList names;
    for (int i = 0; i < box->count(); ++i) names << box->itemText(i);
    return names;
  }

  NoMonitor next_;
  std::unique_ptr<AddressResolver> resolver_;
  std::unique_ptr<bwlist::ImapFolderServer> folders_;
  std::unique_ptr<Operations> with_resolver_;
  std::unique_ptr<TIMAPSettingForm> dialog;
};

TEST_P(ImapRuleFoldersTest, MailboxAndSharedFoldersAreOffered) {
  PutFile("john/rules.dat", "team\\q1;B~report\r\n");
  dialog->Load(files_->ConfigDir() + "john\\", "", "John <john@example.com>");
  // Inbox comes first, then John's folders without ".hidden", then each share with its subfolders,
  // e.g. mary's Public\Q1 as "Team\Q1".
  EXPECT_EQ(Folders(), (QStringList{"Inbox", "Work", "Work\\2024", "Team", "Team\\Q1", "Ghost"}));
  auto* box = testing::Find<QComboBox>(dialog.get(), "FolderList");
  // The rule's folder is found without regard to case.
  EXPECT_EQ(box->currentText(), "Team\\Q1");
  Click(dialog.get(), "AddButton");
  box->setCurrentIndex(box->findText("Work\\2024"));
  Box("ItemBox")->setCurrentIndex(static_cast<int>(bwlist::Item::Body));
  Find<QLineEdit>(dialog.get(), "StringEdit")->setText("invoice");
  Click(dialog.get(), "AddButton");
  dialog->accept();
  // The existing rule keeps its lower-case folder text; the new one is written with the combo's
  // text.
  EXPECT_EQ(FileBytes("john/rules.dat"), "team\\q1;B~report\r\nWork\\2024;B~invoice\r\n");
}

INSTANTIATE_TEST_SUITE_P(Modes, ImapRuleFoldersTest, ::testing::Bool(), testing::ModeName);

TEST(ImapRules, FolderListSkipsHiddenFoldersAndTheInbox) {
  testing::TempDir dir;
  const std::string mailbox = dir.Folder() + "john\\";
  // Hidden names beginning '.' or '~' are created with a subfolder each, to show their subfolders
  // are skipped too. A top-level INBOX is created with a subfolder as well.
  for (const char* folder :
       {"Work", "Work\\2024", ".trash", ".trash\\x", "~tmp", "INBOX", "INBOX\\Sub"})
    ASSERT_TRUE(EnsureFolder(mailbox + folder));
  // A plain file in the mailbox must not be listed as a folder.
  ASSERT_TRUE(WriteFileAtomic(mailbox + "Notes", "file").ok());
  std::vector<std::string> names = bwlist::ListMailboxFolders(mailbox);
  ASSERT_FALSE(names.empty());
  EXPECT_EQ(names[0], "Inbox");
  // Only the first entry has a fixed place, so the rest are sorted before comparing. The top-level
  // INBOX is left out (Inbox already leads), but INBOX\Sub is kept.
  std::sort(names.begin() + 1, names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Inbox", "INBOX\\Sub", "Work", "Work\\2024"}));
}

}  // namespace
}  // namespace corvanta

// The domain editor's Black & White page hosts the window's black and white
// list editor on the stored domain's own "filter.dat"; the exact bytes each
// change leaves, locally and against an admind.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include "accounts_ui/account_editor_fixture.h"
#include "platform/file_io.h"
#include "policies/bwlist/bw_rule.h"
#include "policies/ui/bw_list_form.h"

namespace corvanta::testing {
namespace {

class DomainBWSheetTest : public AccountEditorFixture {
 protected:
  // The folder the files really are in (the server's when remote).
  std::string Config() {
    return server ? server->Installation().layout.Paths.ConfigDir : layout.Paths.ConfigDir;
  }
  std::string Bytes(const std::string& name) {
    const FileContent content = ReadFileBytes(Config() + name);
    return content.outcome == ReadOutcome::Read ? content.data : std::string("(absent)");
  }
  static void ShowBWPage(QWidget* editor) {
    Find<QTabWidget>(editor, "DomainPageControl")
        ->setCurrentWidget(Find<QWidget>(editor, "BWDomainSheet"));
  }
};

TEST_P(DomainBWSheetTest, ThePageEditsTheStoredDomainsList) {
  AddDomain("example.com");
  AddDomain("other.org");
  ASSERT_TRUE(EnsureFolder(Config() + "example.com\\"));
  ASSERT_TRUE(WriteFileAtomic(Config() + "example.com\\filter.dat", "2\r\n\r\nB~lottery\r\n").ok());
  auto frame = Frame();
  auto* global = new QCheckBox(frame.get());
  global->setObjectName(QStringLiteral("GlobalAntiSpamBox"));
  global->setChecked(true);
  auto* bw = new TBWForm(env, frame.get());
  frame->view()->setCurrentIndex(frame->model().DomainIndex(0));
  QWidget* editor = frame->domain_editor();
  ASSERT_NE(editor, nullptr);
  QWidget* area = Find<QWidget>(editor, "BWDomainArea");
  EXPECT_NE(bw->parentWidget(), area);  // not before the page shows
  ShowBWPage(editor);
  EXPECT_EQ(bw->parentWidget(), area);
  EXPECT_EQ(bw->Path(), ops().Layout().Paths.ConfigDir + "example.com\\filter.dat");
  ASSERT_EQ(bw->List().Count(), 2u);

  // A new entry from the item dialog, then the body rule deleted.
  QTimer::singleShot(0, [] {
    QWidget* dialog = QApplication::activeModalWidget();
    ASSERT_NE(dialog, nullptr);
    Find<QComboBox>(dialog, "ItemBox")->setCurrentIndex(static_cast<int>(bwlist::Item::SmtpSender));
    Find<QComboBox>(dialog, "ConditionBox")->setCurrentIndex(static_cast<int>(bwlist::Operator::Is));
    Find<QLineEdit>(dialog, "StringEdit")->setText("boss@example.com");
    Find<QComboBox>(dialog, "ActionBox")->setCurrentIndex(1);
    Find<QPushButton>(dialog, "OKButton")->click();
  });
  bw->AddButtonClick(false);
  EXPECT_EQ(Bytes("example.com\\filter.dat"), "2\r\n\r\nB~lottery\r\n1:S=boss@example.com\r\n");
  bw->Select(1);
  prompt.QueueAnswer(PromptAnswer::Yes);
  bw->DeleteButtonClick();
  EXPECT_EQ(Bytes("example.com\\filter.dat"), "2\r\n\r\n1:S=boss@example.com\r\n");

  // The global box governs the buttons.
  global->setChecked(false);
  bw->UpdateBWButtons();
  EXPECT_FALSE(Enabled(bw, "AddButton"));
  global->setChecked(true);
  bw->UpdateBWButtons();
  EXPECT_TRUE(Enabled(bw, "AddButton"));

  // Another domain selected while the page shows: its own (empty) list.
  frame->view()->setCurrentIndex(frame->model().DomainIndex(1));
  EXPECT_EQ(bw->Path(), ops().Layout().Paths.ConfigDir + "other.org\\filter.dat");
  EXPECT_EQ(bw->List().Count(), 0u);
  EXPECT_EQ(Bytes("other.org\\filter.dat"), "(absent)");
  EXPECT_EQ(Bytes("example.com\\filter.dat"), "2\r\n\r\n1:S=boss@example.com\r\n");
}

INSTANTIATE_TEST_SUITE_P(Modes, DomainBWSheetTest, ::testing::Bool(), EditorModeName);

}  // namespace
}  // namespace corvanta::testing

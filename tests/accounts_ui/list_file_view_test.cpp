// The list-file view: every tag with a fixed file opens that file with its
// example (locally and against admind), and the settings panels' buttons
// reach it through the window.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QPushButton>
#include <QTimer>
#include <memory>
#include <set>

#include "accounts/ui/list_file_view.h"
#include "accounts_ui/editor_fixture.h"
#include "shell/settings_binding/settings_binding.h"
#include "shell/ui/qt_text.h"

namespace corvanta::testing {
namespace {

// The account defaults rows open their own dialog, not the text editor.
bool OpensDefaultsDialog(const ListFileTag& row) {
  return row.opener == ListFileOpener::AccountDefaults ||
         row.opener == ListFileOpener::AccountDefaultsUsers;
}

// Closes the modal dialog that the next click opens; true when one opened.
std::shared_ptr<bool> CancelNextDialog() {
  auto shown = std::make_shared<bool>(false);
  QTimer::singleShot(0, [shown] {
    if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
      *shown = true;
      dialog->reject();
    }
  });
  return shown;
}

class ListFileViewTest : public EditorFixture {
 protected:
  // Opens every row with a fixed file and checks its file and example.
  void OpenEveryFixedTag(bool remote_mode) {
    QWidget window;
    TListFileView view(env, &window);
    int count = 0;
    for (const ListFileTag& row : ListFileTags()) {
      if (row.folder != ListFileFolder::Config && row.folder != ListFileFolder::Program) continue;
      const std::string folder = row.folder == ListFileFolder::Config
                                     ? env.layout->Paths.ConfigDir
                                     : env.layout->Paths.ProgramDir;
      if (OpensDefaultsDialog(row)) {
        const auto shown = CancelNextDialog();
        EXPECT_EQ(view.Click(row.tag), nullptr) << row.tag;
        EXPECT_TRUE(*shown) << row.tag;
        ++count;
        continue;
      }
      TEditForm* editor = view.Click(row.tag);
      ASSERT_NE(editor, nullptr) << row.tag;
      EXPECT_EQ(editor->DisplayPath(), folder + std::string(row.file)) << row.tag;
      EXPECT_EQ(editor->Remote(), remote_mode) << row.tag;
      // Every example the table names is shipped.
      EXPECT_EQ(editor->HasExample(), !row.example.empty()) << row.tag;
      EXPECT_EQ(Find<TextBufferEdit>(editor, "TextMemo")->isReadOnly(),
                row.opener == ListFileOpener::ReadOnlyEditor)
          << row.tag;
      EXPECT_TRUE(CloseAndDelete(editor)) << row.tag;
      ++count;
    }
    EXPECT_EQ(count, 55);
    EXPECT_TRUE(prompt.shown().empty());
  }
};

TEST_F(ListFileViewTest, EveryFixedTagOpensItsFileAndExample) {
  OpenEveryFixedTag(false);
  // The example pane shows the shipped text.
  QWidget window;
  TListFileView view(env, &window);
  TEditForm* editor = view.Click(26);
  ASSERT_NE(editor, nullptr);
  EXPECT_TRUE(Find<TextBufferEdit>(editor, "ExampleEdit")
                  ->toPlainText()
                  .contains(QStringLiteral("{otherlist.dat}")));
  EXPECT_TRUE(CloseAndDelete(editor));
  // Unknown tags and rows without their editor open nothing.
  EXPECT_EQ(view.Click(6), nullptr);
  EXPECT_EQ(view.Click(23), nullptr);
}

TEST_F(ListFileViewTest, EveryFixedTagOpensRemotely) {
  LogOnRemote();
  OpenEveryFixedTag(true);
}

TEST_F(ListFileViewTest, SettingsPanelButtonsOpenTheirFiles) {
  home.Write("config/rbl.dat", "bl.example.net\r\n");
  auto form = std::make_unique<TConfigForm>(env);
  AddListFileView(*form);
  form->ShowAsPlaced();
  QCoreApplication::processEvents();
  Find<QCheckBox>(form.get(), "RBL")->click();  // enables the button
  Find<QPushButton>(form.get(), "RBLButton")->click();
  auto* editor = form->findChild<TEditForm*>();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->DisplayPath(), ConsoleConfig() + "rbl.dat");
  EXPECT_EQ(Find<TextBufferEdit>(editor, "TextMemo")->toPlainText(),
            QStringLiteral("bl.example.net"));
  EXPECT_TRUE(prompt.shown().empty());  // no "not available yet"
  EXPECT_TRUE(CloseAndDelete(editor));
}

TEST_F(ListFileViewTest, EverySettingsPanelButtonOfTheTableOpensItsFile) {
  auto form = std::make_unique<TConfigForm>(env);
  AddListFileView(*form);
  form->ShowAsPlaced();
  QCoreApplication::processEvents();
  std::set<std::string_view> clicked;
  for (const ListFileTag& row : ListFileTags()) {
    const ControlBinding* binding = FindBinding(row.sender);
    if (!binding || binding->kind != ControlKind::Button) continue;
    if (row.folder != ListFileFolder::Config && row.folder != ListFileFolder::Program) continue;
    auto* button = Find<QPushButton>(form.get(), std::string(row.sender).c_str());
    button->setEnabled(true);  // whatever its master check box says
    if (OpensDefaultsDialog(row)) {
      const auto shown = CancelNextDialog();
      button->click();
      EXPECT_TRUE(*shown) << row.sender;
      clicked.insert(row.sender);
      continue;
    }
    button->click();
    auto* editor = form->findChild<TEditForm*>();
    ASSERT_NE(editor, nullptr) << row.sender;
    const std::string& folder = row.folder == ListFileFolder::Config ? env.layout->Paths.ConfigDir
                                                                     : env.layout->Paths.ProgramDir;
    EXPECT_EQ(editor->DisplayPath(), folder + std::string(row.file)) << row.sender;
    EXPECT_EQ(editor->HasExample(), !row.example.empty()) << row.sender;
    EXPECT_TRUE(CloseAndDelete(editor)) << row.sender;
    clicked.insert(row.sender);
  }
  for (std::string_view name :
       {"PolicyBannerButton", "ServerTitleButton", "DeliverExternalBypass", "ProtocolPolicy",
        "UseHELOEHLOFilter", "HELOEHLOBypass", "RBLButton", "TarpitBypassB", "ODBCIni"})
    EXPECT_TRUE(clicked.contains(name)) << name;
  EXPECT_TRUE(prompt.shown().empty());
}

}  // namespace
}  // namespace corvanta::testing

// What a new user meets: messages parented to the window in front, commands
// that answer even before their views exist, Help and About, and an
// installation whose navigation file cannot be used.

#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/file_io.h"
#include "platform/win_path.h"
#include "shell/ui/qt_prompt.h"
#include "shell/ui/view_host.h"
#include "shell/version_check.h"
#include "shell_ui/console_fixture.h"

namespace corvanta::testing {
namespace {

const std::string kNotAvailable = "This function is not available yet.";

int CountShown(const ScriptedPrompt& prompt, const std::string& text) {
  int count = 0;
  for (const auto& shown : prompt.shown()) count += shown.text == text;
  return count;
}

TEST(QtPromptTest, BoxesOpenOverTheActiveModalDialog) {
  QWidget window;
  window.show();
  QtPrompt prompt(&window);
  EXPECT_EQ(prompt.BoxParent(), &window);

  // A dialog that stays on top, as the console login does: a message it
  // causes must be its child, or it opens underneath.
  QDialog login(&window, Qt::Dialog | Qt::WindowStaysOnTopHint);
  login.setModal(true);
  login.open();
  EXPECT_EQ(prompt.BoxParent(), &login);
  login.close();
  EXPECT_EQ(prompt.BoxParent(), &window);
}

TEST_F(ConsoleFixture, CommandsWithoutTheirViewSaySo) {
  hooks.creates_accounts = false;
  settings.domains = 1;  // the New account items are enabled with a domain
  auto form = Start();
  for (const char* item : {"NewDomainItem", "NewUserItem", "NewCatalogItem", "CutItem",
                           "DeleteItem", "FindItem", "OpenFileItem", "LoadlanguageItem"}) {
    SCOPED_TRACE(item);
    auto* action = Find<QAction>(form.get(), item);
    ASSERT_NE(action, nullptr);
    EXPECT_TRUE(action->isEnabled());
    prompt.ClearShown();
    action->trigger();
    EXPECT_EQ(CountShown(prompt, kNotAvailable), 1);
  }
  // The nine "New ..." buttons of the built-in tool bar (after a divider).
  ASSERT_GE(form->toolbar_definition().size(), 10u);
  for (int i = 1; i <= 9; ++i) {
    SCOPED_TRACE(i);
    prompt.ClearShown();
    QTest::mouseClick(Find<QToolButton>(form.get(), ("ToolButton" + std::to_string(i)).c_str()),
                      Qt::LeftButton);
    EXPECT_EQ(CountShown(prompt, kNotAvailable), 1);
  }
  EXPECT_EQ(hooks.new_accounts, (std::vector<int>{0, 7, 0, 1, 2, 3, 4, 5, 6, 7}));
}

TEST_F(ConsoleFixture, AClaimedCommandRunsItsViewAndStartsAsItsRowSays) {
  auto form = std::make_unique<TConfigForm>(Environment(settings));
  int finds = 0;
  QAction* find = form->ClaimMenuItem("FindItem", [&finds] { ++finds; });
  ASSERT_NE(find, nullptr);
  EXPECT_FALSE(find->isEnabled());  // the view enables it for a selection
  find->setEnabled(true);
  find->trigger();
  EXPECT_EQ(finds, 1);
  EXPECT_EQ(CountShown(prompt, kNotAvailable), 0);
}

TEST_F(ConsoleFixture, TheNewDomainNodeShowsItsOwnPage) {
  hooks.creates_accounts = false;
  auto form = Start();
  ASSERT_TRUE(form->SelectNodeById("SecurityPanel"));
  ASSERT_TRUE(form->SelectNodeById("NEWDOMAIN"));
  EXPECT_EQ(form->shown_panel(), Find(form.get(), "ChildrenNodes"));
  EXPECT_EQ(Find<QLabel>(form.get(), "TitleLabel")->text(), QStringLiteral("New Domain"));
  EXPECT_EQ(CountShown(prompt, kNotAvailable), 1);
}

TEST_F(ConsoleFixture, AboutNamesProductVersionBuildQtAndLicence) {
  auto form = Start();
  Find<QAction>(form.get(), "AboutItem")->trigger();
  auto* about = Find<QDialog>(form.get(), "AboutForm");
  ASSERT_NE(about, nullptr);
  EXPECT_TRUE(about->isVisible());
  EXPECT_TRUE(Find<QLabel>(about, "ProductLabel")->text().startsWith("Corvanta MailServer"));
  EXPECT_EQ(Find<QLabel>(about, "VersionLabel")->text().toStdString(), kConsoleVersion);
  EXPECT_FALSE(Find<QLabel>(about, "BuildLabel")->text().isEmpty());
  EXPECT_TRUE(Find<QLabel>(about, "QtVersionLabel")->text().startsWith(qVersion()));
  EXPECT_FALSE(Find<QLabel>(about, "LicenceLabel")->text().isEmpty());
  about->close();
}

TEST_F(ConsoleFixture, HelpOpensTheManualAtTheShownPanel) {
  auto form = Start();
  auto* contents = Find<QAction>(form.get(), "HelpContentsItem");
  ASSERT_NE(contents, nullptr);
  EXPECT_EQ(contents->shortcut(), QKeySequence(Qt::Key_F1));
  ASSERT_TRUE(form->SelectNodeById("SecurityPanel"));

  // No manual installed: the manual on the web.
  contents->trigger();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_TRUE(opened[0].starts_with("https://")) << opened[0];
  EXPECT_TRUE(opened[0].ends_with("#SecurityPanel")) << opened[0];

  // An installed manual wins; the tool bar's Help opens it too.
  ASSERT_TRUE(CreateFolder(FromNativePath(home.Native() + "/help")));
  ASSERT_TRUE(WriteFileAtomic(FromNativePath(home.Native() + "/help/index.html"), "<html/>").ok());
  Find<QAction>(form.get(), "HelpButton")->trigger();
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[1], "file://" + home.Native() + "/help/index.html#SecurityPanel");
}

TEST_F(ConsoleFixture, AnUnreadableSettingsFileIsShownOnThePanelsWithItsCause) {
  ConsoleOperations ops(layout, locks, prompt, strings);
  const std::string file = IncludeTrailingBackslash(layout.Paths.ConfigDir) + "settings.cfg";
  // A folder where the file should be: unreadable.
  ASSERT_TRUE(std::filesystem::create_directories(NativePath(file)));
  auto form = StartOn(ops.source);
  EXPECT_FALSE(form->reload_succeeded());

  // The message keeps its text and adds the file and the system's reason.
  const std::string native = NativePath(file);
  ASSERT_FALSE(prompt.shown().empty());
  const std::string& message = prompt.shown().front().text;
  EXPECT_NE(message.find(native), std::string::npos) << message;
  EXPECT_NE(message.find("is a folder"), std::string::npos) << message;

  // The panels say so instead of showing defaults as if they were loaded.
  auto* error = Find<QLabel>(form.get(), "ReloadErrorLabel");
  EXPECT_TRUE(error->isVisible());
  EXPECT_TRUE(error->text().contains(QString::fromStdString(native)))
      << error->text().toStdString();

  // A reload that succeeds takes the note away.
  ASSERT_TRUE(std::filesystem::remove(native));
  ASSERT_TRUE(form->FullReload());
  EXPECT_FALSE(error->isVisible());
}

TEST_F(ConsoleFixture, ApplyWritesNothingUnchangedAndSaysWhenItSaved) {
  auto form = Start();
  auto* note = Find<QLabel>(form.get(), "StatusSaved");
  ASSERT_NE(note, nullptr);
  // Ctrl+S, F2 and the button all run Apply; unchanged, it writes nothing.
  Find<QAction>(form.get(), "SaveConfigItem")->trigger();
  EXPECT_TRUE(form->Apply());
  EXPECT_EQ(settings.saves, 0);
  EXPECT_EQ(note->text(), QStringLiteral("No changes to save"));

  auto* host = Find<QLineEdit>(form.get(), "HostNameEdit");
  ASSERT_NE(host, nullptr);
  host->setText(QStringLiteral("relay.example.org"));
  form->ConfigChange();
  Find<QAction>(form.get(), "SaveConfigItem")->trigger();
  EXPECT_EQ(settings.saves, 1);
  EXPECT_TRUE(note->text().startsWith(QStringLiteral("Configuration saved at ")))
      << note->text().toStdString();
}

struct BrokenMenuCase {
  const char* name;
  const char* content;  // nullptr: the file is removed
  const char* reason;
};

class BrokenMenuTest : public ConsoleFixture,
                       public ::testing::WithParamInterface<BrokenMenuCase> {};

TEST_P(BrokenMenuTest, NamesTheFileAndShowsTheBuiltInNavigation) {
  const std::string menu = home.Native() + "/xml/menu.xml";
  if (GetParam().content) {
    ASSERT_TRUE(WriteFileAtomic(FromNativePath(menu), GetParam().content).ok());
  } else {
    ASSERT_TRUE(RemoveFile(FromNativePath(menu)));
  }
  auto form = Start();
  ASSERT_FALSE(prompt.shown().empty());
  const std::string& text = prompt.shown().front().text;
  EXPECT_EQ(prompt.shown().front().kind, PromptKind::Error);
  EXPECT_NE(text.find(menu), std::string::npos) << text;
  EXPECT_NE(text.find(GetParam().reason), std::string::npos) << text;
  EXPECT_NE(form->navigation().Find("SecurityPanel"), nullptr);
  EXPECT_NE(form->navigation().Find("NEWDOMAIN"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Cases, BrokenMenuTest,
                         ::testing::Values(BrokenMenuCase{"NotXml", "This is not a menu.\n",
                                                          "not an XML navigation"},
                                           BrokenMenuCase{"Empty", "", "not an XML navigation"},
                                           BrokenMenuCase{"Missing", nullptr, "does not exist"}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
}  // namespace corvanta::testing

// What a new user meets: messages parented to the window in front, commands
// that answer even before their views exist, Help and About, and an
// installation whose navigation file cannot be used.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/file_io.h"
#include "platform/win_path.h"
#include "shell/settings_binding/enabling_rules.h"
#include "shell/toolbar_definition.h"
#include "shell/ui/qt_prompt.h"
#include "shell/ui/view_host.h"
#include "shell/version_check.h"
#include "shell_ui/console_fixture.h"

namespace corvanta::testing {
namespace {

// The exact text the shell shows for a command whose view is not there yet; the tests below count
// it instead of looking for any message.
const std::string kNotAvailable = "This function is not available yet.";

// Only messages whose text equals `text` exactly are counted, so a longer message that merely
// contains it does not count.
int CountShown(const ScriptedPrompt& prompt, const std::string& text) {
  int count = 0;
  for (const auto& shown : prompt.shown()) count += shown.text == text;
  return count;
}

// QtPrompt chooses the parent of each message box at the moment it is asked: the main window
// normally, the modal dialog while one is open.
TEST(QtPromptTest, BoxesOpenOverTheActiveModalDialog) {
  QWidget window;
  window.show();
  QtPrompt prompt(&window);
  EXPECT_EQ(prompt.BoxParent(), &window);

  // A dialog that stays on top, as the console login does: a message it
  // causes must be its child, or it opens underneath.
  QDialog login(&window, Qt::Dialog | Qt::WindowStaysOnTopHint);
  login.setModal(true);
  // open returns at once, unlike exec, so the test can ask for the parent while the dialog is
  // still up.
  login.open();
  EXPECT_EQ(prompt.BoxParent(), &login);
  // Once the dialog is closed, the parent falls back to the window.
  login.close();
  EXPECT_EQ(prompt.BoxParent(), &window);
}

// With creates_accounts false, every NewDomain and NewAccount hook returns false, so each command
// must show the not-available message exactly once: not silently, not twice.
TEST_F(ConsoleFixture, CommandsWithoutTheirViewSaySo) {
  hooks.creates_accounts = false;
  settings.domains = 1;  // the New account items are enabled with a domain
  auto form = Start();
  for (const char* item : {"NewDomainItem", "NewUserItem", "NewCatalogItem", "CutItem",
                           "DeleteItem", "FindItem", "OpenFileItem"}) {
    SCOPED_TRACE(item);
    auto* action = Find<QAction>(form.get(), item);
    ASSERT_NE(action, nullptr);
    EXPECT_TRUE(action->isEnabled());
    // Cleared per item so each count covers only this item's trigger.
    prompt.ClearShown();
    action->trigger();
    EXPECT_EQ(CountShown(prompt, kNotAvailable), 1);
  }
  // The nine "New ..." buttons of the built-in tool bar (after a divider).
  ASSERT_GE(form->toolbar_definition().size(), 10u);
  // The loop starts at 1 and so skips the first entry of the definition.
  for (int i = 1; i <= 9; ++i) {
    SCOPED_TRACE(i);
    prompt.ClearShown();
    QTest::mouseClick(Find<QToolButton>(form.get(), ("ToolButton" + std::to_string(i)).c_str()),
                      Qt::LeftButton);
    EXPECT_EQ(CountShown(prompt, kNotAvailable), 1);
  }
  // Kinds are recorded in trigger order, menu items first and tool bar buttons after; the message
  // above was still expected each time because NewAccount returned false.
  EXPECT_EQ(hooks.new_accounts, (std::vector<int>{0, 7, 0, 1, 2, 3, 4, 5, 6, 7}));
}

// ClaimMenuItem hands an item to a view's callback; the window is built here but not shown.
TEST_F(ConsoleFixture, AClaimedCommandRunsItsViewAndStartsAsItsRowSays) {
  auto form = std::make_unique<TConfigForm>(Environment(settings));
  int finds = 0;
  QAction* find = form->ClaimMenuItem("FindItem", [&finds] { ++finds; });
  ASSERT_NE(find, nullptr);
  EXPECT_FALSE(find->isEnabled());  // the view enables it for a selection
  // Enabled by hand, since no view exists here to enable it.
  find->setEnabled(true);
  find->trigger();
  EXPECT_EQ(finds, 1);
  // A claimed item runs its callback instead of the not-available message.
  EXPECT_EQ(CountShown(prompt, kNotAvailable), 0);
}

TEST_F(ConsoleFixture, TheNewDomainNodeShowsItsOwnPage) {
  hooks.creates_accounts = false;
  auto form = Start();
  // SecurityPanel is selected first, so selecting NEWDOMAIN is a change of node.
  ASSERT_TRUE(form->SelectNodeById("SecurityPanel"));
  ASSERT_TRUE(form->SelectNodeById("NEWDOMAIN"));
  // The node has no panel of its own; the children page is shown with the node's title, and the
  // not-available message appears once.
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
  // The version label must equal kConsoleVersion exactly, while the Qt label only has to start
  // with the runtime's qVersion().
  EXPECT_EQ(Find<QLabel>(about, "VersionLabel")->text().toStdString(), kConsoleVersion);
  EXPECT_FALSE(Find<QLabel>(about, "BuildLabel")->text().isEmpty());
  EXPECT_TRUE(Find<QLabel>(about, "QtVersionLabel")->text().startsWith(qVersion()));
  EXPECT_FALSE(Find<QLabel>(about, "LicenceLabel")->text().isEmpty());
  about->close();
}

// The fixture's open_url and open_folder hooks append to `opened`, so the test reads what would
// have been opened.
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
  // The anchor is the id of the selected node, here SecurityPanel.
  EXPECT_TRUE(opened[0].ends_with("#SecurityPanel")) << opened[0];

  // An installed manual wins; the tool bar's Help opens it too.
  ASSERT_TRUE(CreateFolder(FromNativePath(home.Native() + "/help")));
  ASSERT_TRUE(WriteFileAtomic(FromNativePath(home.Native() + "/help/index.html"), "<html/>").ok());
  Find<QAction>(form.get(), "HelpButton")->trigger();
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[1], "file://" + home.Native() + "/help/index.html#SecurityPanel");
}

TEST_F(ConsoleFixture, AnUnreadableSettingsFileIsShownOnThePanelsWithItsCause) {
  // ConsoleOperations reads through the real settings store on disk, so the file's failure reaches
  // the window.
  ConsoleOperations ops(layout, locks, prompt, strings);
  const std::string file = IncludeTrailingBackslash(layout.Paths.ConfigDir) + "settings.cfg";
  // A folder where the file should be: unreadable.
  ASSERT_TRUE(std::filesystem::create_directories(NativePath(file)));
  auto form = StartOn(ops.source);
  // The first reload of the window reports failure.
  EXPECT_FALSE(form->reload_succeeded());

  // The message keeps its text and adds the file and the system's reason.
  const std::string native = NativePath(file);
  ASSERT_FALSE(prompt.shown().empty());
  // The first message shown is the one about the settings file.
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
  // A reload that succeeds has to hide the label again.
  ASSERT_TRUE(form->FullReload());
  EXPECT_FALSE(error->isVisible());
}

TEST_F(ConsoleFixture, ApplyWritesNothingUnchangedAndSaysWhenItSaved) {
  auto form = Start();
  auto* note = Find<QLabel>(form.get(), "StatusSaved");
  ASSERT_NE(note, nullptr);
  // Ctrl+S, F2 and the button all run Apply; unchanged, it writes nothing.
  Find<QAction>(form.get(), "SaveConfigItem")->trigger();
  // Apply reports success even when nothing is written; saves stays 0 after both the menu item and
  // the direct call.
  EXPECT_TRUE(form->Apply());
  EXPECT_EQ(settings.saves, 0);
  EXPECT_EQ(note->text(), QStringLiteral("No changes to save"));

  auto* host = Find<QLineEdit>(form.get(), "HostNameEdit");
  ASSERT_NE(host, nullptr);
  host->setText(QStringLiteral("relay.example.org"));
  // The edit is reported through ConfigChange before saving, so the next Apply sees a change and
  // writes once.
  form->ConfigChange();
  Find<QAction>(form.get(), "SaveConfigItem")->trigger();
  EXPECT_EQ(settings.saves, 1);
  EXPECT_TRUE(note->text().startsWith(QStringLiteral("Configuration saved at ")))
      << note->text().toStdString();
}

// Sets a switch of the settings panels or the menu; a radio button is
// cleared by choosing another of its group that `rule` does not name.
void SetSwitch(QWidget* form, std::string_view name, bool on, const EnablingRule& rule) {
  // A string_view need not end in a NUL, so its length is passed explicitly.
  const QString object = QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
  // Menu switches are checkable actions and are set directly.
  if (auto* action = form->findChild<QAction*>(object)) {
    action->setChecked(on);
    return;
  }
  auto* button = form->findChild<QAbstractButton*>(object);
  ASSERT_NE(button, nullptr) << name;
  // Check boxes, and radio buttons being turned on, take setChecked; a checked auto-exclusive
  // radio button cannot be unchecked that way, so a sibling is chosen instead.
  if (on || !qobject_cast<QRadioButton*>(button)) {
    button->setChecked(on);
    return;
  }
  // Only direct children of the same parent are searched, the group in which Qt makes radio
  // buttons exclusive.
  for (auto* other :
       button->parentWidget()->findChildren<QRadioButton*>(QString(), Qt::FindDirectChildrenOnly)) {
    bool named = false;
    // Siblings that the rule's conditions name are passed over, so turning this radio off does not
    // change another condition of the same rule.
    for (const RuleCondition& condition : rule.when)
      named = named || other->objectName() ==
                           QString::fromLatin1(condition.control.data(),
                                               static_cast<qsizetype>(condition.control.size()));
    if (other != button && !named) {
      other->setChecked(true);
      return;
    }
  }
  // Reached only when every sibling is this button or is named by the rule.
  ADD_FAILURE() << name << " has no other choice";
}

// Every follower of the rule table that the panels have follows its
// conditions both ways.
TEST_F(ConsoleFixture, EveryEnablingRuleFollowsItsSwitches) {
  auto form = Start();
  for (const EnablingRule& rule : SettingsEnablingRules()) {
    // Only rules whose followers sit on this window are checked here.
    if (rule.owner != FollowerOwner::Window) continue;
    SCOPED_TRACE(std::string(rule.followers.front()));
    // Starts false for a rule without conditions; any condition other than Checked or Unchecked
    // also excludes the rule, because only switches can be set here.
    bool switches_only = !rule.when.empty();
    for (const RuleCondition& condition : rule.when)
      switches_only = switches_only && (condition.term == RuleTerm::Checked ||
                                        condition.term == RuleTerm::Unchecked);
    // Followers on panels whose views are still to come are left out.
    std::vector<QWidget*> followers;
    // Followers that no widget matches are dropped rather than failing the test.
    for (std::string_view follower : rule.followers)
      if (auto* widget = form->findChild<QWidget*>(
              QString::fromLatin1(follower.data(), static_cast<qsizetype>(follower.size()))))
        followers.push_back(widget);
    if (!switches_only) continue;
    for (const RuleCondition& condition : rule.when)
      SetSwitch(form.get(), condition.control, condition.term == RuleTerm::Checked, rule);
    form->ConfigChange();
    for (QWidget* follower : followers)
      EXPECT_TRUE(follower->isEnabled()) << follower->objectName().toStdString();
    const RuleCondition& first = rule.when.front();
    // Only the first condition is inverted: with A off and B still off in the example, every
    // follower must be disabled, so one unmet condition is enough.
    SetSwitch(form.get(), first.control, first.term != RuleTerm::Checked, rule);
    form->ConfigChange();
    for (QWidget* follower : followers)
      EXPECT_FALSE(follower->isEnabled()) << follower->objectName().toStdString();
  }
  // The case that was reported: the relay server while DNS delivers.
  SetSwitch(form.get(), "UseDNSCheck", true, EnablingRule{});
  form->ConfigChange();
  EXPECT_FALSE(Find(form.get(), "SMTPServerEdit")->isEnabled());
}

TEST_F(ConsoleFixture, SwitchingModesKeepsWhatTheNavigationFileHid) {
  // menu.xml hides a node and the window hides a control the basic
  // interface names too; returning to Advanced shows neither.
  const std::string menu = home.Native() + "/xml/menu.xml";
  // menu.xml is read from the seeded installation.
  FileContent content = ReadFileBytes(FromNativePath(menu));
  ASSERT_EQ(content.outcome, ReadOutcome::Read);
  std::string text(content.data.begin(), content.data.end());
  const std::string node = "<NODE ID=\"PatternsPanel\"";
  ASSERT_NE(text.find(node), std::string::npos);
  // The attribute goes straight after the ID, inside the node's opening tag.
  text.replace(text.find(node), node.size(), node + " INVISIBLE=\"TRUE\"");
  ASSERT_TRUE(WriteFileAtomic(FromNativePath(menu), text).ok());
  auto form = Start();
  auto* auto_refresh = Find<QAction>(form.get(), "AutoRefreshItem");
  // Hidden by the window itself, the other of the two cases.
  auto_refresh->setVisible(false);

  Find<QAction>(form.get(), "BasicMode")->trigger();
  Find<QAction>(form.get(), "AdvancedMode")->trigger();
  EXPECT_FALSE(form->navigation().Find("PatternsPanel")->Visible);
  // A node that menu.xml left alone is visible again, so the modes did not simply hide everything.
  EXPECT_TRUE(form->navigation().Find("InstantMessagingPanel")->Visible);
  EXPECT_FALSE(auto_refresh->isVisible());
}

// A round trip through Format and Parse must keep both buttons even when captions contain the
// separator or a line break.
TEST(ToolbarDefinitionTest, ASemicolonInATitleKeepsTheButton) {
  std::vector<ToolbarButtonDef> buttons(2);
  buttons[0].caption = "Spam; virus";
  buttons[0].type = "PANEL";
  buttons[0].value = "AntiSpamPanel";
  buttons[1].caption = "Two\r\nlines";
  buttons[1].type = "LIST";
  buttons[1].value = "Status";
  const std::vector<ToolbarButtonDef> read =
      ParseToolbarDefinition(FormatToolbarDefinition(buttons));
  ASSERT_EQ(read.size(), 2u);
  // The semicolon comes back as a comma.
  EXPECT_EQ(read[0].caption, "Spam, virus");
  EXPECT_EQ(read[0].type, "PANEL");
  EXPECT_EQ(read[0].value, "AntiSpamPanel");
  // Each of the two line-break characters comes back as a space, hence two spaces.
  EXPECT_EQ(read[1].caption, "Two  lines");
  EXPECT_EQ(read[1].value, "Status");
}

TEST_F(ConsoleFixture, AFolderThatCannotBeOpenedIsNamed) {
  // The fixture's open_folder hook returns file_manager, so every folder open reports failure.
  file_manager = false;
  auto form = Start();
  // Messages from starting up are dropped, so only the folder message is counted.
  prompt.ClearShown();
  Find<QAction>(form.get(), "OpenLogDirectoryItem")->trigger();
  ASSERT_EQ(opened.size(), 1u);
  ASSERT_EQ(prompt.shown().size(), 1u);
  // The message must contain the exact folder given to open_folder.
  EXPECT_NE(prompt.shown()[0].text.find(opened[0]), std::string::npos) << prompt.shown()[0].text;
}

TEST_F(ConsoleFixture, TheLoginTitleIsNotCutShort) {
  // With authentication required, the first show opens the login dialog, which already exists
  // after construction.
  settings.record.Set(settings_fields::RequireAuthentication, 1);
  auto form = std::make_unique<TConfigForm>(Environment(settings));
  auto* dialog = Find<QDialog>(form.get(), "ConfigLoginForm");
  // Queued with the dialog as context, this runs once events are processed during RunFirstShow;
  // rejecting the dialog then lets RunFirstShow return.
  QTimer::singleShot(0, dialog, [dialog] {
    // The title's width in pixels in the dialog's own font.
    const int needed = dialog->fontMetrics().horizontalAdvance(dialog->windowTitle());
    EXPECT_GE(dialog->width(), needed);
    dialog->reject();
  });
  form->RunFirstShow();
}

struct BrokenMenuCase {
  const char* name;
  // The reason is text that the error message must contain.
  const char* content;  // nullptr: the file is removed
  const char* reason;
};

class BrokenMenuTest : public ConsoleFixture,
                       public ::testing::WithParamInterface<BrokenMenuCase> {};

TEST_P(BrokenMenuTest, NamesTheFileAndShowsTheBuiltInNavigation) {
  const std::string menu = home.Native() + "/xml/menu.xml";
  // The case's content replaces menu.xml; with no content, the file is removed.
  if (GetParam().content) {
    ASSERT_TRUE(WriteFileAtomic(FromNativePath(menu), GetParam().content).ok());
  } else {
    ASSERT_TRUE(RemoveFile(FromNativePath(menu)));
  }
  auto form = Start();
  ASSERT_FALSE(prompt.shown().empty());
  const std::string& text = prompt.shown().front().text;
  // Only the first message is checked, and it must be an error naming the file and the reason.
  EXPECT_EQ(prompt.shown().front().kind, PromptKind::Error);
  EXPECT_NE(text.find(menu), std::string::npos) << text;
  EXPECT_NE(text.find(GetParam().reason), std::string::npos) << text;
  // The built-in navigation still offers these nodes when menu.xml cannot be used.
  EXPECT_NE(form->navigation().Find("SecurityPanel"), nullptr);
  EXPECT_NE(form->navigation().Find("NEWDOMAIN"), nullptr);
}

// Each case's name becomes the test name's suffix, such as NotXml or Missing.
INSTANTIATE_TEST_SUITE_P(Cases, BrokenMenuTest,
                         ::testing::Values(BrokenMenuCase{"NotXml", "This is not a menu.\n",
                                                          "not an XML navigation"},
                                           BrokenMenuCase{"Empty", "", "not an XML navigation"},
                                           BrokenMenuCase{"Missing", nullptr, "does not exist"}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
}  // namespace corvanta::testing

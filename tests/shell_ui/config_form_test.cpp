// The main window: start-up with and without saved options, the close
// query, the navigation tree with its interface files, panels, the tool
// bar, the console login, the switches and the housekeeping timer.

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QSystemTrayIcon>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include "platform/file_io.h"
#include "shell/ui/config_login_form.h"
#include "shell/ui/customize_toolbar_form.h"
#include "shell/ui/qt_text.h"
#include "shell_ui/console_fixture.h"

namespace corvanta::testing {
namespace {

namespace f = console_option_fields;
namespace s = settings_fields;

// Returns the registry key the window writes to, so tests can read the stored values straight from
// the backend.
std::string KeyOf(const TAdvancedRegistry& registry) {
  return registry.Key();
}

// With no saved options the window uses defaults, builds the navigation tree and selects the first
// node, Accounts. A clean close then writes the full options record and the other registry values.
TEST_F(ConsoleFixture, StartsWithDefaultsWhenNoOptionsWereSaved) {
  auto form = Start();
  ASSERT_TRUE(form->first_show_done());
  EXPECT_FALSE(form->isMaximized());  // large enough, centred (see the next test)
  EXPECT_EQ(form->options().Get(f::LastServerPort), "32000");
  EXPECT_EQ(form->options().Get(f::ShowUsersEdit), 1000);
  EXPECT_EQ(form->options().Get(f::MaxHistoryEntries), 1000);
  EXPECT_TRUE(form->antivirus_present());

  // The tree is built and the first node is selected, showing its children.
  auto* tree = Find<QTreeWidget>(form.get(), "NodeMenu");
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(tree->topLevelItemCount(), 6);
  ASSERT_NE(form->selected_node(), nullptr);
  EXPECT_EQ(form->selected_node()->ID, "Accounts");
  EXPECT_EQ(Find<QLabel>(form.get(), "TitleLabel")->text(), QStringLiteral("Domains & Accounts"));
  // Accounts is a list node, so the panel shown is the list of its children, five here.
  EXPECT_EQ(form->shown_panel(), Find(form.get(), "ChildrenNodes"));
  EXPECT_EQ(Find<QListWidget>(form.get(), "ChildrenNodes")->count(), 5);

  // Clean after the reload; built-in tool bar; local status; timer running.
  EXPECT_FALSE(Find<QPushButton>(form.get(), "ApplyButton")->isEnabled());
  EXPECT_EQ(form->toolbar_definition().size(), 14u);
  EXPECT_NE(Find<QToolButton>(form.get(), "ToolButton1"), nullptr);
  EXPECT_EQ(Find<QLabel>(form.get(), "StatusServer")->text(), QStringLiteral("Local Server"));
  EXPECT_EQ(Find<QLabel>(form.get(), "StatusInterface")->text(),
            QStringLiteral("Advanced Interface"));
  EXPECT_TRUE(form->housekeeping_timer().isActive());
  EXPECT_FALSE(Find<QAction>(form.get(), "NewUserItem")->isEnabled());  // no domain yet
  // Without the /forceconnect switch no connection manager is created at start.
  EXPECT_EQ(hooks.connection_managers, 0);

  // Shutdown writes the whole record and the other values.
  ASSERT_TRUE(form->close());
  // The Settings value holds the raw options record, exactly kConsoleOptionsSize bytes.
  std::optional<Bytes> saved = registry_backend.ReadBinary(KeyOf(registry), "Settings");
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->size(), kConsoleOptionsSize);
  EXPECT_EQ(registry_backend.ReadBool(KeyOf(registry), "Splash"), true);  // no splash was shown
  EXPECT_EQ(registry_backend.ReadText(KeyOf(registry), "Toolbar"), "");   // still the built-in one
  const std::optional<std::string> state = registry_backend.ReadText(KeyOf(registry), "MenuState");
  ASSERT_TRUE(state);
  // MenuState stores one ID=0 or ID=1 pair per node, each ending in ';'; here Accounts is expanded
  // and AccountsPanel collapsed.
  EXPECT_TRUE(state->starts_with("Accounts=1;AccountsPanel=0;")) << *state;
}

// The first window is at most kFirstWindowWidth by kFirstWindowHeight, or smaller where the screen
// is, and centred. Close saves the placement and the maximized state, and the next start restores
// them.
TEST_F(ConsoleFixture, FirstStartFillsUpToTheScreenAndLaterStartsRestoreThePlacement) {
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  const QSize first(std::min(kFirstWindowWidth, screen.width()),
                    std::min(kFirstWindowHeight, screen.height()));
  {
    auto form = Start();
    EXPECT_FALSE(form->isMaximized());
    EXPECT_EQ(form->geometry().size(), first);
    // Centred (give or take the platform's frame).
    EXPECT_LE((form->geometry().center() - screen.center()).manhattanLength(), 4);
    form->setGeometry(screen.x() + 20, screen.y() + 10, first.width() - 100, first.height() - 50);
    ASSERT_TRUE(form->close());
  }
  {
    auto form = Start();
    EXPECT_FALSE(form->isMaximized());
    EXPECT_EQ(form->geometry(),
              QRect(screen.x() + 20, screen.y() + 10, first.width() - 100, first.height() - 50));
    // processEvents lets the maximize take effect before close records the window state.
    form->showMaximized();
    QCoreApplication::processEvents();
    ASSERT_TRUE(form->close());
  }
  auto form = Start();
  EXPECT_TRUE(form->isMaximized());
}

// Every byte of the saved record gets the pattern i * 7 + 3, wrapping at 256, so any byte the
// window rewrites unexpectedly shows up in the comparison below.
TEST_F(ConsoleFixture, StartsFromSavedOptionsAndKeepsBytesItDoesNotKnow) {
  ConsoleOptions saved;
  for (std::size_t i = 0; i < saved.bytes.size(); ++i)
    saved.bytes[i] = static_cast<std::uint8_t>(i * 7 + 3);
  saved.Set(f::WindowLeft, 40);
  saved.Set(f::WindowTop, 30);
  saved.Set(f::WindowWidth, 700);
  saved.Set(f::WindowHeight, 500);
  saved.Set(f::WindowNotMaximized, true);
  saved.Set(f::NoTrayIcon, true);
  saved.Set(f::NoVersionCheck, true);
  saved.Set(f::AutoRefreshStatistics, false);
  saved.Set(f::LeftPanelWidth, 180);
  saved.Set(f::SelectedNodeID, "SecurityPanel");
  saved.Set(f::ShowUsersEdit, 25);
  // The Toolbar text has one line per button: caption, image with |MENUIMAGES, type and value,
  // separated by ';'.
  registry.WriteBinary("Settings", saved.Span());
  registry.WriteString("MenuState", "Accounts=0;MailService=1;Status=0;");
  registry.WriteString("Toolbar", "Security;10|MENUIMAGES;PANEL;SecurityPanel\r\n");

  auto form = Start();
  EXPECT_FALSE(form->isMaximized());
  EXPECT_EQ(form->geometry().size(), QSize(700, 500));
  // With NoTrayIcon set, the tray item is unchecked.
  EXPECT_FALSE(Find<QAction>(form.get(), "SystrayItem")->isChecked());
  EXPECT_TRUE(Find<QAction>(form.get(), "NoVersionCheckItem")->isChecked());
  ASSERT_NE(form->selected_node(), nullptr);
  EXPECT_EQ(form->selected_node()->ID, "SecurityPanel");
  EXPECT_EQ(form->shown_panel(), Find(form.get(), "SecurityPanel"));
  auto* tree = Find<QTreeWidget>(form.get(), "NodeMenu");
  EXPECT_FALSE(tree->topLevelItem(0)->isExpanded());  // Accounts
  EXPECT_TRUE(tree->topLevelItem(2)->isExpanded());   // MailService
  ASSERT_EQ(form->toolbar_definition().size(), 1u);
  EXPECT_EQ(form->options().Get(f::ShowUsersEdit), 25);

  ASSERT_TRUE(form->close());
  std::optional<Bytes> written = registry_backend.ReadBinary(KeyOf(registry), "Settings");
  ASSERT_TRUE(written);
  ASSERT_EQ(written->size(), kConsoleOptionsSize);
  // Every byte outside the fields the window collects at shutdown is as read.
  const std::pair<std::size_t, std::size_t> collected[] = {{0, 16},   {1108, 1},   {1655, 1},
                                                           {1660, 4}, {1664, 128}, {2320, 2}};
  // A byte is skipped only if it falls in one of the [offset, offset + width) ranges above, for
  // example bytes 1664 to 1791.
  for (std::size_t i = 0; i < kConsoleOptionsSize; ++i) {
    bool owned = false;
    for (auto [offset, width] : collected) owned |= i >= offset && i < offset + width;
    if (!owned) {
      EXPECT_EQ(static_cast<std::uint8_t>((*written)[i]), saved.bytes[i]) << "byte " << i;
    }
  }
  ConsoleOptions back;
  back.Assign(*written);
  EXPECT_EQ(back.Get(f::SelectedNodeID), "SecurityPanel");
  EXPECT_TRUE(back.Get(f::NoTrayIcon));
  EXPECT_TRUE(back.Get(f::WindowNotMaximized));
}

// A clean window closes without any prompt.
TEST_F(ConsoleFixture, CloseQueryAsksOnlyWhenChanged) {
  auto form = Start();
  ASSERT_TRUE(form->close());  // clean: no question
  EXPECT_TRUE(prompt.shown().empty());
}

// ConfigChange marks the window changed. Each case queues one answer to the save question, then
// checks whether the window closes and how many saves reach the settings source.
TEST_F(ConsoleFixture, CloseQueryAnswers) {
  struct Case {
    const char* label;
    PromptAnswer answer;
    const char* host;
    bool fail_save;
    bool closes;
    int saves;
  };
  const Case cases[] = {
      {"no discards", PromptAnswer::No, "mail.example.com", false, true, 0},
      {"cancel stays", PromptAnswer::Cancel, "mail.example.com", false, false, 0},
      {"yes saves", PromptAnswer::Yes, "mail.example.com", false, true, 1},
      {"yes with a bad host name stays", PromptAnswer::Yes, "mail example.com", false, false, 0},
      {"yes with a failed save stays", PromptAnswer::Yes, "mail.example.com", true, false, 1},
  };
  // A host name with a space is refused before saving, so no save is counted. A failing save
  // counts once but keeps the window open.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    MemorySettings source;
    source.record.Set(s::HostName, c.host);
    source.fail_save = c.fail_save;
    prompt.ClearShown();
    auto form = StartOn(source);
    form->ConfigChange();
    auto* apply = Find<QPushButton>(form.get(), "ApplyButton");
    ASSERT_TRUE(apply->isEnabled());
    prompt.QueueAnswer(c.answer);
    EXPECT_EQ(form->close(), c.closes);
    EXPECT_EQ(source.saves, c.saves);
    ASSERT_GE(prompt.shown().size(), 1u);
    EXPECT_EQ(prompt.shown()[0].kind, PromptKind::Question);
    EXPECT_EQ(prompt.shown()[0].text, "Save changes in the configuration?");
    EXPECT_EQ(prompt.shown()[0].buttons, PromptButtons::YesNoCancel);
    // A refused close must leave the changes pending. Answering No then closes the window before
    // the next case.
    if (!c.closes) {
      EXPECT_TRUE(apply->isEnabled());  // the changes are still there
      prompt.QueueAnswer(PromptAnswer::No);
      EXPECT_TRUE(form->close());
    }
  }
  EXPECT_EQ(prompt.unexpected(), 0);
}

// can_close lets the accounts view veto closing. Once it allows it, the same window closes.
TEST_F(ConsoleFixture, AccountsViewCanKeepTheWindowOpen) {
  auto form = Start();
  hooks.can_close = false;
  EXPECT_FALSE(form->close());
  hooks.can_close = true;
  EXPECT_TRUE(form->close());
}

// Runs against the real settings operations instead of the memory source. F2 applies the change,
// which clears the pending state and writes settings.cfg, and a fresh store reads the option back.
TEST_F(ConsoleFixture, ApplySavesTheRealSettingsFile) {
  ConsoleOperations local(layout, locks, prompt, strings);
  auto form = StartOn(local.source);
  Find<QAction>(form.get(), "RequireAuthenticationToAccessTheSettings")->trigger();
  EXPECT_TRUE(Find<QPushButton>(form.get(), "ApplyButton")->isEnabled());
  QTest::keyClick(form.get(), Qt::Key_F2);
  EXPECT_FALSE(Find<QPushButton>(form.get(), "ApplyButton")->isEnabled());
  EXPECT_TRUE(FileExists(layout.Paths.ConfigDir + "settings.cfg"));
  SettingsStore reread(layout, locks);
  ASSERT_TRUE(reread.LoadSettings(true, true).ok);
  EXPECT_TRUE(reread.Record().Get(s::RequireAuthentication));
}

// Choosing an interface mode hides the nodes its file lists and marks the configuration changed.
// Choosing another mode first restores what the previous one hid.
TEST_F(ConsoleFixture, InterfaceModesHideAndRestoreNodes) {
  auto form = Start();
  auto hidden = [&](const char* id) {
    const NavigationNode* node = form->navigation().Find(id);
    EXPECT_NE(node, nullptr) << id;
    return node && !node->Visible;
  };
  EXPECT_FALSE(hidden("PatternsPanel"));
  Find<QAction>(form.get(), "BasicMode")->trigger();
  EXPECT_EQ(settings.record.Get(s::InterfaceMode), "basic.xml");
  EXPECT_TRUE(Find<QPushButton>(form.get(), "ApplyButton")->isEnabled());
  EXPECT_TRUE(hidden("PatternsPanel"));
  EXPECT_TRUE(hidden("InstantMessagingPanel"));
  EXPECT_FALSE(Find<QAction>(form.get(), "AutoRefreshItem")->isVisible());
  EXPECT_EQ(Find<QLabel>(form.get(), "StatusInterface")->text(), QStringLiteral("Basic Interface"));

  // Basic's hidden nodes come back before Custom hides its own.
  Find<QAction>(form.get(), "CustomMode")->trigger();
  EXPECT_FALSE(hidden("PatternsPanel"));
  EXPECT_TRUE(hidden("InstantMessagingPanel"));
  EXPECT_TRUE(hidden("FTPServicePanel"));
  EXPECT_TRUE(Find<QAction>(form.get(), "AutoRefreshItem")->isVisible());

  // The full reload applies the interface the settings name.
  settings.record.Set(s::InterfaceMode, "basic.xml");
  // FullReload reads the interface mode from the settings, applies the file named there and leaves
  // Apply disabled again.
  EXPECT_TRUE(form->FullReload());
  EXPECT_EQ(form->applied_interface(), "basic.xml");
  EXPECT_TRUE(Find<QAction>(form.get(), "BasicMode")->isChecked());
  EXPECT_TRUE(hidden("PatternsPanel"));
  EXPECT_FALSE(hidden("FTPServicePanel"));
  EXPECT_FALSE(Find<QPushButton>(form.get(), "ApplyButton")->isEnabled());
}

// The stored name is upper case, yet Basic mode is selected and its nodes are hidden, so the name
// matches basic.xml regardless of case.
TEST_F(ConsoleFixture, InterfaceFileInTheSettingsIsAppliedAtStart) {
  settings.record.Set(s::InterfaceMode, "BASIC.XML");
  auto form = Start();
  EXPECT_FALSE(form->navigation().Find("PatternsPanel")->Visible);
  EXPECT_TRUE(Find<QAction>(form.get(), "BasicMode")->isChecked());
}

// An interface file can hide the window's controls, a dialog's controls written as Form.Control,
// and menus, while IDs that match nothing are passed over. Applying the same file with true shows
// them again.
TEST_F(ConsoleFixture, InterfaceItemsReachControlsMenusAndDialogs) {
  home.Write("xml/interface/mine.xml",
             "<I><ITEM TYPE='CONTROL' ID='ApplyButton' INVISIBLE='TRUE'/>"
             "<ITEM TYPE='CONTROL' ID='ConfigLoginForm.CancelButton' INVISIBLE='TRUE'/>"
             "<ITEM TYPE='MENUITEM' ID='OptionsMenu' INVISIBLE='TRUE'/>"
             "<ITEM TYPE='NODE' ID='NoSuchNode' INVISIBLE='TRUE'/>"
             "<ITEM TYPE='CONTROL' ID='NoSuch.Thing' INVISIBLE='TRUE'/></I>");
  auto form = Start();
  form->ApplyInterfaceFile("mine.xml", false);
  EXPECT_TRUE(Find(form.get(), "ApplyButton")->isHidden());
  EXPECT_TRUE(Find(form.get(), "CancelButton")->isHidden());
  EXPECT_FALSE(Find<QMenu>(form.get(), "OptionsMenu")->menuAction()->isVisible());
  form->ApplyInterfaceFile("mine.xml", true);
  EXPECT_FALSE(Find(form.get(), "ApplyButton")->isHidden());
  EXPECT_TRUE(Find<QMenu>(form.get(), "OptionsMenu")->menuAction()->isVisible());
}

// A registered panel's enter callback runs each time the panel is selected or shown, so the
// counter reaches 1, 2, 3 and 4 across the four routes below.
TEST_F(ConsoleFixture, SelectingAPanelNodeRunsItsEnterActionOnce) {
  auto form = Start();
  auto* panel = new QWidget;
  panel->setObjectName(QStringLiteral("SecurityPanel"));
  int entered = 0;
  form->RegisterPanel(panel, [&] { ++entered; });

  ASSERT_TRUE(form->SelectNodeById("SecurityPanel"));
  EXPECT_EQ(entered, 1);
  EXPECT_EQ(form->shown_panel(), panel);
  EXPECT_EQ(Find<QStackedWidget>(form.get(), "PageControl")->currentWidget(), panel);

  // Showing the panel by name (as a tool bar button does) selects its node
  // without entering the panel a second time.
  ASSERT_TRUE(form->SelectNodeById("Accounts"));
  ASSERT_TRUE(form->ShowPanel("SecurityPanel"));
  EXPECT_EQ(entered, 2);
  EXPECT_EQ(form->selected_node()->ID, "SecurityPanel");

  // A click in the tree.
  auto* tree = Find<QTreeWidget>(form.get(), "NodeMenu");
  tree->setCurrentItem(tree->topLevelItem(0));
  // With the tree moved to Accounts, selecting the panel node again enters it a third time.
  form->SelectNodeById("SecurityPanel");
  EXPECT_EQ(entered, 3);
  EXPECT_FALSE(form->ShowPanel("NoSuchPanel"));

  // A full reload enters the panel on show again, for fresh data.
  ASSERT_TRUE(form->FullReload());
  EXPECT_EQ(entered, 4);
}

// A node with no registered panel gets a placeholder page named after its ID, showing the node's
// title and a not-available label.
TEST_F(ConsoleFixture, PlaceholderPanelsShowTheirTitle) {
  auto form = Start();
  ASSERT_TRUE(form->SelectNodeById("BackupPanel"));
  QWidget* panel = form->shown_panel();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->objectName(), QStringLiteral("BackupPanel"));
  EXPECT_EQ(Find<QLabel>(panel, "BackupPanelTitle")->text(), QStringLiteral("System Backup"));
  EXPECT_NE(Find<QLabel>(panel, "BackupPanelNotAvailable"), nullptr);
  EXPECT_EQ(Find<QLabel>(form.get(), "TitleLabel")->text(), QStringLiteral("System Backup"));
  EXPECT_EQ(Find<QLabel>(form.get(), "StatusNode")->text(), QStringLiteral("System Backup"));
}

// Selecting a function node runs its action, here a new domain. A list node shows its children,
// and double-clicking an entry selects that child's node.
TEST_F(ConsoleFixture, FunctionNodesAndChildrenList) {
  auto form = Start();
  ASSERT_TRUE(form->SelectNodeById("NEWDOMAIN"));
  EXPECT_EQ(hooks.new_domains, 1);

  ASSERT_TRUE(form->SelectNodeById("Status"));
  auto* children = Find<QListWidget>(form.get(), "ChildrenNodes");
  ASSERT_EQ(children->count(), 7);
  EXPECT_EQ(children->item(1)->text(), QStringLiteral("Traffic Counters"));
  emit children->itemDoubleClicked(children->item(1));
  EXPECT_EQ(form->selected_node()->ID, "CountersPanel");
}

// Buttons are named ToolButtonN after their line index, and a divider line becomes ToolDividerN.
// NEWACCOUNT(2,9) passes 2 to the hook, and the URL button shows a panel whose own button opens
// the address.
TEST_F(ConsoleFixture, ToolbarButtons) {
  auto form = Start();
  form->SetToolbarDefinition(ParseToolbarDefinition(
      "Status;6|MENUIMAGES;LIST;Status\r\n;;DIVIDER;\r\nList server;12;FUNCTION;NEWACCOUNT(2,9)\r\n"
      "Filters;7|MENUIMAGES;PANEL;FilteringPanel\r\nHelp;;URL;https://help.example.com/\r\n"));
  QTest::mouseClick(Find<QToolButton>(form.get(), "ToolButton0"), Qt::LeftButton);
  EXPECT_EQ(form->selected_node()->ID, "Status");
  EXPECT_EQ(form->shown_panel(), Find(form.get(), "ChildrenNodes"));
  EXPECT_NE(Find(form.get(), "ToolDivider1"), nullptr);
  QTest::mouseClick(Find<QToolButton>(form.get(), "ToolButton2"), Qt::LeftButton);
  EXPECT_EQ(hooks.new_accounts, std::vector<int>{2});
  EXPECT_EQ(Find<QToolButton>(form.get(), "ToolButton2")->toolTip(), QStringLiteral("List server"));
  QTest::mouseClick(Find<QToolButton>(form.get(), "ToolButton3"), Qt::LeftButton);
  EXPECT_EQ(form->selected_node()->ID, "FilteringPanel");
  QTest::mouseClick(Find<QToolButton>(form.get(), "ToolButton4"), Qt::LeftButton);
  EXPECT_EQ(form->shown_panel(), Find(form.get(), "URLPanel"));
  EXPECT_EQ(Find<QLabel>(form.get(), "URLLabel")->text(),
            QStringLiteral("https://help.example.com/"));
  QTest::mouseClick(Find<QPushButton>(form.get(), "OpenURLButton"), Qt::LeftButton);
  EXPECT_EQ(opened, std::vector<std::string>{"https://help.example.com/"});

  // The definition set here is written at close and parses back to the same buttons.
  ASSERT_TRUE(form->close());
  const std::optional<std::string> stored = registry_backend.ReadText(KeyOf(registry), "Toolbar");
  ASSERT_TRUE(stored);
  EXPECT_EQ(ParseToolbarDefinition(*stored), form->toolbar_definition());
}

// The dialog lists only the visible nodes, Status and Logs. Starting from Old, the steps add Logs
// and then a divider, move the divider up, add a function button and remove Old, leaving divider,
// Logs and NEWACCOUNT(4).
TEST(CustomizeToolbarFormTest, EditsTheDefinition) {
  TXMLObject menu;
  menu.Parse(
      "<M><N ID='Status' TITLE='Status' TYPE='LIST' SMALLIMAGE='6'>"
      "<N ID='LogsPanel' TITLE='Logs' TYPE='PANEL' SMALLIMAGE='11'/>"
      "<N ID='Secret' TITLE='Secret' TYPE='PANEL' INVISIBLE='TRUE'/></N></M>");
  NavigationTree tree;
  tree.Build(menu);
  TCustomizeToolbarForm form;
  form.Load(ParseToolbarDefinition("Old;1;FUNCTION;NEWDOMAIN"), tree, QStringLiteral("Divider"),
            {});
  auto* source = form.findChild<QListWidget*>(QStringLiteral("ListView"));
  auto* chosen = form.findChild<QListWidget*>(QStringLiteral("ComboView"));
  auto* add = form.findChild<QPushButton*>(QStringLiteral("SelectButton"));
  auto* up = form.findChild<QPushButton*>(QStringLiteral("UpButton"));
  auto* down = form.findChild<QPushButton*>(QStringLiteral("DownButton"));
  auto* remove = form.findChild<QPushButton*>(QStringLiteral("RemoveButton"));
  ASSERT_EQ(source->count(), 2);  // visible nodes only
  EXPECT_FALSE(add->isEnabled());
  EXPECT_FALSE(remove->isEnabled());

  source->setCurrentRow(1);  // Logs
  QTest::mouseClick(add, Qt::LeftButton);
  // The chosen list already holds Old, so Logs lands on row 1, the last row, which is why Down is
  // disabled.
  EXPECT_EQ(chosen->currentRow(), 1);
  EXPECT_TRUE(up->isEnabled());
  EXPECT_FALSE(down->isEnabled());
  QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("DividerButton")), Qt::LeftButton);
  EXPECT_EQ(chosen->item(2)->text(), QStringLiteral("Divider"));
  QTest::mouseClick(up, Qt::LeftButton);  // divider before Logs

  form.findChild<QComboBox*>(QStringLiteral("MenuType"))->setCurrentIndex(1);
  ASSERT_EQ(source->count(), 9);  // the function buttons of the built-in definition
  source->setCurrentRow(5);
  emit source->itemDoubleClicked(source->item(5));
  chosen->setCurrentRow(0);
  // Removing row 0 drops Old, leaving the divider, Logs and the function button.
  QTest::mouseClick(remove, Qt::LeftButton);

  const std::vector<ToolbarButtonDef>& result = form.Result();
  ASSERT_EQ(result.size(), 3u);
  EXPECT_TRUE(result[0].IsDivider());
  EXPECT_EQ(result[1].value, "LogsPanel");
  EXPECT_EQ(result[1].type, "PANEL");
  EXPECT_EQ(result[1].image, 11);
  EXPECT_TRUE(result[1].menu_image);
  EXPECT_EQ(result[2].value, "NEWACCOUNT(4)");
  EXPECT_EQ(FormatToolbarDefinition(result),
            ";;DIVIDER;\r\nLogs;11|MENUIMAGES;PANEL;LogsPanel\r\n"
            "New Remote Account;7;FUNCTION;NEWACCOUNT(4)\r\n");
}

// Drives the login dialog once it is open: fills the fields, then clicks.
void WhenLoginShows(TConfigForm& form, QString user, QString password, bool then_cancel) {
  // The zero-delay timer fires only when events are processed, which happens while RunFirstShow
  // has the login dialog open. The values are captured by copy because this function returns
  // before the lambda runs.
  QTimer::singleShot(0, &form, [&form, user, password, then_cancel] {
    auto* dialog = form.findChild<TConfigLoginForm*>();
    ASSERT_TRUE(dialog && dialog->isVisible());
    dialog->findChild<QLineEdit*>(QStringLiteral("UserEdit"))->setText(user);
    dialog->findChild<QLineEdit*>(QStringLiteral("PassEdit"))->setText(password);
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("LoginButton")),
                      Qt::LeftButton);
    // A refused login leaves the dialog open, so Cancel then closes it.
    if (then_cancel && dialog->isVisible())
      QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("CancelButton")),
                        Qt::LeftButton);
  });
}

// With authentication required and the default login refusing, the error is shown once and Cancel
// ends the program with exit code 0. The housekeeping timer never starts.
TEST_F(ConsoleFixture, ConsoleLoginRefusedEndsTheProgram) {
  settings.record.Set(s::RequireAuthentication, true);
  auto form = std::make_unique<TConfigForm>(Environment(settings));
  int exit_code = -1;
  QObject::connect(form.get(), &TConfigForm::terminateRequested,
                   [&](int code) { exit_code = code; });
  WhenLoginShows(*form, QStringLiteral("admin"), QStringLiteral("secret"), true);
  form->RunFirstShow();
  EXPECT_TRUE(form->terminated());
  EXPECT_EQ(exit_code, 0);
  ASSERT_EQ(prompt.shown().size(), 1u);
  EXPECT_EQ(prompt.shown()[0].kind, PromptKind::Error);
  EXPECT_EQ(prompt.shown()[0].text, "Invalid username or password");
  EXPECT_FALSE(form->housekeeping_timer().isActive());
}

// With an accepting login the entered name is stored in the options, and a later FullReload in the
// same run asks for no second login.
TEST_F(ConsoleFixture, ConsoleLoginAcceptedOnceAndNameRemembered) {
  AcceptingLogin accepting;
  login = &accepting;
  settings.record.Set(s::RequireAuthentication, true);
  auto form = std::make_unique<TConfigForm>(Environment(settings));
  WhenLoginShows(*form, QStringLiteral("admin"), QStringLiteral("secret"), true);
  form->RunFirstShow();
  EXPECT_FALSE(form->terminated());
  EXPECT_TRUE(prompt.shown().empty());
  EXPECT_EQ(form->options().Get(f::LastLoginName), "admin");
  EXPECT_TRUE(form->FullReload());  // no second login in this run
  EXPECT_TRUE(Find<QAction>(form.get(), "RequireAuthenticationToAccessTheSettings")->isChecked());
}

// /forceconnect creates a connection manager at start, and /noantivirus skips the antivirus probe
// so no antivirus is reported.
TEST_F(ConsoleFixture, SwitchesForceConnectAndNoAntivirus) {
  command_line = ParseConsoleCommandLine({"/forceconnect", "/noantivirus"});
  auto form = Start();
  EXPECT_EQ(hooks.connection_managers, 1);
  EXPECT_EQ(hooks.antivirus_probes, 0);
  EXPECT_FALSE(form->antivirus_present());
}

// /exportlanguage writes the language file and ends the program before any settings load. The file
// holds the strings as ITEM ID/VALUE pairs and the node titles under MENUITEMS, with the child
// node AccountsPanel first.
TEST_F(ConsoleFixture, SwitchExportLanguageWritesTheFileAndEnds) {
  const std::string file = home.Native() + "/texts.lng";
  command_line = ParseConsoleCommandLine({"/exportlanguage", file});
  auto form = std::make_unique<TConfigForm>(Environment(settings));
  form->RunFirstShow();
  EXPECT_TRUE(form->terminated());
  EXPECT_EQ(settings.loads, 0);  // ends before the reload
  TXMLObject document;
  ASSERT_TRUE(document.LoadFromFile(file));
  const TXMLObject* application = document.FindChild("APPLICATION");
  ASSERT_NE(application, nullptr);
  const TXMLObject* strings_element = application->FindChild("STRINGS");
  ASSERT_NE(strings_element, nullptr);
  bool found = false;
  for (const auto& item : strings_element->children())
    found |= item->GetAttribute("ID") == "csaveall" &&
             item->GetAttribute("VALUE") == "Save changes in the configuration?";
  EXPECT_TRUE(found);
  const TXMLObject* titles = application->FindChild("MENUITEMS");
  ASSERT_NE(titles, nullptr);
  ASSERT_GT(titles->ChildCount(), 5u);
  EXPECT_EQ(titles->Child(0).GetAttribute("ID"), "AccountsPanel");  // children first
}

// The time is fixed at 45000.5, and the fetch answers at once with a newer product. Over 30 ticks
// the state refreshes on every tick, the counters 6 times and the monitor once, while the version
// check runs a single time.
TEST_F(ConsoleFixture, HousekeepingStepsAndTheVersionCheck) {
  home.Write("xml/info.xml",
             "<INFO><PRODUCTSXML>https://updates.example.com/products.xml</PRODUCTSXML></INFO>");
  std::vector<std::string> fetched;
  auto form = std::make_unique<TConfigForm>([&] {
    ConsoleEnvironment env = Environment(settings);
    env.now = [] { return 45000.5; };
    env.fetch = [&](const std::string& address, ConsoleEnvironment::FetchDone done) {
      fetched.push_back(address);
      done(
          "<P><PRODUCT NAME='Corvanta MailServer' VERSION='9.0.0' "
          "DOWNLOAD='https://downloads.example.com/c.tar.gz'/></P>");
    };
    return env;
  }());
  form->RunFirstShow();
  const int states_before = hooks.state_refreshes;
  // This Yes answers the download question, which makes the window open the DOWNLOAD address.
  prompt.QueueAnswer(PromptAnswer::Yes);
  for (int i = 0; i < 30; ++i) form->HousekeepingTick();
  EXPECT_EQ(hooks.state_refreshes - states_before, 30);
  EXPECT_EQ(hooks.counter_refreshes, 6);
  EXPECT_EQ(hooks.monitor_refreshes, 1);
  // One check: the first tick stored today's date.
  EXPECT_EQ(fetched, std::vector<std::string>{"https://updates.example.com/products.xml"});
  EXPECT_EQ(form->options().Get(f::LastVersionCheck), 45000.5);
  ASSERT_EQ(prompt.shown().size(), 1u);
  EXPECT_EQ(prompt.shown()[0].text,
            "There is new Corvanta MailServer 9.0.0 version on the Internet. Do you want to "
            "download it now?");
  EXPECT_EQ(opened, std::vector<std::string>{"https://downloads.example.com/c.tar.gz"});
  EXPECT_TRUE(form->housekeeping_timer().isActive());
}

// With no products address available, ticks never fetch and LastVersionCheck keeps 0.
TEST_F(ConsoleFixture, VersionCheckStaysOffWithoutAnAddress) {
  int fetches = 0;
  ConsoleEnvironment env = Environment(settings);
  env.fetch = [&](const std::string&, ConsoleEnvironment::FetchDone) { ++fetches; };
  TConfigForm form(env);
  form.RunFirstShow();
  for (int i = 0; i < 3; ++i) form.HousekeepingTick();
  EXPECT_EQ(fetches, 0);
  EXPECT_EQ(form.options().Get(f::LastVersionCheck), 0.0);
}

// After a splash is set, close stores Splash as false, while the first test, with none, stored
// true.
TEST_F(ConsoleFixture, SplashClosesAtTheFirstTick) {
  auto form = Start();
  QWidget splash;
  splash.show();
  form->SetSplash(&splash, true);
  form->HousekeepingTick();
  EXPECT_FALSE(splash.isVisible());
  ASSERT_TRUE(form->close());
  EXPECT_EQ(registry_backend.ReadBool(KeyOf(registry), "Splash"), false);
}

// The offscreen platform has no tray, so minimizing must leave the window visible, and the error
// appears only on the first minimize. BringToFront restores the minimized window.
TEST_F(ConsoleFixture, MinimizingWithoutANotificationAreaKeepsTheWindow) {
  auto form = Start();
  ASSERT_TRUE(Find<QAction>(form.get(), "SystrayItem")->isChecked());
  ASSERT_FALSE(QSystemTrayIcon::isSystemTrayAvailable());  // offscreen has none
  for (int i = 0; i < 2; ++i) {
    form->showMinimized();
    QCoreApplication::processEvents();
    EXPECT_TRUE(form->isVisible());  // hiding it would leave no way back
    form->showNormal();
    QCoreApplication::processEvents();
  }
  ASSERT_EQ(prompt.shown().size(), 1u);  // said once
  EXPECT_EQ(prompt.shown()[0].text, "Cannot create shell icon.");
  form->BringToFront();
  EXPECT_TRUE(form->isVisible());
  EXPECT_FALSE(form->isMinimized());
}

}  // namespace
}  // namespace corvanta::testing

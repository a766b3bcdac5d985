// The registration interface views join the main window through: a view
// written as a subsystem would write one (a single Add function on the
// ViewHost) is embedded, joins Apply and the full reload, claims a menu
// item and a panel button, and receives the window's hooks, without the
// window naming it. Also the menu table's own consistency.

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <string>

#include "shell/ui/view_host.h"
#include "shell_ui/console_fixture.h"

namespace corvanta::testing {
namespace {

// What the dummy view saw.
struct DummyLog {
  int enters = 0, saves = 0, resets = 0, finds = 0, clicks = 0;
  int state_refreshes = 0, reload_marks = 0;
  bool can_close = true;
};

class DummyHooks final : public QObject, public AccountsViewHooks, public ServiceHooks {
 public:
  DummyHooks(QObject* parent, DummyLog& log) : QObject(parent), log_(log) {}
  bool CanClose() override { return log_.can_close; }
  void MarkNeedsReload() override { ++log_.reload_marks; }
  void RefreshServiceStates() override { ++log_.state_refreshes; }

 private:
  DummyLog& log_;
};

// A view as it would live in src/<subsystem>/ui/: one function on the host.
void AddDummyView(ViewHost& host, DummyLog& log) {
  auto* panel = new QWidget(host.window());
  panel->setObjectName(QStringLiteral("BackupPanel"));
  new QLabel(QStringLiteral("Backups"), panel);
  host.RegisterPanel(panel, [&log] { ++log.enters; });

  auto* list = new QListWidget(host.window());
  list->setObjectName(QStringLiteral("DummyList"));
  host.EmbedInPanel("SecurityPanel", list);

  host.RegisterEmbeddedView(EmbeddedView::Backup, {[&log] {
                                                     ++log.saves;
                                                     return true;
                                                   },
                                                   [&log] { ++log.resets; }});
  if (QAction* find = host.ClaimMenuItem("FindItem", [&log] { ++log.finds; }))
    find->setEnabled(true);
  host.ClaimButton("WelcomeBut", [&log] { ++log.clicks; });

  auto* hooks = new DummyHooks(host.window(), log);
  host.AddAccountsHooks(*hooks);
  host.AddServiceHooks(*hooks);
}

class ViewHostTest : public ConsoleFixture {
 protected:
  // A window with the dummy view composed before its first show, as the
  // console composes its views.
  std::unique_ptr<TConfigForm> StartWithDummy() {
    auto form = std::make_unique<TConfigForm>(Environment(settings));
    AddDummyView(*form, log);
    form->ShowAsPlaced();
    QCoreApplication::processEvents();
    return form;
  }

  DummyLog log;
};

TEST_F(ViewHostTest, ADummyViewJoinsTheWindowThroughTheInterfaceOnly) {
  auto form = StartWithDummy();
  ASSERT_TRUE(form->first_show_done());
  // The first show's full reload reset the view and told its hooks.
  EXPECT_EQ(log.resets, 1);
  EXPECT_EQ(log.reload_marks, 1);
  EXPECT_EQ(hooks.reload_marks, 1);  // the environment's hooks still hear it too

  // Embedded: its panel replaced the placeholder, its list sits in a
  // settings panel.
  ASSERT_TRUE(form->SelectNodeById("BackupPanel"));
  EXPECT_EQ(form->shown_panel()->objectName(), QStringLiteral("BackupPanel"));
  EXPECT_EQ(Find(form->shown_panel(), "BackupPanelNotAvailable"), nullptr);
  EXPECT_EQ(log.enters, 1);
  ASSERT_TRUE(form->ShowPanel("SecurityPanel"));
  EXPECT_NE(Find<QListWidget>(form->shown_panel(), "DummyList"), nullptr);

  // Its claimed menu item and panel button run its handlers.
  Find<QAction>(form.get(), "FindItem")->trigger();
  EXPECT_EQ(log.finds, 1);
  Find<QCheckBox>(form.get(), "UseWelcomeBox")->click();  // enables the button
  Find<QPushButton>(form.get(), "WelcomeBut")->click();
  EXPECT_EQ(log.clicks, 1);
  EXPECT_TRUE(prompt.shown().empty());  // no "not available yet"

  // Apply saves its pending changes; a reload resets it again.
  QTest::mouseClick(Find<QPushButton>(form.get(), "ApplyButton"), Qt::LeftButton);
  EXPECT_EQ(log.saves, 1);
  EXPECT_EQ(settings.saves, 1);
  ASSERT_TRUE(form->FullReload());
  EXPECT_EQ(log.resets, 2);

  // Its hooks hear the housekeeping and may keep the window open.
  const int refreshes = log.state_refreshes;
  form->HousekeepingTick();
  EXPECT_EQ(log.state_refreshes, refreshes + 1);
  log.can_close = false;
  EXPECT_FALSE(form->close());
  log.can_close = true;
  EXPECT_TRUE(form->close());
}

TEST_F(ViewHostTest, ClaimsAreRefusedWhereTheyWouldTakeSomethingOver) {
  auto form = StartWithDummy();
  ViewHost& host = *form;
  struct Case {
    const char* item;
    const char* why;
  };
  const Case refused[] = {
      {"FindItem", "claimed by the dummy view"},
      {"SaveConfigItem", "the window's own command"},
      {"SystrayItem", "a switch"},
      {"InterfaceModeItem", "a submenu"},
      {"NoSuchItem", "no such item"},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(host.ClaimMenuItem(c.item, [] {}), nullptr);
  }
  QAction* cut = host.ClaimMenuItem("CutItem", [] {});
  ASSERT_NE(cut, nullptr);
  EXPECT_EQ(cut->objectName(), QStringLiteral("CutItem"));
  EXPECT_FALSE(cut->isEnabled());  // the view enables it when it has a selection

  EXPECT_FALSE(host.ClaimButton("WelcomeBut", [] {}));   // claimed by the dummy view
  EXPECT_FALSE(host.ClaimButton("FlushButton", [] {}));  // the window's own
  EXPECT_TRUE(host.ClaimButton("LDAPButton", [] {}));
}

// A panel takes over items that wait for views while it is the panel shown:
// one a view claimed (whose enabled state the view keeps elsewhere) and one
// nobody claimed ("not available yet" elsewhere).
TEST_F(ViewHostTest, APanelTakesOverMenuItemsWhileItIsShown) {
  auto form = StartWithDummy();
  ViewHost& host = *form;
  int view_cuts = 0, panel_cuts = 0, panel_primaries = 0;
  QAction* cut = host.ClaimMenuItem("CutItem", [&view_cuts] { ++view_cuts; });
  ASSERT_NE(cut, nullptr);
  QWidget* backup = Find(form.get(), "BackupPanel");
  ASSERT_NE(backup, nullptr);
  EXPECT_TRUE(host.ClaimMenuItemOnPanel(backup, "CutItem", [&panel_cuts] { ++panel_cuts; }));
  EXPECT_TRUE(host.ClaimMenuItemOnPanel(backup, "MakePrimaryItem",
                                        [&panel_primaries] { ++panel_primaries; }));
  // Refused: taken over twice, the window's own command, a switch, no item.
  EXPECT_FALSE(host.ClaimMenuItemOnPanel(backup, "CutItem", [] {}));
  EXPECT_FALSE(host.ClaimMenuItemOnPanel(backup, "SaveConfigItem", [] {}));
  EXPECT_FALSE(host.ClaimMenuItemOnPanel(backup, "SystrayItem", [] {}));
  EXPECT_FALSE(host.ClaimMenuItemOnPanel(backup, "NoSuchItem", [] {}));
  QAction* primary = Find<QAction>(form.get(), "MakePrimaryItem");

  ASSERT_TRUE(form->ShowPanel("SecurityPanel"));
  EXPECT_FALSE(cut->isEnabled());  // as its view left it
  cut->trigger();
  EXPECT_EQ(view_cuts + panel_cuts, 0);

  ASSERT_TRUE(form->SelectNodeById("BackupPanel"));
  EXPECT_TRUE(cut->isEnabled());
  cut->setEnabled(false);  // the view's own rule, while the panel holds it
  EXPECT_TRUE(cut->isEnabled());
  cut->trigger();
  primary->trigger();
  EXPECT_EQ(panel_cuts, 1);
  EXPECT_EQ(panel_primaries, 1);
  EXPECT_EQ(view_cuts, 0);
  EXPECT_TRUE(prompt.shown().empty());

  ASSERT_TRUE(form->ShowPanel("SecurityPanel"));
  EXPECT_FALSE(cut->isEnabled());  // the view's wish comes back
  cut->setEnabled(true);
  cut->trigger();
  primary->trigger();
  EXPECT_EQ(view_cuts, 1);
  EXPECT_EQ(panel_cuts, 1);
  EXPECT_EQ(panel_primaries, 1);
  EXPECT_EQ(prompt.shown().size(), 1u);  // "not available yet" for the unclaimed item

  // Entering and leaving the panel again leaves the view's state alone.
  ASSERT_TRUE(form->ShowPanel("BackupPanel"));
  ASSERT_TRUE(form->ShowPanel("SecurityPanel"));
  EXPECT_TRUE(cut->isEnabled());
}

TEST_F(ConsoleFixture, MenuItemsHaveUniqueNamesAndShortcuts) {
  auto form = Start();
  QSet<QString> names;
  QSet<QString> shortcuts;
  const auto actions = form->menuBar()->findChildren<QAction*>();
  for (const QAction* action : actions) {
    if (action->isSeparator() || action->objectName().isEmpty()) continue;
    EXPECT_FALSE(names.contains(action->objectName())) << action->objectName().toStdString();
    names.insert(action->objectName());
    const QString key = action->shortcut().toString();
    if (key.isEmpty()) continue;
    EXPECT_FALSE(shortcuts.contains(key)) << key.toStdString();
    shortcuts.insert(key);
  }
  EXPECT_TRUE(names.contains(QStringLiteral("FindItem")));
  EXPECT_EQ(shortcuts.size(), 15);
}

}  // namespace
}  // namespace corvanta::testing

// The services page driven by object name, offscreen: on stand-ins of a
// local installation; and the window's reload notice, which reports the
// running services that did not take it.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include "admind/admind_test_support.h"
#include "link/operations.h"
#include "services/standin_fixture.h"
#include "services/ui/services_view.h"
#include "shell/prompt_operation_messages.h"
#include "shell_ui/console_fixture.h"

namespace corvanta::testing {
namespace {

// Exercises the services page over a folder installation whose service channel comes from
// standins_, which installs processes for each service and can start, wait for and kill them. Each
// RefreshServiceStates call stands for one tick of the page. The row constants follow the caption
// order checked in the first test. The last test instead uses the fixture's settings delivery
// modes to check when the reload notice warns.
constexpr int kSMTPRow = 0, kIMAPRow = 2, kControlRow = 5;

class ServicesViewTest : public ConsoleFixture {
 protected:
  // Members are built in declaration order, so installation_ and standins_ exist before link_ and
  // operations_ use them. Operations take standins_.services(), so the page's Start and Stop act
  // on the installed processes.
  ServicesViewTest()
      : installation_(home.Folder()),
        standins_(home.Native() + "/"),
        link_(installation_.locks),
        messages_(prompt, strings),
        operations_(link_, installation_.store, standins_.services(), messages_) {
    env_ = Environment(settings);
    env_.operations = &operations_;
    standins_.InstallAll();
  }

  QTreeWidget* List(TServicesView& view) { return Find<QTreeWidget>(&view, "ServicesList"); }
  QString Cell(TServicesView& view, int row, int column) {
    return List(view)->topLevelItem(row)->text(column);
  }
  void Select(TServicesView& view, int row) {
    List(view)->setCurrentItem(List(view)->topLevelItem(row));
  }
  // Start and Stop are buttons; any other name must be an action, or the lookup returns null.
  bool Enabled(TServicesView& view, const char* name) {
    if (auto* button = Find<QPushButton>(&view, name)) return button->isEnabled();
    return Find<QAction>(&view, name)->isEnabled();
  }

  FolderInstallation installation_;
  StandInHome standins_;
  LinkSession link_;
  PromptOperationMessages messages_;
  Operations operations_;
  ConsoleEnvironment env_;
};

TEST_F(ServicesViewTest, StartAndStopFromThePageAndAKilledServiceShows) {
  QWidget window;
  TServicesView view(env_, &window);
  QStringList captions;
  for (int row = 0; row < List(view)->topLevelItemCount(); ++row)
    captions << List(view)->topLevelItem(row)->text(0);
  EXPECT_EQ(captions, QStringList({"SMTP", "POP3", "IMAP", "Instant Messaging", "GroupWare",
                                   "Web / Control", "LDAP"}));
  // Nothing is selected yet, so neither button is enabled.
  EXPECT_FALSE(Enabled(view, "StartButton"));
  EXPECT_FALSE(Enabled(view, "StopButton"));

  view.RefreshServiceStates();  // the first tick
  EXPECT_EQ(Cell(view, kSMTPRow, 1), "Stopped");
  Select(view, kSMTPRow);
  EXPECT_TRUE(Enabled(view, "StartButton"));
  EXPECT_FALSE(Enabled(view, "StopButton"));
  Find<QPushButton>(&view, "StartButton")->click();
  EXPECT_EQ(Cell(view, kSMTPRow, 1), "Running");  // turned at once
  // The cell flips at once; the wait confirms the process really started.
  ASSERT_TRUE(standins_.WaitFor(ServiceKind::SMTP, true));
  EXPECT_TRUE(Enabled(view, "StopButton"));

  // The status shows after the next fetch (every fifth tick), with blank
  // columns only for services without a record.
  for (int tick = 0; tick < 5; ++tick) view.RefreshServiceStates();
  EXPECT_FALSE(Cell(view, kSMTPRow, 2).isEmpty());
  EXPECT_EQ(Cell(view, kSMTPRow, 3), "0");
  // IMAP has no record, so its status columns stay blank.
  EXPECT_TRUE(Cell(view, kIMAPRow, 2).isEmpty());

  ::kill(*standins_.manager().HolderOf(ServiceKind::SMTP), SIGKILL);
  ASSERT_TRUE(standins_.WaitFor(ServiceKind::SMTP, false));
  view.RefreshServiceStates();
  EXPECT_EQ(Cell(view, kSMTPRow, 1), "Stopped");
}

TEST_F(ServicesViewTest, ThePopupMenuRestartsAndStopsTheSelectedService) {
  QWidget window;
  TServicesView view(env_, &window);
  // POP3 is started directly, and the IMAP row reads Running too. Restarting and stopping from the
  // IMAP row act on the POP3 process.
  ASSERT_TRUE(standins_.StartAndWait(ServiceKind::POP3));
  view.RefreshServiceStates();
  Select(view, kIMAPRow);
  EXPECT_EQ(Cell(view, kIMAPRow, 1), "Running");
  Find<QAction>(&view, "RestartPopItem")->trigger();
  EXPECT_TRUE(standins_.WaitFor(ServiceKind::POP3, true));
  Find<QAction>(&view, "StopPopItem")->trigger();
  ASSERT_TRUE(standins_.WaitFor(ServiceKind::POP3, false));
  view.RefreshServiceStates();
  // Row 1 is POP3; both rows now read Stopped.
  EXPECT_EQ(Cell(view, 1, 1), "Stopped");
  EXPECT_EQ(Cell(view, kIMAPRow, 1), "Stopped");
  // StartAllItem must bring up every runnable service, Control included.
  Find<QAction>(&view, "StartAllItem")->trigger();
  for (const ServiceKindInfo& info : RunnableServices())
    EXPECT_TRUE(standins_.WaitFor(info.kind, true)) << info.caption;
  view.RefreshServiceStates();
  EXPECT_EQ(Cell(view, kControlRow, 1), "Running");
  EXPECT_TRUE(prompt.shown().empty());
}

TEST_F(ServicesViewTest, AMuteServiceNeverFreezesTheWindow) {
  // SMTP is installed with --mute and started before the view exists.
  standins_.Install("smtp", "--mute");
  ASSERT_TRUE(standins_.StartAndWait(ServiceKind::SMTP));
  // Events are processed while the page waits on a service, which keeps the timer below ticking.
  standins_.services().SetProcessEvents([] { QCoreApplication::processEvents(); });
  QWidget window;
  TServicesView view(env_, &window);
  int timer_ticks = 0;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&timer_ticks] { ++timer_ticks; });
  timer.start(20);
  view.RefreshServiceStates();  // the first tick fetches the status: the deadline passes
  // More than five 20 ms ticks means events ran for over 100 ms during the single fetch.
  EXPECT_GT(timer_ticks, 5);
  EXPECT_EQ(Cell(view, kSMTPRow, 1), "Running");
  // No status arrived, so the status column stays blank while the state still reads Running.
  EXPECT_TRUE(Cell(view, kSMTPRow, 2).isEmpty());
}

TEST_F(ServicesViewTest, TheReloadNoticeReportsRunningServicesThatMissedIt) {
  auto form = Start();
  Find<QCheckBox>(form.get(), "LogODBC")->click();  // enables "Flush Logs"
  ASSERT_TRUE(Find<QPushButton>(form.get(), "FlushButton")->isEnabled());
  Find<QPushButton>(form.get(), "FlushButton")->click();
  EXPECT_TRUE(prompt.shown().empty());
  settings.delivery = Delivery::NotRunning;  // services that do not run need no notice
  Find<QPushButton>(form.get(), "FlushButton")->click();
  EXPECT_TRUE(prompt.shown().empty());
  // A failed delivery gives one warning listing the services on lines joined by CRLF.
  settings.delivery = Delivery::Failed;
  Find<QPushButton>(form.get(), "FlushButton")->click();
  ASSERT_EQ(prompt.shown().size(), 1u);
  EXPECT_EQ(prompt.shown()[0].kind, PromptKind::Warning);
  EXPECT_NE(
      prompt.shown()[0].text.find("SMTP\r\nPOP3\r\nInstant Messaging\r\nGroupWare\r\nControl"),
      std::string::npos)
      << prompt.shown()[0].text;
}

}  // namespace
}  // namespace corvanta::testing

// The sessions page and the user statistics page driven by object name,
// offscreen: sessions from a fetch the test controls, the history with its
// filter dialog, kills and transcripts; the report and the chart over
// prepared statistics files.

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTreeWidget>

#include "accounts_ui/editor_fixture.h"
#include "other_ui/dialog_steps.h"
#include "platform/day_date.h"
#include "platform/file_io.h"
#include "platform/win_path.h"
#include "services/monitor_requests.h"
#include "services/ui/sessions_view.h"
#include "services/ui/user_statistics_view.h"
#include "services/user_statistics.h"

namespace corvanta::testing {
namespace {

namespace co = console_option_fields;
// Drives the sessions page and the user statistics page over EditorFixture's local store, console
// folder and prompt. SessionsViewTest fixes the clock at 10:01:00 on 2026/12/13 and gives the view
// a fetch that encodes the smtp or pop3 vectors. A test changes those vectors and clicks refresh
// to model what services report. Times are day-date doubles, so kSecond is one second as a
// fraction of a day, and an end of 0 marks a session still active. Options start from the console
// defaults and are read back to check what the views store.
constexpr double kSecond = 1.0 / 86400.0;

// Every time falls on 2026/12/13; the result is dereferenced without a check, assuming the
// encoding succeeds.
double At(int hour, int minute, int second) {
  return *EncodeDayDate({2026, 12, 13, hour, minute, second, 0});
}

// Every record carries the same value and 2048 bytes, which the view shows as 2.00kB.
SessionRecord Session(std::int32_t connection, std::int32_t id, std::uint8_t protocol, double start,
                      double end, const char* ip = "10.1.2.3") {
  SessionRecord r;
  r.connection = connection;
  r.id = id;
  r.protocol = protocol;
  r.start = start;
  r.end = end;
  r.ip = ip;
  r.value = "ann@example.com";
  r.amount = 2048;
  return r;
}

class SessionsViewTest : public EditorFixture {
 protected:
  // The fixed clock gives active sessions a duration: one started at 10:00:00 shows 0:01:00.
  SessionsViewTest() {
    PrepareConsoleOptions(options);
    ApplyConsoleOptionDefaults(options);
    env.now = [] { return At(10, 1, 0); };
  }
  // The last argument is the fetch: SMTP reads smtp and any other kind reads pop3, each record
  // encoded and concatenated.
  std::unique_ptr<TSessionsView> MakeView() {
    return std::make_unique<TSessionsView>(
        env, options,
        [this] {
          ++applies;
          return true;
        },
        nullptr,
        [this](ServiceKind kind) -> std::optional<corvanta::Bytes> {
          const auto& list = kind == ServiceKind::SMTP ? smtp : pop3;
          corvanta::Bytes bytes;
          for (const SessionRecord& r : list) bytes += EncodeSessionRecord(r);
          return bytes;
        });
  }
  static QTreeWidget* Active(QWidget* view) { return Child<QTreeWidget>(view, "ActiveList"); }
  static QTreeWidget* History(QWidget* view) { return Child<QTreeWidget>(view, "HistoryList"); }
  static QStringList Column(QTreeWidget* list, int column) {
    QStringList texts;
    for (int row = 0; row < list->topLevelItemCount(); ++row)
      texts << list->topLevelItem(row)->text(column);
    return texts;
  }

  ConsoleOptions options;
  std::vector<SessionRecord> smtp, pop3;
  int applies = 0;
};

TEST_F(SessionsViewTest, ActiveSessionsMoveToTheHistoryOnce) {
  const double start = At(10, 0, 0);
  // Sessions 1 and 3 have no end; session 2 ended 65 seconds after start.
  smtp = {Session(1, 0x1A, 0, start, 0), Session(2, 0x2B, 0, start, start + 65 * kSecond)};
  pop3 = {Session(3, 0x3C, 2, start, 0, "10.9.9.9")};
  auto view = MakeView();
  view->PanelEnter();
  // Protocol 2 shows as IMAP, so the session from the pop3 list is listed as IMAP.
  EXPECT_EQ(Column(Active(view.get()), 0), QStringList({"SMTP", "IMAP"}));
  // Ids show as eight upper-case hex digits.
  EXPECT_EQ(Active(view.get())->topLevelItem(0)->text(1), QStringLiteral("0000001A"));
  EXPECT_EQ(Active(view.get())->topLevelItem(0)->text(3), QStringLiteral("0:01:00"));
  EXPECT_EQ(Active(view.get())->topLevelItem(0)->text(4), QStringLiteral("2.00kB"));
  ASSERT_EQ(History(view.get())->topLevelItemCount(), 1);
  EXPECT_EQ(History(view.get())->topLevelItem(0)->text(3), QStringLiteral("2026/12/13 10:00:00"));
  // The ended session's 65 seconds show as 0:01:00.
  EXPECT_EQ(History(view.get())->topLevelItem(0)->text(4), QStringLiteral("0:01:00"));

  // The first session ends; reported again and again it enters the history once.
  smtp[0].end = start + 10 * kSecond;
  // Three refreshes report the same ended session, yet it is added once, making two entries.
  for (int i = 0; i < 3; ++i) Click(view.get(), "RefreshSessionsButton");
  EXPECT_EQ(Column(Active(view.get()), 0), QStringList({"IMAP"}));
  // The newer entry is listed first.
  EXPECT_EQ(Column(History(view.get()), 1), QStringList({"0000001A", "0000002B"}));
  EXPECT_EQ(view->history().entries().size(), 2u);

  // The service choice.
  Child<QComboBox>(view.get(), "ActiveSessions")->setCurrentIndex(1);  // SMTP
  // SMTP alone is chosen, and both SMTP sessions have ended, so the active list is empty.
  EXPECT_EQ(Active(view.get())->topLevelItemCount(), 0);
  EXPECT_EQ(options.Get(co::MonitorSelection), 1);
  Child<QComboBox>(view.get(), "ActiveSessions")->setCurrentIndex(0);

  // Max History 2: a third ended session drops the oldest.
  Type(view.get(), "MaxHistory", QStringLiteral("2"));
  // The signal is emitted by hand so the view picks up the new limit.
  emit Child<QLineEdit>(view.get(), "MaxHistory")->textEdited(QStringLiteral("2"));
  pop3[0].end = start + kSecond;
  Click(view.get(), "RefreshSessionsButton");
  // 3C goes on top and 2B, the oldest, drops out, leaving two.
  EXPECT_EQ(Column(History(view.get()), 1), QStringList({"0000003C", "0000001A"}));
  EXPECT_EQ(options.Get(co::MaxHistoryEntries), 2);
}

TEST_F(SessionsViewTest, FilterDialogRebuildsTheHistoryAndPersists) {
  const double start = At(10, 0, 0);
  smtp = {Session(1, 1, 0, start, start + 65 * kSecond),
          Session(2, 2, 0, start, start + 30 * kSecond, "192.168.0.7")};
  pop3 = {Session(3, 3, 1, start, start + 120 * kSecond)};
  auto view = MakeView();
  view->PanelEnter();
  ASSERT_EQ(History(view.get())->topLevelItemCount(), 3);
  OnNextDialog<TSessionFilterForm>([](TSessionFilterForm* form) {
    EXPECT_TRUE(Child<QCheckBox>(form, "SMTPBox")->isChecked());
    Child<QCheckBox>(form, "POP3Box")->setChecked(false);
    Type(form, "LengthEdit", QStringLiteral(">=60"));
    Type(form, "IPEdit", QStringLiteral("^^10\\.1\\."));
    Click(form, "OKButton");
  });
  Click(view.get(), "HFilterBut");
  EXPECT_EQ(Column(History(view.get()), 1), QStringList({"00000001"}));
  EXPECT_EQ(options.Get(co::HistoryFilterDuration), ">=60");
  // The exclusion byte for POP3 is set.
  EXPECT_EQ(options.Span()[co::HistoryFilterExclusions.offset + 4], 1) << "POP3 hidden";
  EXPECT_EQ(LoadSessionFilter(options).ip, "^^10\\.1\\.");
  // A new ended session meets the filter on the way in.
  smtp.push_back(Session(4, 4, 0, start, start + 10 * kSecond));
  Click(view.get(), "RefreshSessionsButton");
  EXPECT_EQ(History(view.get())->topLevelItemCount(), 1);
  // Four entries are kept while one row shows: the filter hides rows and keeps the entries.
  EXPECT_EQ(view->history().entries().size(), 4u);
  // Cancel keeps the filter.
  OnNextDialog<TSessionFilterForm>([](TSessionFilterForm* form) {
    Child<QCheckBox>(form, "POP3Box")->setChecked(true);
    Click(form, "CancelButton");
  });
  Click(view.get(), "HFilterBut");
  EXPECT_EQ(options.Span()[co::HistoryFilterExclusions.offset + 4], 1);

  ASSERT_TRUE(EnsureFolder(ConsoleConfig()));
  // The queued name answers the save dialog.
  prompt.QueueFileName(NativePath(ConsoleConfig() + "history.txt"));
  view->findChild<QAction*>(QStringLiteral("SaveToFile"))->trigger();
  // Only the visible row is saved, as one semicolon-separated line ending in CRLF.
  EXPECT_EQ(Bytes(ConsoleConfig() + "history.txt"),
            "SMTP;00000001;10.1.2.3;2026/12/13 10:00:00;0:01:00;2.00kB;ann@example.com;\r\n");
  view->findChild<QAction*>(QStringLiteral("ClearHistory"))->trigger();
  EXPECT_EQ(History(view.get())->topLevelItemCount(), 0);
  EXPECT_TRUE(view->history().entries().empty());
}

TEST_F(SessionsViewTest, KillAndTranscript) {
  // Starts at 10:00:05, which leaves 55 seconds until the fixed clock.
  const double start = At(10, 0, 5);
  smtp = {Session(1, 0x1A, 0, start, 0)};
  auto view = MakeView();
  view->PanelEnter();
  QTreeWidget* active = Active(view.get());
  ASSERT_EQ(active->topLevelItemCount(), 1);
  EXPECT_TRUE(view->findChild<QAction*>(QStringLiteral("KillSessionItem"))->isEnabled());
  active->setCurrentItem(active->topLevelItem(0));
  // Delete on the active list kills the selected session by posting a message to its service
  // carrying the id 0x1A.
  QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
  QApplication::sendEvent(active, &del);
  ASSERT_EQ(local.channel.messages.size(), 1u);
  EXPECT_EQ(local.channel.messages[0].service, ServiceKind::SMTP);
  EXPECT_EQ(local.channel.messages[0].message, 1441);
  EXPECT_EQ(local.channel.messages[0].wparam, 0x1A);

  // No log for the day exists yet, so nothing opens.
  view->ViewSession(false);
  EXPECT_EQ(view->LastTranscript(), nullptr) << "no log: nothing opens";
  const std::string log = layout.Paths.LogDir + "s" + layout.UniqueNamePrefix + "20261213.log";
  ASSERT_TRUE(EnsureFolder(layout.Paths.LogDir));
  ASSERT_TRUE(WriteFileAtomic(NativePath(log),
                              "10.1.2.3 [0000001A] Sun, 13 Dec 2026 10:00:05 +0100 Connected\r\n")
                  .ok());
  view->ViewSession(false);
  ASSERT_NE(view->LastTranscript(), nullptr);
  // The title joins service, IP, hex id and 0:00:55, the span from 10:00:05 to 10:01:00.
  EXPECT_EQ(view->LastTranscript()->windowTitle(),
            QStringLiteral("SMTP: 10.1.2.3 [0000001A] 0:00:55"));
  // The transcript shows the log line without its CRLF.
  EXPECT_EQ(view->LastTranscript()->toPlainText(),
            QStringLiteral("10.1.2.3 [0000001A] Sun, 13 Dec 2026 10:00:05 +0100 Connected"));
  view->LastTranscript()->close();
}

TEST_F(SessionsViewTest, MonitorModeSwitchesAndPermanentApplies) {
  env.settings->Record().Set(settings_fields::SessionMonitorPermanent, true);
  auto view = MakeView();
  view->PanelEnter();
  auto* mode = Child<QComboBox>(view.get(), "MonitorSessions");
  // Permanent monitoring shows as index 2.
  EXPECT_EQ(mode->currentIndex(), 2);
  // Leaving index 2 clears the permanent setting and applies once; index 0 below changes only the
  // option.
  mode->setCurrentIndex(1);
  EXPECT_FALSE(env.settings->Record().Get(settings_fields::SessionMonitorPermanent));
  EXPECT_TRUE(options.Get(co::MonitorSessions));
  EXPECT_EQ(applies, 1);
  mode->setCurrentIndex(0);
  EXPECT_FALSE(options.Get(co::MonitorSessions));
  EXPECT_EQ(applies, 1) << "the permanent switch did not change";
}

TEST_F(SessionsViewTest, RemoteSessionsAndTranscriptsComeFromTheServer) {
  LogOnRemote();
  MonitorServer monitor(
      server->GetStore(), server->Installation().channel,
      [](std::string_view) { return std::nullopt; },
      [this](std::string_view path) { return server->Served().Roots().Contains(path); });
  server->Served().SetMonitor(&monitor);
  const double start = At(10, 0, 5);
  // The server's SMTP and POP3 channels answer with the same list here.
  server->Installation().channel.reply =
      EncodeSessionRecord(Session(2, 0x2B, 1, start, start + 0.001));
  server->Installation().channel.messages.clear();
  auto view = std::make_unique<TSessionsView>(
      env, options, [] { return true; }, nullptr);
  view->PanelEnter();
  // Both channels report the same session, yet the history lists it once.
  ASSERT_EQ(History(view.get())->topLevelItemCount(), 1) << "one session, however often reported";
  History(view.get())->setCurrentItem(History(view.get())->topLevelItem(0));
  const std::string log = server->Installation().layout.Paths.LogDir + "p" +
                          server->Installation().layout.UniqueNamePrefix + "20261213.log";
  ASSERT_TRUE(EnsureFolder(server->Installation().layout.Paths.LogDir));
  ASSERT_TRUE(WriteFileAtomic(NativePath(log),
                              "10.1.2.3 [0000002B] Sun, 13 Dec 2026 10:00:05 +0100 * OK\r\n")
                  .ok());
  // true reads the history's selected row, where false above read the active one; the log is read
  // from the server's folders.
  view->ViewSession(true);
  ASSERT_NE(view->LastTranscript(), nullptr);
  EXPECT_EQ(view->LastTranscript()->toPlainText(),
            QStringLiteral("10.1.2.3 [0000002B] Sun, 13 Dec 2026 10:00:05 +0100 * OK"));
  view->LastTranscript()->close();
  server->Served().SetMonitor(nullptr);
}

int Day(int year, int month, int day) {
  // Midnight of the date as a whole day number.
  return static_cast<int>(*EncodeDayDate({year, month, day, 0, 0, 0, 0}));
}

TEST_F(SessionsViewTest, UserStatisticsChartSummaryAndExport) {
  Store& store = local.store;
  ASSERT_TRUE(store.Domains().AddDomain("example.com"));
  AccountRecord ann = NewAccountRecord(AccountVariant::User);
  ann.Set(account::common::Alias, "ann");
  ann.Set(account::user::MailBoxPath, "example.com\\ann\\");
  ASSERT_TRUE(store.SaveAccount(0, ann, -1).ok());
  const std::string box = layout.Paths.MailDir + "example.com\\ann\\";
  ASSERT_TRUE(EnsureFolder(box));
  // Records for January 1 and 3 only, so January 2 has none.
  ASSERT_TRUE(WriteFileAtomic(NativePath(box + "userstat.dat"),
                              EncodeUserStatRecord({Day(2004, 1, 1), {1, 1024, 2, 3072, 0, 0}}) +
                                  EncodeUserStatRecord({Day(2004, 1, 3), {5, 0, 7, 0, 0, 0}}))
                  .ok());
  TUserStatisticsView view(env, options, nullptr);
  Type(&view, "FromEdit", QStringLiteral("2004/01/01"));
  Type(&view, "ToEdit", QStringLiteral("2004/01/03"));
  Child<QComboBox>(&view, "UserChartView")->setCurrentIndex(0);
  Child<QComboBox>(&view, "UserStatCategory")->setCurrentIndex(2);  // sent messages
  Click(&view, "DisplayUserStat");
  // Category 2 charts the third field per day: 2, then 0 for January 2 with no record, then 7.
  EXPECT_EQ(view.Bars(), (std::vector<std::int64_t>{2, 0, 7}));
  // 2 + 7 = 9 sent messages.
  EXPECT_EQ(Child<QLabel>(&view, "SentMessagesStat")->text(), QStringLiteral("9"));
  // 3072 bytes sent show as 3.00kB.
  EXPECT_EQ(Child<QLabel>(&view, "SentAmountStat")->text(), QStringLiteral("3.00kB"))
      << "the sent amount, not the sent messages";
  // 1 + 5 = 6 messages received.
  EXPECT_EQ(Child<QLabel>(&view, "ReceivedMessagesStat")->text(), QStringLiteral("6"));
  EXPECT_EQ(options.Span()[2058], 2);

  ASSERT_TRUE(EnsureFolder(ConsoleConfig()));
  prompt.QueueFileName(NativePath(ConsoleConfig() + "report.csv"));
  Click(&view, "SaveToFilebutton");
  const std::string report = Bytes(ConsoleConfig() + "report.csv");
  EXPECT_TRUE(report.starts_with("[Domain],[Alias],")) << report;
  // The amounts appear divided by 1024: 1024 as 1 and 3072 as 3.
  EXPECT_NE(report.find("example.com,ann,6,1,9,3,0,0,"), std::string::npos) << report;
  // A total row starting with *,* follows on a new line.
  EXPECT_NE(report.find("\r\n*,*,"), std::string::npos);
  EXPECT_EQ(UserStatAxisMax(0), 4);
  EXPECT_EQ(UserStatAxisMax(9), 10);
  EXPECT_EQ(UserStatAxisMax(10), 12);
  // Here "*" is padded with spaces on the left to ten characters.
  EXPECT_EQ(UserStatChartTitle("*", "Sent Messages", "Selection"),
            "         * / Sent Messages - Selection");
}

}  // namespace
}  // namespace corvanta::testing

// The monitor pages offscreen, by object name, on a local installation:
// the queue page's listing and actions, the log page's load and refresh,
// the chart with no data, and the volume panels.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QtCharts/QChartView>
#include <QtCharts/QLineSeries>

#include "accounts/ui/text_buffer_edit.h"
#include "accounts/ui/text_search.h"
#include "admind/admind_test_support.h"
#include "link/operations.h"
#include "platform/day_date.h"
#include "services/log_extract.h"
#include "services/ui/logs_view.h"
#include "services/ui/message_queue_view.h"
#include "services/ui/traffic_view.h"
#include "services/ui/volume_view.h"
#include "shell/prompt_operation_messages.h"
#include "shell_ui/console_fixture.h"

namespace corvanta::testing {
namespace {

// Drives the monitor pages offscreen against a folder installation in the fixture's home. The
// constructor wires a LinkSession, prompt-backed messages and Operations onto that installation,
// then hands the Operations to the console environment that each view is built with. Each test
// first writes queue, log or mail files into the home folder. It then presses buttons and reads
// labels, lists and text, all found by object name, and checks prompts through the fixture's
// prompt. Every view built within one test shares options_.
class MonitorViewsTest : public ConsoleFixture {
 protected:
  // Members are built in declaration order, so installation_ and link_ exist before operations_
  // takes them.
  MonitorViewsTest()
      : installation_(home.Folder()),
        link_(installation_.locks),
        messages_(prompt, strings),
        operations_(link_, installation_.store, installation_.channel, messages_) {
    env_ = Environment(settings);
    env_.operations = &operations_;
  }
  FolderInstallation installation_;
  LinkSession link_;
  PromptOperationMessages messages_;
  Operations operations_;
  ConsoleEnvironment env_;
  ConsoleOptions options_;
};

TEST_F(MonitorViewsTest, QueuePageListsSortsAndActs) {
  home.Write("mail/forward/q7-1_2.tmp", "From: a@x\r\nSubject: one\r\n\r\n");
  home.Write("mail/forward/b.tmp", "From: b@x\r\n\r\n" + std::string(3000, 'x'));
  home.Write("temp/in.tmp", "");
  QWidget window;
  TMessageQueueView view(env_, options_, &window);
  auto* list = Find<QTreeWidget>(&view, "QueueList");
  view.PanelEnter();
  ASSERT_EQ(list->topLevelItemCount(), 3);
  // The first status cell shows the row count, followed by a space.
  EXPECT_EQ(Find<QLabel>(&view, "QueueStatusPanel0")->text(), "3 ");
  // Nothing is selected right after listing, so Delete stays disabled.
  EXPECT_FALSE(Find<QPushButton>(&view, "DeleteButton")->isEnabled());
  list->sortByColumn(1, Qt::DescendingOrder);
  EXPECT_EQ(list->topLevelItem(0)->text(2), "b@x");
  // "Incoming queue" shows only the messages being received.
  Find<QComboBox>(&view, "ServerQueueType")->setCurrentIndex(2);
  view.ListQueue();
  ASSERT_EQ(list->topLevelItemCount(), 1);
  EXPECT_EQ(list->topLevelItem(0)->text(5), "Receiving...");
  Find<QComboBox>(&view, "ServerQueueType")->setCurrentIndex(0);
  view.ListQueue();
  // Only the row whose sender is a@x is selected, and that alone enables Send Now.
  for (int row = 0; row < list->topLevelItemCount(); ++row)
    list->topLevelItem(row)->setSelected(list->topLevelItem(row)->text(2) == "a@x");
  EXPECT_TRUE(Find<QPushButton>(&view, "SendNowButton")->isEnabled());
  Find<QPushButton>(&view, "SendNowButton")->click();
  // After Send Now, mail/forward/q7.tmp exists, which is the selected file's name cut at the dash,
  // and the list still holds three rows.
  EXPECT_TRUE(home.Exists("mail/forward/q7.tmp"));
  EXPECT_EQ(list->topLevelItemCount(), 3);
  // Choosing the mailbox queue enables the address field, and the list then shows no rows.
  Find<QRadioButton>(&view, "MailboxQueueRadio")->click();
  EXPECT_TRUE(Find<QLineEdit>(&view, "UsersQueueEmail")->isEnabled());
  EXPECT_EQ(list->topLevelItemCount(), 0);
  EXPECT_EQ(options_.Span()[1993], 1);
}

TEST_F(MonitorViewsTest, LogPageRefreshAppendsOnlyNewLines) {
  // The log file is named s followed by today's date as YYYYMMDD, which is cut out of the year,
  // month and day parts of the day text.
  const int today = static_cast<int>(LocalNowDayDate());
  const std::string name = "logs/s" + FormatDayText(today).substr(0, 4) +
                           FormatDayText(today).substr(5, 2) + FormatDayText(today).substr(8, 2) +
                           ".log";
  home.Write(name, "one\ntwo\n");
  QWidget window;
  TLogsView view(env_, options_, &window);
  Find<QPushButton>(&view, "LoadLogsButton")->click();
  auto* text = Find<TextBufferEdit>(&view, "LogsView");
  EXPECT_TRUE(text->isReadOnly());
  // The view drops the final newline of the file.
  EXPECT_EQ(text->Text(), "one\ntwo");
  text->SetSelection(4, 7);  // "two" stays selected through a refresh
  home.Write(name, "one\ntwo\nthree\nfour\nfive\n");
  Find<QPushButton>(&view, "RefreshLogsButton")->click();
  // Refresh appends only the three new lines, and the selection stays at 4 to 7.
  EXPECT_EQ(text->Text(), "one\ntwo\nthree\nfour\nfive");
  EXPECT_EQ(text->SelectionStart(), 4u);
  EXPECT_EQ(text->SelectionEnd(), 7u);

  // "Find..." opens the text editor's find dialog on the log.
  Find<QPushButton>(&view, "LogsFindButton")->click();
  TFindDialog* find = view.FindDialog();
  ASSERT_NE(find, nullptr);
  EXPECT_TRUE(find->isVisible());
  Find<QLineEdit>(find, "FindTextEdit")->setText("FOUR");
  Find<QPushButton>(find, "FindNextButton")->click();
  // The search ignores case: "FOUR" finds "four" at offset 14, after "one\ntwo\nthree\n" (4+4+6
  // characters), and ends at 18.
  EXPECT_EQ(text->SelectionStart(), 14u);
  EXPECT_EQ(text->SelectionEnd(), 18u);
  Find<QLineEdit>(find, "FindTextEdit")->setText("six");
  Find<QPushButton>(find, "FindNextButton")->click();
  // A miss is reported through the prompt and closes the find dialog.
  ASSERT_FALSE(prompt.shown().empty());
  EXPECT_EQ(prompt.shown().back().text, "Cannot find \"six\"");
  EXPECT_FALSE(find->isVisible());
  prompt.ClearShown();
  // The fourth status cell counts the five lines shown.
  EXPECT_EQ(Find<QLabel>(&view, "LogsStatusPanel3")->text(), "5 ");
  // A changed choice starts afresh.
  Find<QLineEdit>(&view, "ToLogsEdit")->setText("23:58");
  Find<QPushButton>(&view, "RefreshLogsButton")->click();
  EXPECT_EQ(text->Text(), "one\ntwo\nthree\nfour\nfive");
  // Saving writes the view; a failed save is reported.
  prompt.QueueFileName(home.Native() + "/saved.log");
  Find<QPushButton>(&view, "SaveLogsButton")->click();
  // The saved file uses CRLF line ends and, like the view, has no trailing newline.
  EXPECT_EQ(home.Read("saved.log"), "one\r\ntwo\r\nthree\r\nfour\r\nfive");
}

TEST_F(MonitorViewsTest, ChartWithoutDataIsEmptyAndVolumeShowsFigures) {
  QWidget window;
  TTrafficChartView chart(env_, options_, &window);
  chart.PanelEnter();
  auto* chart_view = Find<QChartView>(&chart, "TrafficChart");
  ASSERT_EQ(chart_view->chart()->series().size(), 1);
  auto* series = qobject_cast<QLineSeries*>(chart_view->chart()->series().front());
  ASSERT_NE(series, nullptr);
  // Even with no data, the series has 288 points, one per five minutes of a day (24 × 12).
  EXPECT_EQ(series->count(), 288);
  EXPECT_EQ(Find<QLabel>(&chart, "TotalStat")->text(), "0");
  EXPECT_EQ(Find<QLabel>(&chart, "LegendLabel")->text(), "Count (5 minutes)");

  // Five bytes in the forward queue give one message, and a size below 0.01 kB shows as 0.00kB.
  home.Write("mail/forward/q.tmp", "12345");
  TVolumeView volume(env_, options_, &window);
  Find<QPushButton>(&volume, "GlobalUpdate")->click();
  EXPECT_EQ(Find<QLabel>(&volume, "QueueMessages")->text(), "1");
  EXPECT_EQ(Find<QLabel>(&volume, "QueueSize")->text(), "0.00kB");
  auto* domain = Find<QComboBox>(&volume, "DomainEdit");
  // The same domain is entered twice in different case. The box keeps a single entry with the
  // latest spelling, so names are compared without case.
  domain->setCurrentText("Example.com");
  Find<QPushButton>(&volume, "DomainUpdate")->click();
  domain->setCurrentText("example.COM");
  Find<QPushButton>(&volume, "DomainUpdate")->click();
  EXPECT_EQ(domain->count(), 1);
  EXPECT_EQ(domain->itemText(0), "example.COM");
  EXPECT_EQ(Find<QLabel>(&volume, "DomainDomain")->text(), "example.COM");
}

}  // namespace
}  // namespace corvanta::testing

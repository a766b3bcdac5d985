// "Find..." (FindItem, Ctrl+F) in the main window with every view of the
// console composed: on the Logs panel it opens the log text's find dialog,
// on every other panel the accounts view's search.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QTimer>

#include "accounts/ui/account_dialogs.h"
#include "accounts/ui/text_search.h"
#include "app/view_composition.h"
#include "services/ui/logs_view.h"
#include "shell/ui/config_form.h"
#include "shell_ui/console_fixture.h"

namespace corvanta::testing {
namespace {

class FindItemTest : public ConsoleFixture {
 protected:
  // The console's window: views composed before the first show.
  std::unique_ptr<TConfigForm> StartComposed() {
    env_ = Environment(settings);
    env_.operations = &local_.operations;
    auto form = std::make_unique<TConfigForm>(env_);
    ComposeViews(*form);
    form->ShowAsPlaced();
    QCoreApplication::processEvents();
    return form;
  }

  // Triggers FindItem as the user would; a modal dialog it opens is
  // rejected at once. Returns the object name of that dialog (empty: none).
  static QString TriggerFind(TConfigForm& form) {
    QString modal;
    QTimer::singleShot(0, &form, [&modal] {
      if (QWidget* dialog = QApplication::activeModalWidget()) {
        modal = dialog->objectName();
        QMetaObject::invokeMethod(dialog, "reject");
      }
    });
    Find<QAction>(&form, "FindItem")->trigger();
    QCoreApplication::processEvents();
    return modal;
  }

  ConsoleOperations local_{layout, locks, prompt, strings};
  ConsoleEnvironment env_;
};

TEST_F(FindItemTest, TheLogsPanelSearchesItsTextAndOtherPanelsTheAccounts) {
  auto form = StartComposed();
  auto* logs = Find<TLogsView>(form.get(), "LogsPanel");
  ASSERT_NE(logs, nullptr);
  QAction* find = Find<QAction>(form.get(), "FindItem");
  ASSERT_NE(find, nullptr);

  struct Case {
    const char* panel;
    bool log_search;
  };
  const Case cases[] = {
      {"AccountsPanel", false},
      {"LogsPanel", true},
      {"SecurityPanel", false},  // a settings panel
      {"LogsPanel", true},       // again, after leaving it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.panel);
    ASSERT_TRUE(form->SelectNodeById(c.panel));
    ASSERT_EQ(form->shown_panel()->objectName(), QString::fromLatin1(c.panel));
    EXPECT_TRUE(find->isEnabled());
    const QString modal = TriggerFind(*form);
    TFindDialog* log_find = logs->FindDialog();
    if (c.log_search) {
      EXPECT_TRUE(modal.isEmpty()) << modal.toStdString();
      ASSERT_NE(log_find, nullptr);
      EXPECT_TRUE(log_find->isVisible());
      log_find->close();
    } else {
      EXPECT_EQ(modal, QStringLiteral("TAccountSearchForm"));
      if (log_find) {
        EXPECT_FALSE(log_find->isVisible());
      }
    }
    EXPECT_FALSE(Find<TAccountSearchForm>(form.get(), "TAccountSearchForm")->isVisible());
  }
  EXPECT_TRUE(prompt.shown().empty());  // no "not available yet"
}

}  // namespace
}  // namespace corvanta::testing

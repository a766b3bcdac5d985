#pragma once
// The sessions page (SessionsPanel): the active sessions of the mail
// services (ActiveSessionsSheet) and the sessions that ended since the
// console started watching (SessionHistorySheet), with the history filter
// dialog (TSessionFilterForm), kills and transcripts.

#include <QDialog>
#include <QPlainTextEdit>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "services/session_operations.h"
#include "services/sessions.h"
#include "shell/console_hooks.h"
#include "shell/console_options.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QMenu;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace corvanta {

class ViewHost;
struct ConsoleEnvironment;

class TSessionFilterForm : public QDialog {
  Q_OBJECT
 public:
  explicit TSessionFilterForm(QWidget* parent);
  void SetOptions(const SessionFilterOptions& options);
  SessionFilterOptions Options() const;

 private:
  QCheckBox *success_, *warning_, *failure_, *smtp_, *pop3_, *imap_, *server_, *client_;
  QLineEdit *ip_, *length_, *amount_, *value_;
};

// The filter as ConsoleOptions keeps it (offsets 441 to 832).
SessionFilterOptions LoadSessionFilter(const ConsoleOptions& options);
void StoreSessionFilter(const SessionFilterOptions& filter, ConsoleOptions& options);

class TSessionsView : public QWidget, public ServiceHooks, public AccountsViewHooks {
  Q_OBJECT
 public:
  // `apply` saves the settings (the "Permanent" switch); `fetch` replaces
  // the channel fetch of local mode (tests).
  TSessionsView(const ConsoleEnvironment& environment, ConsoleOptions& options,
                std::function<bool()> apply, QWidget* parent, SessionListFetch fetch = {});
  ~TSessionsView() override;

  void PanelEnter();
  // ServiceHooks: the first tick and every fifth refresh the sessions
  // while the active page was entered and monitoring is on.
  void RefreshServiceStates() override;
  // AccountsViewHooks: after a connect or disconnect the page starts over.
  void SettingsChanged() override;

  // RefreshSessions: fetches and shows the records.
  void RefreshSessions();
  void ViewSession(bool history);
  void KillSession();
  void FilterClick();
  void ApplyFilter();  // rebuilds HistoryList from the history
  void SaveToFile();
  void ClearHistory();

  const SessionHistory& history() const { return history_; }
  TSessionFilterForm* FilterForm() { return filter_form_; }
  // The last transcript window opened (tests).
  QPlainTextEdit* LastTranscript() const { return last_transcript_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void OfferToHistory(const SessionRecord& record);
  void FillActiveItem(QTreeWidgetItem* item, const SessionRecord& record, double now);
  void FillHistoryItem(QTreeWidgetItem* item, const SessionRecord& record);
  void MonitorModeChanged(int index);
  void UpdateMenu();
  const SessionRecord* RecordOf(QTreeWidgetItem* item, bool history) const;
  void ShowTranscript(const QString& title, const std::string& text);
  double Now() const;
  int MaxHistory() const;

  const ConsoleEnvironment& environment_;
  ConsoleOptions& options_;
  std::function<bool()> apply_;
  std::unique_ptr<SessionOperations> operations_;
  SessionHistory history_;
  std::unique_ptr<SessionFilter> filter_;
  std::vector<SessionRecord> active_;  // the last fetched open sessions shown
  bool active_page_ = false;
  bool entered_ = false;
  bool remote_ = false;
  int ticks_ = 0;
  bool filling_ = false;

  QTabWidget* sheets_;
  QTreeWidget* active_list_;
  QComboBox* service_;
  QComboBox* mode_;
  QTreeWidget* history_list_;
  QLineEdit* max_history_;
  QMenu* kill_menu_;
  QAction* view_item_;
  QAction* kill_item_;
  QMenu* history_menu_;
  TSessionFilterForm* filter_form_;
  QPointer<QPlainTextEdit> last_transcript_;
};

void AddSessionsView(ViewHost& host);

}  // namespace corvanta

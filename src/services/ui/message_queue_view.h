#pragma once
// The Message Queue panel: the messages waiting in the server's queues or
// in one account's mailbox or spam folder, with delete, send now, bounce
// back and a view of a message's start.

#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "services/monitor_operations.h"
#include "shell/console_hooks.h"
#include "shell/console_options.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;

namespace corvanta {

struct ConsoleEnvironment;
struct EditorMemory;
class ViewHost;

class TMessageQueueView : public QWidget, public ServiceHooks, public AccountsViewHooks {
  Q_OBJECT
 public:
  TMessageQueueView(const ConsoleEnvironment& environment, ConsoleOptions& options,
                    QWidget* parent);
  ~TMessageQueueView() override;

  // MessageQueuePanelEnter: lists the queue the first time after a reset.
  void PanelEnter();
  // RefreshQueueButtonClick.
  void ListQueue();
  // DeleteButtonClick by Tag: 0 Delete, 1 Send Now, 2 Bounce Back.
  void ApplyAction(int tag);
  // QueueListDblClick: the start of the first selected message.
  void ViewMessage();
  // Shows an account's mailbox (0) or spam folder (1): the accounts view's
  // double click on a user (invokable by name). The panel is chosen through
  // `choose_panel` when one was given, and its entry lists the queue;
  // otherwise the list follows at the next entry.
  Q_INVOKABLE void ShowAccountQueue(const QString& address, int folder);
  void SetPanelChooser(std::function<void()> choose_panel) {
    choose_panel_ = std::move(choose_panel);
  }
  // AutoRefreshMonitor while the panel is shown.
  void RefreshServerMonitor() override;
  // ResetStatisticsViews: the queue is listed again at the next entry.
  void MarkNeedsReload() override { loaded_ = false; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  std::function<void()> choose_panel_;
  void QueueListClick();
  void ServerQueueTypeChange();
  void StoreOptions();
  std::uint8_t RequestCode() const;
  std::vector<const TMessageQueue*> SelectedEntries() const;

  const ConsoleEnvironment& environment_;
  ConsoleOptions& options_;
  MonitorOperations monitor_;
  bool loaded_ = false;
  std::vector<TMessageQueue> entries_;  // the rows' entries, by row data index
  QRadioButton* server_radio_;
  QComboBox* server_type_;
  QRadioButton* mailbox_radio_;
  QComboBox* mailbox_type_;
  QLineEdit* email_;
  QTreeWidget* list_;
  QPushButton* delete_button_;
  QPushButton* send_button_;
  QPushButton* bounce_button_;
  QLabel* status_[3];
  std::unique_ptr<EditorMemory> editor_memory_;  // the message windows' layout
};

void AddMessageQueueView(ViewHost& host);

}  // namespace corvanta

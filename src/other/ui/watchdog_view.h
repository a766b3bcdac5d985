#pragma once
// The remote server watchdog page (TRemoteServerForm, panel ServerPanel
// inside RemoteServerWatchdogPanel): the general settings of
// "remoteservers.cfg" (Active, DownEdit, ReportEmail, NotifyAgain and the
// global schedule behind ScheduleButton) and the watched servers of
// "remoteservers.dat" in ServerList ("Description", "Server", "Port",
// "Email") with AddButton, EditButton, DeleteButton and CheckNow. Formats
// in src/other/watchdog_config.h.
//
// The files are read when the page is shown and not loaded. A list change
// writes both files at once and tells the services; a change of the
// general settings waits for Apply. Every save clears the loaded flag, so
// the next showing reads the files again. A file that exists but could not
// be read blocks every save until it has been read.

#include <QDialog>
#include <QWidget>
#include <functional>

#include "other/item_lines.h"
#include "other/watchdog_config.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace corvanta {

class ViewHost;
struct ConsoleEnvironment;

// What the pages of this family ask of the main window.
struct PageCallbacks {
  std::function<void()> config_change;    // offers Apply
  std::function<void()> notify_services;  // the services read their files again
};

class TRemoteServerWatchdogItemForm : public QDialog {
  Q_OBJECT
 public:
  TRemoteServerWatchdogItemForm(const ConsoleEnvironment& environment, std::string_view line,
                                QWidget* parent);
  std::string Line() const;
  void ScheduleClick();
  void accept() override;

 private:
  WatchedServer Fields() const;
  void UrlRule();

  const ConsoleEnvironment& environment_;
  ScheduleBlock schedule_;
  QLineEdit* host_;
  QLineEdit* port_;
  QLineEdit* down_;
  QLineEdit* report_;
  QLineEdit* send_;
  QLineEdit* regex_;
  QLineEdit* download_;
  QLineEdit* description_;
};

class TRemoteServerForm : public QWidget {
  Q_OBJECT
 public:
  TRemoteServerForm(const ConsoleEnvironment& environment, PageCallbacks callbacks,
                    QWidget* parent);

  void Enter();
  // Stores the page; without `force` only when it changed. False when a
  // file could not be written.
  bool SaveWatchdog(bool force);
  // The full reload: unsaved general settings are dropped.
  void Forget() {
    loaded_ = false;
    changed_ = false;
  }

  void AddClick();
  void EditClick();
  void DeleteClick();
  void ScheduleClick();
  void CheckNowClick();

  const WatchdogRecord& Record() const { return record_; }
  bool Changed() const { return changed_; }

 private:
  void Load();
  void Fill(int select);
  void UpdateControls();
  void GeneralChanged();
  void ListChanged(int select);
  bool RefuseWhenUnread();
  int Current() const;
  std::string FilePath(std::string_view name) const;

  const ConsoleEnvironment& environment_;
  PageCallbacks callbacks_;
  WatchdogRecord record_;
  TItemLines servers_;
  bool loaded_ = false;
  bool read_ = false;  // the files were read once: the page holds their data
  bool loading_ = false;
  bool changed_ = false;
  bool unread_ = false;
  QCheckBox* active_;
  QLineEdit* down_;
  QLineEdit* report_;
  QCheckBox* notify_again_;
  QTreeWidget* list_;
  QPushButton* add_;
  QPushButton* edit_;
  QPushButton* delete_;
  QPushButton* schedule_;
  QPushButton* check_now_;
};

void AddRemoteServerWatchdogView(ViewHost& host);

}  // namespace corvanta

#pragma once
// TConnMgrForm: the connection manager ("Connection Manager"). Lists the
// saved connections (ConnList: server, description, username) and adds,
// edits, deletes and connects them through the connect dialog; Quick
// Connect opens the dialog on the last connection. Every change of the
// list is written to the registry at once.

#include <QDialog>

#include "shell/conn_mgr.h"
#include "shell/prompt.h"
#include "shell/strings/console_strings.h"

class QPushButton;
class QTreeWidget;

namespace corvanta {

class TConnectForm;

class TConnMgrForm : public QDialog {
  Q_OBJECT

 public:
  TConnMgrForm(ConnectionMemory& memory, TConnectForm& connect_form, Prompt& prompt,
               const TConsoleStrings& strings, QWidget* parent = nullptr);

  // Rebuilds the list from the saved connections and shows the dialog
  // modally.
  void Open();
  // The list rebuilt from the saved connections (done by Open).
  void RebuildList();

  void AddButtonClick();
  void ChangeButtonClick();
  void DeleteButtonClick();
  void ConnectButtonClick();
  void QuickConnectClick();

  // Keeps the column widths of the list in the registry.
  void done(int result) override;

 private:
  int SelectedIndex() const;
  void UpdateEnabled();
  void CloseIfLoggedOn();

  ConnectionMemory& memory_;
  TConnectForm& connect_form_;
  Prompt& prompt_;
  const TConsoleStrings& strings_;
  QTreeWidget* conn_list_;
  QPushButton* add_button_;
  QPushButton* change_button_;
  QPushButton* delete_button_;
  QPushButton* connect_button_;
  QPushButton* quick_connect_;
  QPushButton* ok_button_;
};

}  // namespace corvanta

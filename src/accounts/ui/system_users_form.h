#pragma once
// The dialog of "Import Windows NT Users..." (TWinNTUsers, "Import Windows
// NT Users"): the system's regular users (accounts/system_users.h) in
// NTList, the ones to import in ImportList, and the authentication mode
// the new accounts get. "&Import" closes it with Accepted; the accounts
// panel then creates the accounts.

#include <QDialog>
#include <functional>
#include <vector>

#include "accounts/system_users.h"

class QComboBox;
class QPushButton;
class QTreeWidget;

namespace corvanta {

using SystemUsersSource = std::function<std::vector<SystemUser>()>;

// The machine's users: ListSystemUsers with UID_MIN of /etc/login.defs.
std::vector<SystemUser> MachineSystemUsers();

class TWinNTUsers : public QDialog {
  Q_OBJECT
 public:
  // Builds the controls only; the opener calls Load before showing it.
  TWinNTUsers(SystemUsersSource source, QWidget* parent);

  // "&Load" (and the opener): enumerates the users; both lists start empty.
  void Load();
  // "&Add ->", "<- &Remove" (or a double click), "Select &All".
  void AddClick();
  void RemoveClick();
  void SelectAllClick();

  // The users of ImportList, in list order, and the chosen mode.
  std::vector<SystemUser> Chosen() const;
  int AuthMode() const;

 private:
  void UpdateButtons();

  SystemUsersSource source_;
  std::vector<SystemUser> users_;  // the last enumeration
  QComboBox* auth_;
  QTreeWidget* nt_list_;
  QTreeWidget* import_list_;
  QPushButton* import_;
};

}  // namespace corvanta

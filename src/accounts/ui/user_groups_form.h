#pragma once
// The User Groups page (TUserGroupsForm, panel "UserGroupsPanel") and the
// dialog of one group (TUserGroupItemForm, "Group"), over "usergroups.dat"
// (accounts/user_groups.h), read through Operations the first time the page
// is shown after a full reload and written whole after every change
// (deleted when no group is left).
//
// "Settings..." edits a group's settings text in the account defaults
// dialog ("Users" page) on a private temporary file; "Apply Settings" and
// the dialog's "Apply settings on close" apply a group's settings to its
// members (ApplyUserGroup), after which the accounts tree is reloaded.

#include <QDialog>
#include <QWidget>
#include <string>
#include <vector>

#include "accounts/user_groups.h"
#include "shell/console_environment.h"

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;

namespace corvanta {

class ViewHost;

class TUserGroupItemForm : public QDialog {
  Q_OBJECT
 public:
  TUserGroupItemForm(const ConsoleEnvironment& environment, const UserGroup& group,
                     QWidget* parent);
  const UserGroup& Group() const { return group_; }
  bool ApplyOnClose() const;
  void SettingsClick();
  void accept() override;

 private:
  ConsoleEnvironment env_;
  UserGroup group_;
  QLineEdit* name_;
  QPlainTextEdit* items_;
  QCheckBox* apply_;
};

class TUserGroupsForm : public QWidget {
  Q_OBJECT
 public:
  TUserGroupsForm(const ConsoleEnvironment& environment, QWidget* parent);

  // The page was entered: reads the file once after each Forget.
  void Enter();
  void Forget() { loaded_ = false; }

  void AddClick();
  void EditClick();
  void DeleteClick();
  void ApplyClick();

  const std::vector<UserGroup>& Groups() const { return groups_; }

 private:
  // Opens the dialog on `group`; true when it was closed with OK.
  bool EditGroup(UserGroup& group, bool& apply);
  void Apply(const UserGroup& group);
  bool Save();
  void Redraw(int current);
  int Current() const;
  void UpdateButtons();
  std::string Path() const;

  ConsoleEnvironment env_;
  std::vector<UserGroup> groups_;
  bool loaded_ = false;
  QTreeWidget* list_;
  QPushButton* add_;
  QPushButton* edit_;
  QPushButton* delete_;
  QPushButton* apply_;
};

// Builds the User Groups page and joins it to the window.
void AddUserGroupsView(ViewHost& host);

}  // namespace corvanta

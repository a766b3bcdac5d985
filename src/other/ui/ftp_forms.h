#pragma once
// The FTP site dialog (TFTPServiceItemForm, "FTP Service") and the dialogs
// it opens: the user (TFTPUserForm, "User"), a path's permissions
// (TFTPPermissionsForm, "Path Permissions") and a synchronisation job
// (TFTPSyncForm, "Server Synchronization"). Each works on a copy and hands
// the edited copy back after OK; what the reader kept rides along.

#include <QDialog>
#include <array>

#include "other/ftp_config.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;

namespace corvanta {

class Prompt;
class TCallbackListEditor;
class TItemListEditor;

class TFTPPermissionsForm : public QDialog {
  Q_OBJECT
 public:
  TFTPPermissionsForm(const TFTPPermission& permission, QWidget* parent);
  TFTPPermission Permission() const;

 private:
  TFTPPermission permission_;
  QLineEdit* path_;
  std::array<QCheckBox*, kFtpFlagCount> flags_{};
};

class TFTPUserForm : public QDialog {
  Q_OBJECT
 public:
  TFTPUserForm(const TFTPAccess& user, Prompt& prompt, QWidget* parent);
  TFTPAccess User() const;
  void accept() override;

 private:
  TFTPAccess user_;
  Prompt& prompt_;
  QLineEdit* user_edit_;
  QLineEdit* name_edit_;
  QComboBox* type_;
  QLineEdit* pass_edit_;
  QLineEdit* account_edit_;
  TCallbackListEditor* paths_;
};

class TFTPSyncForm : public QDialog {
  Q_OBJECT
 public:
  TFTPSyncForm(const TFTPSync& sync, Prompt& prompt, QWidget* parent);
  TFTPSync Sync() const;
  void accept() override;

 private:
  void UpdateEnabled();

  TFTPSync sync_;
  Prompt& prompt_;
  QLineEdit* desc_;
  QComboBox* type_;
  QLineEdit* server_;
  QLineEdit* user_;
  QLineEdit* pass_;
  QLineEdit* directory_;
  QCheckBox* recursive_;
  QLineEdit* dest_;
  std::array<QCheckBox*, 7> days_{};
  QRadioButton* every_;
  QRadioButton* once_;
  QRadioButton* disabled_;
  QLineEdit* every_edit_;
  QLineEdit* at_edit_;
};

class TFTPServiceItemForm : public QDialog {
  Q_OBJECT
 public:
  TFTPServiceItemForm(const TFTPService& site, Prompt& prompt, QWidget* parent);
  TFTPService Site() const;

 private:
  TFTPService site_;  // users and jobs are edited here in place
  Prompt& prompt_;
  QLineEdit* host_;
  QLineEdit* desc_;
  QLineEdit* path_;
  QCheckBox* logging_;
  QLineEdit* log_;
  QPlainTextEdit* welcome_;
  QLineEdit* max_users_;
  QLineEdit* passive_from_;
  QLineEdit* passive_to_;
  QLineEdit* ip_;
  TCallbackListEditor* users_;
  TCallbackListEditor* syncs_;
  TItemListEditor* aliases_;
  TItemListEditor* ips_;
};

// "Get, Put, ..." for the permissions column.
QString PermissionSummary(const TFTPPermission& permission);

}  // namespace corvanta

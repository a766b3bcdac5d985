#pragma once
// TAccessControlListForm ("Access Control List - [folder]"): the rights of
// accounts on one folder of a mailbox's "acl.dat". The entries are listed
// in List (account, rights); AccountEdit, the nine rights boxes
// (LookupBox ... AdministerBox, letters "lrswipcda") and AddButton,
// ReplaceButton and DeleteButton change them.
//
// The dialog works on a copy of the file held in memory (no copy is left
// on disk); OK writes it back, locally or by an upload, and only when it
// changed. The file lies in the bound account's mailbox folder, or for an
// address that names no account in MailDir + domain + "\" + local part
// (AclFilePath). The constructor builds the controls only; Open, which the
// opener calls before showing the dialog, finds and reads the file. A file
// that exists but could not be read, an address that names no place, or a
// dialog never opened leaves the dialog read-only: nothing is written.

#include <QDialog>
#include <array>
#include <string>

#include "other/folder_acl.h"

class QCheckBox;
class QComboBox;
class QPushButton;
class QTreeWidget;

namespace corvanta {

struct ConsoleEnvironment;

class TAccessControlListForm : public QDialog {
  Q_OBJECT
 public:
  TAccessControlListForm(const ConsoleEnvironment& environment, std::string account,
                         std::string folder, QWidget* parent);

  // Finds and reads the folder's "acl.dat" and lists its entries; a failure
  // is shown and leaves the dialog read-only.
  void Open();

  void AddClick();
  void ReplaceClick();
  void DeleteClick();
  void accept() override;

  const std::string& WorkingText() const { return text_; }
  bool ReadOnly() const { return blocked_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // The caption up to its first "-", then " - [folder]".
  void ShowFolderCaption();
  void Redraw(int current);
  void ShowEntry();
  void RightsClick();
  void UpdateButtons(bool after_list_change);
  std::string CheckedRights() const;
  // Shows why an account name would break its line; true when refused.
  bool RefuseAccount(const std::string& account);
  std::string AccountText() const;
  int Current() const;

  const ConsoleEnvironment& environment_;
  std::string account_;
  std::string folder_;
  std::string path_;
  std::string original_;
  std::string text_;
  std::vector<FolderRightsEntry> entries_;
  bool blocked_ = true;  // until Open has read the file
  QTreeWidget* list_;
  QComboBox* account_edit_;
  std::array<QCheckBox*, 9> boxes_{};
  QPushButton* add_;
  QPushButton* replace_;
  QPushButton* delete_;
};

}  // namespace corvanta

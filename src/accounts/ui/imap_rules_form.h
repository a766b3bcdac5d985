#pragma once
// TIMAPSettingForm ("IMAP Rules"): the rules file of an IMAP account
// ("rules.dat" in its mailbox folder: a target folder and a condition per
// line, imap_rules.h) and its default delivery folder (`IMAPMailbox`).
//
// The rules are edited in memory; OK completes a rule being entered or
// changed and writes the file (locally or on the server). A write that
// fails is reported and the dialog stays open. Changing a rule whose folder
// is no longer in the folder list keeps that folder unless another one is
// picked.

#include <QDialog>
#include <optional>
#include <string>
#include <vector>

#include "policies/bwlist/bw_list_text.h"
#include "policies/operations_filter_files.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace corvanta {

struct ConsoleEnvironment;

class TIMAPSettingForm : public QDialog {
  Q_OBJECT
 public:
  TIMAPSettingForm(const ConsoleEnvironment& environment, QWidget* parent);

  // Shows the rules of the mailbox folder (with its trailing backslash)
  // and `imap_mailbox`; on OK the new `IMAPMailbox` text (the rules file is
  // written by then), nothing on Cancel.
  std::optional<std::string> Run(const std::string& mailbox_folder, const std::string& imap_mailbox,
                                 const std::string& title);
  // Prepares the dialog as Run does without running it (Run and the tests).
  void Load(const std::string& mailbox_folder, const std::string& imap_mailbox,
            const std::string& title);
  const std::string& Result() const { return result_; }
  const bwlist::BWListText& Rules() const { return rules_; }

  void AddButtonClick();
  void ChangeButtonClick();
  void DeleteButtonClick();
  void accept() override;

 private:
  // "Inbox", the mailbox's folders and the shared folders (imap_folders.h).
  std::vector<std::string> FolderNames(const std::string& mailbox_folder);
  void Rebuild(int select);
  void ShowRule(int row);
  void ResetControls(const std::string& folder);
  std::string BuildLine() const;
  void SetEditing(bool editing, bool adding);
  void UpdateItemEnabling();
  void UpdateEnabling();

  const ConsoleEnvironment& environment_;
  OperationsFilterFiles files_;
  std::string path_;
  bwlist::BWListText rules_;
  std::string kept_folder_;  // the folder of the rule shown, when not in the list
  bool editing_ = false;
  bool adding_ = false;
  std::string result_;

  QListWidget* list_;
  QComboBox* item_;
  QComboBox* condition_;
  QCheckBox* not_;
  QLineEdit* string_;
  QCheckBox* case_sensitive_;
  QCheckBox* parse_xml_;
  QComboBox* folders_;
  QPushButton* add_;
  QPushButton* change_;
  QPushButton* delete_;
  QLineEdit* mailbox_;
  QCheckBox* direct_;
};

}  // namespace corvanta

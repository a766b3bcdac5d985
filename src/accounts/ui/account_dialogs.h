#pragma once
// The accounts view's two small dialogs: the delete confirmation
// (TAccountDeleteForm) and "Find Accounts" (TAccountSearchForm). Both are
// created once with the view. Tests queue an answer, after setting the
// controls they care about, instead of clicking a modal dialog.

#include <QDialog>
#include <deque>
#include <string>

#include "accounts/accounts_tree.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace corvanta {

class TAccountDeleteForm final : public QDialog {
  Q_OBJECT

 public:
  explicit TAccountDeleteForm(QWidget* parent);
  // Asks about one node; `path` is its path line (the domain name or the
  // user's mailbox path). With `safe` the "&No" button has the focus. The
  // path line is emptied when the dialog closes; "Delete the directory"
  // keeps its state from one question to the next.
  DeleteAnswer Ask(const std::string& path, bool safe);
  bool DeleteFolders() const;
  void SetDeleteFolders(bool on);
  void QueueAnswer(DeleteAnswer answer) { answers_.push_back(answer); }

 private:
  QLabel* path_;
  QCheckBox* delete_dir_;
  QPushButton* no_;
  QPushButton* yes_;
  DeleteAnswer answer_ = DeleteAnswer::Cancel;
  std::deque<DeleteAnswer> answers_;
};

class TAccountSearchForm final : public QDialog {
  Q_OBJECT

 public:
  explicit TAccountSearchForm(QWidget* parent);
  // Shows the dialog with the last texts; true for "&Find".
  bool Run();
  std::string AccountText() const;
  std::string DomainText() const;
  void SetTexts(const std::string& account, const std::string& domain);
  void QueueAnswer(bool find) { answers_.push_back(find); }

 private:
  QLineEdit* user_;
  QLineEdit* domain_;
  std::deque<bool> answers_;
};

}  // namespace corvanta

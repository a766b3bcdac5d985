#pragma once
// TContentFilterItemForm ("Filter"): the editor of one content filter. The
// condition kinds and actions are check lists; the description below them
// lists the filter's conditions and actions, and its links open the value
// dialogs (content_filter_value_forms.h). The buttons act on the condition
// in the caret's line.
//
// The editor works on copies: Edit() hands back the record and its files'
// content only when the dialog was closed with OK; the caller writes them.

#include <QDialog>

#include "policies/content_filters.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTextBrowser;

namespace corvanta {

class Prompt;

class TContentFilterItemForm : public QDialog {
  Q_OBJECT
 public:
  TContentFilterItemForm(Prompt& prompt, QWidget* parent);

  // Shows the editor for `record` and `content` (conditions-only mode hides
  // the title, the flags and the actions). True, with both updated, on OK.
  bool Edit(ContentFilterRecord& record, FilterContent& content, bool conditions_only);

  // Starts editing without running the dialog (the tests and Edit use it).
  void Load(const ContentFilterRecord& record, const FilterContent& content, bool conditions_only);
  const ContentFilterRecord& Record() const { return record_; }
  const FilterContent& Content() const { return content_; }

  // A link of the description: "j<i>" the join of condition i, "c<i>" its
  // value, "a<k>" the value of action k.
  void OpenLink(const QString& anchor);
  // Moves the caret to line `line` of the description.
  void SelectLine(int line);
  // The description as plain text, one line per condition or action.
  QString DescriptionText() const;

 private:
  void RebuildDescription();
  void RefreshChecks();
  void UpdateButtons();
  // The condition in the caret's line, or -1.
  int CurrentCondition() const;
  void ConditionChecked(QListWidgetItem* item);
  void ActionChecked(QListWidgetItem* item);
  void AddCondition(std::size_t kind, bool at_caret);
  void MoveCondition(int by);
  void DeleteCondition();
  void ChangeBrackets(bool left);
  void ToggleNot();
  void OpenConditionValue(std::size_t index);
  void OpenActionValue(std::size_t action);

  Prompt& prompt_;
  ContentFilterRecord record_;
  FilterContent content_;
  bool conditions_only_ = false;
  bool and_choice_ = true;  // the AND of the next new condition
  bool updating_ = false;   // the check lists are being set by the code
  int current_line_ = 0;

  QLabel* hint_;
  QListWidget* conditions_;
  QListWidget* actions_;
  QTextBrowser* description_;
  QPushButton* up_;
  QPushButton* down_;
  QPushButton* delete_;
  QPushButton* round_left_;
  QPushButton* round_right_;
  QPushButton* not_;
  QLineEdit* title_;
  QLabel* flags_;
  QPushButton* ok_;
};

}  // namespace corvanta

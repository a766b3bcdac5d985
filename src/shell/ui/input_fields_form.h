#pragma once
// TInputFieldsForm ("Input"): the item dialog of the list views, one or two
// text fields. OK runs the caller's check first; a refused entry is shown
// as an error and the dialog stays open with the texts as typed.

#include <QDialog>
#include <functional>
#include <string>
#include <string_view>

class QGroupBox;
class QLabel;
class QLineEdit;

namespace corvanta {

class Prompt;

class TInputFieldsForm : public QDialog {
  Q_OBJECT
 public:
  // Returns the message that refuses the texts, or empty to accept them.
  using Check = std::function<std::string(std::string_view item, std::string_view value)>;

  TInputFieldsForm(Prompt& prompt, QWidget* parent);

  // Shows the dialog modally with `item` and `value` in the edits; true
  // and the edited texts on OK. `one_field` hides the value label and edit.
  bool Ask(std::string& item, std::string& value, bool one_field, std::string_view value_label,
           std::string_view item_label, std::string_view title, Check check);

  void accept() override;

 private:
  Prompt& prompt_;
  QGroupBox* box_;
  QLabel* item_label_;
  QLabel* value_label_;
  QLineEdit* item_edit_;
  QLineEdit* value_edit_;
  Check check_;
  bool one_field_ = false;
};

}  // namespace corvanta

#pragma once
// TBWItemForm ("Black & White Item"): shows one line of a black and white
// list and builds the line again from its controls.
//
// The line comes back with its action explicit. A default-action line whose
// rule controls were left as shown ("All", empty text, no flags) comes back
// as its digit alone, so changing the action of a default-action line never
// turns it into an "All" rule that would catch every message. A forward
// address holding "," or ")" would break the parameter list: OK refuses it
// with a message.

#include <QDialog>
#include <optional>
#include <string>

#include "policies/bwlist/bw_rule.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;

namespace corvanta {

class Prompt;

class TBWItemForm : public QDialog {
  Q_OBJECT
 public:
  TBWItemForm(Prompt& prompt, QWidget* parent);

  // Runs the dialog on `line` with the default action in force; the rebuilt
  // line on OK.
  std::optional<std::string> Edit(std::string_view line, int default_action);

  // Showing and building without running the dialog (Edit and the tests).
  void Load(std::string_view line, int default_action);
  // Nothing when the forward address cannot be written.
  std::optional<std::string> BuildLine() const;
  void accept() override;

 private:
  void UpdateEnabling();

  Prompt& prompt_;
  bool default_line_ = false;  // the line shown is a default-action line
  QComboBox* item_;
  QComboBox* condition_;
  QCheckBox* not_;
  QLineEdit* string_;
  QCheckBox* case_sensitive_;
  QCheckBox* parse_xml_;
  QComboBox* action_;
  QLineEdit* email_;
  QPlainTextEdit* message_;
};

}  // namespace corvanta

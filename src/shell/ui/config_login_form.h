#pragma once
// TConfigLoginForm: the console login that guards the configuration when
// the settings require it. The name and password are checked through a
// ConsoleLoginCheck; a refused login says so and keeps the dialog open,
// Cancel or Escape close it without success.

#include <QDialog>
#include <string>

#include "shell/console_hooks.h"
#include "shell/prompt.h"
#include "shell/strings/console_strings.h"

class QLineEdit;
class QPushButton;

namespace corvanta {

class TConfigLoginForm : public QDialog {
  Q_OBJECT

 public:
  TConfigLoginForm(ConsoleLoginCheck& check, Prompt& prompt, const TConsoleStrings& strings,
                   QWidget* parent = nullptr);

  // Fills UserEdit with the last name used and puts the focus in PassEdit
  // when there is one, else in UserEdit; clears the password.
  void Prepare(const QString& caption, const std::string& last_name);
  // The name that logged in (Windows-1252), after the dialog was accepted.
  const std::string& user_name() const { return user_name_; }

 private:
  void LoginButtonClick();

  ConsoleLoginCheck& check_;
  Prompt& prompt_;
  const TConsoleStrings& strings_;
  QLineEdit* user_edit_;
  QLineEdit* pass_edit_;
  QPushButton* login_button_;
  QPushButton* cancel_button_;
  std::string user_name_;
};

}  // namespace corvanta

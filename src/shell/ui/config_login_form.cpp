/*
 * Builds a modal, stay-on-top login dialog with a name field, a password field, a Login button and
 * a Cancel button. Callers run Prepare before each showing; LoginButtonClick checks the pair
 * through the given ConsoleLoginCheck, and only a success stores the name and accepts the dialog.
 * The check, the prompt and the strings are held by reference, so they must outlive the dialog.
 */
#include "shell/ui/config_login_form.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "shell/ui/form_builder.h"
#include "shell/ui/qt_text.h"

namespace corvanta {

TConfigLoginForm::TConfigLoginForm(ConsoleLoginCheck& check, Prompt& prompt,
                                   const TConsoleStrings& strings, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint),
      check_(check),
      prompt_(prompt),
      strings_(strings) {
  setObjectName(QStringLiteral("ConfigLoginForm"));
  setWindowTitle(tr("Login"));
  setModal(true);

  user_edit_ = form::Edit(this, "UserEdit");
  pass_edit_ = form::PasswordEdit(this, "PassEdit");
  auto* fields = new QFormLayout;
  fields->addRow(form::Label(this, tr("&Username:"), user_edit_, "UserLabel"), user_edit_);
  fields->addRow(form::Label(this, tr("&Password:"), pass_edit_, "PassLabel"), pass_edit_);

  login_button_ = form::Button(this, "LoginButton", tr("&Login"));
  // As the default button, Login is clicked by Enter in either field. The box's accepted signal is
  // not connected, so only LoginButtonClick accepts the dialog.
  login_button_->setDefault(true);
  cancel_button_ = form::Button(this, "CancelButton", tr("Cancel"));
  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton(login_button_, QDialogButtonBox::AcceptRole);
  buttons->addButton(cancel_button_, QDialogButtonBox::RejectRole);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(fields);
  layout->addWidget(buttons);
  setMinimumWidth(320);

  connect(login_button_, &QPushButton::clicked, this, &TConfigLoginForm::LoginButtonClick);
  connect(cancel_button_, &QPushButton::clicked, this, &QDialog::reject);
  form::TabOrder({user_edit_, pass_edit_, login_button_, cancel_button_});
}

void TConfigLoginForm::Prepare(const QString& caption, const std::string& last_name) {
  setWindowTitle(caption);
  // Wide enough for the whole caption beside the title bar's buttons.
  constexpr int kTitleBarButtons = 120;
  // For example, a 300-pixel caption gives a minimum of 420, while a 150-pixel caption keeps the
  // floor of 320.
  setMinimumWidth(std::max(320, fontMetrics().horizontalAdvance(caption) + kTitleBarButtons));
  if (width() < minimumWidth()) resize(minimumWidth(), height());
  // Cleared so that a reopened dialog reports no name until a new login succeeds.
  user_name_.clear();
  user_edit_->setText(FromAnsi(last_name));
  pass_edit_->clear();
  if (last_name.empty()) {
    user_edit_->setFocus();
  } else {
    pass_edit_->setFocus();
  }
}

void TConfigLoginForm::LoginButtonClick() {
  const std::string name = ToAnsi(user_edit_->text());
  const std::string password = ToAnsi(pass_edit_->text());
  // A refusal shows the cErrUser text and leaves the dialog open, with the password selected so
  // that typing replaces it.
  if (!check_.Authenticate(name, password)) {
    prompt_.Message(PromptKind::Error, strings_.table().LookupString("cErrUser"));
    pass_edit_->setFocus();
    pass_edit_->selectAll();
    return;
  }
  user_name_ = name;
  accept();
}

}  // namespace corvanta

/*
 * Two modal dialogs whose answers can be queued. Ask and Run take the front of the queue without
 * showing anything, and otherwise run exec(). The delete form's buttons store a DeleteAnswer and
 * close the dialog: Cancel rejects and the others accept. The search form hands back its two
 * texts, converted with ToAnsi and trimmed.
 */
#include "accounts/ui/account_dialogs.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "platform/ansi_text.h"
#include "shell/ui/form_builder.h"
#include "shell/ui/language_dialogs.h"
#include "shell/ui/qt_text.h"

namespace corvanta {

TAccountDeleteForm::TAccountDeleteForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TAccountDeleteForm"));
  setWindowTitle(tr("Question"));
  auto* icon = new QLabel(this);
  icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32));
  auto* text =
      form::Named(new QLabel(tr("Are you sure to remove this item?"), this), "DialogLabel");
  path_ = form::Named(new QLabel(this), "Path");
  delete_dir_ = form::CheckBox(this, "DeleteDir", tr("Delete the directory"));
  yes_ = form::Button(this, "YesButton", tr("&Yes"));
  no_ = form::Button(this, "NoButton", tr("&No"));
  auto* all = form::Button(this, "AllButton", tr("&All"));
  auto* cancel = form::Button(this, "CancelButton", tr("&Cancel"));
  auto* top = new QHBoxLayout;
  top->addWidget(icon);
  auto* texts = new QVBoxLayout;
  texts->addWidget(text);
  texts->addWidget(path_);
  texts->addWidget(delete_dir_);
  top->addLayout(texts);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addLayout(form::ButtonRow({}, {yes_, no_, all, cancel}));
  // Makes one slot per button. The slot stores the answer before done(), so Ask reads it after
  // exec() returns.
  const auto answer = [this](DeleteAnswer a) {
    return [this, a] {
      answer_ = a;
      done(a == DeleteAnswer::Cancel ? QDialog::Rejected : QDialog::Accepted);
    };
  };
  connect(yes_, &QPushButton::clicked, this, answer(DeleteAnswer::Yes));
  connect(no_, &QPushButton::clicked, this, answer(DeleteAnswer::No));
  connect(all, &QPushButton::clicked, this, answer(DeleteAnswer::All));
  connect(cancel, &QPushButton::clicked, this, answer(DeleteAnswer::Cancel));
}

DeleteAnswer TAccountDeleteForm::Ask(const std::string& path, bool safe) {
  path_->setText(FromAnsi(path));
  // A queued answer skips the dialog entirely, while the path is still set and cleared. The
  // "Delete the directory" box is read as last set, for example by SetDeleteFolders.
  if (!answers_.empty()) {
    answer_ = answers_.front();
    answers_.pop_front();
  } else {
    // With nothing queued, No gets the default and focus when `safe` is set, so Enter answers No;
    // otherwise Yes does. Closing without a button runs no slot, which leaves this preset.
    answer_ = DeleteAnswer::Cancel;  // Esc and closing the box
    (safe ? no_ : yes_)->setDefault(true);
    (safe ? no_ : yes_)->setFocus();
    exec();
  }
  // Emptied after every question, so a stale path never shows with the next one.
  path_->clear();
  return answer_;
}

bool TAccountDeleteForm::DeleteFolders() const {
  return delete_dir_->isChecked();
}

void TAccountDeleteForm::SetDeleteFolders(bool on) {
  delete_dir_->setChecked(on);
}

TAccountSearchForm::TAccountSearchForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TAccountSearchForm"));
  setWindowTitle(tr("Find Accounts"));
  user_ = form::Edit(this, "FindUserEdit");
  domain_ = form::Edit(this, "FindDomainEdit");
  // Each search text is limited to 127 characters.
  user_->setMaxLength(127);
  domain_->setMaxLength(127);
  auto* fields = new QFormLayout;
  form::LabelledRow(fields, tr("Alias / Name:"), user_);
  form::LabelledRow(fields, tr("Domains:"), domain_);
  auto* find = form::Button(this, "FindButton", tr("&Find"));
  auto* cancel = form::Button(this, "CancelButton", tr("&Cancel"));
  find->setDefault(true);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(fields);
  layout->addLayout(form::ButtonRow({}, {find, cancel}));
  connect(find, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool TAccountSearchForm::Run() {
  // A queued true stands for "&Find". The edits are left as they are, so a test sets them with
  // SetTexts before queuing.
  if (!answers_.empty()) {
    const bool find = answers_.front();
    answers_.pop_front();
    return find;
  }
  user_->setFocus();
  return exec() == QDialog::Accepted;
}

std::string TAccountSearchForm::AccountText() const {
  return Trim(ToAnsi(user_->text()));
}

std::string TAccountSearchForm::DomainText() const {
  return Trim(ToAnsi(domain_->text()));
}

void TAccountSearchForm::SetTexts(const std::string& account, const std::string& domain) {
  user_->setText(FromAnsi(account));
  domain_->setText(FromAnsi(domain));
}

CORVANTA_LANGUAGE_DIALOG(TAccountDeleteForm, new TAccountDeleteForm(parent));
CORVANTA_LANGUAGE_DIALOG(TAccountSearchForm, new TAccountSearchForm(parent));

}  // namespace corvanta

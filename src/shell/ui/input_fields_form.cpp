/*
 * One dialog object serves many prompts. Ask relabels and refills it, stores the caller's check
 * and runs it modally, and the overridden accept applies that check before closing. Texts pass
 * through FromAnsi and ToAnsi on the way in and out. In one-field mode, the value is treated as
 * empty both in the check and in the result.
 */
#include "shell/ui/input_fields_form.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "shell/prompt.h"
#include "shell/ui/form_builder.h"
#include "shell/ui/language_dialogs.h"
#include "shell/ui/qt_text.h"

namespace corvanta {

TInputFieldsForm::TInputFieldsForm(Prompt& prompt, QWidget* parent)
    : QDialog(parent), prompt_(prompt) {
  setObjectName(QStringLiteral("TInputFieldsForm"));
  setWindowTitle(tr("Input"));
  box_ = form::GroupBox(this, "GroupBox", QString());
  item_edit_ = form::Edit(box_, "ItemEdit");
  value_edit_ = form::Edit(box_, "ValueEdit");
  // The labels start empty; Ask sets their captions on every call.
  item_label_ = form::Label(box_, QString(), item_edit_, "ItemLabel");
  value_label_ = form::Label(box_, QString(), value_edit_, "ValueLabel");
  auto* fields = new QFormLayout(box_);
  fields->addRow(item_label_, item_edit_);
  fields->addRow(value_label_, value_edit_);

  auto* ok = form::Button(this, "OKButton", tr("&OK"));
  // Cancel is not auto-default, so Enter in either edit clicks OK, the default button.
  auto* cancel = form::Button(this, "CancelButton", tr("&Cancel"), false);
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &TInputFieldsForm::accept);
  connect(cancel, &QPushButton::clicked, this, &TInputFieldsForm::reject);

  auto* column = new QVBoxLayout(this);
  column->addWidget(box_);
  column->addLayout(form::ButtonRow({}, {ok, cancel}));
  form::TabOrder({item_edit_, value_edit_, ok, cancel});
  // The width is fixed at 420, and the height comes from the layout's preferred size.
  resize(420, sizeHint().height());
}

bool TInputFieldsForm::Ask(std::string& item, std::string& value, bool one_field,
                           std::string_view value_label, std::string_view item_label,
                           std::string_view title, Check check) {
  setWindowTitle(FromAnsi(title));
  box_->setTitle(FromAnsi(title));
  item_label_->setText(FromAnsi(std::string(item_label) + ":"));
  value_label_->setText(FromAnsi(std::string(value_label) + ":"));
  one_field_ = one_field;
  // The hidden value edit still holds the text it was given, but that text is neither checked nor
  // returned.
  value_label_->setVisible(!one_field);
  value_edit_->setVisible(!one_field);
  item_edit_->setText(FromAnsi(item));
  value_edit_->setText(FromAnsi(value));
  item_edit_->setFocus();
  // The check stays stored after Ask returns and is replaced on the next Ask.
  check_ = std::move(check);
  if (exec() != QDialog::Accepted) return false;
  item = ToAnsi(item_edit_->text());
  value = one_field_ ? std::string() : ToAnsi(value_edit_->text());
  return true;
}

void TInputFieldsForm::accept() {
  // Without a check, OK always closes.
  if (check_) {
    const std::string refused = check_(ToAnsi(item_edit_->text()),
                                       one_field_ ? std::string() : ToAnsi(value_edit_->text()));
    if (!refused.empty()) {
      // After the message is shown, accept returns without closing, so the texts stay as typed for
      // the user to correct.
      prompt_.Message(PromptKind::Error, refused);
      return;
    }
  }
  QDialog::accept();
}

CORVANTA_LANGUAGE_DIALOG(TInputFieldsForm, new TInputFieldsForm(prompt, parent));

}  // namespace corvanta

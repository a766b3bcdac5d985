/*
 * A modal dialog for one processing mode byte. Edit loads the byte into the radios and check box
 * through Show, runs the dialog, and on OK rebuilds the byte with Mode, keeping any bits the
 * dialog does not show. The two top radios share the dialog as parent and the three selection
 * radios share the group box, so Qt keeps each set exclusive. UpdateEnabling ties the lower
 * controls to the "Process all" radio.
 */
#include "policies/ui/server_mode_form.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "shell/ui/form_builder.h"
#include "store/settings/settings_record.h"

namespace corvanta {

TServerModeForm::TServerModeForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TServerModeForm"));
  setWindowTitle(tr("Processing Mode"));
  auto* layout = new QVBoxLayout(this);
  all_ = form::Named(new QRadioButton(tr("Process all"), this), "AllRadio");
  selected_ = form::Named(new QRadioButton(tr("Process following:"), this), "SelectedRadio");
  layout->addWidget(all_);
  layout->addWidget(selected_);
  outgoing_ = form::CheckBox(this, "OutgoingBox", tr("Outgoing messages"));
  layout->addWidget(outgoing_);
  auto* choice = form::GroupBox(this, "SelectionGroup", QString());
  auto* choice_layout = new QVBoxLayout(choice);
  all_except_ = form::Named(new QRadioButton(tr("All except selected (Logical NOT XOR)"), choice),
                            "AllExceptRadio");
  domains_ = form::Named(new QRadioButton(tr("Selected domains only"), choice), "DomainsOnlyRadio");
  accounts_ =
      form::Named(new QRadioButton(tr("Selected accounts only"), choice), "SelectedOnlyRadio");
  choice_layout->addWidget(all_except_);
  choice_layout->addWidget(domains_);
  choice_layout->addWidget(accounts_);
  layout->addWidget(choice);
  auto* note = new QLabel(
      tr("Select the service usage in the domain's or account's services access properties."),
      this);
  note->setWordWrap(true);
  layout->addWidget(note);
  auto* ok = form::Button(this, "OKButton", tr("&OK"));
  auto* cancel = form::Button(this, "CancelButton", tr("&Cancel"));
  layout->addLayout(form::ButtonRow({}, {ok, cancel}));
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // Only all_ is watched: it shares an exclusive set with selected_, so selecting either one
  // toggles it.
  connect(all_, &QRadioButton::toggled, this, [this] { UpdateEnabling(); });
}

void TServerModeForm::Show(std::uint8_t mode) {
  ((mode & kProcessSelected) ? selected_ : all_)->setChecked(true);
  outgoing_->setChecked((mode & kSkipOutgoing) == 0);
  // Any masked value other than the domains or accounts value, zero included, shows "All except
  // selected".
  switch (mode & kSelectionMask) {
    case kSelectionDomains:
      domains_->setChecked(true);
      break;
    case kSelectionAccounts:
      accounts_->setChecked(true);
      break;
    default:
      all_except_->setChecked(true);
      break;
  }
  // Called directly because setChecked on an all_ that is already checked emits no toggled signal.
  UpdateEnabling();
}

std::uint8_t TServerModeForm::Mode(std::uint8_t old_mode, bool keep_outgoing) const {
  // Bits the dialog does not show are kept.
  std::uint8_t mode = old_mode & ~(kProcessSelected | kSkipOutgoing | kSelectionMask);
  if (selected_->isChecked()) mode |= kProcessSelected;
  if (keep_outgoing)
    mode |= old_mode & kSkipOutgoing;
  else if (!outgoing_->isChecked())
    mode |= kSkipOutgoing;
  // "All except selected" adds no bit. The controls disabled under "Process all" are still read,
  // so their selection and outgoing state is written as well.
  if (domains_->isChecked()) mode |= kSelectionDomains;
  if (accounts_->isChecked()) mode |= kSelectionAccounts;
  return mode;
}

bool TServerModeForm::Edit(std::uint8_t& mode, bool hide_outgoing) {
  outgoing_->setVisible(!hide_outgoing);
  Show(mode);
  // Any close other than OK leaves `mode` untouched.
  if (exec() != QDialog::Accepted) return false;
  // hide_outgoing is passed as keep_outgoing, so the skip-outgoing bit is copied from the old byte
  // instead of read from the hidden box.
  mode = Mode(mode, hide_outgoing);
  return true;
}

void TServerModeForm::UpdateEnabling() {
  // Disabling keeps each control's checked state, so switching back to "Process following"
  // restores the earlier choice.
  const bool on = !all_->isChecked();
  for (QWidget* w : {static_cast<QWidget*>(outgoing_), static_cast<QWidget*>(all_except_),
                     static_cast<QWidget*>(domains_), static_cast<QWidget*>(accounts_)})
    w->setEnabled(on);
}

}  // namespace corvanta

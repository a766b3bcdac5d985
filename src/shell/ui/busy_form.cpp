/*
 * Builds the waiting window: a text label, a bar with no known end, and a Cancel button.
 * ShowWaiting fills in the text and shows the window without exec, so the caller keeps running.
 * reject hides the window and then runs the cancel callback.
 */
#include "shell/ui/busy_form.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "shell/ui/form_builder.h"
#include "shell/ui/language_dialogs.h"

namespace corvanta {

using form::Button;
using form::ButtonRow;
using form::Named;

TBusyForm::TBusyForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TBusyForm"));
  setWindowTitle(tr("Please wait"));
  setWindowModality(Qt::ApplicationModal);
  label_ = Named(new QLabel(this), "BusyLabel");
  auto* bar = Named(new QProgressBar(this), "BusyBar");
  bar->setRange(0, 0);  // moves without a known end
  bar->setTextVisible(false);
  cancel_button_ = Button(this, "BusyCancelButton", tr("Cancel"));
  connect(cancel_button_, &QPushButton::clicked, this, &TBusyForm::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(label_);
  layout->addWidget(bar);
  layout->addLayout(ButtonRow({}, {cancel_button_}));
}

void TBusyForm::ShowWaiting(const QString& server) {
  label_->setText(tr("Waiting for %1 to answer...\nCancel closes the connection.").arg(server));
  // The size is adjusted before centring, so the window is centred at the size the new text needs.
  adjustSize();
  form::CentreOnParent(this);
  show();
  raise();
}

// Replaces QDialog::reject, so the dialog only hides and is not finished with a result. When
// cancel is empty, nothing happens beyond hiding.
void TBusyForm::reject() {
  hide();
  if (cancel) cancel();
}

CORVANTA_LANGUAGE_DIALOG(TBusyForm, new TBusyForm(parent));

}  // namespace corvanta

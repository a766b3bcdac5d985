/*
 * Provides the calendar dialog and PickDayText, which turns a day text into the calendar's
 * selected date, runs the dialog modally and encodes the chosen date back into the text.
 */
#include "shell/ui/date_form.h"

#include <QCalendarWidget>
#include <QDate>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/day_date.h"
#include "shell/day_text.h"
#include "shell/ui/form_builder.h"
#include "shell/ui/language_dialogs.h"

namespace corvanta {

TDateForm::TDateForm(QWidget* parent, int tag) : QDialog(parent), tag_(tag) {
  setObjectName(QStringLiteral("TDateForm"));
  setWindowTitle(tr("Calendar"));
  calendar_ = form::Named(new QCalendarWidget(this), "MonthCalendar");
  calendar_->setGridVisible(true);
  auto* ok = form::Button(this, "OKButton", tr("&OK"));
  auto* cancel = form::Button(this, "CancelButton", tr("&Cancel"));
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // Activating a day in the calendar accepts at once, the same as OK.
  connect(calendar_, &QCalendarWidget::activated, this, &QDialog::accept);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(calendar_);
  layout->addLayout(form::ButtonRow({}, {ok, cancel}));
  ok->setFocus();
}

bool PickDayText(QWidget* parent, int tag, std::string& text) {
  TDateForm dialog(parent, tag);
  QDate shown = QDate::currentDate();
  if (!text.empty()) {
    const auto parts = DecodeDayDate(ParseDayText(text));
    // A text that does not decode leaves today shown instead of failing.
    if (parts) shown = QDate(parts->year, parts->month, parts->day);
  }
  dialog.calendar()->setSelectedDate(shown);
  if (dialog.exec() != QDialog::Accepted) return false;
  const QDate chosen = dialog.calendar()->selectedDate();
  // The time fields are zero, so only the day is kept. If encoding fails, the text stays unchanged
  // and the call returns false, as if cancelled.
  const auto day = EncodeDayDate({chosen.year(), chosen.month(), chosen.day(), 0, 0, 0, 0});
  if (!day) return false;
  text = FormatDayText(static_cast<int>(*day));
  return true;
}

// For the language export the dialog is built with tag 0 and shows today.
CORVANTA_LANGUAGE_DIALOG(TDateForm, new TDateForm(parent, 0));

}  // namespace corvanta

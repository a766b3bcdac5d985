#pragma once
// TDateForm: the calendar dialog behind every "..." date button. The
// caller passes its Tag (0, 1 the user statistics range; 2 to 5 the date
// boxes of the account and domain editors; 6 the log date).

#include <QDialog>
#include <string>

class QCalendarWidget;

namespace corvanta {

class TDateForm : public QDialog {
  Q_OBJECT
 public:
  TDateForm(QWidget* parent, int tag);
  int tag() const { return tag_; }
  QCalendarWidget* calendar() const { return calendar_; }

 private:
  int tag_;
  QCalendarWidget* calendar_;
};

// The "..." button of a date box: shows the day of `text` ("yyyy/mm/dd"),
// or today when it is empty, and on OK writes the chosen day into `text`.
// True when the user chose a day.
bool PickDayText(QWidget* parent, int tag, std::string& text);

}  // namespace corvanta

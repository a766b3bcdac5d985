#pragma once
// The schedule dialog (TScheduleForm) and its entry dialog
// (TScheduleTaskForm): one modal editor for every ScheduleBlock of the
// configuration (remote accounts, the global collection schedule, dial-up,
// the watchdog, tasks). The dialog works on a copy; the caller takes the
// edited block only after "&OK".

#include <QDialog>

#include "store/records/schedule_block.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace corvanta {

class Prompt;

// "Schedule Task": one entry.
class TScheduleTaskForm : public QDialog {
  Q_OBJECT
 public:
  TScheduleTaskForm(const ScheduleEntry& entry, Prompt& prompt, QWidget* parent);
  // The edited entry (valid after the dialog was accepted).
  const ScheduleEntry& Entry() const { return entry_; }
  // Reads the controls into the entry; on a time that cannot be stored the
  // error is shown, nothing is stored and the dialog stays open.
  void accept() override;

 private:
  void UpdateEnabling();

  ScheduleEntry entry_;
  Prompt& prompt_;
  QCheckBox* days_[7];
  QRadioButton* once_;
  QRadioButton* every_;
  QRadioButton* disabled_;
  QLineEdit* at_;
  QSpinBox* every_value_;
  QComboBox* every_type_;
  QCheckBox* between_;
  QLineEdit* from_;
  QLineEdit* to_;
  // The interval as loaded: kept unless its controls changed, so an
  // interval that is no whole number of hours survives an unchanged OK.
  std::int32_t stored_interval_ = 0;
  bool interval_touched_ = false;
};

// "Schedule": the list of entries.
class TScheduleForm : public QDialog {
  Q_OBJECT
 public:
  // `force_dial_allowed`: the caller is not the dial-up settings and the
  // server connects by dial-up or a dial-on-demand router.
  TScheduleForm(const ScheduleBlock& block, bool force_dial_allowed, Prompt& prompt,
                QWidget* parent);
  const ScheduleBlock& Block() const { return block_; }

  void Add();
  void Edit();
  void Delete();

 private:
  void Fill(int select);
  void UpdateButtons();

  ScheduleBlock block_;
  Prompt& prompt_;
  QListWidget* list_;
  QPushButton* edit_;
  QPushButton* delete_;
  QCheckBox* force_dial_;
};

// Shows the schedule dialog on a copy of `block`; on "&OK" writes the
// edited block back and returns true.
bool EditSchedule(QWidget* parent, Prompt& prompt, ScheduleBlock& block, bool force_dial_allowed);

}  // namespace corvanta

#pragma once
// The ETRN/ATRN page (TETRNForm, panel ETRNPanel inside ETRNATRNPanel): the
// hosts of the settings record's ETRN slots in ETRNList ("Description",
// "Hostname", "Parameters", "ATRN") with AddButton, ChangeButton,
// DeleteButton, ScheduleButton (the schedule of "etrnsch.cfg") and
// DownloadButton ("Download Now"). Slot access in src/other/etrn_client.h.
//
// Every list change is stored at once with the whole settings record
// (Apply); the schedule is stored when its dialog is confirmed.

#include <QDialog>
#include <QWidget>
#include <functional>

#include "other/etrn_client.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace corvanta {

class ViewHost;
struct ConsoleEnvironment;
class Prompt;

// "ETRN / ATRN Item".
class TETRNClientForm : public QDialog {
  Q_OBJECT
 public:
  TETRNClientForm(const EtrnEntry& entry, Prompt& prompt, QWidget* parent);
  EtrnEntry Entry() const;
  void accept() override;

 private:
  Prompt& prompt_;
  QLineEdit* description_;
  QLineEdit* host_;
  QLineEdit* params_;
  QCheckBox* atrn_;
};

class TETRNForm : public QWidget {
  Q_OBJECT
 public:
  // `apply` stores the settings record at once (Apply with enable-first).
  TETRNForm(const ConsoleEnvironment& environment, std::function<bool()> apply, QWidget* parent);

  void Enter();
  void Forget() { shown_ = false; }

  void AddClick();
  void ChangeClick();
  void DeleteClick();
  void ScheduleClick();
  void DownloadClick();

 private:
  SettingsRecord& Record() const;
  void Fill(int select);
  void UpdateButtons();
  void Stored(int select);
  int Current() const;

  const ConsoleEnvironment& environment_;
  std::function<bool()> apply_;
  bool shown_ = false;
  QTreeWidget* list_;
  QPushButton* change_;
  QPushButton* delete_;
  QPushButton* download_;
};

void AddEtrnView(ViewHost& host);

}  // namespace corvanta

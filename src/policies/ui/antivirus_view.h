#pragma once
// The Anti-Virus page (TAntivirusSettingForm, panel "AntiVirusPanel", its
// sheets in "AntivirusPanel"): the anti-virus settings fields, the blocked
// extensions of "avfilters.dat", the engine information, "Update Now", the
// processing mode, the notification list files and the EICAR test message;
// and the external scanners dialog (TAntivirusForm, "scan.cfg").
//
// The page loads when entered after a reset and saves during Apply (before
// the settings record is written) when it changed.

#include <QDialog>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "policies/antivirus/mail_sender.h"
#include "policies/antivirus/page_values.h"
#include "policies/antivirus/scan_filters_file.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QCheckBox;
class QTreeWidget;
class QTabWidget;

namespace corvanta {

struct ConsoleEnvironment;
struct EditorMemory;
class TServerModeForm;
class ViewHost;

// "External Virus Scan Filters": the records of "scan.cfg" in a working
// copy, written back on OK.
class TAntivirusForm : public QDialog {
  Q_OBJECT
 public:
  TAntivirusForm(const ConsoleEnvironment& environment, QWidget* parent);
  // Reads the file, shows the dialog; true when OK wrote the file.
  bool Run();
  // The steps of the dialog, for the buttons and tests.
  bool Load();
  void AddClick();
  void ChangeClick();
  void DeleteClick();
  bool OkClick();
  void ApplyTemplate(int index);  // 0 AVG, 1 F-Prot, 2 McAfee VirusScan
  const std::vector<ScanFilterRecord>& Records() const { return records_; }

 private:
  enum class State { Browsing, Adding, Editing };
  void ShowList();
  void ShowRecord(int row);
  void SavePending();
  void UpdateControls();

  const ConsoleEnvironment& environment_;
  std::vector<ScanFilterRecord> records_;
  State state_ = State::Browsing;
  int editing_row_ = -1;
  QTreeWidget* list_;
  QLineEdit* app_;
  QLineEdit* params_;
  QLineEdit* return_values_edit_;
  QRadioButton* return_values_;
  QRadioButton* file_deleted_;
  QPushButton* add_;
  QPushButton* change_;
  QPushButton* delete_;
};

class TAntivirusSettingForm : public QWidget {
  Q_OBJECT
 public:
  // `engine_present` answers the start-up probe's result (local mode);
  // `changed` tells the window the settings changed.
  TAntivirusSettingForm(const ConsoleEnvironment& environment, QWidget* window,
                        std::function<bool()> engine_present, std::function<void()> changed);
  ~TAntivirusSettingForm() override;

  // LoadAntiVirusPage, once per reset.
  void Enter();
  void Load();
  // SaveAntiVirusPage: nothing unless changed; false when a file could not
  // be written.
  bool Save();
  void Reset() { loaded_ = false; }
  bool changed() const { return changed_; }

  // Buttons.
  void UpdateNowClick();
  void TestVirusMsgClick();
  void ModeButtonClick();
  void VirusFiltersClick();
  void AddFileClick();
  void EditFileClick();
  void DeleteFileClick();

  // The test message's server and address, as the button takes them.
  struct MailTarget {
    std::string host;
    int port = 25;
    std::string address;
  };
  MailTarget TestMessageTarget();

 private:
  void Changed();
  void UpdateEnabling();
  std::vector<std::string> Extensions() const;
  void ShowExtensions(const std::vector<std::string>& extensions);
  void OpenListFile(int tag);
  // The "LEAVE" and "JOIN" messages to the engine's update list when the
  // trigger changed (ActiveEnable, TriggerEdit).
  void SendTriggerCommands(const PageValues& before, const PageValues& after);

  const ConsoleEnvironment& environment_;
  QWidget* window_;
  std::function<bool()> engine_present_;
  std::function<void()> on_change_;
  QWidget* sheets_;
  QTreeWidget* file_list_;
  QLabel* label_a_;
  QLabel* label_b_;
  QLabel* label_c_;
  TServerModeForm* mode_form_;
  TAntivirusForm* filters_form_;
  std::unique_ptr<EditorMemory> memory_;
  PageValues loaded_values_;
  std::uint8_t mode_ = 0;
  std::uint8_t loaded_mode_ = 0;
  bool engine_ = false;
  bool loaded_ = false;
  bool loading_ = false;
  bool changed_ = false;
  bool filters_readable_ = true;
};

void AddAntivirusView(ViewHost& host);

}  // namespace corvanta

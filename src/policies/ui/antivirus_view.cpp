/*
 * Builds two Qt forms for the anti-virus settings. TAntivirusForm is a modal dialog over the
 * external scan filter records: it reads them from the scan filters file, edits copies in memory
 * through Browsing, Adding and Editing states, and writes the whole list back only when OK is
 * pressed. TAntivirusSettingForm is the tabbed Anti-Virus panel. It fills its controls from the
 * settings record and the AV filters file on Enter while loaded_ is false, and marks itself
 * changed when any control under sheets_ changes. Its Save stores the values and rewrites the
 * extension file, then mails JOIN/LEAVE commands when the trigger settings changed. Mail sends run
 * on a worker thread through RunWhileLive so the window keeps handling events, and
 * AddAntivirusView wires the panel's Enter, Save and Reset to the host.
 */
#include "policies/ui/antivirus_view.h"

#include <QApplication>
#include <QCheckBox>
#include <QEventLoop>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <chrono>
#include <ctime>
#include <future>
#include <thread>

#include "accounts/ui/list_file_view.h"
#include "accounts/ui/text_editor.h"
#include "link/operations.h"
#include "platform/ansi_text.h"
#include "policies/antivirus/antivirus_page.h"
#include "policies/antivirus/av_filters_file.h"
#include "policies/antivirus/hygiene_files.h"
#include "policies/ui/page_binding.h"
#include "policies/ui/server_mode_form.h"
#include "shell/console_environment.h"
#include "shell/delete_question.h"
#include "shell/prompt.h"
#include "shell/settings_source.h"
#include "shell/strings/console_strings.h"
#include "shell/ui/config_form.h"
#include "shell/ui/form_builder.h"
#include "shell/ui/qt_text.h"
#include "shell/ui/view_host.h"

namespace corvanta {
namespace {

// Passed as the first argument of ComposeMailMessage for the test message, and named in the
// delivered and refused prompts.
constexpr std::string_view kTestMessageName = "EICAR Virus Test";
// The engine maker's update list: the trigger address joins it to be told
// of new signatures, and leaves it again.
constexpr std::string_view kUpdateListName = "Active Update";
// JOIN and LEAVE commands are mailed to this address, with the trigger address as the sender,
// through the server found by TestMessageTarget.
constexpr std::string_view kUpdateListAddress = "update-list@engine.corvanta.example";

// One entry of the ">" menu. Picking it puts parameters into the Parameters field, and
// file_deletion chooses which radio button is checked.
struct ScannerTemplate {
  const char* caption;
  const char* parameters;
  bool file_deletion;
};
// The constructor's menu loop and ApplyTemplate both assume exactly three entries (indices 0 to
// 2), so a new template needs both changed.
constexpr ScannerTemplate kTemplates[] = {
    {"AVG (www.avg.com)", "/NOMEM /SCAN /NOSELF /ARC %s", false},
    {"F-Prot (www.f-prot.com)", "/ARCHIVE /NOBOOT /NOMEM %s", false},
    {"McAfee VirusScan (www.mcafee.com)",
     "/ALL /NOMEM /NOBEEP /UNZIP /ANALYZE /DEL /DAM /MIME /NOEXPIRE /NOBOOT /PROGRAM /SILENT /SUB "
     "%s",
     true},
};

// Runs `work` on a worker thread while the window keeps handling its
// events, and returns its result.
template <typename T>
T RunWhileLive(std::function<T()> work) {
  // The packaged_task stores the work's result, or its exception, in the future; result.get() then
  // returns or rethrows it on the calling thread.
  std::packaged_task<T()> task(std::move(work));
  std::future<T> result = task.get_future();
  std::thread worker(std::move(task));
  // A local event loop keeps the window responsive; the 10 ms timer quits it as soon as the future
  // is ready.
  QEventLoop loop;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
    if (result.wait_for(std::chrono::seconds(0)) == std::future_status::ready) loop.quit();
  });
  poll.start(10);
  // If the work is already done, the loop is never entered, so the call returns without waiting a
  // timer tick.
  if (result.wait_for(std::chrono::seconds(0)) != std::future_status::ready) loop.exec();
  // The join must come before the thread object is destroyed, because destroying a joinable
  // std::thread terminates the program.
  worker.join();
  return result.get();
}

}  // namespace

// ---- TAntivirusForm ----

TAntivirusForm::TAntivirusForm(const ConsoleEnvironment& environment, QWidget* parent)
    : QDialog(parent), environment_(environment) {
  setObjectName(QStringLiteral("TAntivirusForm"));
  setWindowTitle(tr("External Virus Scan Filters"));
  list_ = form::ListView(this, "FilterList", {tr("Application"), tr("Parameters")});
  app_ = form::Edit(this, "AppEdit");
  params_ = form::Edit(this, "ParamEdit");
  return_values_edit_ = form::Edit(this, "ReturnValuesEdit");
  // The three text fields accept at most 255 characters each.
  for (QLineEdit* edit : {app_, params_, return_values_edit_}) edit->setMaxLength(255);
  auto* open = form::Button(this, "OpenButton", "...");
  auto* templates = form::Button(this, "VirusParam", ">");
  auto* menu = new QMenu(templates);
  // i is captured by value, so each action applies its own template index.
  for (int i = 0; i < 3; ++i)
    menu->addAction(QString::fromLatin1(kTemplates[i].caption), this,
                    [this, i] { ApplyTemplate(i); });
  templates->setMenu(menu);
  // Both radio buttons share this dialog as parent, so Qt keeps them mutually exclusive;
  // ShowRecord and ApplyTemplate check exactly one of them.
  return_values_ = form::Named(new QRadioButton(tr("Use return values:"), this), "ReturnValues");
  file_deleted_ =
      form::Named(new QRadioButton(tr("Check for file deletion"), this), "FileDeletedBox");
  add_ = form::Button(this, "AddButton", tr("&Add"));
  change_ = form::Button(this, "ChangeButton", tr("&Edit"));
  delete_ = form::Button(this, "DeleteButton", tr("&Delete"));
  auto* ok = form::Button(this, "OKButton", tr("&OK"));
  auto* cancel = form::Button(this, "CancelButton", tr("&Cancel"));

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(list_);
  auto* fields = new QGridLayout;
  fields->addWidget(new QLabel(tr("Application:"), this), 0, 0);
  fields->addWidget(app_, 0, 1);
  fields->addWidget(open, 0, 2);
  fields->addWidget(new QLabel(tr("Parameters:"), this), 1, 0);
  fields->addWidget(params_, 1, 1);
  fields->addWidget(templates, 1, 2);
  fields->addWidget(return_values_, 2, 0);
  fields->addWidget(return_values_edit_, 2, 1);
  fields->addWidget(file_deleted_, 3, 0, 1, 2);
  layout->addLayout(fields);
  layout->addLayout(form::ButtonRow({add_, change_, delete_}, {ok, cancel}));

  // The file dialog starts from the current Application text; a cancelled dialog leaves the field
  // unchanged.
  connect(open, &QPushButton::clicked, this, [this] {
    if (auto file = environment_.prompt->OpenFileName(
            "Open executable",
            "All executable files (*.exe; *.com; *.pif; *.bat; *.cmd)|*.EXE; *.COM; *.BAT; *.PIF; "
            "*.CMD",
            ToAnsi(app_->text())))
      app_->setText(FromAnsi(*file));
  });
  // Only in Browsing does moving the selection load a record into the fields; during Adding or
  // Editing the typed values stay put.
  connect(list_, &QTreeWidget::currentItemChanged, this, [this] {
    if (state_ == State::Browsing) ShowRecord(list_->indexOfTopLevelItem(list_->currentItem()));
  });
  // Re-evaluates enabling so the return values field is editable only while "Use return values" is
  // checked.
  connect(return_values_, &QRadioButton::toggled, this, [this] { UpdateControls(); });
  connect(add_, &QPushButton::clicked, this, [this] { AddClick(); });
  connect(change_, &QPushButton::clicked, this, [this] { ChangeClick(); });
  connect(delete_, &QPushButton::clicked, this, [this] { DeleteClick(); });
  // The dialog closes only if OkClick wrote the file; on failure it stays open with its edits.
  connect(ok, &QPushButton::clicked, this, [this] {
    if (OkClick()) accept();
  });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Fills records_ from the scan filters file. If the file cannot be read or parsed, it shows the
// command error and returns false, and records_ stays empty because it was cleared first.
bool TAntivirusForm::Load() {
  state_ = State::Browsing;
  records_.clear();
  Operations& operations = *environment_.operations;
  const std::optional<std::string> content =
      ReadHygieneFile(operations, ScanFiltersPath(operations));
  std::optional<std::vector<ScanFilterRecord>> records;
  if (content) records = ParseScanFilters(*content);
  if (!records) {
    environment_.prompt->Message(PromptKind::Error, environment_.strings->texts().cCommandErr);
    return false;
  }
  records_ = std::move(*records);
  ShowList();
  // Selects and shows the first record. With an empty list, ShowRecord(-1) blanks the fields
  // instead.
  if (!records_.empty()) list_->setCurrentItem(list_->topLevelItem(0));
  ShowRecord(records_.empty() ? -1 : 0);
  return true;
}

// A failed Load means the dialog is never shown. The return value is true only when the user left
// with OK after a successful write.
bool TAntivirusForm::Run() {
  if (!Load()) return false;
  return exec() == QDialog::Accepted;
}

// Rows are added in records_ order, and the other methods treat a row index as an index into
// records_.
void TAntivirusForm::ShowList() {
  list_->clear();
  for (const ScanFilterRecord& record : records_) {
    const ScanFilter filter = ReadScanFilter(record);
    list_->addTopLevelItem(
        new QTreeWidgetItem({FromAnsi(filter.application), FromAnsi(filter.parameters)}));
  }
}

// A row outside 0..size-1 (for example -1) leaves filter default-constructed, which clears every
// field.
void TAntivirusForm::ShowRecord(int row) {
  ScanFilter filter;
  if (row >= 0 && row < static_cast<int>(records_.size())) filter = ReadScanFilter(records_[row]);
  app_->setText(FromAnsi(filter.application));
  params_->setText(FromAnsi(filter.parameters));
  return_values_edit_->setText(FromAnsi(filter.return_values));
  (filter.file_deleted ? file_deleted_ : return_values_)->setChecked(true);
  UpdateControls();
}

// State table: Browsing disables the fields; in Adding the Add button stays on to commit and Edit
// and Delete are off; in Editing the Edit button stays on to commit and Add and Delete are off.
void TAntivirusForm::UpdateControls() {
  const bool editing = state_ != State::Browsing;
  app_->setEnabled(editing);
  params_->setEnabled(editing);
  return_values_->setEnabled(editing);
  file_deleted_->setEnabled(editing);
  // The return values field is enabled only while editing and only while its radio button is
  // checked.
  return_values_edit_->setEnabled(editing && return_values_->isChecked());
  change_->setEnabled(state_ == State::Editing ||
                      (state_ == State::Browsing && list_->currentItem()));
  add_->setEnabled(state_ != State::Editing);
  delete_->setEnabled(state_ == State::Browsing && list_->currentItem());
}

// Commits the fields of an Add or Edit in progress into records_. In Browsing it does nothing.
void TAntivirusForm::SavePending() {
  if (state_ == State::Browsing) return;
  ScanFilter filter{ToAnsi(app_->text()), ToAnsi(params_->text()),
                    ToAnsi(return_values_edit_->text()), file_deleted_->isChecked()};
  if (state_ == State::Adding) {
    // An added record with an empty Application is dropped without a message.
    if (!filter.application.empty()) {
      records_.emplace_back();
      WriteScanFilter(filter, records_.back());
    }
  } else if (editing_row_ >= 0 && editing_row_ < static_cast<int>(records_.size())) {
    WriteScanFilter(filter, records_[editing_row_]);
  }
  // The state is set to Browsing before the list is rebuilt, so the currentItemChanged signal from
  // setCurrentItem loads the selected record into the fields.
  state_ = State::Browsing;
  ShowList();
  // The last row is selected after any commit, including an edit of an earlier row.
  if (!records_.empty())
    list_->setCurrentItem(list_->topLevelItem(static_cast<int>(records_.size()) - 1));
  UpdateControls();
}

void TAntivirusForm::AddClick() {
  // A second press of Add while adding commits the new record instead of starting another.
  if (state_ == State::Adding) return SavePending();
  state_ = State::Adding;
  app_->clear();
  params_->clear();
  return_values_edit_->clear();
  return_values_->setChecked(true);
  UpdateControls();
  app_->setFocus();
}

void TAntivirusForm::ChangeClick() {
  // A second press of Edit while editing commits the change. editing_row_ fixes which record
  // receives it, even if the selection moves meanwhile.
  if (state_ == State::Editing) return SavePending();
  editing_row_ = list_->indexOfTopLevelItem(list_->currentItem());
  // Without a selected row the form stays in Browsing.
  if (editing_row_ < 0) return;
  state_ = State::Editing;
  UpdateControls();
}

void TAntivirusForm::DeleteClick() {
  const int row = list_->indexOfTopLevelItem(list_->currentItem());
  // Deleting is refused while an Add or Edit is pending, and also without a selection or when the
  // confirmation is declined.
  if (state_ != State::Browsing || row < 0) return;
  if (!ConfirmDelete(environment_)) return;
  records_.erase(records_.begin() + row);
  ShowList();
  if (!records_.empty()) list_->setCurrentItem(list_->topLevelItem(0));
  ShowRecord(records_.empty() ? -1 : 0);
}

// Any pending Add or Edit is committed first, so OK saves what is on screen. The whole list is
// then written in one call.
bool TAntivirusForm::OkClick() {
  SavePending();
  Operations& operations = *environment_.operations;
  if (!WriteHygieneFile(operations, ScanFiltersPath(operations), FormatScanFilters(records_),
                        false)) {
    environment_.prompt->Message(PromptKind::Error, environment_.strings->texts().cCommandErr);
    return false;
  }
  return true;
}

// Only Parameters and the radio choice change; the Application field is left as typed.
void TAntivirusForm::ApplyTemplate(int index) {
  if (index < 0 || index > 2) return;
  params_->setText(QString::fromLatin1(kTemplates[index].parameters));
  (kTemplates[index].file_deletion ? file_deleted_ : return_values_)->setChecked(true);
  UpdateControls();
}

// ---- TAntivirusSettingForm ----

TAntivirusSettingForm::TAntivirusSettingForm(const ConsoleEnvironment& environment, QWidget* window,
                                             std::function<bool()> engine_present,
                                             std::function<void()> changed)
    : QWidget(window),
      environment_(environment),
      window_(window),
      engine_present_(std::move(engine_present)),
      on_change_(std::move(changed)),
      memory_(std::make_unique<EditorMemory>()) {
  // The outer widget is named "AntiVirusPanel"; sheets_, named "AntivirusPanel", holds the tabs
  // and is the root for page values, enabling and change watching.
  form::Named(this, "AntiVirusPanel");
  setWindowTitle(tr("Anti-Virus"));
  auto* outer = new QVBoxLayout(this);
  sheets_ = form::Named(new QWidget(this), "AntivirusPanel");
  outer->addWidget(sheets_);
  auto* sheets_layout = new QVBoxLayout(sheets_);
  auto* tabs = form::Named(new QTabWidget(sheets_), "AntivirusSheets");
  sheets_layout->addWidget(tabs);
  auto check = [](QWidget* parent, std::string_view name, const QString& caption) {
    return form::CheckBox(parent, name, caption);
  };
  auto radio = [](QWidget* parent, std::string_view name, const QString& caption) {
    return form::Named(new QRadioButton(caption, parent), name);
  };

  // "Antivirus"
  auto* av = new QWidget(tabs);
  auto* av_layout = new QVBoxLayout(av);
  auto* plugin_row = new QHBoxLayout;
  plugin_row->addWidget(check(av, "UseAVPluginBox", tr("Active")));
  auto* mode_button = form::Button(av, "ModeButton", tr("Processing Mode..."));
  plugin_row->addWidget(mode_button);
  plugin_row->addWidget(form::Button(av, "UpdateButton", tr("Update Now")));
  av_layout->addLayout(plugin_row);
  auto* external_row = new QHBoxLayout;
  external_row->addWidget(check(av, "ExternalAV", tr("Use External Antivirus filters")));
  external_row->addWidget(
      form::Button(av, "VirusFiltersButton", tr("External Antivirus Filters...")));
  av_layout->addLayout(external_row);
  auto* schedule = form::GroupBox(av, "UpdatesScheduleGroup", tr("Updates Schedule"));
  auto* schedule_layout = new QGridLayout(schedule);
  schedule_layout->addWidget(radio(schedule, "DisabledUpdate", tr("Disabled")), 0, 0);
  schedule_layout->addWidget(radio(schedule, "OnceAt", tr("Once at")), 1, 0);
  schedule_layout->addWidget(form::Edit(schedule, "AtEdit"), 1, 1);
  schedule_layout->addWidget(radio(schedule, "EveryHour", tr("Every (hours)")), 2, 0);
  schedule_layout->addWidget(form::NumberEdit(schedule, "EveryEdit", 3), 2, 1);
  auto* days = new QHBoxLayout;
  // Object names and captions differ only for Friday ("Fri" against "Fr"). Lookups by name use the
  // first array and the display uses the second.
  const char* day_names[] = {"Su", "Mo", "Tu", "We", "Th", "Fri", "Sa"};
  const char* day_captions[] = {"Su", "Mo", "Tu", "We", "Th", "Fr", "Sa"};
  for (int i = 0; i < 7; ++i)
    days->addWidget(check(schedule, day_names[i], QString::fromLatin1(day_captions[i])));
  schedule_layout->addLayout(days, 3, 0, 1, 2);
  // The schedule, information, active update groups and the Setup button are all created hidden.
  schedule->setVisible(false);
  av_layout->addWidget(schedule);
  auto* information = form::GroupBox(av, "InformationGroup", tr("Information"));
  auto* info_layout = new QFormLayout(information);
  // The three labels are cleared by Load and refilled from the engine information only when an
  // engine is present.
  label_a_ = form::Named(new QLabel(information), "UpdateLabelA");
  label_b_ = form::Named(new QLabel(information), "UpdateLabelB");
  label_c_ = form::Named(new QLabel(information), "UpdateLabelC");
  info_layout->addRow(tr("Version:"), label_a_);
  info_layout->addRow(tr("Size:"), label_b_);
  info_layout->addRow(tr("Date:"), label_c_);
  information->setVisible(false);
  av_layout->addWidget(information);
  auto* active = form::GroupBox(av, "ActiveUpdateGroup", tr("Active Update"));
  auto* active_layout = new QHBoxLayout(active);
  active_layout->addWidget(check(active, "ActiveEnable", tr("Enable")));
  auto* trigger = form::Edit(active, "TriggerEdit");
  // The trigger address is limited to 50 characters; the quarantine path below to 127.
  trigger->setMaxLength(50);
  active_layout->addWidget(trigger);
  active->setVisible(false);
  av_layout->addWidget(active);
  auto* setup = form::Button(av, "AVSetupButton", tr("Setup..."));
  setup->setVisible(false);
  av_layout->addWidget(setup);
  av_layout->addStretch();
  tabs->addTab(av, tr("Antivirus"));

  // "Action"
  auto* action = new QWidget(tabs);
  auto* action_layout = new QVBoxLayout(action);
  auto* actions = form::GroupBox(action, "ActionGroup", tr("Action"));
  auto* actions_layout = new QVBoxLayout(actions);
  actions_layout->addWidget(radio(actions, "RejectButton", tr("Reject infected messages")));
  actions_layout->addWidget(radio(actions, "RemoveButton", tr("Remove infected attachments")));
  actions_layout->addWidget(radio(actions, "DeleteButton", tr("Delete infected messages")));
  action_layout->addWidget(actions);
  action_layout->addWidget(check(action, "CleanPossible", tr("Clean infected files if possible")));
  auto* quarantine = form::GroupBox(action, "QuarantineGroup", QString());
  auto* quarantine_layout = new QGridLayout(quarantine);
  quarantine_layout->addWidget(check(quarantine, "QuarantineBox", tr("Quarantine to:")), 0, 0);
  auto* quarantine_edit = form::Edit(quarantine, "QuarantineEdit");
  quarantine_edit->setMaxLength(127);
  quarantine_layout->addWidget(quarantine_edit, 0, 1);
  quarantine_layout->addWidget(radio(quarantine, "QuarantineMessages", tr("Whole messages")), 1, 0);
  quarantine_layout->addWidget(
      radio(quarantine, "QuarantineAttachments", tr("Infected attachments only")), 1, 1);
  action_layout->addWidget(quarantine);
  const std::pair<const char*, QString> notices[] = {
      {"VirusInfoAdmin", tr("Send info to administrator")},
      {"InfoToRecipient", tr("Send info to recipient")},
      {"InfoToSenderBox", tr("Send info to sender")}};
  // For i = 0 the buttons are named "NotifyButton1" and "NotifyBypass1" and open list-file tags 72
  // and 76; i = 2 gives tags 74 and 78. Tag 75 is taken by the bypass list on the Miscellaneous
  // tab.
  for (int i = 0; i < 3; ++i) {
    auto* row = new QHBoxLayout;
    row->addWidget(check(action, notices[i].first, notices[i].second));
    auto* customize =
        form::Button(action, "NotifyButton" + std::to_string(i + 1), tr("Customize..."));
    auto* bypass = form::Button(action, "NotifyBypass" + std::to_string(i + 1), "B");
    connect(customize, &QPushButton::clicked, this, [this, i] { OpenListFile(72 + i); });
    connect(bypass, &QPushButton::clicked, this, [this, i] { OpenListFile(76 + i); });
    row->addWidget(customize);
    row->addWidget(bypass);
    action_layout->addLayout(row);
  }
  action_layout->addStretch();
  tabs->addTab(action, tr("Action"));

  // "Filters"
  auto* filters = new QWidget(tabs);
  auto* filters_layout = new QVBoxLayout(filters);
  filters_layout->addWidget(
      check(filters, "BlockFiles", tr("Block attachments with these extensions")));
  file_list_ = form::ListView(filters, "FileList", {tr("Extension")});
  // The extension list is kept sorted ascending, so Extensions() returns the extensions in that
  // order rather than in entry order.
  file_list_->setSortingEnabled(true);
  file_list_->sortByColumn(0, Qt::AscendingOrder);
  auto* add = form::Button(filters, "AddFileButton", tr("Add..."));
  auto* edit = form::Button(filters, "EditFileButton", tr("Edit..."));
  auto* remove = form::Button(filters, "DeleteFileButton", tr("Delete"));
  auto* list_row = new QHBoxLayout;
  list_row->addWidget(file_list_);
  list_row->addLayout(form::ButtonColumn({add, edit, remove}));
  filters_layout->addLayout(list_row);
  tabs->addTab(filters, tr("Filters"));

  // "Miscellaneous"
  auto* misc = new QWidget(tabs);
  auto* misc_layout = new QVBoxLayout(misc);
  misc_layout->addWidget(check(misc, "AllPartsBox", tr("Scan all message parts")));
  misc_layout->addWidget(check(misc, "LastAV", tr("Run anti-virus after the other filters")));
  misc_layout->addWidget(check(misc, "RejectPassword", tr("Reject password protected files")));
  misc_layout->addWidget(check(misc, "DebugLogging", tr("Debug logging")));
  misc_layout->addWidget(check(misc, "SummaryLogging", tr("Summary logging")));
  auto* bypass_row = new QHBoxLayout;
  bypass_row->addWidget(new QLabel(tr("Bypass list:"), misc));
  auto* bypass_file = form::Button(misc, "AVBypassFile", tr("Edit..."));
  bypass_row->addWidget(bypass_file);
  bypass_row->addStretch();
  misc_layout->addLayout(bypass_row);
  misc_layout->addStretch();
  tabs->addTab(misc, tr("Miscellaneous"));

  auto* test = form::Button(this, "TestVirusMsg", tr("Send EICAR Virus Test Message"));
  auto* integrated = form::Button(this, "IntegratedButton", tr("Antivirus Plug-in Settings..."));
  outer->addLayout(form::ButtonRow({test}, {integrated}));

  // Both dialogs are created once, parented to the main window, and reused on every click.
  mode_form_ = new TServerModeForm(window);
  filters_form_ = new TAntivirusForm(environment_, window);
  connect(mode_button, &QPushButton::clicked, this, [this] { ModeButtonClick(); });
  // These buttons are found by the object names given above, so renaming them breaks the
  // connections.
  connect(findChild<QPushButton*>(QStringLiteral("UpdateButton")), &QPushButton::clicked, this,
          [this] { UpdateNowClick(); });
  connect(findChild<QPushButton*>(QStringLiteral("VirusFiltersButton")), &QPushButton::clicked,
          this, [this] { VirusFiltersClick(); });
  connect(add, &QPushButton::clicked, this, [this] { AddFileClick(); });
  connect(edit, &QPushButton::clicked, this, [this] { EditFileClick(); });
  connect(remove, &QPushButton::clicked, this, [this] { DeleteFileClick(); });
  connect(bypass_file, &QPushButton::clicked, this, [this] { OpenListFile(75); });
  connect(test, &QPushButton::clicked, this, [this] { TestVirusMsgClick(); });
  // The engine's set-up is the installation's "services.conf" (where the
  // library and its databases are named), edited in the text editor.
  connect(setup, &QPushButton::clicked, this, [this] {
    OpenFileEditor(environment_, *memory_, window_,
                   environment_.operations->Layout().Paths.ProgramDir + "services.conf", {}, false,
                   false, false);
  });
  // Only controls under sheets_ report changes here. The mode dialog, extension list edits and
  // other changes outside the watched controls call Changed() themselves.
  WatchChanges(sheets_, [this] { Changed(); });
}

TAntivirusSettingForm::~TAntivirusSettingForm() = default;

// Delegates to the window's list-file view, which is found by object name. If the view is not
// found, the click does nothing.
void TAntivirusSettingForm::OpenListFile(int tag) {
  if (auto* lists = window_->findChild<TListFileView*>(QStringLiteral("ListFileView")))
    lists->Click(tag);
}

// Loads only while loaded_ is false; Load sets it, so later entries keep the edited values.
void TAntivirusSettingForm::Enter() {
  if (!loaded_) Load();
}

void TAntivirusSettingForm::Load() {
  // loading_ makes Changed() ignore the signals fired while ShowPageValues and ShowExtensions fill
  // the controls.
  loading_ = true;
  loaded_ = true;
  Operations& operations = *environment_.operations;
  // The callback result is passed to AntivirusEnginePresent. Without a callback, false is passed.
  engine_ = AntivirusEnginePresent(operations, engine_present_ ? engine_present_() : false);
  const SettingsRecord& record = environment_.settings->Record();
  loaded_values_ = LoadAntivirusValues(record);
  // mode_ and loaded_mode_ start equal, so Save writes the processing mode only after
  // ModeButtonClick changed it.
  mode_ = loaded_mode_ = record.Get(settings_fields::AVProcessingMode);
  ShowPageValues(sheets_, loaded_values_);
  const std::optional<std::string> filters = ReadHygieneFile(operations, AvFiltersPath(operations));
  // Remembers whether the filters file was read. An unreadable file shows an empty list, and Save
  // later refuses to write it.
  filters_readable_ = filters.has_value();
  ShowExtensions(filters ? ParseAvFilters(*filters) : std::vector<std::string>{});
  // The labels are cleared first, so nothing stale remains when there is no engine or fetching the
  // information fails.
  label_a_->clear();
  label_b_->clear();
  label_c_->clear();
  if (engine_) {
    if (const auto info = FetchAntivirusInfo(operations)) {
      const EngineLabels labels = AntivirusEngineLabels(*info);
      label_a_->setText(FromAnsi(labels.version));
      label_b_->setText(FromAnsi(labels.size));
      label_c_->setText(FromAnsi(labels.date));
    }
  }
  UpdateEnabling();
  // Filling the controls must not count as an edit, so the flag is reset after loading.
  changed_ = false;
  loading_ = false;
}

// Recomputes enabling from the current control values and tells the host about the change, except
// while Load is filling the page.
void TAntivirusSettingForm::Changed() {
  if (loading_) return;
  changed_ = true;
  UpdateEnabling();
  if (on_change_) on_change_();
}

// Enabling is derived from the values now on screen, with loaded_values_ as the base, and from
// whether an engine is present.
void TAntivirusSettingForm::UpdateEnabling() {
  ApplyEnabling(sheets_, AntivirusEnabling(ReadPageValues(sheets_, loaded_values_), engine_));
}

// Reads the extensions back from the list in its displayed, sorted order.
std::vector<std::string> TAntivirusSettingForm::Extensions() const {
  std::vector<std::string> extensions;
  for (int i = 0; i < file_list_->topLevelItemCount(); ++i)
    extensions.push_back(ToAnsi(file_list_->topLevelItem(i)->text(0)));
  return extensions;
}

void TAntivirusSettingForm::ShowExtensions(const std::vector<std::string>& extensions) {
  file_list_->clear();
  for (const std::string& extension : extensions)
    file_list_->addTopLevelItem(new QTreeWidgetItem({FromAnsi(extension)}));
}

// Returns true without writing when the page was never loaded or is unchanged. A false return
// means an error was shown.
bool TAntivirusSettingForm::Save() {
  if (!loaded_ || !changed_) return true;
  SettingsRecord& record = environment_.settings->Record();
  StoreAntivirusValues(ReadPageValues(sheets_, loaded_values_), loaded_values_, record);
  if (mode_ != loaded_mode_) record.Set(settings_fields::AVProcessingMode, mode_);
  Operations& operations = *environment_.operations;
  // The list could not be read when the page was loaded, so the save is refused.
  if (!filters_readable_) {
    // The list could not be read: writing the page's list would replace a
    // file nobody has seen.
    environment_.prompt->Message(PromptKind::Error, environment_.strings->texts().cCommandErr);
    return false;
  }
  if (!WriteHygieneFile(operations, AvFiltersPath(operations), FormatAvFilters(Extensions()),
                        true)) {
    environment_.prompt->Message(PromptKind::Error, environment_.strings->texts().cCommandErr);
    return false;
  }
  // Compares the values last saved with those now on screen, and only then makes the current
  // values the new baseline for the next Save.
  SendTriggerCommands(loaded_values_, ReadPageValues(sheets_, loaded_values_));
  loaded_values_ = ReadPageValues(sheets_, loaded_values_);
  loaded_mode_ = mode_;
  changed_ = false;
  return true;
}

// Mails LEAVE from the old trigger address and JOIN from the new one, but only when the Enable box
// or the address changed. Example: enabled before and after, address changed from a to b, sends
// LEAVE from a and then JOIN from b; enabling with an empty address sends nothing. A failed send
// only warns, so Save still succeeds.
void TAntivirusSettingForm::SendTriggerCommands(const PageValues& before, const PageValues& after) {
  const bool old_on = before.Check("ActiveEnable");
  const bool new_on = after.Check("ActiveEnable");
  const std::string old_text = before.Text("TriggerEdit");
  const std::string new_text = after.Text("TriggerEdit");
  if (old_on == new_on && old_text == new_text) return;
  const MailTarget target = TestMessageTarget();
  auto send = [&](std::string_view command, const std::string& from) {
    const std::string message =
        ComposeMailMessage(command, from, kUpdateListAddress, "", std::time(nullptr));
    // The worker lambda captures copies of target, from and message, so it touches no member of
    // the form.
    const MailResult result = RunWhileLive<MailResult>([target, from, message] {
      return SendMail(target.host, target.port, from, {std::string(kUpdateListAddress)}, message);
    });
    if (result.outcome == MailOutcome::Delivered) return;
    const auto& texts = environment_.strings->texts();
    environment_.prompt->Message(
        PromptKind::Warning,
        result.outcome == MailOutcome::NotConnected
            ? FormatMessage(texts.ACouldnotConnet, {target.host})
            : FormatMessage(texts.ACouldnotdeliver, {kUpdateListName, result.last_reply}));
  };
  if (old_on && !Trim(old_text).empty()) send("LEAVE", Trim(old_text));
  if (new_on && !Trim(new_text).empty()) send("JOIN", Trim(new_text));
}

// held counts the Shift and Ctrl keys pressed at the click: none gives 0, either one gives 1, both
// give 2. It is passed as the last argument of the service message.
void TAntivirusSettingForm::UpdateNowClick() {
  const Qt::KeyboardModifiers keys = QApplication::keyboardModifiers();
  const int held = ((keys & Qt::ShiftModifier) ? 1 : 0) + ((keys & Qt::ControlModifier) ? 1 : 0);
  const Delivery delivery = environment_.settings->PostServiceMessage(2, 1280, 3, held);
  const auto& texts = environment_.strings->texts();
  if (delivery == Delivery::Delivered)
    environment_.prompt->Message(PromptKind::Information, texts.cConfigUpdateOk);
  else
    environment_.prompt->Message(PromptKind::Error, texts.cConfigUpdateError);
}

// The mode dialog edits a copy. A cancel, or the same value as before, leaves the page unchanged.
void TAntivirusSettingForm::ModeButtonClick() {
  std::uint8_t mode = mode_;
  if (!mode_form_->Edit(mode, false) || mode == mode_) return;
  mode_ = mode;
  // A mode change touches no watched control, so the page is marked changed explicitly.
  Changed();
}

// The filters dialog writes its own file when OK is pressed, so this panel is not marked changed.
void TAntivirusSettingForm::VirusFiltersClick() {
  filters_form_->Run();
}

// A cancelled or blank entry is ignored. The text is trimmed, and duplicates are not checked.
void TAntivirusSettingForm::AddFileClick() {
  const auto text = environment_.prompt->InputText(environment_.strings->texts().AExtension,
                                                   environment_.strings->texts().AExtension, "");
  if (!text || Trim(*text).empty()) return;
  file_list_->addTopLevelItem(new QTreeWidgetItem({FromAnsi(Trim(*text))}));
  Changed();
}

void TAntivirusSettingForm::EditFileClick() {
  QTreeWidgetItem* item = file_list_->currentItem();
  if (!item) return;
  const auto text = environment_.prompt->InputText(environment_.strings->texts().AExtension,
                                                   environment_.strings->texts().AExtension,
                                                   ToAnsi(item->text(0)));
  if (!text || Trim(*text).empty()) return;
  item->setText(0, FromAnsi(Trim(*text)));
  Changed();
}

// Deleting the item removes it from the tree widget; Extensions() no longer returns it.
void TAntivirusSettingForm::DeleteFileClick() {
  QTreeWidgetItem* item = file_list_->currentItem();
  if (!item || !ConfirmDelete(environment_)) return;
  delete item;
  Changed();
}

TAntivirusSettingForm::MailTarget TAntivirusSettingForm::TestMessageTarget() {
  MailTarget target;
  const SettingsRecord& record = environment_.settings->Record();
  Operations& operations = *environment_.operations;
  if (operations.RemoteMode() && environment_.connection) {
    target.host = environment_.connection->RemoteServerText();
    const std::size_t colon = target.host.rfind(':');
    if (colon != std::string::npos) target.host.resize(colon);
  } else if (record.Get(settings_fields::BindToIPs)) {
    const std::string list = record.Get(settings_fields::BindIPs);
    target.host = Trim(list.substr(0, list.find_first_of(";, ")));
  }
  if (target.host.empty()) target.host = "localhost";
  // The port always comes from the SMTP port setting, whichever host was chosen.
  target.port = record.Get(settings_fields::SMTPPort);
  // The address is the first admin forward of domain record 0, cut at the first ';'. Without that
  // record it stays empty.
  if (const auto domain = operations.ReadDomainRecord(0)) {
    const std::string forward = domain->Get(domain::AdminForward);
    target.address = Trim(forward.substr(0, forward.find(';')));
  }
  return target;
}

// The EICAR test message is sent from the admin address to that same address, through the server
// chosen by TestMessageTarget.
void TAntivirusSettingForm::TestVirusMsgClick() {
  const MailTarget target = TestMessageTarget();
  const std::string message = ComposeMailMessage(kTestMessageName, target.address, target.address,
                                                 EicarMessageBody(), std::time(nullptr));
  // The window stays live meanwhile; the button waits for this send.
  auto* button = findChild<QPushButton*>(QStringLiteral("TestVirusMsg"));
  // The button is disabled while the send runs, so the live event loop cannot start a second send.
  button->setEnabled(false);
  const MailResult result = RunWhileLive<MailResult>([target, message] {
    return SendMail(target.host, target.port, target.address, {target.address}, message);
  });
  button->setEnabled(true);
  const auto& texts = environment_.strings->texts();
  switch (result.outcome) {
    case MailOutcome::Delivered:
      environment_.prompt->Message(
          PromptKind::Information,
          FormatMessage(texts.ADelivered, {kTestMessageName, target.address}));
      break;
    case MailOutcome::NotConnected:
      environment_.prompt->Message(PromptKind::Warning,
                                   FormatMessage(texts.ACouldnotConnet, {target.host}));
      break;
    case MailOutcome::Refused:
      environment_.prompt->Message(
          PromptKind::Warning,
          FormatMessage(texts.ACouldnotdeliver, {kTestMessageName, result.last_reply}));
      break;
  }
}

// The engine-present callback returns false if the window is not a TConfigForm. host is captured
// by reference, so it must outlive the view.
void AddAntivirusView(ViewHost& host) {
  QWidget* window = host.window();
  auto* form_window = qobject_cast<TConfigForm*>(window);
  auto* view = new TAntivirusSettingForm(
      host.environment(), window,
      [form_window] { return form_window && form_window->antivirus_present(); },
      [&host] { host.ConfigChange(); });
  // Showing the panel calls Enter, which loads the page the first time only.
  host.RegisterPanel(view, [view] { view->Enter(); });
  host.RegisterEmbeddedView(EmbeddedView::AntiVirus,
                            {[view] { return view->Save(); }, [view] { view->Reset(); }});
}

}  // namespace corvanta

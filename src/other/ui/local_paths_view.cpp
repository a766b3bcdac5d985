/*
 * Shows the fields of path.cfg in the program folder as line edits in two group boxes, with a
 * button that opens the whole file in the text editor. Loading is lazy: Enter reads the file only
 * while loaded_ is false, and Forget clears that flag so the next Enter reads again. Typing sets
 * changed_flag_ and calls the owner's callback. SaveLocalPaths, registered by AddLocalPathsView as
 * the Apply step, writes only when that flag is set. A failed read sets unread_, which blocks
 * every save until a later read succeeds.
 */
#include "other/ui/local_paths_view.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "link/operations.h"
#include "platform/ansi_text.h"
#include "shell/console_environment.h"
#include "shell/prompt.h"
#include "shell/ui/form_builder.h"
#include "shell/ui/qt_text.h"
#include "shell/ui/view_host.h"

namespace corvanta {

namespace {

struct FieldInfo {
  const char* name;
  const char* caption;
};

// Entry i names edits_[i] and captions paths_.Fields[i], so this order must match the field order
// that ReadLocalPaths and WriteLocalPaths use.
constexpr FieldInfo kFields[kLocalPathFields] = {
    {"ConfigEdit", "Config:"},       {"WebEdit", "Web:"},
    {"WebTempEdit", "Web temp:"},    {"LocalEdit", "Server ID:"},
    {"RemoteEdit", "Remote logon:"}, {"SpamEdit", "AntiSpam:"},
    {"CalendarEdit", "GroupWare:"},  {"ForwardEdit", "Forward:"},
    {"RetryEdit", "Retry:"},         {"IPEdit", "IP binding:"},
    {"HostNameEdit", "Hostname:"},
};

// The fields of each group, in the order shown.
constexpr int kLocalGroup[] = {0, 1, 2, 4, 5, 6, 7, 8};
// Index 3 sits here rather than in kLocalGroup, so the two groups together place each of the
// eleven listed entries exactly once.
constexpr int kOtherGroup[] = {3, 9, 10};

}  // namespace

TSpecialPathForm::TSpecialPathForm(const ConsoleEnvironment& environment,
                                   std::function<void()> changed, QWidget* parent)
    : QWidget(parent), environment_(environment), changed_(std::move(changed)) {
  setObjectName(QStringLiteral("SpecialPanel"));
  // The edits are created before any group box exists so the group lambda can only lay them out.
  // textEdited comes from typing, not from setText.
  for (int i = 0; i < kLocalPathFields; ++i) {
    edits_[i] = form::Edit(this, kFields[i].name);
    connect(edits_[i], &QLineEdit::textEdited, this, &TSpecialPathForm::EditChanged);
  }
  auto* column = new QVBoxLayout(this);
  const auto group = [this, column](const char* name, const QString& caption, const auto& fields) {
    auto* box = form::GroupBox(this, name, caption);
    auto* rows = new QFormLayout(box);
    for (int i : fields) form::LabelledRow(rows, tr(kFields[i].caption), edits_[i]);
    column->addWidget(box);
  };
  group("LocalPathsGroup", tr("Local Paths"), kLocalGroup);
  group("OtherLocalSettingsGroup", tr("Other Local Settings"), kOtherGroup);
  auto* file_box = form::GroupBox(this, "SettingsFileGroup", tr("Settings File"));
  auto* file_row = new QVBoxLayout(file_box);
  auto* file = form::Button(file_box, "SettingsFileButton", tr("Settings File..."));
  file_row->addWidget(file, 0, Qt::AlignLeft);
  column->addWidget(file_box);
  connect(file, &QPushButton::clicked, this, &TSpecialPathForm::SettingsFileClick);
}

std::string TSpecialPathForm::FilePath() const {
  return environment_.layout->Paths.ProgramDir + "path.cfg";
}

void TSpecialPathForm::Enter() {
  if (!loaded_) Load();
}

void TSpecialPathForm::Forget() {
  loaded_ = false;
  changed_flag_ = false;
}

void TSpecialPathForm::Load() {
  if (!environment_.operations) return;
  const FileRead read = environment_.operations->ReadServerFile(FilePath());
  unread_ = read.outcome == FileReadOutcome::Failed;
  // read_ ends in one of three states: the bytes when the read succeeded, "" when it neither
  // succeeded nor failed, and empty (no value) after a failed read.
  read_.reset();
  if (read.ok())
    read_ = read.data;
  else if (!unread_)
    read_ = std::string();
  paths_ = ReadLocalPaths(read.ok() ? std::string_view(read.data) : std::string_view());
  // loading_ stays set while the edits are filled, so EditChanged ignores any signal those setText
  // calls raise.
  loading_ = true;
  for (int i = 0; i < kLocalPathFields; ++i) edits_[i]->setText(FromAnsi(paths_.Fields[i]));
  loading_ = false;
  loaded_ = true;
  changed_flag_ = false;
}

void TSpecialPathForm::EditChanged() {
  if (loading_) return;
  changed_flag_ = true;
  if (changed_) changed_();
}

bool TSpecialPathForm::SaveLocalPaths() {
  if (!changed_flag_ || !environment_.operations) return true;
  // After a failed read the edits may hold only defaults, so writing them could overwrite a file
  // the page never saw.
  if (unread_) {
    environment_.prompt->Message(
        PromptKind::Error,
        FormatMessage("\"%s\" could not be read. Nothing is saved until it has been read again.",
                      {FilePath()}));
    return false;
  }
  // The fields are trimmed before writing, so " x " is saved as "x".
  for (int i = 0; i < kLocalPathFields; ++i) paths_.Fields[i] = Trim(ToAnsi(edits_[i]->text()));
  const std::string text = WriteLocalPaths(paths_);
  Operations& operations = *environment_.operations;
  if (text.empty()) {
    (void)operations.DeleteServerFile(FilePath());  // a missing file is as good
  } else if (!operations.WriteServerFile(FilePath(), text)) {
    return false;
  }
  changed_flag_ = false;
  return true;
}

void TSpecialPathForm::SettingsFileClick() {
  TEditForm* editor =
      OpenFileEditor(environment_, memory_, window(), FilePath(), "path.cfg", false, false, false);
  if (!editor) return;
  // The editor saved when the file is no longer what the page read.
  connect(editor, &QObject::destroyed, this, [this] {
    if (!environment_.operations) return;
    const FileRead read = environment_.operations->ReadServerFile(FilePath());
    if (read.outcome == FileReadOutcome::Failed) return;
    if (!read_.has_value() || read.data != *read_) Load();
  });
}

void AddLocalPathsView(ViewHost& host) {
  if (!host.environment().operations) return;
  auto* view = new TSpecialPathForm(
      host.environment(), [&host] { host.ConfigChange(); }, host.window());
  auto* sheet = form::GroupBox(host.window(), "SpecialPathSheet", QObject::tr("Load Balancing"));
  (new QVBoxLayout(sheet))->addWidget(view);
  // addWidget has reparented view into sheet, so deleting sheet also deletes the view.
  if (!host.EmbedInPanel("StoragePanel", sheet, [view] { view->Enter(); })) {
    delete sheet;
    return;
  }
  host.RegisterEmbeddedView(EmbeddedView::SpecialPaths, {[view] { return view->SaveLocalPaths(); },
                                                         [view] { view->Forget(); }});
}

}  // namespace corvanta

/*
 * Implements the external filter panel and the dialog that edits one filter. The panel keeps the
 * filters in `filters_`, read from the static filters file by `Load`. `Show` rebuilds the tree
 * from that vector and selects a row, and `UpdateButtons` enables actions from `readable_` and the
 * current row. Each add, edit, delete or move changes `filters_`, then `Save` writes the whole
 * file and `Show` redraws. The single item dialog is reused: `Edit` loads a filter, runs it
 * modally and copies the fields back only on OK.
 */
#include "policies/ui/external_filters_form.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "accounts/ui/list_file_view.h"
#include "accounts/ui/text_editor.h"
#include "link/operations.h"
#include "policies/ui/editor_watch.h"
#include "shell/console_environment.h"
#include "shell/delete_question.h"
#include "shell/prompt.h"
#include "shell/strings/console_strings.h"
#include "shell/ui/form_builder.h"
#include "shell/ui/language_dialogs.h"
#include "shell/ui/qt_text.h"

namespace corvanta {
namespace {

// Limit for each of the four line edits; a module path picked with the browse button is cut to the
// same length.
constexpr int kFieldLength = 63;
// Tag handed to the list view's `Click` when the "B" button is pressed.
constexpr int kStaticBypassTag = 34;

}  // namespace

// ---- TExternalFilterItemForm ----

TExternalFilterItemForm::TExternalFilterItemForm(Prompt& prompt, QWidget* parent)
    : QDialog(parent), prompt_(prompt) {
  form::Named(this, "TExternalFilterItemForm");
  setWindowTitle(tr("External Filter"));
  title_ = form::Edit(this, "Titleedit");
  module_ = form::Edit(this, "ModuleEdit");
  message_ = form::Edit(this, "MessageEdit");
  smtp_message_ = form::Edit(this, "SMTPMessageEdit");
  // `QLineEdit` truncates `setText` to the max length, so a longer value read from the file is
  // shortened in `Load` and written back shortened on OK.
  for (QLineEdit* edit : {title_, module_, message_, smtp_message_})
    edit->setMaxLength(kFieldLength);
  enabled_ = form::CheckBox(this, "Enabled", tr("Enabled"));
  auto* browse = form::Button(this, "ModuleButton", "...", false);
  auto* module_row = new QHBoxLayout;
  module_row->addWidget(module_);
  module_row->addWidget(browse);
  auto* fields = new QFormLayout;
  form::LabelledRow(fields, tr("Title:"), title_);
  fields->addRow(tr("Module:"), module_row);
  form::LabelledRow(fields, tr("Message:"), message_);
  form::LabelledRow(fields, tr("SMTP Message:"), smtp_message_);
  fields->addRow(QString(), enabled_);
  auto* ok = form::Button(this, "OKButton", tr("&OK"));
  auto* cancel = form::Button(this, "CancelButton", tr("&Cancel"), false);
  ok->setDefault(true);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(fields);
  layout->addLayout(form::ButtonRow({}, {ok, cancel}));
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // The file dialog starts from the current module text; cancelling it leaves the field unchanged.
  connect(browse, &QPushButton::clicked, this, [this] {
    if (const std::optional<std::string> file =
            prompt_.OpenFileName("Module", "All files (*.*)|*.*", ToAnsi(module_->text())))
      module_->setText(FromAnsi(*file).left(kFieldLength));
  });
}

void TExternalFilterItemForm::Load(const TFilterObject& filter) {
  title_->setText(FromAnsi(filter.title));
  module_->setText(FromAnsi(filter.module));
  message_->setText(FromAnsi(filter.message));
  smtp_message_->setText(FromAnsi(filter.smtp_message));
  enabled_->setChecked(filter.enabled);
  title_->setFocus();
  title_->selectAll();
}

// Brace initialization fills `TFilterObject` in its member declaration order, so this order must
// follow that struct, not the order of the form's rows.
TFilterObject TExternalFilterItemForm::Filter() const {
  return {ToAnsi(title_->text()), ToAnsi(message_->text()), ToAnsi(smtp_message_->text()),
          ToAnsi(module_->text()), enabled_->isChecked()};
}

// On Cancel or Esc, `filter` is left exactly as passed in.
bool TExternalFilterItemForm::Edit(TFilterObject& filter) {
  Load(filter);
  if (exec() != QDialog::Accepted) return false;
  filter = Filter();
  return true;
}

// ---- TExternalFiltersForm ----

TExternalFiltersForm::TExternalFiltersForm(const ConsoleEnvironment& environment, QWidget* window,
                                           std::function<void()> changed)
    : QWidget(window),
      environment_(environment),
      window_(window),
      files_(*environment.operations),
      changed_(std::move(changed)),
      memory_(std::make_unique<EditorMemory>()) {
  form::Named(this, "ExternalFiltersPanel");
  list_ = form::ListView(this, "FilterList", {tr("Title"), tr("Module")});
  add_ = form::Button(this, "AddButton", tr("Add..."));
  change_ = form::Button(this, "ChangeButton", tr("Edit..."));
  delete_ = form::Button(this, "DeleteButton", tr("Delete"));
  up_ = form::Button(this, "UpAccess", tr("Up"));
  down_ = form::Button(this, "DownAccess", tr("Down"));
  settings_ = form::Button(this, "SettingsButton", tr("Edit File..."));
  bypass_ = form::Button(this, "StaticBypass", "B");
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(list_);
  layout->addLayout(form::ButtonColumn({add_, change_, delete_, up_, down_, settings_, bypass_}));
  // Built once and parented to the window rather than this panel; `AddButtonClick` and
  // `ChangeButtonClick` both reuse it.
  editor_ = new TExternalFilterItemForm(*environment_.prompt, window);
  connect(list_, &QTreeWidget::currentItemChanged, this, [this] { UpdateButtons(); });
  connect(list_, &QTreeWidget::itemDoubleClicked, this, [this] { ChangeButtonClick(); });
  connect(add_, &QPushButton::clicked, this, [this] { AddButtonClick(); });
  connect(change_, &QPushButton::clicked, this, [this] { ChangeButtonClick(); });
  connect(delete_, &QPushButton::clicked, this, [this] { DeleteButtonClick(); });
  connect(up_, &QPushButton::clicked, this, [this] { MoveButtonClick(-1); });
  connect(down_, &QPushButton::clicked, this, [this] { MoveButtonClick(1); });
  connect(settings_, &QPushButton::clicked, this, [this] { SettingsButtonClick(); });
  connect(bypass_, &QPushButton::clicked, this, [this] { StaticBypassClick(); });
  UpdateButtons();
}

TExternalFiltersForm::~TExternalFiltersForm() = default;

std::string TExternalFiltersForm::Path() {
  return files_.ConfigDir() + std::string(kStaticFiltersFile);
}

void TExternalFiltersForm::Enter() {
  // The file is read only on the first entry after construction or `Reset`; later entries keep the
  // list and its current selection.
  if (loaded_) return;
  Load();
  Show(0);
}

void TExternalFiltersForm::Load() {
  loaded_ = true;
  const FileRead read = files_.Read(Path());
  // Only a `Failed` read locks the panel; another outcome that is not ok leaves an empty list that
  // can still be edited and saved.
  readable_ = read.outcome != FileReadOutcome::Failed;
  filters_ = read.ok() ? ReadStaticFilters(read.data) : std::vector<TFilterObject>{};
  if (!readable_ && !environment_.operations->RemoteMode())
    environment_.prompt->Message(PromptKind::Error, environment_.strings->texts().cCommandErr);
}

void TExternalFiltersForm::Save() {
  const std::string text = WriteStaticFilters(filters_);
  // An empty list deletes the file. Deletion also counts as success when the file no longer reads,
  // for example when it was already absent.
  const bool ok = text.empty() ? (files_.Delete(Path()) || !files_.Read(Path()).ok())
                               : files_.Write(Path(), text);
  if (!ok && !environment_.operations->RemoteMode())
    environment_.prompt->Message(PromptKind::Error, environment_.strings->texts().cCommandErr);
  // The change notification runs even when the write failed.
  if (changed_) changed_();
}

void TExternalFiltersForm::Show(int select) {
  list_->clear();
  for (const TFilterObject& filter : filters_)
    new QTreeWidgetItem(list_, {FromAnsi(filter.title), FromAnsi(filter.module)});
  // The requested row is clamped. After deleting row 2 of three filters, `Show(2)` selects row 1;
  // an empty list selects nothing.
  if (!filters_.empty())
    list_->setCurrentItem(
        list_->topLevelItem(std::clamp(select, 0, static_cast<int>(filters_.size()) - 1)));
  UpdateButtons();
}

void TExternalFiltersForm::UpdateButtons() {
  // -1 means no current item, which disables Edit, Delete and both move buttons.
  const int row = list_->currentItem() ? list_->indexOfTopLevelItem(list_->currentItem()) : -1;
  const int count = static_cast<int>(filters_.size());
  add_->setEnabled(readable_);
  change_->setEnabled(readable_ && row >= 0);
  delete_->setEnabled(readable_ && row >= 0);
  up_->setEnabled(readable_ && row > 0);
  // With 3 filters and row 2 selected, `row + 1 < count` is false, so Down is disabled.
  down_->setEnabled(readable_ && row >= 0 && row + 1 < count);
}

void TExternalFiltersForm::AddButtonClick() {
  // These handlers are public, so each one rechecks the button state instead of relying on the
  // click; a new filter starts enabled.
  if (!add_->isEnabled()) return;
  TFilterObject filter;
  filter.enabled = true;
  if (!editor_->Edit(filter)) return;
  filters_.push_back(filter);
  Save();
  Show(static_cast<int>(filters_.size()) - 1);
}

void TExternalFiltersForm::ChangeButtonClick() {
  const int row = list_->indexOfTopLevelItem(list_->currentItem());
  if (!change_->isEnabled() || row < 0) return;
  // Edits the vector element in place; nothing is saved unless the dialog returns OK.
  if (!editor_->Edit(filters_[static_cast<std::size_t>(row)])) return;
  Save();
  Show(row);
}

void TExternalFiltersForm::DeleteButtonClick() {
  const int row = list_->indexOfTopLevelItem(list_->currentItem());
  if (!delete_->isEnabled() || row < 0) return;
  // After erasing, `Show(row)` selects the filter that moved into that row, or the new last one
  // through the clamp.
  if (!ConfirmDelete(environment_)) return;
  filters_.erase(filters_.begin() + row);
  Save();
  Show(row);
}

void TExternalFiltersForm::MoveButtonClick(int by) {
  const int row = list_->indexOfTopLevelItem(list_->currentItem());
  const int target = row + by;
  // The bounds are checked directly: with `by` -1 at row 0, `target` is -1 and nothing changes.
  if (!readable_ || row < 0 || target < 0 || target >= static_cast<int>(filters_.size())) return;
  std::swap(filters_[static_cast<std::size_t>(row)], filters_[static_cast<std::size_t>(target)]);
  Save();
  Show(target);
}

void TExternalFiltersForm::SettingsButtonClick() {
  // Opens a text editor on the same file. A null result means no window opened, so nothing is
  // watched.
  TEditForm* editor =
      OpenFileEditor(environment_, *memory_, window_, Path(), {}, true, false, false);
  if (!editor) return;
  // The watch is a child of the editor. After a closing editor reports a save, the watch rereads
  // the file and selects the first row, discarding the in-memory list.
  new EditorWatch(editor, [this] {
    Load();
    Show(0);
  });
  editor->show();
}

void TExternalFiltersForm::StaticBypassClick() {
  // Looks up the window's child named "ListFileView"; if it is not found, the button does nothing.
  if (auto* lists = window_->findChild<TListFileView*>(QStringLiteral("ListFileView")))
    lists->Click(kStaticBypassTag);
}

// Registers the item dialog under its form name so it can be built for the language export.
CORVANTA_LANGUAGE_DIALOG(TExternalFilterItemForm, new TExternalFilterItemForm(prompt, parent));

}  // namespace corvanta

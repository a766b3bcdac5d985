/*
 * Implements the content filter page and its export/import check-list dialog. The page keeps a
 * copy of the filter records in records_, which Reload refills from ContentFilterStore after every
 * change, so list row n is always record n. Each handler reads the current row, makes one store
 * call, reports a failed call through ShowFileError and then calls Reload, which reads the file
 * again and reselects a row. The updating_ flag mutes the itemChanged handler while Reload
 * rebuilds the rows. Export and import both run TContentExportImportForm::Run, which returns
 * checked row indexes that the page maps back to records_ or to the parsed XML filters.
 */
#include "policies/ui/content_filter_form.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "accounts/ui/list_file_view.h"
#include "link/operations.h"
#include "platform/file_io.h"
#include "platform/win_path.h"
#include "policies/ui/content_filter_item_form.h"
#include "shell/console_environment.h"
#include "shell/delete_question.h"
#include "shell/prompt.h"
#include "shell/ui/form_builder.h"
#include "shell/ui/language_dialogs.h"
#include "shell/ui/qt_text.h"
#include "shell/ui/view_host.h"
#include "store/settings/settings_record.h"

namespace corvanta {
namespace {

namespace f = content_filter;

// Shared by the export save dialog and the import open dialog.
constexpr std::string_view kXmlFilter = "XML files (*.xml)|*.XML";
// The list-file tag of the content filter bypass list.
constexpr int kBypassListTag = 25;

}  // namespace

// ---- TContentExportImportForm ----

TContentExportImportForm::TContentExportImportForm(QWidget* parent) : QDialog(parent) {
  form::Named(this, "TContentExportImportForm");
  setWindowTitle(tr("Export/Import"));
  auto* layout = new QVBoxLayout(this);
  // Run clears and refills this list each time, with one checkable row per title.
  filters_ = form::Named(new QListWidget(this), "Filters");
  layout->addWidget(filters_);
  select_all_ = form::CheckBox(this, "SelectAll", tr("Select &All"));
  // The OK text is left empty here because Run sets it for export or import.
  ok_ = form::Button(this, "OKButton", {});
  auto* cancel = form::Button(this, "CancelButton", tr("Cancel"), false);
  layout->addLayout(form::ButtonRow({select_all_}, {ok_, cancel}));
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // Select All checks or unchecks every row at once; Run sets its starting state with the signal
  // blocked.
  connect(select_all_, &QCheckBox::toggled, this, [this](bool on) {
    for (int i = 0; i < filters_->count(); ++i)
      filters_->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
  });
}

// Ascending row indexes, empty when nothing is checked; callers index their own title lists with
// them.
std::vector<std::size_t> TContentExportImportForm::CheckedRows() const {
  std::vector<std::size_t> rows;
  for (int i = 0; i < filters_->count(); ++i)
    if (filters_->item(i)->checkState() == Qt::Checked) rows.push_back(static_cast<std::size_t>(i));
  return rows;
}

std::optional<std::vector<std::size_t>> TContentExportImportForm::Run(
    bool export_mode, const QStringList& titles, const std::vector<bool>& checked,
    std::function<bool(const std::vector<std::size_t>&)> before_close) {
  setWindowTitle(export_mode ? tr("Export") : tr("Import"));
  ok_->setText(export_mode ? tr("&Export Selected Filters Now...")
                           : tr("&Import Selected Filters Now..."));
  {
    // Select All starts unchecked for export and checked for import; blocking its signal changes
    // only the box, so the rows keep the states given in `checked`.
    const QSignalBlocker block(select_all_);
    select_all_->setChecked(!export_mode);
  }
  filters_->clear();
  for (int i = 0; i < titles.size(); ++i) {
    auto* item = new QListWidgetItem(titles[i], filters_);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    // A row past the end of `checked` starts unchecked: with 3 titles and 2 flags, the third row
    // is unchecked.
    const bool on =
        static_cast<std::size_t>(i) < checked.size() && checked[static_cast<std::size_t>(i)];
    item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
  }
  // Kept for accept(); an empty function lets OK close the dialog at once.
  before_close_ = std::move(before_close);
  // Cancel, Escape or closing the window gives nothing; OK gives the rows checked at that moment.
  if (exec() != QDialog::Accepted) return std::nullopt;
  return CheckedRows();
}

void TContentExportImportForm::accept() {
  // The callback sees the rows checked when OK is pressed; returning false leaves the dialog open
  // with those checks as they are.
  if (before_close_ && !before_close_(CheckedRows())) return;
  QDialog::accept();
}

// ---- TContentFilterForm ----

TContentFilterForm::TContentFilterForm(const ConsoleEnvironment& environment, QWidget* window,
                                       QCheckBox* active_switch)
    : QWidget(window),
      environment_(environment),
      window_(window),
      active_switch_(active_switch),
      files_(*environment.operations),
      store_(files_) {
  form::Named(this, "ContentFilterPage");
  setWindowTitle(tr("Content Filter"));
  filters_ = form::Named(new QListWidget(this), "Filters");
  add_ = form::Button(this, "AddButton", tr("Add..."));
  edit_ = form::Button(this, "EditButton", tr("Edit..."));
  delete_ = form::Button(this, "DeleteButton", tr("Delete"));
  export_ = form::Button(this, "ExportButton", tr("Export..."));
  import_ = form::Button(this, "ImportButton", tr("Import..."));
  up_ = form::Button(this, "UpButton", tr("Up"));
  down_ = form::Button(this, "DownButton", tr("Down"));
  // The "B" button opens the bypass list through CFBypassButClick.
  bypass_ = form::Button(this, "CFBypassBut", "B");
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(filters_);
  layout->addLayout(
      form::ButtonColumn({add_, edit_, delete_, up_, down_, export_, import_, bypass_}));
  // Both dialogs are parented to the window rather than to the page.
  editor_ = new TContentFilterItemForm(*environment_.prompt, window);
  exchange_ = new TContentExportImportForm(window);

  connect(filters_, &QListWidget::currentRowChanged, this, [this] { UpdateButtons(); });
  // Reload also fires itemChanged while it rebuilds the rows, and updating_ filters those out. A
  // user's check change writes ACTIVE at once, then the list is read again so the row shows what
  // the store holds, even when the write failed.
  connect(filters_, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
    if (updating_) return;
    const int row = filters_->row(item);
    // FiltersClickCheck: ACTIVE follows the check mark at once.
    if (!store_.SetFilterActive(static_cast<std::size_t>(row), item->checkState() == Qt::Checked))
      ShowFileError();
    Reload(row);
  });
  // Double-click follows the same rules as the Edit button, so it does nothing while the filters
  // are off.
  connect(filters_, &QListWidget::itemDoubleClicked, this, [this] {
    if (edit_->isEnabled()) EditButtonClick();
  });
  connect(add_, &QPushButton::clicked, this, [this] { AddButtonClick(); });
  connect(edit_, &QPushButton::clicked, this, [this] { EditButtonClick(); });
  connect(delete_, &QPushButton::clicked, this, [this] { DeleteButtonClick(); });
  connect(up_, &QPushButton::clicked, this, [this] { MoveButtonClick(-1); });
  connect(down_, &QPushButton::clicked, this, [this] { MoveButtonClick(1); });
  connect(export_, &QPushButton::clicked, this, [this] { ExportButtonClick(); });
  connect(import_, &QPushButton::clicked, this, [this] { ImportButtonClick(); });
  connect(bypass_, &QPushButton::clicked, this, [this] { CFBypassButClick(); });
  // Without the switch, the buttons are only updated on row changes and reloads.
  if (active_switch_)
    connect(active_switch_, &QCheckBox::toggled, this, [this] { UpdateButtons(); });
  UpdateButtons();
}

TContentFilterForm::~TContentFilterForm() = default;

void TContentFilterForm::Enter() {
  // Keeps the current row; with none selected (-1) the first row is selected.
  Reload(filters_->currentRow() < 0 ? 0 : filters_->currentRow());
}

void TContentFilterForm::Reload(int select) {
  const FilterList list = store_.LoadFilterList();
  updating_ = true;
  filters_->clear();
  records_.clear();
  // When the list cannot be read, the page stays empty with no row selected, so Edit, Delete and
  // Export are disabled.
  if (list.ok) {
    records_ = list.records;
    for (const ContentFilterRecord& record : records_) {
      auto* item = new QListWidgetItem(FromAnsi(record.Get(f::Title)), filters_);
      item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
      item->setCheckState(record.Get(f::Active) ? Qt::Checked : Qt::Unchecked);
    }
    // A damaged file still lists the records that were read, with a warning that gives the damaged
    // byte count.
    if (list.damaged_bytes)
      environment_.prompt->Message(
          PromptKind::Warning, FormatMessage(environment_.strings->texts().cContentFilterDamaged,
                                             {std::to_string(list.damaged_bytes)}));
  }
  if (!records_.empty())
    filters_->setCurrentRow(std::clamp(select, 0, static_cast<int>(records_.size()) - 1));
  updating_ = false;
  UpdateButtons();
}

bool TContentFilterForm::FiltersActive() const {
  // The settings panel's box takes priority when it exists, so the buttons follow it as it is
  // toggled; with neither the box nor settings, the filters count as off.
  if (active_switch_) return active_switch_->isChecked();
  return environment_.settings &&
         environment_.settings->Record().Get(settings_fields::ContentFilterActive);
}

void TContentFilterForm::UpdateButtons() {
  const bool active = FiltersActive();
  const int row = filters_->currentRow();
  const bool any = !records_.empty();
  // Up needs a row above and Down a row below; Add, Import and B need only the filters on; Edit,
  // Delete and Export also need at least one filter.
  up_->setEnabled(active && row > 0);
  down_->setEnabled(active && row >= 0 && row + 1 < static_cast<int>(records_.size()));
  for (QPushButton* b : {add_, import_, bypass_}) b->setEnabled(active);
  for (QPushButton* b : {edit_, delete_, export_}) b->setEnabled(active && any);
}

void TContentFilterForm::ShowFileError() {
  // The operations show remote failures themselves; a local one is shown here.
  if (environment_.operations->RemoteMode()) return;
  environment_.prompt->Message(PromptKind::Error, environment_.strings->texts().cCommandErr);
}

bool TContentFilterForm::WriteContent(ContentFilterRecord& record, FilterContent& content) {
  if (store_.WriteFilterContent(record, content)) return true;
  ShowFileError();
  return false;
}

void TContentFilterForm::AddButtonClick() {
  // Holding Ctrl while clicking Add inserts the new filter at the selected row; otherwise it is
  // written at index records_.size(), after the last one.
  const bool insert = QApplication::keyboardModifiers() & Qt::ControlModifier;
  const int row = filters_->currentRow();
  ContentFilterRecord record = NewContentFilter();
  FilterContent content;
  if (!editor_->Edit(record, content, false)) return;
  // The content is written before the record, so a filter whose content failed to save is never
  // added.
  if (!WriteContent(record, content)) return;
  const bool ok = insert && row >= 0 ? store_.InsertFilter(static_cast<std::size_t>(row), record)
                                     : store_.WriteFilter(records_.size(), record);
  if (!ok) ShowFileError();
  // The new filter is selected: for example, with 3 filters an appended one is written at index 3
  // and Reload(3) selects it.
  Reload(insert && row >= 0 ? row : static_cast<int>(records_.size()));
}

void TContentFilterForm::EditButtonClick() {
  const int row = filters_->currentRow();
  if (row < 0) return;
  // The record and content are read again from the store, not from records_, so the editor starts
  // from the file; when either read fails the editor is not opened.
  std::optional<ContentFilterRecord> record = store_.ReadFilter(static_cast<std::size_t>(row));
  if (!record) return ShowFileError();
  std::optional<FilterContent> content = store_.ReadFilterContent(*record);
  if (!content) return ShowFileError();
  if (!editor_->Edit(*record, *content, false)) return;
  // The record is rewritten only after its content saved; WriteContent reports its own failure, so
  // each failure is reported once.
  if (WriteContent(*record, *content) &&
      !store_.WriteFilter(static_cast<std::size_t>(row), *record))
    ShowFileError();
  Reload(row);
}

// The list leaves the Delete key to its page: it deletes like the button.
void TContentFilterForm::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier) {
    // Delete is disabled while the filters are off or the list is empty, and then the key does
    // nothing.
    if (delete_->isEnabled()) DeleteButtonClick();
    return;
  }
  QWidget::keyPressEvent(event);
}

void TContentFilterForm::DeleteButtonClick() {
  const int row = filters_->currentRow();
  if (row < 0) return;
  // Declining the question leaves the list unchanged.
  if (!ConfirmDelete(environment_)) return;
  if (!store_.DeleteFilter(static_cast<std::size_t>(row))) ShowFileError();
  Reload(row);
}

void TContentFilterForm::MoveButtonClick(int by) {
  const int row = filters_->currentRow();
  int target = row + by;
  // Moves off either end, or with no row selected, do nothing: row 0 moved by -1 gives target -1.
  if (row < 0 || target < 0 || target >= static_cast<int>(records_.size())) return;
  if (!store_.SwapFilters(static_cast<std::size_t>(row), static_cast<std::size_t>(target))) {
    ShowFileError();
    // When the swap fails, the selection stays on the original row.
    target = row;
  }
  Reload(target);
}

void TContentFilterForm::ExportButtonClick() {
  QStringList titles;
  std::vector<bool> checked;
  // The titles and the active flags are taken from records_, so the dialog's row n is record n.
  for (const ContentFilterRecord& record : records_) {
    titles << FromAnsi(record.Get(f::Title));
    checked.push_back(record.Get(f::Active));
  }
  Prompt& prompt = *environment_.prompt;
  const auto chosen =
      exchange_->Run(true, titles, checked, [&](const std::vector<std::size_t>& rows) {
        const std::optional<std::string> file =
            prompt.SaveFileName("Export", kXmlFilter, kContentFilterExportName);
        // Cancelling the save dialog keeps the export dialog open.
        if (!file) return false;
        const std::optional<std::string> xml = ExportFilters(store_, rows);
        // A failure to build or write the XML is reported, but the dialog still closes because
        // true is returned.
        if (!xml || !WriteFileAtomic(*file, *xml).ok()) ShowFileError();
        return true;
      });
  // Shown whenever the dialog was closed through OK.
  if (chosen)
    prompt.Message(PromptKind::Information, environment_.strings->texts().cContentFilterExported);
}

void TContentFilterForm::ImportButtonClick() {
  Prompt& prompt = *environment_.prompt;
  const std::optional<std::string> file =
      prompt.OpenFileName("Import", kXmlFilter, kContentFilterExportName);
  if (!file) return;
  const FileContent document = ReadFileBytes(*file);
  // A file that cannot be read gives no filters, and the dialog then opens with no rows.
  const std::vector<ImportedFilter> filters = document.outcome == ReadOutcome::Read
                                                  ? ParseFilterXml(document.data)
                                                  : std::vector<ImportedFilter>{};
  QStringList titles;
  std::vector<bool> checked;
  for (const ImportedFilter& filter : filters) {
    titles << FromAnsi(filter.record.Get(f::Title));
    checked.push_back(filter.record.Get(f::Active));
  }
  const auto chosen = exchange_->Run(false, titles, checked);
  if (!chosen) return;
  std::vector<ImportedFilter> selected;
  // The chosen rows index `titles`, which were built from `filters` in the same order.
  for (std::size_t row : *chosen) selected.push_back(filters[row]);
  const std::string& question = environment_.strings->texts().cContentFilterSameID;
  const ImportSummary summary = ImportFilters(store_, selected, [&](std::string_view title) {
    // The prompt's Yes and No map to ImportAnswer; any other answer, such as closing the prompt,
    // counts as Cancel.
    switch (prompt.Message(PromptKind::Question, FormatMessage(question, {title}),
                           PromptButtons::YesNoCancel)) {
      case PromptAnswer::Yes:
        return ImportAnswer::Yes;
      case PromptAnswer::No:
        return ImportAnswer::No;
      default:
        return ImportAnswer::Cancel;
    }
  });
  if (!summary.ok) ShowFileError();
  // Keeps the current row, or selects the first row when none is selected.
  Reload(std::max(0, filters_->currentRow()));
  prompt.Message(PromptKind::Information, environment_.strings->texts().cContentFilterImported);
}

void TContentFilterForm::CFBypassButClick() {
  // The list view is found by object name among the window's children; when it is not there, the
  // button does nothing.
  if (auto* lists = window_->findChild<TListFileView*>(QStringLiteral("ListFileView")))
    lists->Click(kBypassListTag);
}

TContentFilterForm* MakeContentFilterPage(ViewHost& host) {
  // Null when the window has no such box, and FiltersActive then reads the settings record.
  auto* active = host.window()->findChild<QCheckBox*>(QStringLiteral("ContentFilterActive"));
  auto* view = new TContentFilterForm(host.environment(), host.window(), active);
  host.RegisterDialog(view->Editor());
  return view;
}

CORVANTA_LANGUAGE_DIALOG(TContentExportImportForm, new TContentExportImportForm(parent));

}  // namespace corvanta

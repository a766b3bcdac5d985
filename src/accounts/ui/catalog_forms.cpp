/*
 * Two dialogs for editing the catalogs kept in a server file. TCatalogForm reads the file through
 * the environment's operations in Open and lists its catalogs. It opens a TCatalogItemForm on a
 * copy of a catalog to add or edit one, stores the copy back only when the dialog is accepted, and
 * writes the file on OK. TCatalogItemForm keeps the catalog's items in entries_, a working list
 * changed through an add or edit mode that the buttons step through. After each change it
 * serializes the list back into catalog_.Items. Both dialogs are also registered for the language
 * export.
 */
#include "accounts/ui/catalog_forms.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "link/operations.h"
#include "platform/ansi_text.h"
#include "shell/console_environment.h"
#include "shell/delete_question.h"
#include "shell/prompt.h"
#include "shell/ui/form_builder.h"
#include "shell/ui/language_dialogs.h"
#include "shell/ui/qt_text.h"

namespace corvanta {

namespace {

// Each entry becomes one "item|file\r\n" line. For example, {a, x.txt} and {b, y} give
// "a|x.txt\r\nb|y\r\n", and no entries give an empty text.
std::string ItemsText(const std::vector<CatalogEntry>& entries) {
  std::string text;
  for (const CatalogEntry& entry : entries) text += entry.Item + "|" + entry.File + "\r\n";
  return text;
}

}  // namespace

// ---------------------------------------------------------------------------
// One catalog

TCatalogItemForm::TCatalogItemForm(const TCatalogItem& catalog,
                                   const std::vector<TCatalogItem>& others, int self,
                                   Prompt& prompt, QWidget* parent)
    : QDialog(parent), others_(others), self_(self), prompt_(prompt), catalog_(catalog) {
  setObjectName(QStringLiteral("TCatalogItemForm"));
  setWindowTitle(tr("Catalog Item"));
  name_ = form::Edit(this, "NameEdit");
  pass_ = form::PasswordEdit(this, "PassEdit");
  path_box_ = form::CheckBox(this, "PathBox", tr("Folder"));
  recursive_ = form::CheckBox(this, "RecursiveBox", tr("Allow subdirectories"));
  package_ = form::CheckBox(this, "PackageBox", tr("Folder Tessrok Data Package"));
  path_ = form::Edit(this, "PathEdit");
  package_name_ = form::Edit(this, "PackageFileName");
  items_ = form::ListView(this, "Catalogs", {tr("Item"), tr("Filename")});
  item_edit_ = form::Edit(this, "ItemEdit");
  file_edit_ = form::Edit(this, "FileEdit");
  file_button_ = form::Button(this, "FileButton", tr("..."), false);
  item_add_ = form::Button(this, "ItemAddButton", tr("&Add"), false);
  item_edit_button_ = form::Button(this, "ItemEditButton", tr("&Edit"), false);
  item_delete_ = form::Button(this, "ItemDeleteButton", tr("&Delete"), false);
  auto* ok = form::Button(this, "OKButton", tr("&OK"));
  auto* cancel = form::Button(this, "CancelButton", tr("&Cancel"), false);

  auto* rows = new QFormLayout;
  form::LabelledRow(rows, tr("Name:"), name_);
  form::LabelledRow(rows, tr("Password:"), pass_);
  rows->addRow(path_box_);
  rows->addRow(path_);
  rows->addRow(recursive_);
  rows->addRow(package_);
  form::LabelledRow(rows, tr("Package file name:"), package_name_);
  auto* file_row = new QHBoxLayout;
  file_row->addWidget(file_edit_, 1);
  file_row->addWidget(file_button_);
  auto* item_rows = new QFormLayout;
  form::LabelledRow(item_rows, tr("Item:"), item_edit_);
  item_rows->addRow(form::Label(this, tr("Filename:"), file_edit_), file_row);
  auto* column = new QVBoxLayout(this);
  column->addLayout(rows);
  auto* list_row = new QHBoxLayout;
  list_row->addWidget(items_, 1);
  list_row->addLayout(form::ButtonColumn({item_add_, item_edit_button_, item_delete_}));
  column->addLayout(list_row);
  column->addLayout(item_rows);
  column->addLayout(form::ButtonRow({}, {ok, cancel}));

  connect(ok, &QPushButton::clicked, this, &TCatalogItemForm::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(item_add_, &QPushButton::clicked, this, &TCatalogItemForm::ItemAddClick);
  connect(item_edit_button_, &QPushButton::clicked, this, &TCatalogItemForm::ItemEditClick);
  connect(item_delete_, &QPushButton::clicked, this, &TCatalogItemForm::ItemDeleteClick);
  connect(file_button_, &QPushButton::clicked, this, &TCatalogItemForm::FileClick);
  connect(items_, &QTreeWidget::itemDoubleClicked, this, &TCatalogItemForm::ItemEditClick);
  // Selecting another entry drops any open add or edit without storing it, then shows the newly
  // selected entry.
  connect(items_, &QTreeWidget::currentItemChanged, this, [this] {
    LeaveItemEditing();
    ShowItem();
  });
  // Toggling either box changes which fields and item buttons are enabled.
  for (QCheckBox* box : {path_box_, package_})
    connect(box, &QCheckBox::toggled, this, &TCatalogItemForm::UpdateEnabling);

  name_->setText(FromAnsi(catalog_.Name));
  pass_->setText(FromAnsi(catalog_.Pass));
  path_box_->setChecked(catalog_.PathEnabled);
  recursive_->setChecked(catalog_.Recursive);
  package_->setChecked(catalog_.Package);
  path_->setText(FromAnsi(catalog_.Path));
  package_name_->setText(FromAnsi(catalog_.PackageName));
  // The working list is parsed from the stored items, and the first entry, if any, is selected.
  entries_ = CatalogEntries(catalog_.Items);
  RedrawItems(0);
  name_->setFocus();
  name_->selectAll();
}

int TCatalogItemForm::CurrentItem() const {
  return items_->currentItem() ? items_->indexOfTopLevelItem(items_->currentItem()) : -1;
}

void TCatalogItemForm::RedrawItems(int current) {
  // Signals are blocked so the currentItemChanged handler does not run while the list is rebuilt.
  // ShowItem is called once the list is complete.
  items_->blockSignals(true);
  items_->clear();
  for (const CatalogEntry& entry : entries_) {
    auto* item = new QTreeWidgetItem(items_);
    item->setText(0, FromAnsi(entry.Item));
    item->setText(1, FromAnsi(entry.File));
  }
  // The index is clamped: after the last entry is deleted, the new last entry is selected, and an
  // empty list leaves nothing selected.
  if (current >= items_->topLevelItemCount()) current = items_->topLevelItemCount() - 1;
  if (current >= 0) items_->setCurrentItem(items_->topLevelItem(current));
  items_->blockSignals(false);
  ShowItem();
  UpdateEnabling();
}

void TCatalogItemForm::ShowItem() {
  const int current = CurrentItem();
  // When nothing is selected, both edits are cleared.
  item_edit_->setText(current >= 0 ? FromAnsi(entries_[current].Item) : QString());
  file_edit_->setText(current >= 0 ? FromAnsi(entries_[current].File) : QString());
}

void TCatalogItemForm::LeaveItemEditing() {
  mode_ = ItemMode::None;
  UpdateEnabling();
}

void TCatalogItemForm::UpdateEnabling() {
  const bool folder = path_box_->isChecked();
  for (QWidget* w : {static_cast<QWidget*>(path_), static_cast<QWidget*>(recursive_),
                     static_cast<QWidget*>(package_)})
    w->setEnabled(folder);
  package_name_->setEnabled(package_->isChecked());
  // A data package stands for the items: they are kept but not changed.
  const bool items = !package_->isChecked();
  // Item fields can be typed in only during an add or edit. Add stays enabled while adding,
  // because a second click commits the add. Edit stays enabled only in its own mode, or, outside
  // any mode, when there are entries. Delete needs entries and no open mode.
  const bool editing = mode_ != ItemMode::None;
  const bool any = !entries_.empty();
  item_edit_->setEnabled(items && editing);
  file_edit_->setEnabled(items && editing);
  file_button_->setEnabled(items && editing);
  item_add_->setEnabled(items && (mode_ == ItemMode::None || mode_ == ItemMode::Adding));
  item_edit_button_->setEnabled(items && (editing ? mode_ == ItemMode::Editing : any));
  item_delete_->setEnabled(items && !editing && any);
}

void TCatalogItemForm::ItemAddClick() {
  if (package_->isChecked()) return;
  // A second Add click commits the new entry instead of starting over.
  if (mode_ == ItemMode::Adding) {
    CompleteItemEdit();
    return;
  }
  item_edit_->clear();
  file_edit_->clear();
  mode_ = ItemMode::Adding;
  UpdateEnabling();
  item_edit_->setFocus();
}

void TCatalogItemForm::ItemEditClick() {
  if (package_->isChecked()) return;
  if (mode_ == ItemMode::Editing) {
    CompleteItemEdit();
    return;
  }
  // Edit is ignored while an add is open or when nothing is selected.
  if (mode_ != ItemMode::None || CurrentItem() < 0) return;
  mode_ = ItemMode::Editing;
  UpdateEnabling();
  item_edit_->setFocus();
}

// Ends the open item edit; an add whose name is taken stays open.
void TCatalogItemForm::CompleteItemEdit() {
  const std::string item = ToAnsi(item_edit_->text());
  const std::string file = ToAnsi(file_edit_->text());
  if (mode_ == ItemMode::Adding) {
    // A blank item or file name ends the add without storing anything, and the edits go back to
    // the selected entry.
    if (Trim(item).empty() || Trim(file).empty()) {
      LeaveItemEditing();
      ShowItem();
      return;
    }
    // Duplicates are checked against the serialized list. On a clash the mode stays Adding, so the
    // name can be corrected.
    if (CatalogHasItem(ItemsText(entries_), item)) {
      prompt_.Message(PromptKind::Warning, "Please, check the item/catalog name for duplicity.");
      return;
    }
    // An added entry is stored trimmed and selected as the new last row.
    entries_.push_back({Trim(item), Trim(file)});
    mode_ = ItemMode::None;
    RedrawItems(static_cast<int>(entries_.size()) - 1);
  } else if (mode_ == ItemMode::Editing) {
    const int current = CurrentItem();
    // An edit stores both texts exactly as typed, over the selected entry.
    if (current >= 0) entries_[current] = {item, file};
    mode_ = ItemMode::None;
    RedrawItems(current);
  }
  // Items is rewritten after every completion. When an add was abandoned, it is rewritten
  // unchanged.
  catalog_.Items = ItemsText(entries_);
}

void TCatalogItemForm::ItemDeleteClick() {
  const int current = CurrentItem();
  // Deleting is ignored for a data package, while an add or edit is open, or when nothing is
  // selected.
  if (package_->isChecked() || mode_ != ItemMode::None || current < 0) return;
  if (prompt_.Message(PromptKind::Question, "Are you sure to remove this item?",
                      PromptButtons::YesNo) != PromptAnswer::Yes)
    return;
  // After the erase, redrawing at the same index selects the entry that followed the deleted one,
  // or the new last entry.
  entries_.erase(entries_.begin() + current);
  catalog_.Items = ItemsText(entries_);
  RedrawItems(current);
}

void TCatalogItemForm::FileClick() {
  const auto chosen = prompt_.OpenFileName(ToAnsi(tr("Filename:")), "All files (*.*)|*.*",
                                           ToAnsi(file_edit_->text()));
  // A cancelled file choice leaves the edit as it was.
  if (chosen) file_edit_->setText(FromAnsi(*chosen));
}

void TCatalogItemForm::accept() {
  if (mode_ != ItemMode::None) {
    CompleteItemEdit();
    // CompleteItemEdit leaves the mode open only when an added name is a duplicate, so OK stops
    // there.
    if (mode_ != ItemMode::None) return;  // a duplicate item name: still open
  }
  // The fields are copied into catalog_ before the checks. A refused OK keeps the dialog open with
  // them.
  catalog_.Name = ToAnsi(name_->text());
  catalog_.Pass = ToAnsi(pass_->text());
  catalog_.PathEnabled = path_box_->isChecked();
  catalog_.Recursive = recursive_->isChecked();
  catalog_.Package = package_->isChecked();
  catalog_.Path = ToAnsi(path_->text());
  catalog_.PackageName = ToAnsi(package_name_->text());
  if (Trim(catalog_.Name).empty()) {
    prompt_.Message(PromptKind::Warning, "Catalog name must not be blank.");
    return;
  }
  // FindCatalog is given self_, which is -1 for a new catalog and the catalog's own row for an
  // edited one. Any result of 0 or more is treated as a name clash.
  if (FindCatalog(others_, catalog_.Name, self_) >= 0) {
    prompt_.Message(PromptKind::Warning, "Please, check the item/catalog name for duplicity.");
    return;
  }
  QDialog::accept();
}

// ---------------------------------------------------------------------------
// The catalogs of a file

TCatalogForm::TCatalogForm(const ConsoleEnvironment& environment, std::string path, QWidget* parent)
    : QDialog(parent), environment_(environment), path_(std::move(path)) {
  setObjectName(QStringLiteral("TCatalogForm"));
  setWindowTitle(tr("Catalogs"));
  list_ = form::Named(new QListWidget(this), "Catalogs");
  auto* add = form::Button(this, "AddButton", tr("&Add..."), false);
  edit_ = form::Button(this, "EditButton", tr("&Edit..."), false);
  delete_ = form::Button(this, "DeleteButton", tr("&Delete"), false);
  auto* ok = form::Button(this, "OKButton", tr("&OK"));
  auto* cancel = form::Button(this, "CancelButton", tr("&Cancel"), false);
  auto* column = new QVBoxLayout(this);
  auto* row = new QHBoxLayout;
  auto* list_column = new QVBoxLayout;
  list_column->addWidget(form::Label(this, tr("&Catalogs"), list_));
  list_column->addWidget(list_, 1);
  row->addLayout(list_column, 1);
  row->addLayout(form::ButtonColumn({add, edit_, delete_}));
  column->addLayout(row);
  column->addLayout(form::ButtonRow({}, {ok, cancel}));
  connect(add, &QPushButton::clicked, this, &TCatalogForm::AddClick);
  connect(edit_, &QPushButton::clicked, this, &TCatalogForm::EditClick);
  connect(delete_, &QPushButton::clicked, this, &TCatalogForm::DeleteClick);
  connect(list_, &QListWidget::itemDoubleClicked, this, &TCatalogForm::EditClick);
  connect(list_, &QListWidget::currentRowChanged, this, &TCatalogForm::UpdateButtons);
  connect(ok, &QPushButton::clicked, this, &TCatalogForm::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  Redraw(0);
  list_->setFocus();
}

void TCatalogForm::Open() {
  // The blocked flag is reset on every Open, so a later successful read allows saving again.
  blocked_ = false;
  if (environment_.operations) {
    const FileRead read = environment_.operations->ReadServerFile(path_);
    // Only a file that is not there starts empty.
    blocked_ = read.outcome == FileReadOutcome::Failed;
    // If the read fails, the file is loaded from an empty text, so the list starts empty.
    file_.Load(read.ok() ? std::string_view(read.data) : std::string_view());
  }
  Redraw(0);
}

int TCatalogForm::Current() const {
  return list_->currentRow();
}

void TCatalogForm::Redraw(int current) {
  list_->clear();
  for (const TCatalogItem& catalog : file_.Catalogs()) list_->addItem(FromAnsi(catalog.Name));
  // The same clamping applies: the last row after deleting the last catalog, and no row for an
  // empty list.
  if (current >= list_->count()) current = list_->count() - 1;
  if (current >= 0) list_->setCurrentRow(current);
  UpdateButtons();
}

void TCatalogForm::UpdateButtons() {
  edit_->setEnabled(Current() >= 0);
  delete_->setEnabled(Current() >= 0);
}

void TCatalogForm::AddClick() {
  // A new catalog starts empty with self -1, so its name is compared with every existing catalog.
  TCatalogItemForm dialog(TCatalogItem{}, file_.Catalogs(), -1, *environment_.prompt, this);
  if (dialog.exec() != QDialog::Accepted) return;
  file_.Catalogs().push_back(dialog.Catalog());
  Redraw(static_cast<int>(file_.Catalogs().size()) - 1);
}

void TCatalogForm::EditClick() {
  const int current = Current();
  if (current < 0) return;
  TCatalogItemForm dialog(file_.Catalogs()[current], file_.Catalogs(), current,
                          *environment_.prompt, this);
  if (dialog.exec() != QDialog::Accepted) return;
  file_.Catalogs()[current] = dialog.Catalog();
  Redraw(current);
}

void TCatalogForm::DeleteClick() {
  const int current = Current();
  if (current < 0) return;
  // ConfirmDelete must agree before the catalog is removed. The catalog that followed it is then
  // selected.
  if (!ConfirmDelete(environment_)) return;
  auto& catalogs = file_.Catalogs();
  catalogs.erase(catalogs.begin() + current);
  Redraw(current);
}

void TCatalogForm::accept() {
  // After a failed read the list holds only what was loaded from an empty text. Refusing to save
  // keeps that list from being written over the file.
  if (blocked_) {
    environment_.prompt->Message(
        PromptKind::Error,
        FormatMessage("\"%s\" could not be read. Nothing is saved until it has been read again.",
                      {path_}));
    return;
  }
  // Without operations, the dialog closes without writing anything.
  if (environment_.operations && !environment_.operations->WriteServerFile(path_, file_.Text()))
    return;  // the operation showed why
  QDialog::accept();
}

namespace {
// The language export's item dialog compares with no other catalog.
const std::vector<TCatalogItem>& NoOtherCatalogs() {
  // The function-local static lives for the whole program, so the returned reference stays valid
  // for every dialog built on it.
  static const std::vector<TCatalogItem> none;
  return none;
}
}  // namespace

// For the language export, both dialogs are built without a file path and with an empty catalog
// that has nothing to compare against.
CORVANTA_LANGUAGE_DIALOG(TCatalogForm, new TCatalogForm(environment, {}, parent));
CORVANTA_LANGUAGE_DIALOG(TCatalogItemForm, new TCatalogItemForm(TCatalogItem{}, NoOtherCatalogs(),
                                                                -1, prompt, parent));

}  // namespace corvanta

/*
 * Edits the entries of one folder in a mailbox's access control file, inside a dialog. Open
 * resolves the file path through Operations and the environment's layout, reads the file, and
 * parses the folder's entries. entries_ mirrors the list rows and text_ holds the whole file text.
 * Each Add, Replace, Delete or rights-box click updates both through ChangeFolderRights, keeping
 * them in step. blocked_ gates every edit and the final write, and accept writes text_ back only
 * when it differs from original_.
 */
#include "other/ui/access_control_list_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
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

// The object name and untranslated caption of one rights check box.
struct RightInfo {
  const char* name;
  const char* caption;
};

// In the order of kFolderRightsLetters.
constexpr RightInfo kRights[] = {
    {"LookupBox", "Lookup"}, {"ReadBox", "Read"},     {"SeenBox", "Keep Seen Flag"},
    {"WriteBox", "Write"},   {"InsertBox", "Insert"}, {"PostBox", "Post"},
    {"CreateBox", "Create"}, {"DeleteBox", "Delete"}, {"AdministerBox", "Administer"},
};

}  // namespace

TAccessControlListForm::TAccessControlListForm(const ConsoleEnvironment& environment,
                                               std::string account, std::string folder,
                                               QWidget* parent)
    : QDialog(parent),
      environment_(environment),
      account_(std::move(account)),
      folder_(std::move(folder)) {
  setObjectName(QStringLiteral("TAccessControlListForm"));
  setWindowTitle(tr("Access Control List"));
  list_ = form::ListView(this, "List", {tr("Account"), tr("Rights")});
  account_edit_ = form::Named(new QComboBox(this), "AccountEdit");
  account_edit_->setEditable(true);
  account_edit_->addItem(QStringLiteral("anyone"));
  // "anyone" is offered in the drop-down, but the account text starts empty, so Add stays disabled
  // until an account is typed or picked.
  account_edit_->setCurrentText({});
  auto* rights = new QGridLayout;
  for (std::size_t i = 0; i < boxes_.size(); ++i) {
    boxes_[i] = form::CheckBox(this, kRights[i].name, tr(kRights[i].caption));
    // The nine boxes sit in a grid of five rows: indexes 0..4 fill the first column and 5..8 the
    // second. Box i stands for letter i of kFolderRightsLetters.
    rights->addWidget(boxes_[i], static_cast<int>(i % 5), static_cast<int>(i / 5));
    connect(boxes_[i], &QCheckBox::clicked, this, &TAccessControlListForm::RightsClick);
  }
  add_ = form::Button(this, "AddButton", tr("&Add"), false);
  replace_ = form::Button(this, "ReplaceButton", tr("&Replace"), false);
  delete_ = form::Button(this, "DeleteButton", tr("&Delete"), false);
  auto* ok = form::Button(this, "OKButton", tr("&OK"));
  auto* cancel = form::Button(this, "CancelButton", tr("&Cancel"), false);
  connect(add_, &QPushButton::clicked, this, &TAccessControlListForm::AddClick);
  connect(replace_, &QPushButton::clicked, this, &TAccessControlListForm::ReplaceClick);
  connect(delete_, &QPushButton::clicked, this, &TAccessControlListForm::DeleteClick);
  connect(ok, &QPushButton::clicked, this, &TAccessControlListForm::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(list_, &QTreeWidget::currentItemChanged, this, &TAccessControlListForm::ShowEntry);
  // Changing the account text calls UpdateButtons(false), so Add and Replace depend only on the
  // text, the blocked state and the entries.
  connect(account_edit_, &QComboBox::currentTextChanged, this, [this] { UpdateButtons(false); });

  auto* edit_row = new QHBoxLayout;
  edit_row->addWidget(form::Label(this, tr("Account:"), account_edit_));
  edit_row->addWidget(account_edit_, 1);
  auto* column = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  top->addWidget(list_, 1);
  top->addLayout(form::ButtonColumn({add_, replace_, delete_}));
  column->addLayout(top);
  column->addLayout(edit_row);
  column->addLayout(rights);
  column->addLayout(form::ButtonRow({}, {ok, cancel}));
  // With no entries yet, this empties the list. Because blocked_ starts true, every edit button
  // stays disabled until Open succeeds.
  Redraw(0);
}

// Cutting at the first "-" drops the suffix added by an earlier call. For example, "Access Control
// List - [Inbox]" becomes "Access Control List" and then gets " - [Inbox]" again, so repeated
// calls from Open and showEvent do not stack suffixes.
void TAccessControlListForm::ShowFolderCaption() {
  QString caption = windowTitle();
  const qsizetype dash = caption.indexOf('-');
  if (dash >= 0) caption.truncate(dash);
  setWindowTitle(caption.trimmed() + QStringLiteral(" - [") + FromAnsi(folder_) +
                 QStringLiteral("]"));
}

void TAccessControlListForm::showEvent(QShowEvent* event) {
  // A language file's caption, applied as the dialog shows, is the plain
  // one: the folder goes after it again.
  ShowFolderCaption();
  QDialog::showEvent(event);
}

void TAccessControlListForm::Open() {
  ShowFolderCaption();
  // blocked_ is cleared first and set again by each failure below, so the outcome of Open depends
  // only on this call's lookup and read.
  blocked_ = false;
  Operations* operations = environment_.operations;
  const std::string address = Trim(account_);
  std::optional<std::string> path;
  // Without operations or a layout, no path is sought, and that is reported below in the same way
  // as an address that names no mailbox.
  if (operations && environment_.layout) {
    const auto account = operations->LookupAccount(address);
    // A lookup that could not be asked is no answer: the fallback folder
    // may not be the account's.
    if (!operations->OperationFailed()) path = AclFilePath(*environment_.layout, account, address);
  }
  if (!path) {
    blocked_ = true;
    environment_.prompt->Message(
        PromptKind::Error,
        FormatMessage("\"%s\" names no mailbox: the access control list cannot be edited.",
                      {address}));
  } else {
    path_ = *path;
    const FileRead read = operations->ReadServerFile(path_);
    // Only a file that is not there starts empty; one that failed to
    // arrive would be replaced by the few entries edited here.
    blocked_ = read.outcome == FileReadOutcome::Failed;
    // On a missing file, original_ keeps its prior value, which is empty for a freshly built
    // dialog, so the list starts without entries.
    if (read.ok()) original_ = read.data;
  }
  // text_ starts as a copy of the read text, and accept compares the two to decide whether to
  // write.
  text_ = original_;
  entries_ = ReadFolderRights(text_, folder_);
  Redraw(0);
}

// Rebuilds one row per entry of entries_ in order, then clamps current to the last row. ShowEntry
// fills the edit controls from the selected row, or clears the boxes when nothing is selected.
// UpdateButtons(true) runs after ShowEntry, so Add and Replace stay off even if ShowEntry changed
// the account text.
void TAccessControlListForm::Redraw(int current) {
  list_->clear();
  for (const FolderRightsEntry& entry : entries_) {
    auto* item = new QTreeWidgetItem(list_);
    item->setText(0, FromAnsi(entry.Account));
    item->setText(1, FromAnsi(entry.Rights));
  }
  // For example, after the last of three rows is deleted, current is 2 but only 2 rows remain, so
  // row 1 is selected. An empty list gives -1, and nothing is selected.
  if (current >= list_->topLevelItemCount()) current = list_->topLevelItemCount() - 1;
  if (current >= 0) list_->setCurrentItem(list_->topLevelItem(current));
  ShowEntry();
  UpdateButtons(true);
}

// Returns -1 when no row is current. Otherwise the row index equals the index into entries_,
// because Redraw adds rows in entry order.
int TAccessControlListForm::Current() const {
  return list_->currentItem() ? list_->indexOfTopLevelItem(list_->currentItem()) : -1;
}

std::string TAccessControlListForm::AccountText() const {
  return Trim(ToAnsi(account_edit_->currentText()));
}

// Letters are collected in box order, so the rights string follows kFolderRightsLetters whatever
// order the boxes were clicked in.
std::string TAccessControlListForm::CheckedRights() const {
  std::string rights;
  for (std::size_t i = 0; i < boxes_.size(); ++i)
    if (boxes_[i]->isChecked()) rights += kFolderRightsLetters[i];
  return rights;
}

// With no current row, the account text stays as typed and every box is cleared. With one, a box
// is checked when its letter appears anywhere in the entry's rights.
void TAccessControlListForm::ShowEntry() {
  const int current = Current();
  const std::string rights = current >= 0 ? entries_[current].Rights : std::string();
  if (current >= 0) account_edit_->setCurrentText(FromAnsi(entries_[current].Account));
  for (std::size_t i = 0; i < boxes_.size(); ++i)
    boxes_[i]->setChecked(rights.find(kFolderRightsLetters[i]) != std::string::npos);
}

// Delete needs only an entry. Add also needs a non-blank account, and Replace needs both. Add and
// Replace stay off after a list rebuild until the account text changes. All three stay off while
// blocked_ is set.
void TAccessControlListForm::UpdateButtons(bool after_list_change) {
  const bool has_account = !AccountText().empty();
  const bool has_entry = !entries_.empty();
  add_->setEnabled(!blocked_ && !after_list_change && has_account);
  replace_->setEnabled(!blocked_ && !after_list_change && has_account && has_entry);
  delete_->setEnabled(!blocked_ && has_entry);
}

// IsAclName decides; a refusal shows a warning and returns true, so callers stop before changing
// anything.
bool TAccessControlListForm::RefuseAccount(const std::string& account) {
  if (IsAclName(account)) return false;
  environment_.prompt->Message(PromptKind::Warning,
                               "The account must not contain \",\", \";\" or \"=\".");
  return true;
}

// entries_ gets a new row even if the account is already listed. The file text is changed through
// ChangeFolderRights with false and the checked rights.
void TAccessControlListForm::AddClick() {
  const std::string account = AccountText();
  if (blocked_ || account.empty() || RefuseAccount(account)) return;
  const std::string rights = CheckedRights();
  entries_.push_back({account, rights});
  text_ = ChangeFolderRights(text_, folder_, account, false, rights);
  // Selects the new row, which is the last entry.
  Redraw(static_cast<int>(entries_.size()) - 1);
}

// First calls ChangeFolderRights for the row's old account with true and no rights, then for the
// typed account with false and the checked rights. The row keeps its index in entries_ and in the
// list.
void TAccessControlListForm::ReplaceClick() {
  const int current = Current();
  const std::string account = AccountText();
  if (blocked_ || current < 0 || account.empty() || RefuseAccount(account)) return;
  const std::string rights = CheckedRights();
  text_ = ChangeFolderRights(text_, folder_, entries_[current].Account, true, {});
  entries_[current] = {account, rights};
  text_ = ChangeFolderRights(text_, folder_, account, false, rights);
  Redraw(current);
}

void TAccessControlListForm::DeleteClick() {
  const int current = Current();
  if (blocked_ || current < 0) return;
  // Nothing changes unless the delete is confirmed.
  if (!ConfirmDelete(environment_)) return;
  text_ = ChangeFolderRights(text_, folder_, entries_[current].Account, true, {});
  entries_.erase(entries_.begin() + current);
  // Redraw(current) selects the row that moved into the deleted place, or the new last row.
  Redraw(current);
}

// Applies each box click to the current entry at once. Only the Rights column of the current row
// is updated instead of a full Redraw, so the selection and the account text stay as they are.
// With no current row, a click only changes the boxes.
void TAccessControlListForm::RightsClick() {
  const int current = Current();
  if (blocked_ || current < 0) return;
  entries_[current].Rights = CheckedRights();
  text_ = ChangeFolderRights(text_, folder_, entries_[current].Account, false,
                             entries_[current].Rights);
  list_->currentItem()->setText(1, FromAnsi(entries_[current].Rights));
}

// A blocked dialog, an unchanged text or a missing Operations closes without writing. A failed
// write keeps the dialog open.
void TAccessControlListForm::accept() {
  if (!blocked_ && text_ != original_ && environment_.operations &&
      !environment_.operations->WriteServerFile(path_, text_))
    return;  // the operation showed why; the edits stay for another try
  QDialog::accept();
}

// Registers a factory with an empty account and folder. Unless Open is called, the dialog it
// builds stays blocked_.
CORVANTA_LANGUAGE_DIALOG(TAccessControlListForm,
                         new TAccessControlListForm(environment, {}, {}, parent));

}  // namespace corvanta

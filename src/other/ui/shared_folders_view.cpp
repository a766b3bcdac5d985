/*
 * Lists the shared IMAP folders kept in sharedimap.dat in ConfigDir, with an item dialog to add or
 * edit one line. Each list row is redrawn from folders_, so row i is item i of folders_.Items().
 * Unlike the other pages, every Add, Edit or Delete is written to the server at once through
 * Store. A failed write sets pending_ and calls the owner's callback, so Apply (SavePending)
 * retries it. A failed read sets unread_, which makes every change refuse with an error until the
 * file has been read again.
 */
#include "other/ui/shared_folders_view.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "link/operations.h"
#include "other/ui/access_control_list_form.h"
#include "platform/ansi_text.h"
#include "shell/console_environment.h"
#include "shell/prompt.h"
#include "shell/ui/form_builder.h"
#include "shell/ui/language_dialogs.h"
#include "shell/ui/qt_text.h"
#include "shell/ui/view_host.h"

namespace corvanta {

// ---------------------------------------------------------------------------
// The item dialog

TSharedFolderItemForm::TSharedFolderItemForm(const ConsoleEnvironment& environment,
                                             std::string_view line, QWidget* parent)
    : QDialog(parent), environment_(environment) {
  setObjectName(QStringLiteral("TSharedFolderItemForm"));
  setWindowTitle(tr("Shared Folder"));
  imap_ = form::Edit(this, "IMAPEdit");
  folder_ = form::Edit(this, "FolderEdit");
  name_ = form::Edit(this, "NameEdit");
  domain_ = form::Edit(this, "DomainEdit");
  // EditAccess opens the access control list for the account and folder name as typed now, even
  // before the line is saved.
  auto* access = form::Button(this, "EditAccess", tr("Edit Access Control List..."), false);
  auto* ok = form::Button(this, "OKButton", tr("&OK"));
  auto* cancel = form::Button(this, "CancelButton", tr("&Cancel"), false);
  auto* rows = new QFormLayout;
  form::LabelledRow(rows, tr("Folder name:"), name_);
  form::LabelledRow(rows, tr("Bound IMAP account:"), imap_);
  form::LabelledRow(rows, tr("Other IMAP mailbox:"), folder_);
  form::LabelledRow(rows, tr("Restricted to domain:"), domain_);
  auto* column = new QVBoxLayout(this);
  column->addLayout(rows);
  column->addLayout(form::ButtonRow({access}, {ok, cancel}));
  connect(access, &QPushButton::clicked, this, &TSharedFolderItemForm::EditAccessClick);
  connect(ok, &QPushButton::clicked, this, &TSharedFolderItemForm::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  // An empty line, as given for a new folder, is parsed into the fields; they start out as
  // whatever ParseSharedFolderLine returns for it.
  const SharedFolderLine fields = ParseSharedFolderLine(line);
  imap_->setText(FromAnsi(fields.Account));
  folder_->setText(FromAnsi(fields.Mailbox));
  name_->setText(FromAnsi(fields.Name));
  domain_->setText(FromAnsi(fields.Domain));
  name_->setFocus();
  name_->selectAll();
}

SharedFolderLine TSharedFolderItemForm::Fields() const {
  // The brace order must match SharedFolderLine's members: account, mailbox, name, domain.
  return {ToAnsi(imap_->text()), ToAnsi(folder_->text()), ToAnsi(name_->text()),
          ToAnsi(domain_->text())};
}

std::string TSharedFolderItemForm::Line() const {
  return BuildSharedFolderLine(Fields());
}

void TSharedFolderItemForm::EditAccessClick() {
  TAccessControlListForm dialog(environment_, Trim(ToAnsi(imap_->text())),
                                Trim(ToAnsi(name_->text())), this);
  // Open runs before exec. This method ignores the dialog's result, and the folder line is not
  // changed.
  dialog.Open();
  dialog.exec();
}

void TSharedFolderItemForm::accept() {
  // A refusal text keeps the dialog open after the warning, so the user can correct the fields.
  if (const auto refusal = CheckSharedFolderLine(Fields())) {
    environment_.prompt->Message(PromptKind::Warning, *refusal);
    return;
  }
  QDialog::accept();
}

// ---------------------------------------------------------------------------
// The page

TSharedFoldersForm::TSharedFoldersForm(const ConsoleEnvironment& environment,
                                       std::function<void()> changed, QWidget* parent)
    : QWidget(parent), environment_(environment), changed_(std::move(changed)) {
  setObjectName(QStringLiteral("FolderPanel"));
  list_ = form::ListView(this, "List", {tr("Folder"), tr("Bound IMAP account")});
  auto* add = form::Button(this, "AddButton", tr("Add..."));
  edit_ = form::Button(this, "EditButton", tr("Edit..."));
  delete_ = form::Button(this, "DeleteButton", tr("Delete"));
  connect(add, &QPushButton::clicked, this, &TSharedFoldersForm::AddClick);
  connect(edit_, &QPushButton::clicked, this, &TSharedFoldersForm::EditClick);
  connect(delete_, &QPushButton::clicked, this, &TSharedFoldersForm::DeleteClick);
  // A double-click edits the row under the cursor, the same as the Edit button.
  connect(list_, &QTreeWidget::itemDoubleClicked, this, &TSharedFoldersForm::EditClick);
  auto* row = new QHBoxLayout(this);
  row->addWidget(list_, 1);
  row->addLayout(form::ButtonColumn({add, edit_, delete_}));
  Redraw(0);
}

std::string TSharedFoldersForm::FilePath() const {
  return environment_.layout->Paths.ConfigDir + "sharedimap.dat";
}

void TSharedFoldersForm::Enter() {
  if (!loaded_) Load();
}

void TSharedFoldersForm::Forget() {
  loaded_ = false;
  // Clearing pending_ drops any write that has not succeeded, so the next Enter shows the server's
  // file again.
  pending_ = false;
}

void TSharedFoldersForm::Load() {
  if (!environment_.operations) return;
  const FileRead read = environment_.operations->ReadServerFile(FilePath());
  unread_ = read.outcome == FileReadOutcome::Failed;
  folders_ = TSharedFolders(read.ok() ? std::string_view(read.data) : std::string_view());
  loaded_ = true;
  pending_ = false;
  Redraw(0);
}

bool TSharedFoldersForm::RefuseWhenUnread() {
  if (!unread_) return false;
  environment_.prompt->Message(
      PromptKind::Error,
      FormatMessage("\"%s\" could not be read. Nothing is saved until it has been read again.",
                    {FilePath()}));
  return true;
}

bool TSharedFoldersForm::Store() {
  // When unread_ is set or there is no server link, Store returns false and leaves pending_ as it
  // was.
  if (unread_ || !environment_.operations) return false;
  const std::string text = folders_.Text();
  Operations& operations = *environment_.operations;
  if (text.empty()) {
    (void)operations.DeleteServerFile(FilePath());  // a missing file is as good
    pending_ = false;
  } else {
    pending_ = !operations.WriteServerFile(FilePath(), text);
  }
  // The owner's callback marks the configuration as changed, so Apply later calls SavePending.
  if (pending_ && changed_) changed_();  // Apply tries again
  return !pending_;
}

bool TSharedFoldersForm::SavePending() {
  // Returns true when nothing is pending; otherwise the result of a new Store.
  return !pending_ || Store();
}

void TSharedFoldersForm::AddClick() {
  // Add is enabled before the page has been entered, so the file is read first. Appending to an
  // unread, empty folders_ could otherwise replace the server's file.
  if (!loaded_) Load();
  if (RefuseWhenUnread()) return;
  TSharedFolderItemForm dialog(environment_, {}, window());
  if (dialog.exec() != QDialog::Accepted) return;
  folders_.Append(dialog.Line());
  // The new row is selected: with three folders after the append, index 2.
  Redraw(static_cast<int>(folders_.Count()) - 1);
  Store();
}

void TSharedFoldersForm::EditClick() {
  const int current = Current();
  if (current < 0 || RefuseWhenUnread()) return;
  // Indexing folders_ by the list row relies on Redraw keeping the rows in the same order as
  // folders_.Items().
  TSharedFolderItemForm dialog(environment_, folders_.Items()[current], window());
  if (dialog.exec() != QDialog::Accepted) return;
  folders_.Replace(static_cast<std::size_t>(current), dialog.Line());
  Redraw(current);
  Store();
}

void TSharedFoldersForm::DeleteClick() {
  const int current = Current();
  if (current < 0 || RefuseWhenUnread()) return;
  if (environment_.prompt->Message(PromptKind::Question, "Are you sure to remove this item?",
                                   PromptButtons::YesNo) != PromptAnswer::Yes)
    return;
  folders_.Remove(static_cast<std::size_t>(current));
  // Redraw(current) selects the row that moved up into the deleted row's place. Deleting index 2
  // of three clamps to index 1. Deleting the only row leaves nothing selected and disables Edit
  // and Delete.
  Redraw(current);
  Store();
}

void TSharedFoldersForm::Redraw(int current) {
  list_->clear();
  for (const std::string& line : folders_.Items()) {
    const SharedFolderLine fields = ParseSharedFolderLine(line);
    auto* item = new QTreeWidgetItem(list_);
    item->setText(0, FromAnsi(fields.Name));
    item->setText(1, FromAnsi(fields.Account));
  }
  const int count = list_->topLevelItemCount();
  // A current index past the end falls back to the last row. With an empty list it becomes -1, and
  // no row is selected.
  if (current >= count) current = count - 1;
  if (current >= 0) list_->setCurrentItem(list_->topLevelItem(current));
  edit_->setEnabled(count > 0);
  delete_->setEnabled(count > 0);
}

int TSharedFoldersForm::Current() const {
  // Returns -1 when no row is current, which makes Edit and Delete do nothing.
  return list_->currentItem() ? list_->indexOfTopLevelItem(list_->currentItem()) : -1;
}

void AddSharedFoldersView(ViewHost& host) {
  if (!host.environment().operations) return;
  auto* panel = form::Named(new QWidget(host.window()), "SharedFoldersPanel");
  auto* view = new TSharedFoldersForm(
      host.environment(), [&host] { host.ConfigChange(); }, panel);
  (new QVBoxLayout(panel))->addWidget(view);
  // Entering the panel triggers the first read, and again after Forget.
  host.RegisterPanel(panel, [view] { view->Enter(); });
  host.RegisterEmbeddedView(EmbeddedView::SharedFolders,
                            {[view] { return view->SavePending(); }, [view] { view->Forget(); }});
}

// The factory given to the macro builds the item dialog over an empty line, as for a new folder.
CORVANTA_LANGUAGE_DIALOG(TSharedFolderItemForm, new TSharedFolderItemForm(environment, "", parent));

}  // namespace corvanta

/*
 * Shows the groups of the server's user groups file as a list page and edits one group at a time
 * in a modal dialog. TUserGroupsForm reads the file through Operations on Enter and keeps the
 * parsed groups in groups_. After each add, edit or delete it writes them all back and rebuilds
 * the list, whose rows stand in the same order as groups_. TUserGroupItemForm works on its own
 * copy of a group, which the page takes back only when the dialog ends with OK. Settings are
 * edited through a temporary file shown in the account defaults dialog.
 */
#include "accounts/ui/user_groups_form.h"

#include <QApplication>
#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cstdio>
#include <filesystem>

#include "accounts/ui/account_defaults_form.h"
#include "link/operations.h"
#include "link/private_temp_file.h"
#include "platform/file_io.h"
#include "platform/win_path.h"
#include "shell/delete_question.h"
#include "shell/strings/console_strings.h"
#include "shell/ui/form_builder.h"
#include "shell/ui/language_dialogs.h"
#include "shell/ui/qt_text.h"
#include "shell/ui/view_host.h"

namespace corvanta {
namespace {

// Puts CRLF between items and none after the last, e.g. {"a","b"} gives "a\r\nb".
std::string JoinLines(const std::vector<std::string>& items) {
  std::string text;
  for (const std::string& item : items) text += (text.empty() ? "" : "\r\n") + item;
  return text;
}

std::string SystemTempFolder() {
  std::error_code error;
  const std::filesystem::path folder = std::filesystem::temp_directory_path(error);
  // When the temp directory lookup fails the folder is /tmp. The result ends in a backslash, so a
  // file name can be appended directly.
  return IncludeTrailingBackslash(FromNativePath(error ? "/tmp" : folder.string()));
}

}  // namespace

// ---- TUserGroupItemForm ------------------------------------------------------------------

TUserGroupItemForm::TUserGroupItemForm(const ConsoleEnvironment& environment,
                                       const UserGroup& group, QWidget* parent)
    : QDialog(parent), env_(environment), group_(group) {
  setObjectName(QStringLiteral("UserGroupItemForm"));
  setWindowTitle(tr("Group"));
  name_ = form::Edit(this, "NameEdit");
  name_->setText(FromAnsi(group.name));
  items_ = form::Named(new QPlainTextEdit(this), "Items");
  items_->setPlainText(FromAnsi(JoinLines(group.items)));
  auto* settings = form::Button(this, "SettingsButton", tr("Settings..."), false);
  apply_ = form::CheckBox(this, "ApplySettings", tr("Apply settings on close"));
  // Checked by default, so OK applies the group's settings unless the user clears this box.
  apply_->setChecked(true);
  auto* ok = form::Button(this, "OKButton", tr("&OK"));
  auto* cancel = form::Button(this, "CancelButton", tr("&Cancel"));
  ok->setDefault(true);
  connect(settings, &QPushButton::clicked, this, &TUserGroupItemForm::SettingsClick);
  connect(ok, &QPushButton::clicked, this, &TUserGroupItemForm::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* fields = new QFormLayout;
  form::LabelledRow(fields, tr("Name:"), name_);
  form::LabelledRow(fields, tr("Users / Domains:"), items_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(fields);
  layout->addLayout(form::ButtonRow({settings, apply_}, {ok, cancel}));
}

bool TUserGroupItemForm::ApplyOnClose() const {
  return apply_->isChecked();
}

void TUserGroupItemForm::SettingsClick() {
  // The settings go to a file because the account defaults dialog opens a file path, not a string.
  const std::optional<std::string> file = WritePrivateTempFile(SystemTempFolder(), group_.settings);
  if (!file) {
    if (env_.prompt && env_.strings)
      env_.prompt->Message(PromptKind::Error, env_.strings->texts().cTempFileError);
    return;
  }
  TAccountDefaultsForm dialog(env_, this);
  // The file is copied back only when the dialog was confirmed, and an unreadable file then leaves
  // the settings empty. The change lives in group_ and reaches the page only if this dialog later
  // ends with OK.
  if (dialog.Open(*file, kDefaultsUsersPage, true)) {
    const FileContent content = ReadFileBytes(*file);
    group_.settings = content.outcome == ReadOutcome::Read ? content.data : std::string();
  }
  (void)std::remove(NativePath(*file).c_str());
}

void TUserGroupItemForm::accept() {
  // UserGroupItemsFromText drops blank lines of the items box and trims the others.
  group_.name = Trim(ToAnsi(name_->text()));
  group_.items = UserGroupItemsFromText(ToAnsi(items_->toPlainText()));
  QDialog::accept();
}

// ---- TUserGroupsForm ---------------------------------------------------------------------

TUserGroupsForm::TUserGroupsForm(const ConsoleEnvironment& environment, QWidget* parent)
    : QWidget(parent), env_(environment) {
  setObjectName(QStringLiteral("UserGroupsForm"));
  list_ = form::ListView(this, "UserGroupList", {tr("Group"), tr("Items")});
  list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  add_ = form::Button(this, "AddButton", tr("Add..."));
  edit_ = form::Button(this, "EditButton", tr("Edit..."));
  delete_ = form::Button(this, "DeleteButton", tr("Delete"));
  apply_ = form::Button(this, "ApplySettingsButton", tr("Apply Settings"));
  connect(add_, &QPushButton::clicked, this, &TUserGroupsForm::AddClick);
  connect(edit_, &QPushButton::clicked, this, &TUserGroupsForm::EditClick);
  connect(delete_, &QPushButton::clicked, this, &TUserGroupsForm::DeleteClick);
  connect(apply_, &QPushButton::clicked, this, &TUserGroupsForm::ApplyClick);
  connect(list_, &QTreeWidget::itemDoubleClicked, this, &TUserGroupsForm::EditClick);
  connect(list_, &QTreeWidget::itemSelectionChanged, this, &TUserGroupsForm::UpdateButtons);
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(list_, 1);
  layout->addLayout(form::ButtonColumn({add_, edit_, delete_, apply_}));
  // The list is still empty here, so Edit, Delete and Apply Settings start disabled.
  UpdateButtons();
}

std::string TUserGroupsForm::Path() const {
  return env_.layout->Paths.ConfigDir + std::string(kUserGroupsFile);
}

void TUserGroupsForm::Enter() {
  // Without Operations nothing loads, and loaded_ stays false.
  if (loaded_ || !env_.operations) return;
  const FileRead read = env_.operations->ReadServerFile(Path());
  // A failed read counts as no groups, so a missing file shows an empty list.
  groups_ = ParseUserGroups(read.ok() ? read.data : std::string());
  loaded_ = true;
  Redraw(0);
}

bool TUserGroupsForm::Save() {
  const std::string text = FormatUserGroups(groups_);
  // Only an empty group list formats to empty text. Then the file is deleted instead of written,
  // and the result of the delete is not checked.
  if (text.empty()) {
    (void)env_.operations->DeleteServerFile(Path());
    return true;
  }
  return env_.operations->WriteServerFile(Path(), text);
}

bool TUserGroupsForm::EditGroup(UserGroup& group, bool& apply) {
  TUserGroupItemForm dialog(env_, group, this);
  // The dialog holds a copy, so on Cancel the caller's group is untouched.
  if (dialog.exec() != QDialog::Accepted) return false;
  group = dialog.Group();
  apply = dialog.ApplyOnClose();
  return true;
}

void TUserGroupsForm::AddClick() {
  UserGroup group;
  bool apply = false;
  if (!EditGroup(group, apply)) return;
  groups_.push_back(group);
  (void)Save();
  Redraw(static_cast<int>(groups_.size()) - 1);
  if (apply) Apply(group);
}

void TUserGroupsForm::EditClick() {
  const int current = Current();
  if (current < 0) return;
  // Works on the current row, not the whole selection, through a copy that is stored back only on
  // OK.
  UserGroup group = groups_[static_cast<std::size_t>(current)];
  bool apply = false;
  if (!EditGroup(group, apply)) return;
  groups_[static_cast<std::size_t>(current)] = group;
  (void)Save();
  Redraw(current);
  if (apply) Apply(group);
}

void TUserGroupsForm::DeleteClick() {
  const int current = Current();
  // Deletes only the current row, even when several rows are selected.
  if (current < 0 || !ConfirmDelete(env_)) return;
  groups_.erase(groups_.begin() + current);
  (void)Save();
  // Keeps the same index selected. For example, deleting row 2 of 3 leaves 2 rows, and Redraw
  // clamps the index to 1.
  Redraw(current);
}

void TUserGroupsForm::ApplyClick() {
  // Each selected row is applied in turn. Row indexes match groups_ because Redraw builds one row
  // per group, in order.
  for (QTreeWidgetItem* item : list_->selectedItems()) {
    const int index = list_->indexOfTopLevelItem(item);
    if (index >= 0) Apply(groups_[static_cast<std::size_t>(index)]);
  }
}

void TUserGroupsForm::Apply(const UserGroup& group) {
  if (!env_.operations) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  (void)ApplyUserGroup(*env_.operations, group);
  QApplication::restoreOverrideCursor();
  if (env_.accounts) env_.accounts->MarkNeedsReload();
}

void TUserGroupsForm::Redraw(int current) {
  list_->clear();
  for (const UserGroup& group : groups_) {
    auto* item = new QTreeWidgetItem(list_);
    item->setText(0, FromAnsi(group.name));
    item->setText(1, FromAnsi(UserGroupItemsText(group)));
  }
  const int count = list_->topLevelItemCount();
  // An index past the end falls back to the last row. With no rows it becomes -1 and nothing is
  // selected.
  if (current >= count) current = count - 1;
  if (current >= 0) list_->setCurrentItem(list_->topLevelItem(current));
  UpdateButtons();
}

int TUserGroupsForm::Current() const {
  // Returns -1 when there is no current item.
  return list_->currentItem() ? list_->indexOfTopLevelItem(list_->currentItem()) : -1;
}

void TUserGroupsForm::UpdateButtons() {
  // Add stays enabled; the other three buttons follow the selection.
  const bool selected = !list_->selectedItems().isEmpty();
  edit_->setEnabled(selected);
  delete_->setEnabled(selected);
  apply_->setEnabled(selected);
}

void AddUserGroupsView(ViewHost& host) {
  if (!host.environment().operations) return;
  auto* panel = form::Named(new QWidget(host.window()), "UserGroupsPanel");
  auto* view = new TUserGroupsForm(host.environment(), panel);
  (new QVBoxLayout(panel))->addWidget(view);
  host.RegisterPanel(panel, [view] { view->Enter(); });
  // Forget clears loaded_, so the next Enter reads the file again.
  host.RegisterEmbeddedView(EmbeddedView::UserGroups,
                            {[] { return true; }, [view] { view->Forget(); }});
}

CORVANTA_LANGUAGE_DIALOG(TUserGroupItemForm,
                         new TUserGroupItemForm(environment, UserGroup{}, parent));

}  // namespace corvanta

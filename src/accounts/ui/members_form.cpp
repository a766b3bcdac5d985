/*
 * Edits a mailing list's member file. TMembersModel shows the file_ owned by TListMembersForm in
 * three columns. The form changes that TMemberFile directly and then tells the model through
 * RowAdded, RowChanged, RemoveRow or Replace. TMemberItemForm edits a copy of one member and
 * checks it on OK. TListMembersForm reads the file from the server, writes it back on OK or before
 * opening the raw list file, and writes nothing after a failed read.
 */
#include "accounts/ui/members_form.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>

#include "link/operations.h"
#include "platform/ansi_text.h"
#include "shell/console_environment.h"
#include "shell/delete_question.h"
#include "shell/prompt.h"
#include "shell/ui/form_builder.h"
#include "shell/ui/language_dialogs.h"
#include "shell/ui/qt_text.h"

namespace corvanta {

// ---------------------------------------------------------------------------
// The model

TMembersModel::TMembersModel(TMemberFile& file, QObject* parent)
    : QAbstractTableModel(parent),
      file_(file),
      headers_{tr("Member"), tr("Rights"), tr("Parameters")} {}

int TMembersModel::rowCount(const QModelIndex& parent) const {
  // One row per member; a valid parent has no children because the model is a flat table.
  return parent.isValid() ? 0 : static_cast<int>(file_.Members().size());
}

int TMembersModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : 3;
}

QVariant TMembersModel::data(const QModelIndex& index, int role) const {
  // Only display text is given, and a row past the member count gets an empty value.
  if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount()) return {};
  const TMemberObject& member = file_.Members()[static_cast<std::size_t>(index.row())];
  switch (index.column()) {
    case 0:
      return FromAnsi(member.Address);
    case 1:
      return FromAnsi(RightsWords(member.Rights));
    case 2:
      return FromAnsi(ParametersSummary(member.Parameters));
    default:
      return {};
  }
}

QVariant TMembersModel::headerData(int section, Qt::Orientation orientation, int role) const {
  // Only horizontal display headers exist; any other section or role yields nothing.
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
      section >= headers_.size())
    return {};
  return headers_[section];
}

bool TMembersModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                                  int role) {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
      section >= headers_.size())
    return false;
  // A renamed header is stored and announced, so the view repaints that one section.
  headers_[section] = value.toString();
  emit headerDataChanged(orientation, section, section);
  return true;
}

// Assigns into the referenced file_, so the form's own member file is replaced, inside a reset the
// view is told about.
void TMembersModel::Replace(TMemberFile loaded) {
  beginResetModel();
  file_ = std::move(loaded);
  endResetModel();
}

void TMembersModel::RowChanged(int row) {
  emit dataChanged(index(row, 0), index(row, 2));
}

void TMembersModel::RowAdded() {
  // Expects the member to be pushed already: it announces the current last row as inserted.
  const int row = rowCount() - 1;
  beginInsertRows({}, row, row);
  endInsertRows();
}

void TMembersModel::RemoveRow(int row) {
  beginRemoveRows({}, row, row);
  // The member is removed between the begin and end calls, so the view never sees an index beyond
  // the file.
  file_.Remove(static_cast<std::size_t>(row));
  endRemoveRows();
}

// ---------------------------------------------------------------------------
// One member

TMemberItemForm::TMemberItemForm(const TMemberObject& member, Prompt& prompt, QWidget* parent)
    : QDialog(parent), prompt_(prompt), member_(member) {
  setObjectName(QStringLiteral("TMemberItemForm"));
  setWindowTitle(tr("Member"));
  address_ = form::Edit(this, "MemberEdit");
  receive_ = form::CheckBox(this, "ReadCheckbox", tr("Receive"));
  post_ = form::CheckBox(this, "PostCheckbox", tr("Post"));
  digest_ = form::CheckBox(this, "DigestCheckbox", tr("Digest"));
  parameters_ = form::Named(new QPlainTextEdit(this), "ParametersMemo");
  auto* ok = form::Button(this, "OKButton", tr("&OK"));
  auto* cancel = form::Button(this, "CancelButton", tr("&Cancel"), false);

  auto* column = new QVBoxLayout(this);
  auto* rows = new QFormLayout;
  form::LabelledRow(rows, tr("Member:"), address_);
  column->addLayout(rows);
  auto* checks = new QHBoxLayout;
  for (QCheckBox* box : {receive_, post_, digest_}) checks->addWidget(box);
  checks->addStretch(1);
  column->addLayout(checks);
  column->addWidget(form::Label(this, tr("Parameters:"), parameters_));
  column->addWidget(parameters_, 1);
  column->addLayout(form::ButtonRow({}, {ok, cancel}));
  connect(ok, &QPushButton::clicked, this, &TMemberItemForm::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  address_->setText(FromAnsi(member_.Address));
  const MemberRights rights = RightsOfText(member_.Rights);
  receive_->setChecked(rights.receive);
  post_->setChecked(rights.post);
  digest_->setChecked(rights.digest);
  // The file's CR LF line ends become plain line feeds in the memo; accept turns them back.
  parameters_->setPlainText(FromAnsi(ReplaceAll(member_.Parameters, "\r\n", "\n")));
}

void TMemberItemForm::accept() {
  const std::string address = Trim(ToAnsi(address_->text()));
  // The memo's own line ends become the member's CR LF.
  const std::string lines = Trim(ReplaceAll(ToAnsi(parameters_->toPlainText()), "\n", "\r\n"));
  // When MemberFault reports a problem, the dialog stays open and member_ is left unchanged.
  if (const std::string fault = MemberFault(address, lines); !fault.empty()) {
    prompt_.Message(PromptKind::Error, fault);
    return;
  }
  const std::optional<std::string> rights =
      RightsText({receive_->isChecked(), post_->isChecked(), digest_->isChecked()});
  // RightsText gives nothing when neither Receive nor Post is checked, and the dialog stays open.
  if (!rights) {
    // 0 and 4 both read back as Receive and Post.
    prompt_.Message(PromptKind::Error,
                    "A member must have Receive or Post: the member file cannot store a "
                    "member without either.");
    return;
  }
  // member_ changes only after both checks pass, so Cancel or a failed check leaves it as it was.
  member_.Address = address;
  member_.Rights = *rights;
  member_.Parameters = lines;
  QDialog::accept();
}

// ---------------------------------------------------------------------------
// The members of a list

TListMembersForm::TListMembersForm(const ConsoleEnvironment& environment, std::string path,
                                   QWidget* parent)
    : QDialog(parent), environment_(environment), path_(std::move(path)) {
  setObjectName(QStringLiteral("TListMembersForm"));
  setWindowTitle(tr("Members"));
  model_ = new TMembersModel(file_, this);
  list_ = form::Named(new QTreeView(this), "MemberList");
  list_->setModel(model_);
  list_->setRootIsDecorated(false);
  list_->setUniformRowHeights(true);
  list_->setAllColumnsShowFocus(true);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  auto* add = form::Button(this, "AddButton", tr("Add..."), false);
  edit_ = form::Button(this, "EditButton", tr("Edit..."), false);
  delete_ = form::Button(this, "DeleteButton", tr("Delete"), false);
  auto* list_file = form::Button(this, "ListFileButton", tr("List File..."), false);
  auto* ok = form::Button(this, "OKButton", tr("&OK"));
  auto* cancel = form::Button(this, "CancelButton", tr("&Cancel"), false);
  auto* column = new QVBoxLayout(this);
  auto* row = new QHBoxLayout;
  row->addWidget(list_, 1);
  row->addLayout(form::ButtonColumn({add, edit_, delete_, list_file}));
  column->addLayout(row, 1);
  column->addLayout(form::ButtonRow({}, {ok, cancel}));
  resize(560, 380);
  connect(add, &QPushButton::clicked, this, &TListMembersForm::AddClick);
  connect(edit_, &QPushButton::clicked, this, &TListMembersForm::EditClick);
  connect(delete_, &QPushButton::clicked, this, &TListMembersForm::DeleteClick);
  connect(list_file, &QPushButton::clicked, this, &TListMembersForm::ListFileClick);
  connect(list_, &QTreeView::doubleClicked, this, &TListMembersForm::EditClick);
  connect(list_->selectionModel(), &QItemSelectionModel::currentChanged, this,
          &TListMembersForm::UpdateButtons);
  connect(model_, &QAbstractItemModel::modelReset, this, &TListMembersForm::UpdateButtons);
  connect(model_, &QAbstractItemModel::rowsRemoved, this, &TListMembersForm::UpdateButtons);
  connect(ok, &QPushButton::clicked, this, &TListMembersForm::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  UpdateButtons();
  list_->setFocus();
}

void TListMembersForm::Open() {
  Read();
}

// A Failed read sets blocked_; any other failed outcome starts an empty list that can still be
// saved. Without operations, the list is empty and not blocked.
void TListMembersForm::Read() {
  TMemberFile loaded;
  blocked_ = false;
  if (environment_.operations) {
    const FileRead read = environment_.operations->ReadServerFile(path_);
    // A file that is not there yet starts empty; one that is there but
    // could not be fetched must not be replaced by an empty list.
    blocked_ = read.outcome == FileReadOutcome::Failed;
    if (read.ok()) loaded.Load(read.data);
  }
  model_->Replace(std::move(loaded));
  // Selects the first member when any exist, so Edit and Delete start enabled.
  if (model_->rowCount() > 0) list_->setCurrentIndex(model_->index(0, 0));
  UpdateButtons();
}

int TListMembersForm::Current() const {
  const QModelIndex current = list_->currentIndex();
  return current.isValid() ? current.row() : -1;
}

void TListMembersForm::UpdateButtons() {
  edit_->setEnabled(Current() >= 0);
  delete_->setEnabled(Current() >= 0);
}

void TListMembersForm::AddClick() {
  // A new member starts from an empty TMemberObject; on Cancel nothing is added.
  TMemberItemForm dialog(TMemberObject{}, *environment_.prompt, this);
  if (dialog.exec() != QDialog::Accepted) return;
  file_.Members().push_back(dialog.Member());
  // The member is pushed before RowAdded because RowAdded announces the current last row.
  model_->RowAdded();
  list_->setCurrentIndex(model_->index(model_->rowCount() - 1, 0));
}

void TListMembersForm::EditClick() {
  const int current = Current();
  if (current < 0) return;
  // The dialog edits its own copy; this reference is written only after OK.
  TMemberObject& member = file_.Members()[static_cast<std::size_t>(current)];
  TMemberItemForm dialog(member, *environment_.prompt, this);
  if (dialog.exec() != QDialog::Accepted) return;
  // Only the three fields change: the member keeps what the file read.
  member.Address = dialog.Member().Address;
  member.Rights = dialog.Member().Rights;
  member.Parameters = dialog.Member().Parameters;
  model_->RowChanged(current);
}

void TListMembersForm::DeleteClick() {
  const int current = Current();
  if (current < 0) return;
  if (!ConfirmDelete(environment_)) return;
  model_->RemoveRow(current);
  const int rows = model_->rowCount();
  // Selects the member that moved into the removed row's place, or the new last member; an empty
  // list has no selection.
  if (rows > 0) list_->setCurrentIndex(model_->index(std::min(current, rows - 1), 0));
  UpdateButtons();
}

bool TListMembersForm::Write() {
  // After a failed read, writing would replace the server's file with a partial list, so every
  // save is refused until Read succeeds.
  if (blocked_) {
    environment_.prompt->Message(
        PromptKind::Error,
        FormatMessage("\"%s\" could not be read. Nothing is saved until it has been read again.",
                      {path_}));
    return false;
  }
  // The operation shows why a write failed.
  return !environment_.operations || environment_.operations->WriteServerFile(path_, file_.Text());
}

void TListMembersForm::ListFileClick() {
  // The current edits are written first so the text editor opens the same members; if that write
  // fails, no editor opens.
  if (!Write()) return;
  TEditForm* editor =
      OpenFileEditor(environment_, memory_, this, path_, "listfile.dat", true, false, false);
  // After the editor closes successfully, the file is read again, replacing the in-memory list
  // with the edited file.
  if (editor && RunEditorModal(editor)) Read();
}

void TListMembersForm::accept() {
  // The dialog closes only after a successful write.
  if (!Write()) return;
  QDialog::accept();
}

// The factories build the forms with an empty path and an empty member.
CORVANTA_LANGUAGE_DIALOG(TListMembersForm, new TListMembersForm(environment, {}, parent));
CORVANTA_LANGUAGE_DIALOG(TMemberItemForm, new TMemberItemForm(TMemberObject{}, prompt, parent));

}  // namespace corvanta

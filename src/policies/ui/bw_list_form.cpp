/*
 * Shows a black and white list file as a three-column table and edits it line by line.
 * TBWListModel reads the BWListText held in list_ and describes each line for the view. TBWForm
 * reads the file when OpenBWList gets a new path and uses one TBWItemForm for both Add and Edit.
 * After every add, change, delete or move it saves the whole list, then calls Shown to refresh the
 * view and reselect a row. The editing buttons need a readable file and an active callback that
 * answers true. Column widths persist in the registry when one is present.
 */
#include "policies/ui/bw_list_form.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLayout>
#include <QPushButton>
#include <QStyle>
#include <QTreeView>

#include "accounts/ui/list_file_view.h"
#include "accounts/ui/text_editor.h"
#include "link/operations.h"
#include "platform/ansi_text.h"
#include "policies/bwlist/bw_list_file.h"
#include "policies/ui/bw_item_form.h"
#include "policies/ui/editor_watch.h"
#include "shell/console_environment.h"
#include "shell/delete_question.h"
#include "shell/prompt.h"
#include "shell/strings/console_strings.h"
#include "shell/ui/form_builder.h"
#include "shell/ui/qt_text.h"

namespace corvanta {
namespace {

using namespace bwlist;

// The list's column widths stay in the console's registry, as "w0,w1,w2",
// under the list's own subkey.
constexpr char kWidthsKey[] = "FilterList";
constexpr char kWidthsValue[] = "ColumnWidths";
// Exclusive upper bound on a restored width; a stored 4000 or more is ignored.
constexpr long long kMaxColumnWidth = 4000;

// Joins the width of every column, for example "120,80,300".
std::string ColumnWidths(const QTreeView* view) {
  std::string widths;
  for (int i = 0; i < view->model()->columnCount(); ++i)
    widths += (i > 0 ? "," : "") + std::to_string(view->columnWidth(i));
  return widths;
}

// Every column but the last (which stretches); an unreadable or absurd
// width keeps its column as it is.
void RestoreColumnWidths(QTreeView* view, std::string_view widths) {
  // For "120,5000,300" on three columns, the first column becomes 120 and the second keeps its
  // width because 5000 is too large. The third value is never applied because that column
  // stretches.
  const std::vector<std::string> parts = SplitAll(widths, ',');
  const int sized = view->model()->columnCount() - 1;
  for (int i = 0; i < sized && static_cast<std::size_t>(i) < parts.size(); ++i) {
    const long long width = LeadingInteger(parts[static_cast<std::size_t>(i)]);
    if (width > 0 && width < kMaxColumnWidth) view->setColumnWidth(i, static_cast<int>(width));
  }
}

// Action 0 gets the cancel icon, 2 the trash icon, 3 the warning icon, and any other value the
// apply icon.
QIcon ActionIcon(int action) {
  QStyle* style = QApplication::style();
  switch (action) {
    case 0:
      return style->standardIcon(QStyle::SP_DialogCancelButton);
    case 2:
      return style->standardIcon(QStyle::SP_TrashIcon);
    case 3:
      return style->standardIcon(QStyle::SP_MessageBoxWarning);
    default:  // accept, and forward
      return style->standardIcon(QStyle::SP_DialogApplyButton);
  }
}

}  // namespace

// ---- TBWListModel ----

int TBWListModel::rowCount(const QModelIndex& parent) const {
  // A flat list: only the root has rows, one for each line of the list.
  return parent.isValid() ? 0 : static_cast<int>(list_.Count());
}

int TBWListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : 3;
}

QVariant TBWListModel::data(const QModelIndex& index, int role) const {
  // Rows past the list's end give an empty value, covering a view that has not yet refreshed after
  // the list shrank.
  if (!index.isValid() || static_cast<std::size_t>(index.row()) >= list_.Count()) return {};
  const auto k = static_cast<std::size_t>(index.row());
  if (role == Qt::DecorationRole && index.column() == 0)
    return ActionIcon(list_.EffectiveAction(k));
  if (role != Qt::DisplayRole) return {};
  const Columns columns = Describe(list_.At(k), list_.Line(k));
  switch (index.column()) {
    case 0:
      return FromAnsi(columns.item);
    case 1:
      return FromAnsi(columns.function);
    default:
      return FromAnsi(columns.text);
  }
}

QVariant TBWListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  switch (section) {
    case 0:
      return tr("Item");
    case 1:
      return tr("Function");
    default:
      return tr("String");
  }
}

// The list changes under the model without row signals, so every edit resets the whole model
// through this call.
void TBWListModel::Refresh() {
  beginResetModel();
  endResetModel();
}

// ---- TBWForm ----

TBWForm::TBWForm(const ConsoleEnvironment& environment, QWidget* window)
    : QWidget(window),
      environment_(environment),
      window_(window),
      files_(*environment.operations),
      memory_(std::make_unique<EditorMemory>()) {
  form::Named(this, "BWPanel");
  model_ = new TBWListModel(list_, this);
  view_ = form::Named(new QTreeView(this), "FilterList");
  view_->setModel(model_);
  view_->setRootIsDecorated(false);
  view_->setUniformRowHeights(true);
  view_->setSelectionBehavior(QAbstractItemView::SelectRows);
  view_->setSelectionMode(QAbstractItemView::SingleSelection);
  view_->header()->setStretchLastSection(true);
  add_ = form::Button(this, "AddButton", tr("Add"));
  change_ = form::Button(this, "ChangeButton", tr("Edit"));
  delete_ = form::Button(this, "DeleteButton", tr("Delete"));
  up_ = form::Button(this, "UpButton", tr("Up"));
  down_ = form::Button(this, "DownButton", tr("Down"));
  edit_file_ = form::Button(this, "EditFile", tr("Edit File..."));
  bypass_ = form::Button(this, "BypassButton", "B");
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(view_);
  layout->addLayout(form::ButtonColumn({add_, change_, delete_, up_, down_, edit_file_, bypass_}));
  // Created once, parented to the window, and reused for every Add and Edit.
  editor_ = new TBWItemForm(*environment_.prompt, window);
  // Without a registry the widths are neither restored nor saved.
  if (TAdvancedRegistry* registry = environment_.registry) {
    std::string widths;
    if (registry->ReadString(kWidthsValue, widths, kWidthsKey)) RestoreColumnWidths(view_, widths);
    // Connected only after the restore, so restoring the widths does not write them straight back;
    // every later resize saves all widths.
    connect(view_->header(), &QHeaderView::sectionResized, this, [this, registry] {
      registry->WriteString(kWidthsValue, ColumnWidths(view_), kWidthsKey);
    });
  }

  connect(view_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this] { UpdateBWButtons(); });
  // Double-click edits only while Edit is enabled, so an inactive or unreadable list cannot be
  // changed this way.
  connect(view_, &QTreeView::doubleClicked, this, [this] {
    if (change_->isEnabled()) ChangeButtonClick();
  });
  // Holding Ctrl while clicking Add inserts the new line before the selected row instead of
  // appending it.
  connect(add_, &QPushButton::clicked, this,
          [this] { AddButtonClick(QApplication::keyboardModifiers() & Qt::ControlModifier); });
  connect(change_, &QPushButton::clicked, this, [this] { ChangeButtonClick(); });
  connect(delete_, &QPushButton::clicked, this, [this] { DeleteButtonClick(); });
  connect(up_, &QPushButton::clicked, this, [this] { MoveButtonClick(-1); });
  connect(down_, &QPushButton::clicked, this, [this] { MoveButtonClick(1); });
  connect(edit_file_, &QPushButton::clicked, this, [this] { EditFileClick(); });
  connect(bypass_, &QPushButton::clicked, this, [this] { BypassButtonClick(); });
  UpdateBWButtons();
}

TBWForm::~TBWForm() = default;

void TBWForm::OpenBWList(const std::string& path, int bypass_tag, QWidget* host,
                         std::function<bool()> active) {
  active_ = std::move(active);
  // The panel moves to the host even when the list stays the same.
  if (host && parentWidget() != host) {
    setParent(host);
    if (host->layout()) host->layout()->addWidget(this);
    show();
  }
  // Reopening the same path keeps the loaded list and the selection and only refreshes the
  // buttons; ForgetBWList clears opened_ so the next open rereads the file.
  if (opened_ == path) return UpdateBWButtons();
  opened_ = path;
  path_ = UsableListPath(path);
  bypass_tag_ = bypass_tag;
  Load();
  // A newly opened list selects its first row.
  Shown(0);
}

void TBWForm::ForgetBWList() {
  opened_.reset();
}

int TBWForm::Selected() const {
  const QModelIndex current = view_->selectionModel()->currentIndex();
  return current.isValid() ? current.row() : -1;
}

void TBWForm::Select(int row) {
  if (row < 0 || static_cast<std::size_t>(row) >= list_.Count()) return;
  view_->selectionModel()->setCurrentIndex(
      model_->index(row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  view_->scrollTo(model_->index(row, 0));
}

void TBWForm::UpdateBWButtons() {
  // The editing buttons also need the file to have been read; Bypass at the end needs only the
  // active callback, so it still works when the file is unreadable.
  const bool active = readable_ && active_ && active_();
  const int row = Selected();
  const int count = static_cast<int>(list_.Count());
  up_->setEnabled(active && row > 0);
  down_->setEnabled(active && row >= 0 && row + 1 < count);
  add_->setEnabled(active);
  change_->setEnabled(active && !list_.Empty());
  delete_->setEnabled(change_->isEnabled());
  edit_file_->setEnabled(active && !path_.empty());
  bypass_->setEnabled(active_ && active_());
}

void TBWForm::Load() {
  // An unreadable file leaves an empty list, and readable_ then keeps the editing buttons off.
  std::optional<BWListText> read = LoadList(files_, path_);
  readable_ = read.has_value();
  list_ = read ? std::move(*read) : BWListText();
  // The operations show remote failures themselves; a local one is shown here.
  if (!readable_ && !environment_.operations->RemoteMode())
    environment_.prompt->Message(PromptKind::Error, environment_.strings->texts().cCommandErr);
}

void TBWForm::Save() {
  if (SaveList(files_, path_, list_)) return;
  if (!environment_.operations->RemoteMode())
    environment_.prompt->Message(PromptKind::Error, environment_.strings->texts().cCommandErr);
}

void TBWForm::Shown(int select) {
  model_->Refresh();
  // The row is clamped to the last line: deleting row 2 of three selects row 1, and an empty list
  // gives -1, which Select ignores.
  Select(std::min(select, static_cast<int>(list_.Count()) - 1));
  UpdateBWButtons();
}

void TBWForm::AddButtonClick(bool insert) {
  if (!add_->isEnabled()) return;
  // A new line starts from "*~" with the default action in force at the end of the list.
  const std::optional<std::string> line = editor_->Edit("*~", list_.DefaultAt(list_.Count()));
  if (!line) return;
  const int row = Selected();
  int at = static_cast<int>(list_.Count());
  if (insert && row >= 0) {
    // An inserted line takes the selected row's place, so the selection stays on the new line.
    list_.InsertBefore(static_cast<std::size_t>(row), *line);
    at = row;
  } else {
    list_.Append(*line);
  }
  Save();
  Shown(at);
}

void TBWForm::ChangeButtonClick() {
  const int row = Selected();
  if (!change_->isEnabled() || row < 0) return;
  const auto k = static_cast<std::size_t>(row);
  // The default action offered is the one in force just above the edited line; the first line gets
  // 0.
  const std::optional<std::string> line =
      editor_->Edit(list_.Line(k), k == 0 ? 0 : list_.DefaultAt(k - 1));
  if (line) ReplaceSelected(*line);
}

void TBWForm::ReplaceSelected(std::string_view line) {
  const int row = Selected();
  if (row < 0) return;
  list_.Replace(static_cast<std::size_t>(row), line);
  Save();
  Shown(row);
}

void TBWForm::DeleteButtonClick() {
  const int row = Selected();
  if (!delete_->isEnabled() || row < 0) return;
  if (!ConfirmDelete(environment_)) return;
  list_.Remove(static_cast<std::size_t>(row));
  Save();
  // The same row now holds the line that moved up, or Shown clamps to the new last line.
  Shown(row);
}

void TBWForm::MoveButtonClick(int by) {
  const int row = Selected();
  const int target = row + by;
  if (!active_ || !active_() || row < 0 || target < 0 || target >= static_cast<int>(list_.Count()))
    return;
  // Swapping the lower index with its next line covers both directions: Up at row 3 swaps rows 2
  // and 3. The selection then follows to the target.
  list_.SwapWithNext(static_cast<std::size_t>(std::min(row, target)));
  Save();
  Shown(target);
}

void TBWForm::EditFileClick() {
  if (path_.empty()) return;
  TEditForm* editor =
      OpenFileEditor(environment_, *memory_, window_, path_, {}, true, false, false);
  if (!editor) return;
  // When the watch fires, the file is reread and the previous row reselected, or row 0 when
  // nothing was selected.
  new EditorWatch(editor, [this] {
    const int row = Selected();
    Load();
    Shown(std::max(row, 0));
  });
  editor->show();
}

void TBWForm::BypassButtonClick() {
  // Nothing happens when the window has no list file view to take the bypass tag.
  if (auto* lists = window_->findChild<TListFileView*>(QStringLiteral("ListFileView")))
    lists->Click(bypass_tag_);
}

void TBWForm::keyPressEvent(QKeyEvent* event) {
  // The Delete key goes through the same checks as the Delete button.
  if (event->key() == Qt::Key_Delete) return DeleteButtonClick();
  QWidget::keyPressEvent(event);
}

}  // namespace corvanta

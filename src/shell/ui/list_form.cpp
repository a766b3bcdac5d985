/*
 * Builds the list view for one settings list file: a group box with a tree view over a
 * ListContent, an error label, and a column of buttons chosen by the member's format. TListModel
 * reads rows straight from the form's content_ but learns the row count only through Renew, so
 * every change to the content must be followed by Renew or ValuesChanged. Load reads the file and
 * notes the connection mode. Each button action passes ReadyToChange, edits content_, and ends in
 * Changed, which refreshes the model, selects a row, saves the whole file and, for text lists,
 * reports the configuration change. AddListForms makes one form per member and embeds it in its
 * panel.
 */
#include "shell/ui/list_form.h"

#include <QAbstractTableModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>

#include "link/operations.h"
#include "platform/ansi_text.h"
#include "shell/console_environment.h"
#include "shell/lists/list_entry_check.h"
#include "shell/lists/list_storage.h"
#include "shell/ui/create_certificate_form.h"
#include "shell/ui/form_builder.h"
#include "shell/ui/input_fields_form.h"
#include "shell/ui/qt_text.h"
#include "shell/ui/view_host.h"
#include "store/settings/settings_record.h"

namespace corvanta {

// The rows of a ListContent for the list control; no widget item per row,
// so a list of 100,000 lines opens as fast as its file is read.
class TListModel final : public QAbstractTableModel {
 public:
  // Keeps a reference to the given content, not a copy; TListForm passes its own content_, so rows
  // are read live from it.
  TListModel(const ListContent& content, QObject* parent)
      : QAbstractTableModel(parent), content_(content) {}

  // The view lays out every row through index() and flags(); these answer
  // from the counts noted at the last reset, without further calls per row.
  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override {
    // Answers from rows_, the count at the last Renew, so between a content change and Renew the
    // view still sees the old count.
    if (parent.isValid() || row < 0 || column < 0 || row >= rows_ || column >= columns_)
      return {};
    return createIndex(row, column);
  }
  Qt::ItemFlags flags(const QModelIndex& index) const override {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
  }
  bool hasChildren(const QModelIndex& parent) const override {
    // Only the invisible root has children, and only when there is at least one row and one
    // column.
    return !parent.isValid() && rowCount(parent) > 0 && columnCount(parent) > 0;
  }

  int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : rows_; }
  int columnCount(const QModelIndex& parent) const override {
    return parent.isValid() ? 0 : columns_;
  }
  QVariant data(const QModelIndex& index, int role) const override {
    // Also checks the live count, because after a Remove and before Renew rows_ can exceed
    // content_.Count().
    if (role != Qt::DisplayRole || !index.isValid() ||
        static_cast<std::size_t>(index.row()) >= content_.Count())
      return {};
    return FromAnsi(content_.Cell(static_cast<std::size_t>(index.row()), index.column()));
  }
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    // Only sections 0 and 1 have captions, taken from columns[0] and columns[1]; a one-column list
    // never asks for section 1.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section > 1)
      return {};
    return FromAnsi(content_.Member().columns[static_cast<std::size_t>(section)]);
  }
  // The content changed under the model.
  void Renew() {
    beginResetModel();
    // For example, a content of 3 lines gives rows_ 3, and the view then asks index() for rows 0
    // to 2.
    rows_ = static_cast<int>(content_.Count());
    endResetModel();
  }
  // Only the values of rows `first` to `last` changed: the view keeps its
  // layout.
  void ValuesChanged(std::size_t first, std::size_t last) {
    // For a swap of rows 4 and 5 this signals rows 4 to 5, so the view repaints them without a
    // reset.
    emit dataChanged(index(static_cast<int>(first), 0), index(static_cast<int>(last), 1));
  }

 private:
  const ListContent& content_;
  // Rows change only through Renew.
  int rows_ = 0;
  // Initialised after content_ by declaration order, so the reference is already bound; an empty
  // second caption gives one column.
  const int columns_ = content_.Member().columns[1].empty() ? 1 : 2;
};

namespace {

// The lists' "Edit File..." windows remember their layout here, for as
// long as the main window lives.
struct EditorMemoryHolder : QObject {
  // Parented to the main window, so the memory lasts as long as that window.
  explicit EditorMemoryHolder(QObject* parent) : QObject(parent) {}
  EditorMemory memory;
};

// Tarpit lists allow multiple selection, have only Remove and Refresh, and skip the settings field
// and config_change_ in Changed.
bool Tarpit(const ListMember& member) {
  return member.format == ListFormat::TarpitRecords;
}

}  // namespace

TListForm::TListForm(const ListMember& member, const ConsoleEnvironment& environment,
                     EditorMemory& memory, std::function<void()> config_change, QWidget* parent)
    : QGroupBox(parent),
      member_(member),
      environment_(environment),
      memory_(memory),
      config_change_(std::move(config_change)),
      content_(member) {
  form::Named(this, ListViewName(member));
  setTitle(FromAnsi(member.caption));
  setProperty("windowClass", FromAnsi(member.window_class));

  model_ = new TListModel(content_, this);
  list_ = form::Named(new QTreeView(this), member.list);
  list_->setModel(model_);
  list_->setRootIsDecorated(false);
  list_->setUniformRowHeights(true);
  list_->setAllColumnsShowFocus(true);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  // Only tarpit lists allow multi-row selection; other lists act on the single current row.
  list_->setSelectionMode(Tarpit(member) ? QAbstractItemView::ExtendedSelection
                                         : QAbstractItemView::SingleSelection);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->header()->setStretchLastSection(true);
  list_->setMinimumHeight(160);
  error_ = form::Named(new QLabel(this), "ListErrorLabel");
  error_->setWordWrap(true);
  error_->setTextFormat(Qt::PlainText);
  error_->hide();

  std::vector<QWidget*> buttons;
  // Creates a named button, connects it, and records it so the button column keeps creation order.
  auto button = [this, &buttons](std::string_view name, const QString& caption, auto action) {
    QPushButton* made = form::Button(this, name, caption);
    connect(made, &QPushButton::clicked, this, action);
    buttons.push_back(made);
    return made;
  };
  // Tarpit lists leave add_, change_, up_ and down_ null, which UpdateButtons checks; delete_ is
  // set in both branches.
  if (Tarpit(member)) {
    delete_ = button("DeleteButton", tr("Remove"), &TListForm::DeleteClick);
    button("RefreshButton", tr("Refresh"), &TListForm::Load);
  } else {
    add_ = button("AddButton", tr("Add..."), &TListForm::AddClick);
    change_ = button("ChangeButton", tr("Edit..."), &TListForm::ChangeClick);
    delete_ = button("DeleteButton", tr("Delete"), &TListForm::DeleteClick);
    if (member.move_buttons) {
      up_ = button("UpAccess", tr("Up"), [this] { MoveClick(true); });
      down_ = button("DownAccess", tr("Down"), [this] { MoveClick(false); });
    }
    button("FileButton", tr("Edit File..."), &TListForm::FileClick);
    if (member.list == "CertList")
      button("CreateCertButton", tr("Create SSL Certificate..."), &TListForm::CreateCertClick);
    // The Edit button's enabled state gates double clicks, so an unloaded or unreadable list
    // ignores them.
    connect(list_, &QTreeView::doubleClicked, this, [this] {
      if (change_->isEnabled()) ChangeClick();
    });
  }
  auto* column = new QVBoxLayout;
  for (QWidget* made : buttons) column->addWidget(made);
  column->addStretch();
  auto* left = new QVBoxLayout;
  left->addWidget(list_, 1);
  left->addWidget(error_);
  auto* row = new QHBoxLayout(this);
  row->addLayout(left, 1);
  row->addLayout(column);

  connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &TListForm::UpdateButtons);
  connect(list_->selectionModel(), &QItemSelectionModel::currentChanged, this,
          &TListForm::UpdateButtons);
  // Before the first Load, loaded_ is false, so every button starts disabled while the list stays
  // enabled.
  UpdateButtons();
}

TListForm::~TListForm() = default;

std::string TListForm::Path() const {
  // ConfigDir and the file name are joined as they are; no separator is added here.
  return environment_.layout->Paths.ConfigDir + std::string(member_.file);
}

void TListForm::Show() {
  // Runs on every panel entry but reads only on the first entry after a Reset, or again while the
  // last read failed.
  if (!loaded_ || !readable_) Load();
}

void TListForm::Load() {
  Operations& operations = *environment_.operations;
  // The mode is noted before the read, so ReadyToChange can tell when the connection changed
  // afterwards.
  remote_ = operations.RemoteMode();
  ListFileLoad load = LoadListFile(operations, Path());
  readable_ = load.ok;
  std::string field;
  // Only TrustedLines lists also read the TrustedIPs setting, and only when settings are present.
  if (member_.format == ListFormat::TrustedLines && environment_.settings)
    field = environment_.settings->Record().Get(settings_fields::TrustedIPs);
  // An unreadable file shows nothing of it: nothing may be saved over it.
  content_.Load(load.ok ? std::move(load.bytes) : std::string(),
                load.ok ? std::string_view(field) : std::string_view());
  error_->setVisible(!load.ok);
  error_->setText(load.ok ? QString()
                          : tr("The list cannot be edited: %1").arg(FromAnsi(load.error)));
  model_->Renew();
  loaded_ = true;
  UpdateButtons();
}

std::optional<std::size_t> TListForm::CurrentRow() const {
  const QModelIndex current = list_->selectionModel()->currentIndex();
  // The current index alone is not enough: its row must also be selected, and it must lie within
  // the live content.
  if (!current.isValid() || !list_->selectionModel()->isRowSelected(current.row(), {}))
    return std::nullopt;
  const auto row = static_cast<std::size_t>(current.row());
  return row < content_.Count() ? std::optional(row) : std::nullopt;
}

std::vector<std::size_t> TListForm::SelectedRows() const {
  std::vector<std::size_t> rows;
  // Rows beyond the live content are dropped, and the result is sorted ascending so DeleteClick
  // can remove from the back.
  for (const QModelIndex& index : list_->selectionModel()->selectedRows())
    if (static_cast<std::size_t>(index.row()) < content_.Count())
      rows.push_back(static_cast<std::size_t>(index.row()));
  std::sort(rows.begin(), rows.end());
  return rows;
}

void TListForm::SelectRow(std::size_t row) {
  const QModelIndex index = model_->index(static_cast<int>(row), 0);
  // Makes the row current and selects the whole row; the selection signals then run UpdateButtons.
  list_->selectionModel()->setCurrentIndex(
      index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  list_->scrollTo(index);
}

void TListForm::UpdateButtons() {
  const std::optional<std::size_t> row = CurrentRow();
  const bool editable = loaded_ && readable_;
  if (add_) add_->setEnabled(editable);
  if (change_) change_->setEnabled(editable && row);
  // Tarpit lists need any selected row; other lists need a current row.
  delete_->setEnabled(editable && (Tarpit(member_) ? !SelectedRows().empty() : row.has_value()));
  if (up_) up_->setEnabled(editable && row && *row > 0);
  // With 3 rows, row 1 can move down (2 < 3), but row 2 cannot (3 < 3 fails).
  if (down_) down_->setEnabled(editable && row && *row + 1 < content_.Count());
  // The list is disabled only once a load has failed; before any load it stays enabled.
  list_->setEnabled(readable_ || !loaded_);
}

bool TListForm::ReadyToChange() {
  if (!loaded_ || !readable_) return false;
  // When the mode changed, reloads and refuses, so nothing is written to the other side with a
  // list read from this one.
  if (environment_.operations->RemoteMode() == remote_) return true;
  Load();
  return false;
}

bool TListForm::Ask(std::string& first, std::string& second) {
  // A one-column list asks for a single field, captioned by that column; otherwise the member
  // caption titles the dialog.
  const bool one = member_.columns[1].empty();
  TInputFieldsForm dialog(*environment_.prompt, window());
  const ListMember& member = member_;
  return dialog.Ask(first, second, one, member_.columns[1], member_.columns[0],
                    one ? member_.columns[0] : member_.caption,
                    [&member](std::string_view item, std::string_view value) {
                      // Each field is checked against the member's rules while the dialog is open.
                      return CheckListEntry(member, item, value);
                    });
}

void TListForm::Changed(std::optional<std::size_t> select,
                        std::optional<std::pair<std::size_t, std::size_t>> changed_rows) {
  // A value-only change keeps the view's layout; rows added or removed need a full reset.
  if (changed_rows)
    model_->ValuesChanged(changed_rows->first, changed_rows->second);
  else
    model_->Renew();
  if (select && *select < content_.Count()) SelectRow(*select);
  UpdateButtons();
  const std::string bytes = content_.FileBytes();
  // Saves the whole file; a message is given here only when the save failed and the content is
  // empty.
  if (!SaveListFile(*environment_.operations, Path(), bytes) && bytes.empty())
    environment_.prompt->Message(PromptKind::Error,
                                 "The file " + Path() + " could not be deleted.");
  // Tarpit lists stop here: no settings field and no configuration change.
  if (Tarpit(member_)) return;
  // TrustedIPs is written only when the content reports that its field changed.
  if (content_.FieldChanged() && environment_.settings)
    environment_.settings->Record().Set(settings_fields::TrustedIPs, content_.FieldText());
  if (config_change_) config_change_();
}

void TListForm::AddClick() {
  if (!ReadyToChange()) return;
  std::string first, second;
  if (!Ask(first, second)) return;
  // The first value is trimmed and the second kept as entered; a non-empty result is the refusal
  // text.
  const std::string refused = content_.Add(Trim(first), std::move(second));
  if (!refused.empty()) {
    environment_.prompt->Message(PromptKind::Error, refused);
    return;
  }
  // The new entry is selected as the last row.
  Changed(content_.Count() - 1, std::nullopt);
}

void TListForm::ChangeClick() {
  const std::optional<std::size_t> row = CurrentRow();
  if (!row || !ReadyToChange()) return;
  // The dialog opens with the row's current values.
  std::string first = content_.First(*row), second = content_.Second(*row);
  if (!Ask(first, second)) return;
  const std::string refused = content_.Set(*row, Trim(first), std::move(second));
  if (!refused.empty()) {
    environment_.prompt->Message(PromptKind::Error, refused);
    return;
  }
  // Only this one row's values changed, so the layout is kept.
  Changed(*row, std::pair(*row, *row));
}

void TListForm::DeleteClick() {
  // Non-tarpit lists ignore the other selected rows and use only the current one.
  std::vector<std::size_t> rows = SelectedRows();
  if (!Tarpit(member_)) {
    const std::optional<std::size_t> row = CurrentRow();
    rows = row ? std::vector{*row} : std::vector<std::size_t>{};
  }
  if (rows.empty() || !ReadyToChange()) return;
  if (environment_.prompt->Message(PromptKind::Question, "Are you sure to remove this item?",
                                   PromptButtons::YesNo) != PromptAnswer::Yes)
    return;
  // Removing from the back keeps earlier indices valid: for rows {1, 3}, row 3 goes first, then
  // row 1.
  for (auto it = rows.rbegin(); it != rows.rend(); ++it) content_.Remove(*it);
  const std::size_t next = rows.front();
  // With 5 rows, deleting rows 3 and 4 leaves 3 rows, and the selection moves to min(3, 2), which
  // is row 2.
  Changed(
      content_.Count() == 0 ? std::nullopt : std::optional(std::min(next, content_.Count() - 1)),
      std::nullopt);
}

void TListForm::MoveClick(bool up) {
  const std::optional<std::size_t> row = CurrentRow();
  if (!row || !ReadyToChange()) return;
  const std::string refused = content_.Move(*row, up);
  if (!refused.empty()) {
    environment_.prompt->Message(PromptKind::Error, refused);
    return;
  }
  // Moving row 2 up gives other 1, so rows 1 to 2 are repainted and the selection follows the
  // moved entry.
  const std::size_t other = up ? *row - 1 : *row + 1;
  Changed(other, std::pair(std::min(*row, other), std::max(*row, other)));
}

void TListForm::CreateCertClick() {
  TCreateCertificateForm dialog(environment_, window());
  dialog.exec();
}

void TListForm::FileClick() {
  // Loads first so remote_ matches the current connection; a true result from the modal editor
  // rereads the file.
  if (!loaded_) Load();
  TEditForm* editor =
      OpenFileEditor(environment_, memory_, window(), Path(), member_.file, true, false, false);
  if (editor && RunEditorModal(editor)) Load();
}

void AddListForms(ViewHost& host) {
  const ConsoleEnvironment& environment = host.environment();
  // Without operations, layout or prompt no list forms are made.
  if (!environment.operations || !environment.layout || !environment.prompt) return;
  auto* memory = new EditorMemoryHolder(host.window());
  for (const ListMember& member : ListMembers()) {
    auto* form = new TListForm(
        member, environment, memory->memory, [&host] { host.ConfigChange(); }, host.window());
    // A form whose panel cannot take it is deleted later and gets no slot.
    if (!host.EmbedInPanel(member.panel, form, [form] { form->Show(); })) {
      form->deleteLater();
      continue;
    }
    // Registers the slot; its second callback makes the next Show reload the list.
    host.RegisterEmbeddedView(member.slot, {[] { return true; }, [form] { form->Reset(); }});
  }
}

}  // namespace corvanta

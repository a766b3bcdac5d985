/*
 * Edits a tool bar definition as a list of buttons. Load copies the current buttons into chosen_,
 * gathers the visible navigation nodes into menu_items_ and the FUNCTION entries of the built-in
 * definition into functions_, then fills both lists. Every edit changes chosen_ first and then
 * rebuilds ComboView from it through FillChosen, which selects a row and refreshes which buttons
 * are enabled, so list rows and vector indices always match. FillSource rebuilds ListView from
 * whichever vector MenuType picks. Until Load runs, both lists are empty.
 */
#include "shell/ui/customize_toolbar_form.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "shell/strings/message_texts.h"
#include "shell/ui/form_builder.h"
#include "shell/ui/qt_text.h"

namespace corvanta {

namespace {

// Walks the tree depth first, each node before its children, so a parent's button comes before its
// descendants' buttons. A hidden node is skipped together with its whole subtree, because the
// recursion comes after the continue.
void CollectVisible(const std::vector<std::unique_ptr<NavigationNode>>& nodes,
                    std::vector<ToolbarButtonDef>& into) {
  for (const auto& node : nodes) {
    if (!node->Visible) continue;
    ToolbarButtonDef button;
    button.caption = node->Title;
    button.image = node->SmallImage.index;
    button.menu_image = true;
    button.type = node->NodeType;
    button.value = node->ID;
    into.push_back(std::move(button));
    CollectVisible(node->children, into);
  }
}

}  // namespace

TCustomizeToolbarForm::TCustomizeToolbarForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("CustomizeToolbarForm"));
  setWindowTitle(tr("Tool Bar Customization"));
  setModal(true);

  menu_type_ = form::Named(new QComboBox(this), "MenuType");
  menu_type_->addItems({tr("Menu items"), tr("Functions")});
  list_view_ = form::Named(new QListWidget(this), "ListView");
  combo_view_ = form::Named(new QListWidget(this), "ComboView");
  for (QListWidget* list : {list_view_, combo_view_}) list->setIconSize(QSize(16, 16));

  select_button_ = form::Button(this, "SelectButton", tr("&Add ->"));
  remove_button_ = form::Button(this, "RemoveButton", tr("<- &Remove"));
  up_button_ = form::Button(this, "UpButton", tr("&Up"));
  down_button_ = form::Button(this, "DownButton", tr("Do&wn"));
  divider_button_ = form::Button(this, "DividerButton", tr("Add &Divider"));
  ok_button_ = form::Button(this, "OKButton", tr("OK"));
  cancel_button_ = form::Button(this, "CancelButton", tr("Cancel"));
  ok_button_->setDefault(true);

  auto* middle = new QVBoxLayout;
  middle->addStretch();
  for (QPushButton* button :
       {select_button_, remove_button_, divider_button_, up_button_, down_button_})
    middle->addWidget(button);
  middle->addStretch();

  auto* grid = new QGridLayout;
  grid->addWidget(menu_type_, 0, 0);
  auto* chosen_label = form::Label(this, tr("Tool bar buttons:"), combo_view_, "ComboViewLabel");
  grid->addWidget(chosen_label, 0, 2);
  grid->addWidget(list_view_, 1, 0);
  grid->addLayout(middle, 1, 1);
  grid->addWidget(combo_view_, 1, 2);

  QHBoxLayout* bottom = form::ButtonRow({}, {ok_button_, cancel_button_});

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(bottom);
  resize(560, 400);

  // Switching MenuType refills ListView. FillSource then refreshes the button states itself.
  connect(menu_type_, &QComboBox::currentIndexChanged, this, [this] { FillSource(); });
  connect(list_view_, &QListWidget::currentRowChanged, this, [this] { UpdateButtons(); });
  connect(combo_view_, &QListWidget::currentRowChanged, this, [this] { UpdateButtons(); });
  // Double-clicking a source entry adds it, and double-clicking a chosen entry removes it, the
  // same as the Add and Remove buttons.
  connect(list_view_, &QListWidget::itemDoubleClicked, this, [this] { SelectButtonClick(); });
  connect(combo_view_, &QListWidget::itemDoubleClicked, this, [this] { RemoveButtonClick(); });
  connect(select_button_, &QPushButton::clicked, this, [this] { SelectButtonClick(); });
  connect(remove_button_, &QPushButton::clicked, this, [this] { RemoveButtonClick(); });
  // Up and Down swap the selected chosen entry with its neighbour, using a step of -1 or +1.
  connect(up_button_, &QPushButton::clicked, this, [this] { MoveSelected(-1); });
  connect(down_button_, &QPushButton::clicked, this, [this] { MoveSelected(1); });
  connect(divider_button_, &QPushButton::clicked, this, [this] { DividerButtonClick(); });
  // OK accepts with no check, so whatever chosen_ holds becomes Result(), even an empty list.
  connect(ok_button_, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel_button_, &QPushButton::clicked, this, &QDialog::reject);
}

void TCustomizeToolbarForm::Load(const std::vector<ToolbarButtonDef>& current,
                                 const NavigationTree& navigation, const QString& divider_caption,
                                 IconFor icon_for) {
  divider_caption_ = divider_caption;
  icon_for_ = std::move(icon_for);
  // chosen_ is a copy, so Cancel leaves the caller's vector untouched.
  chosen_ = current;
  menu_items_.clear();
  CollectVisible(navigation.roots(), menu_items_);
  functions_.clear();
  // Entries of any other type in the built-in definition are not offered.
  for (const ToolbarButtonDef& button : ParseToolbarDefinition(kDefaultToolbarText))
    if (button.type == "FUNCTION") functions_.push_back(button);
  // setCurrentIndex does not emit currentIndexChanged when the index is already 0, so FillSource
  // is called explicitly.
  menu_type_->setCurrentIndex(0);
  FillSource();
  // -1 leaves ComboView without a selection, so Remove, Up and Down start disabled.
  FillChosen(-1);
}

QListWidgetItem* TCustomizeToolbarForm::MakeItem(const ToolbarButtonDef& button) const {
  // A divider is listed by divider_caption_ and gets no icon. Other buttons show their caption,
  // converted from ANSI, and the icon from icon_for_ when one was given.
  auto* item =
      new QListWidgetItem(button.IsDivider() ? divider_caption_ : FromAnsi(button.caption));
  if (!button.IsDivider() && icon_for_) item->setIcon(icon_for_(button));
  return item;
}

void TCustomizeToolbarForm::FillSource() {
  list_view_->clear();
  // Index 1 is "Functions". Any other index, including -1, shows the menu items.
  const auto& source = menu_type_->currentIndex() == 1 ? functions_ : menu_items_;
  for (const ToolbarButtonDef& button : source) list_view_->addItem(MakeItem(button));
  UpdateButtons();
}

// Rebuilds ComboView completely from chosen_. A select_row outside 0..count-1, such as -1, selects
// nothing.
void TCustomizeToolbarForm::FillChosen(int select_row) {
  combo_view_->clear();
  for (const ToolbarButtonDef& button : chosen_) combo_view_->addItem(MakeItem(button));
  if (select_row >= 0 && select_row < combo_view_->count()) combo_view_->setCurrentRow(select_row);
  UpdateButtons();
}

// Example: with three chosen entries and row 2 selected, Remove and Up are enabled but Down is
// not, since 2 + 1 is not below 3. The divider button is never disabled here.
void TCustomizeToolbarForm::UpdateButtons() {
  const int chosen_row = combo_view_->currentRow();
  select_button_->setEnabled(list_view_->currentRow() >= 0);
  remove_button_->setEnabled(chosen_row >= 0);
  up_button_->setEnabled(chosen_row > 0);
  down_button_->setEnabled(chosen_row >= 0 && chosen_row + 1 < combo_view_->count());
}

void TCustomizeToolbarForm::SelectButtonClick() {
  const int row = list_view_->currentRow();
  const auto& source = menu_type_->currentIndex() == 1 ? functions_ : menu_items_;
  // Guards against no selection and against a row beyond the vector that FillSource listed.
  if (row < 0 || row >= static_cast<int>(source.size())) return;
  // Duplicates are allowed: the same source entry can be added any number of times.
  chosen_.push_back(source[static_cast<std::size_t>(row)]);
  // The new entry is appended at the end and becomes the selected row.
  FillChosen(static_cast<int>(chosen_.size()) - 1);
}

void TCustomizeToolbarForm::RemoveButtonClick() {
  const int row = combo_view_->currentRow();
  if (row < 0 || row >= static_cast<int>(chosen_.size())) return;
  chosen_.erase(chosen_.begin() + row);
  // Keeps the selection on the same row, or on the new last row when the last entry was removed.
  // For example, removing row 2 of 3 leaves 2 entries and selects row 1. Removing the only entry
  // gives -1, so nothing is selected.
  FillChosen(std::min(row, static_cast<int>(chosen_.size()) - 1));
}

void TCustomizeToolbarForm::MoveSelected(int step) {
  const int row = combo_view_->currentRow();
  const int target = row + step;
  // Nothing moves when no row is selected or when the target would fall outside 0..size-1. For
  // example, Up on row 0 gives a target of -1.
  if (row < 0 || target < 0 || target >= static_cast<int>(chosen_.size())) return;
  std::swap(chosen_[static_cast<std::size_t>(row)], chosen_[static_cast<std::size_t>(target)]);
  // The selection follows the moved entry, so repeated clicks keep moving it.
  FillChosen(target);
}

void TCustomizeToolbarForm::DividerButtonClick() {
  ToolbarButtonDef divider;
  // The divider is marked only by its type; its caption, image and value keep their defaults.
  divider.type = "DIVIDER";
  chosen_.push_back(divider);
  FillChosen(static_cast<int>(chosen_.size()) - 1);
}

}  // namespace corvanta

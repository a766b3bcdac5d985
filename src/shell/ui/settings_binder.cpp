/*
 * Builds the settings panels from the binding table and moves values between a SettingsRecord and
 * the widgets. Every control is registered in controls_ under its row's control name, and Current,
 * Load, Save, Restore and the rule inputs all look it up there; rows of a check list also keep
 * their item order in list_rows_. Load fills the controls while loading_ is set, which silences
 * the change lambdas, and then snapshots what each control shows into loaded_. PendingEdits and
 * Save compare each control with that snapshot, so a control built or bound after the last Load
 * has no snapshot and always counts as changed.
 */
#include "shell/ui/settings_binder.h"

#include <algorithm>

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "shell/ui/form_builder.h"
#include "shell/ui/qt_text.h"

namespace corvanta {

namespace {

// Widths in pixels; kNumberDigits is the digit count passed to form::NumberEdit for number and
// duration edits.
constexpr int kNumberEditWidth = 90;
constexpr int kTextEditWidth = 320;
constexpr int kNumberDigits = 10;
constexpr int kListWidth = 220;

// The size is passed explicitly because a string_view need not end in a null character.
QString Name(std::string_view name) {
  return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

// Duration rows are edited as plain numbers too; their unit lives in a separate UnitCombo row
// named by `partner`.
bool IsNumberEdit(const ControlBinding& row) {
  return row.conversion == Conversion::Number || row.conversion == Conversion::Duration;
}

}  // namespace

// The rules read the widgets' own states.
class TSettingsBinder::Inputs final : public RuleInputs {
 public:
  // `remote` is fixed for the lifetime of these inputs; the other answers are read live from the
  // bound controls.
  Inputs(const TSettingsBinder& binder, bool remote) : binder_(binder), remote_(remote) {}
  // An unknown name, or a control that is neither a button nor an action, reads as unchecked.
  bool Checked(std::string_view control) const override {
    QObject* object = binder_.Control(control);
    if (auto* button = qobject_cast<QAbstractButton*>(object)) return button->isChecked();
    if (auto* action = qobject_cast<QAction*>(object)) return action->isChecked();
    return false;
  }
  // An unknown name reads as enabled, unlike Checked, which reads it as false.
  bool Enabled(std::string_view control) const override {
    QObject* object = binder_.Control(control);
    if (auto* widget = qobject_cast<QWidget*>(object))
      return !widget->testAttribute(Qt::WA_Disabled);
    if (auto* action = qobject_cast<QAction*>(object)) return action->isEnabled();
    return true;
  }
  bool RemoteMode() const override { return remote_; }

 private:
  const TSettingsBinder& binder_;
  bool remote_;
};

TSettingsBinder::TSettingsBinder(QObject* parent) : QObject(parent) {}

// Each panel takes its rows in table order, filtered by panel name; a panel name with no rows
// still yields an empty scroll area.
std::vector<QWidget*> TSettingsBinder::BuildPanels(QWidget* parent) {
  std::vector<QWidget*> panels;
  for (std::string_view panel : SettingsPanelNames()) {
    std::vector<const ControlBinding*> rows;
    for (const ControlBinding& row : SettingsBindings())
      if (row.panel == panel) rows.push_back(&row);
    QWidget* built = BuildPanel(rows, parent);
    built->setObjectName(Name(panel));
    panels.push_back(built);
  }
  return panels;
}

// Lays rows out in a two-column grid inside one group box per run of rows with the same group.
// Column 0 holds a label or the leading control, and column 1 holds a horizontal `line` that
// collects any same_line followers. Rows of one group must be adjacent: an order such as A, B, A
// opens a third box headed A.
QWidget* TSettingsBinder::BuildPanel(const std::vector<const ControlBinding*>& rows,
                                     QWidget* parent) {
  auto* scroll = new QScrollArea(parent);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* contents = new QWidget(scroll);
  auto* column = new QVBoxLayout(contents);
  column->setContentsMargins(4, 4, 12, 4);
  column->setSpacing(10);

  QGroupBox* group = nullptr;
  QGridLayout* grid = nullptr;
  QHBoxLayout* line = nullptr;  // the right-hand part of the current line
  std::string_view group_name;
  QButtonGroup* radios = nullptr;
  int line_row = -1;
  // The trailing stretch packs a line's controls to the left; resetting `line` makes the next
  // same_line row start a fresh line.
  auto end_line = [&] {
    if (line) line->addStretch(1);
    line = nullptr;
  };
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const ControlBinding* row = rows[i];
    // Tells whether the next row will join this one, which decides below whether a lone control
    // may span both columns.
    const bool has_inline = i + 1 < rows.size() && rows[i + 1]->same_line;
    if (!group || row->group != group_name) {
      end_line();
      group_name = row->group;
      group = form::GroupBox(contents, {}, FromAnsi(row->group));
      grid = new QGridLayout(group);
      grid->setHorizontalSpacing(12);
      grid->setColumnStretch(1, 1);
      column->addWidget(group);
      // Radio groups and line numbering restart with each group box, so radios in different boxes
      // are not exclusive with each other.
      radios = nullptr;
      line_row = -1;
    }
    if (row->kind == ControlKind::CheckListItem) {
      QListWidget* list = CheckList(*row, group);
      // CheckList returns an existing list for later rows with the same control name, so only the
      // row that created the list (count 1) places it in the grid.
      if (list->count() == 1) {
        // Check lists of one group stand side by side, each under its heading.
        const bool beside = i > 0 && rows[i - 1]->kind == ControlKind::CheckListItem;
        end_line();
        if (!beside) ++line_row;
        auto* box = new QVBoxLayout;
        auto* heading = new QLabel(FromAnsi(row->partner), group);
        heading->setObjectName(list->objectName() + QStringLiteral("Label"));
        heading->setBuddy(list);
        box->addWidget(heading);
        box->addWidget(list);
        grid->addLayout(box, line_row, beside ? 1 : 0, Qt::AlignLeft | Qt::AlignTop);
      }
      continue;
    }
    QWidget* control = MakeControl(*row, group);
    if (row->kind == ControlKind::Radio) {
      if (!radios) radios = new QButtonGroup(group);
      radios->addButton(static_cast<QRadioButton*>(control));
    }
    // A same_line row with no open line, for example the first row of a new group, starts its own
    // line instead.
    if (row->same_line && line) {
      line->addWidget(control);
      continue;
    }
    end_line();
    ++line_row;
    line = new QHBoxLayout;
    line->setSpacing(6);
    // Only edits get a caption label in column 0, with the edit itself in column 1; check boxes
    // and buttons carry their own caption.
    if (row->kind == ControlKind::Edit) {
      auto* label =
          form::Label(group, FromAnsi(row->caption), control, std::string(row->control) + "Label");
      grid->addWidget(label, line_row, 0);
      line->addWidget(control);
    } else if (!has_inline) {
      // A check box or button alone on its line may use the whole width.
      grid->addWidget(control, line_row, 0, 1, 2);
    } else {
      grid->addWidget(control, line_row, 0);
    }
    grid->addLayout(line, line_row, 1);
  }
  end_line();
  column->addStretch(1);
  scroll->setWidget(contents);
  return scroll;
}

// All rows that share a control name become items of one list, in table order, and their row
// pointers are appended to list_rows_ in step with the items, so the item at position n belongs to
// the n-th stored row.
QListWidget* TSettingsBinder::CheckList(const ControlBinding& row, QWidget* parent) {
  auto& rows = list_rows_[std::string(row.control)];
  auto* list = qobject_cast<QListWidget*>(Control(row.control));
  if (!list) {
    list = form::FixedList(parent, row.control);
    list->setSelectionMode(QAbstractItemView::NoSelection);
    controls_[std::string(row.control)] = list;
    // itemChanged also fires when Load sets check states, so loading_ gates the signal.
    connect(list, &QListWidget::itemChanged, this, [this, list] {
      if (!loading_) emit changed(list->objectName());
    });
  }
  auto* item = new QListWidgetItem(FromAnsi(row.caption), list);
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
  item->setCheckState(Qt::Unchecked);
  rows.push_back(&row);
  // Height fits every item without a scroll bar. For example, rows 18 pixels high, three items and
  // a 1-pixel frame give 18*3 + 2 + 4 = 60.
  list->setFixedHeight(list->sizeHintForRow(0) * list->count() + 2 * list->frameWidth() + 4);
  list->setFixedWidth(kListWidth);
  return list;
}

QWidget* TSettingsBinder::MakeControl(const ControlBinding& row, QWidget* parent) {
  const QString name = Name(row.control);
  QWidget* control = nullptr;
  // The lambda captures the name by value, because it outlives this call.
  auto changed_now = [this, name] {
    if (!loading_) emit changed(name);
  };
  switch (row.kind) {
    case ControlKind::Check: {
      auto* box = new QCheckBox(FromAnsi(row.caption), parent);
      connect(box, &QCheckBox::toggled, this, changed_now);
      control = box;
      break;
    }
    case ControlKind::Radio: {
      auto* radio = new QRadioButton(FromAnsi(row.caption), parent);
      connect(radio, &QRadioButton::toggled, this, changed_now);
      control = radio;
      break;
    }
    case ControlKind::Edit: {
      QLineEdit* edit = IsNumberEdit(row) ? form::NumberEdit(parent, row.control, kNumberDigits)
                                          : form::Edit(parent, row.control);
      if (IsNumberEdit(row)) {
        edit->setFixedWidth(kNumberEditWidth);
        edit->setAlignment(Qt::AlignRight);
      } else {
        if (row.info) edit->setMaxLength(static_cast<int>(row.info->width - 1));
        edit->setMinimumWidth(kTextEditWidth);
      }
      connect(edit, &QLineEdit::textChanged, this, changed_now);
      control = edit;
      break;
    }
    case ControlKind::UnitCombo: {
      auto* combo = new QComboBox(parent);
      // The combo index is the value compared, restored and passed to StoreText as the unit: 0 for
      // Minutes, 1 for Hours.
      combo->addItems({tr("Minutes"), tr("Hours")});
      connect(combo, &QComboBox::currentIndexChanged, this, changed_now);
      control = combo;
      break;
    }
    case ControlKind::Button:
    case ControlKind::CheckListItem:
    case ControlKind::MenuCheck: {
      auto* button = new QPushButton(FromAnsi(row.caption), parent);
      // Clicks are reported whether or not loading_ is set; these rows are excluded from Load,
      // Save and PendingEdits.
      connect(button, &QPushButton::clicked, this, [this, name] { emit buttonClicked(name); });
      control = button;
      break;
    }
  }
  control->setObjectName(name);
  controls_[std::string(row.control)] = control;
  return control;
}

// Only rows of kind MenuCheck are bound, matched by the action's object name; the action replaces
// any control already registered under that name.
void TSettingsBinder::BindAction(QAction* action) {
  if (!action) return;
  const std::string name = ToAnsi(action->objectName());
  const ControlBinding* row = FindBinding(name);
  if (!row || row->kind != ControlKind::MenuCheck) return;
  action->setCheckable(true);
  controls_[name] = action;
  connect(action, &QAction::toggled, this, [this, object_name = action->objectName()] {
    if (!loading_) emit changed(object_name);
  });
}

QObject* TSettingsBinder::Control(std::string_view name) const {
  auto it = controls_.find(name);
  return it == controls_.end() ? nullptr : it->second;
}

QPushButton* TSettingsBinder::Button(std::string_view name) const {
  return qobject_cast<QPushButton*>(Control(name));
}

// For a check list item, the position of `row` in list_rows_ gives the item index; a row not in
// the list yields an index past the end, so item() returns null and the result is an invalid
// QVariant.
QVariant TSettingsBinder::Current(const ControlBinding& row) const {
  QObject* object = Control(row.control);
  if (row.kind == ControlKind::CheckListItem) {
    auto* list = qobject_cast<QListWidget*>(object);
    auto it = list_rows_.find(row.control);
    if (!list || it == list_rows_.end()) return {};
    const auto& rows = it->second;
    const auto at = std::find(rows.begin(), rows.end(), &row) - rows.begin();
    QListWidgetItem* item = list->item(static_cast<int>(at));
    return item ? QVariant(item->checkState() == Qt::Checked) : QVariant();
  }
  // Button rows are skipped here so that a push button never reports a checked state.
  if (auto* button = qobject_cast<QAbstractButton*>(object);
      button && row.kind != ControlKind::Button)
    return button->isChecked();
  if (auto* action = qobject_cast<QAction*>(object)) return action->isChecked();
  if (auto* edit = qobject_cast<QLineEdit*>(object)) return edit->text();
  if (auto* combo = qobject_cast<QComboBox*>(object)) return combo->currentIndex();
  return {};
}

QVariant TSettingsBinder::Loaded(const ControlBinding& row) const {
  auto it = loaded_.find(&row);
  return it == loaded_.end() ? QVariant() : it->second;
}

void TSettingsBinder::Load(const SettingsRecord& record) {
  // loaded_ is rebuilt from scratch, so edits made before this call stop being pending.
  loading_ = true;
  loaded_.clear();
  // Radios without a field of their own: checked when no sibling is.
  std::vector<const ControlBinding*> other_radios;
  for (const ControlBinding& row : SettingsBindings()) {
    QObject* object = Control(row.control);
    if (!object) continue;
    switch (row.kind) {
      case ControlKind::Check:
      case ControlKind::Radio:
      case ControlKind::MenuCheck: {
        // RadioOther rows are deferred until every sibling has been set, so that they can test
        // whether any sibling is checked.
        if (row.conversion == Conversion::RadioOther) {
          other_radios.push_back(&row);
          break;
        }
        const bool checked = ShownChecked(record, row);
        if (auto* action = qobject_cast<QAction*>(object)) {
          action->setChecked(checked);
        } else if (auto* button = qobject_cast<QAbstractButton*>(object)) {
          // An exclusive group keeps one radio checked: lift it to clear.
          QButtonGroup* group = button->group();
          const bool exclusive = group && group->exclusive();
          // Qt will not uncheck the checked button of an exclusive group; the flag is lifted only
          // for the clear and restored at once.
          if (exclusive && !checked) group->setExclusive(false);
          button->setChecked(checked);
          if (exclusive && !checked) group->setExclusive(true);
        }
        break;
      }
      case ControlKind::Edit:
        if (auto* edit = qobject_cast<QLineEdit*>(object)) {
          edit->setText(FromAnsi(ShownText(record, row)));
          edit->setCursorPosition(0);
        }
        break;
      case ControlKind::UnitCombo:
        if (auto* combo = qobject_cast<QComboBox*>(object))
          combo->setCurrentIndex(ShownUnit(record, row));
        break;
      case ControlKind::CheckListItem: {
        auto* list = qobject_cast<QListWidget*>(object);
        const auto& rows = list_rows_[std::string(row.control)];
        const auto at = std::find(rows.begin(), rows.end(), &row) - rows.begin();
        if (QListWidgetItem* item = list ? list->item(static_cast<int>(at)) : nullptr)
          item->setCheckState(ShownChecked(record, row) ? Qt::Checked : Qt::Unchecked);
        break;
      }
      case ControlKind::Button:
        break;
    }
  }
  // For example, with siblings "Daily" and "Weekly" both unchecked by the record, the RadioOther
  // button becomes checked; if either one is checked, the RadioOther button is left as Load found
  // it.
  for (const ControlBinding* row : other_radios) {
    auto* radio = qobject_cast<QRadioButton*>(Control(row->control));
    if (!radio) continue;
    bool sibling_checked = false;
    if (QButtonGroup* group = radio->group())
      for (QAbstractButton* sibling : group->buttons())
        sibling_checked = sibling_checked || (sibling != radio && sibling->isChecked());
    if (!sibling_checked) radio->setChecked(true);
  }
  // The snapshot is taken from the widgets after conversion, not from the record, so a later
  // comparison sees a change only when the user or code alters a control.
  for (const ControlBinding& row : SettingsBindings())
    if (row.kind != ControlKind::Button && Control(row.control)) loaded_[&row] = Current(row);
  loading_ = false;
}

std::vector<PendingEdit> TSettingsBinder::PendingEdits() const {
  std::vector<PendingEdit> edits;
  for (const ControlBinding& row : SettingsBindings()) {
    // Before the first Load, Loaded returns an invalid QVariant, so every bound control is
    // reported.
    if (row.kind == ControlKind::Button || !Control(row.control)) continue;
    QVariant now = Current(row);
    if (now != Loaded(row)) edits.push_back({&row, std::move(now)});
  }
  return edits;
}

// loading_ stays false here, so each restored value emits changed like a user edit. Rows whose
// control is gone are skipped, and a check list row not found in its list sets nothing.
void TSettingsBinder::Restore(const std::vector<PendingEdit>& edits) {
  // Unit combos first: an edit's number is read in its unit.
  std::vector<const PendingEdit*> ordered;
  for (const PendingEdit& edit : edits)
    if (edit.row && edit.row->kind == ControlKind::UnitCombo) ordered.push_back(&edit);
  for (const PendingEdit& edit : edits)
    if (edit.row && edit.row->kind != ControlKind::UnitCombo) ordered.push_back(&edit);
  // The kind of object found, not the row's kind, picks the setter.
  for (const PendingEdit* edit : ordered) {
    const ControlBinding& row = *edit->row;
    QObject* object = Control(row.control);
    if (row.kind == ControlKind::CheckListItem) {
      auto* list = qobject_cast<QListWidget*>(object);
      auto it = list_rows_.find(row.control);
      if (!list || it == list_rows_.end()) continue;
      const auto at = std::find(it->second.begin(), it->second.end(), &row) - it->second.begin();
      if (QListWidgetItem* item = list->item(static_cast<int>(at)))
        item->setCheckState(edit->value.toBool() ? Qt::Checked : Qt::Unchecked);
    } else if (auto* action = qobject_cast<QAction*>(object)) {
      action->setChecked(edit->value.toBool());
    } else if (auto* button = qobject_cast<QAbstractButton*>(object)) {
      button->setChecked(edit->value.toBool());
    } else if (auto* line = qobject_cast<QLineEdit*>(object)) {
      line->setText(edit->value.toString());
    } else if (auto* combo = qobject_cast<QComboBox*>(object)) {
      combo->setCurrentIndex(edit->value.toInt());
    }
  }
}

void TSettingsBinder::Save(SettingsRecord& record) const {
  for (const ControlBinding& row : SettingsBindings()) {
    if (row.kind == ControlKind::Button || !Control(row.control)) continue;
    const QVariant now = Current(row);
    // Only differing rows are written, which keeps stored bytes that no control changed.
    bool differs = now != Loaded(row);
    if (row.conversion == Conversion::Duration) {
      // The unit combo changes what the edit's number means.
      if (const ControlBinding* unit = FindBinding(row.partner))
        differs = differs || Current(*unit) != Loaded(*unit);
    }
    if (!differs) continue;
    switch (row.kind) {
      case ControlKind::Check:
      case ControlKind::Radio:
      case ControlKind::MenuCheck:
      case ControlKind::CheckListItem:
        StoreChecked(record, row, now.toBool());
        break;
      case ControlKind::Edit: {
        // A unit of 0 is passed when the row has no partner combo.
        int unit = 0;
        if (const ControlBinding* partner = FindBinding(row.partner))
          unit = Current(*partner).toInt();
        StoreText(record, row, ToAnsi(now.toString()), unit);
        break;
      }
      case ControlKind::UnitCombo:  // saved with its edit
      case ControlKind::Button:
        break;
    }
  }
}

void TSettingsBinder::EvaluateRules(
    bool remote_mode, const std::function<void(std::string_view, bool)>& accounts) const {
  const Inputs inputs(*this, remote_mode);
  // Each follower is routed by its owner: accounts view names go only to the callback, and are
  // dropped when it is empty; other names enable a bound widget or action, and unknown names are
  // ignored.
  EvaluateEnablingRules(SettingsEnablingRules(), inputs,
                        [&](FollowerOwner owner, std::string_view name, bool enabled) {
                          if (owner == FollowerOwner::AccountsView) {
                            if (accounts) accounts(name, enabled);
                            return;
                          }
                          QObject* object = Control(name);
                          if (auto* widget = qobject_cast<QWidget*>(object)) {
                            widget->setEnabled(enabled);
                          } else if (auto* action = qobject_cast<QAction*>(object)) {
                            action->setEnabled(enabled);
                          }
                        });
}

}  // namespace corvanta

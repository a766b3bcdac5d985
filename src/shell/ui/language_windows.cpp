#include "shell/ui/language_windows.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTableView>
#include <QTreeView>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <map>
#include <set>

#include "shell/ui/form_builder.h"
#include "shell/ui/qt_text.h"

namespace corvanta {

namespace {

namespace k = language_kind;

// The property holding the language generation a window last took.
constexpr char kGenerationProperty[] = "corvantaLanguageGeneration";

// A window of its own: a main window, dialog or tool window with a name.
// Menus and combo-box pop-ups are windows to Qt but belong to their owner.
bool IsFormWindow(const QWidget* widget) {
  if (!widget->isWindow() || widget->objectName().isEmpty()) return false;
  const Qt::WindowType type = widget->windowType();
  return type == Qt::Window || type == Qt::Dialog || type == Qt::Sheet || type == Qt::Tool;
}

std::string ClassName(const QObject* object) {
  std::string name = object->metaObject()->className();
  const std::size_t colons = name.rfind("::");
  if (colons != std::string::npos) name.erase(0, colons + 2);
  return name;
}

// Calls `visit` for every object below `object` that is not a window of its
// own or inside one, parents before children, in creation order.
void ForEachComponent(const QObject* object, const std::function<void(QObject*)>& visit) {
  for (QObject* child : object->children()) {
    const auto* widget = qobject_cast<const QWidget*>(child);
    if (widget && IsFormWindow(widget)) continue;
    visit(child);
    ForEachComponent(child, visit);
  }
}

// The named controls of a window by name, the first of each name only;
// Qt's internal parts ("qt_...") are not controls.
std::vector<QObject*> Components(const QWidget* window) {
  std::vector<QObject*> found;
  std::set<QString> names;
  ForEachComponent(window, [&](QObject* object) {
    const QString name = object->objectName();
    if (name.isEmpty() || name.startsWith(QLatin1String("qt_"))) return;
    if (names.insert(name).second) found.push_back(object);
  });
  return found;
}

QTabWidget* TabOf(const QObject* page, int* index) {
  const auto* widget = qobject_cast<const QWidget*>(page);
  if (!widget || !widget->parentWidget()) return nullptr;
  auto* tabs = qobject_cast<QTabWidget*>(widget->parentWidget()->parentWidget());
  if (!tabs) return nullptr;
  *index = tabs->indexOf(const_cast<QWidget*>(widget));
  return *index >= 0 ? tabs : nullptr;
}

QAbstractItemModel* ColumnModel(const QObject* object) {
  if (const auto* tree = qobject_cast<const QTreeView*>(object)) return tree->model();
  if (const auto* table = qobject_cast<const QTableView*>(object)) return table->model();
  return nullptr;
}

// A list box of entries the form fixes (form::FixedList); null for others.
QListWidget* FixedList(const QObject* object) {
  auto* list = qobject_cast<QListWidget*>(const_cast<QObject*>(object));
  return list && list->property(form::kFixedEntriesProperty).toBool() ? list : nullptr;
}

// The kind key of a control; empty when it is of no translatable kind.
std::string_view KindOf(const QObject* object) {
  int tab = 0;
  if (TabOf(object, &tab)) return k::kTabSheet;
  if (qobject_cast<const QLabel*>(object)) return k::kLabel;
  if (qobject_cast<const QRadioButton*>(object)) return k::kRadioButton;
  if (qobject_cast<const QCheckBox*>(object)) return k::kCheckBox;
  if (qobject_cast<const QAbstractButton*>(object)) return k::kButton;
  if (qobject_cast<const QGroupBox*>(object)) return k::kGroupBox;
  if (qobject_cast<const QAction*>(object) || qobject_cast<const QMenu*>(object))
    return k::kMenuItem;
  if (const auto* combo = qobject_cast<const QComboBox*>(object))
    return combo->isEditable() ? std::string_view() : k::kComboBox;
  if (ColumnModel(object)) return k::kListView;
  if (FixedList(object)) return k::kListBox;
  return {};
}

// Caption and hint of the caption kinds; false when the object has none.
bool GetCaption(const QObject* object, QString* caption, QString* hint) {
  int tab = 0;
  if (QTabWidget* tabs = TabOf(object, &tab)) {
    *caption = tabs->tabText(tab);
    *hint = tabs->tabToolTip(tab);
  } else if (const auto* label = qobject_cast<const QLabel*>(object)) {
    *caption = label->text();
    *hint = label->toolTip();
  } else if (const auto* button = qobject_cast<const QAbstractButton*>(object)) {
    *caption = button->text();
    *hint = button->toolTip();
  } else if (const auto* group = qobject_cast<const QGroupBox*>(object)) {
    *caption = group->title();
    *hint = group->toolTip();
  } else if (const auto* action = qobject_cast<const QAction*>(object)) {
    *caption = action->text();
    *hint = action->statusTip();
  } else if (const auto* menu = qobject_cast<const QMenu*>(object)) {
    *caption = menu->title();
    *hint = menu->menuAction()->statusTip();
  } else {
    return false;
  }
  return true;
}

bool SetCaption(QObject* object, const QString& caption, const QString& hint) {
  int tab = 0;
  if (QTabWidget* tabs = TabOf(object, &tab)) {
    tabs->setTabText(tab, caption);
    tabs->setTabToolTip(tab, hint);
  } else if (auto* label = qobject_cast<QLabel*>(object)) {
    label->setText(caption);
    label->setToolTip(hint);
  } else if (auto* button = qobject_cast<QAbstractButton*>(object)) {
    button->setText(caption);
    button->setToolTip(hint);
  } else if (auto* group = qobject_cast<QGroupBox*>(object)) {
    group->setTitle(caption);
    group->setToolTip(hint);
  } else if (auto* action = qobject_cast<QAction*>(object)) {
    action->setText(caption);
    action->setStatusTip(hint);
  } else if (auto* menu = qobject_cast<QMenu*>(object)) {
    menu->setTitle(caption);
    menu->menuAction()->setStatusTip(hint);
  } else {
    return false;
  }
  return true;
}

QStringList GetEntries(const QObject* object) {
  QStringList entries;
  if (const auto* combo = qobject_cast<const QComboBox*>(object)) {
    for (int i = 0; i < combo->count(); ++i) entries << combo->itemText(i);
  } else if (const QListWidget* list = FixedList(object)) {
    for (int i = 0; i < list->count(); ++i) entries << list->item(i)->text();
  } else if (const QAbstractItemModel* model = ColumnModel(object)) {
    const int columns = std::min(model->columnCount(), static_cast<int>(kMaxListColumns));
    for (int i = 0; i < columns; ++i)
      entries << model->headerData(i, Qt::Horizontal, Qt::DisplayRole).toString();
  }
  return entries;
}

QString HintOf(const QObject* object) {
  const auto* widget = qobject_cast<const QWidget*>(object);
  return widget ? widget->toolTip() : QString();
}

// Replaces the first entries of a combo box by the lines of the file. The
// entries keep their data and the selection stays where it was, so a
// language loaded while a view shows a stored choice does not change it;
// entries beyond the file's lines stay as they are.
bool SetComboEntries(QComboBox* combo, std::string_view text) {
  const std::vector<std::string> lines = SplitEntries(text);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const int index = static_cast<int>(i);
    if (index < combo->count()) {
      combo->setItemText(index, FromAnsi(lines[i]));
    } else {
      combo->addItem(FromAnsi(lines[i]));
    }
  }
  return true;
}

// Entry k of a fixed list box takes line k; the entries keep their check
// states and the selection, and lines beyond the entries do not fit. The
// list's itemChanged stays silent: a form reads it as the user checking an
// entry.
bool SetListEntries(QListWidget* list, std::string_view text) {
  const QSignalBlocker quiet(list);
  const std::vector<std::string> lines = SplitEntries(text);
  const std::size_t count = static_cast<std::size_t>(list->count());
  for (std::size_t i = 0; i < lines.size() && i < count; ++i)
    list->item(static_cast<int>(i))->setText(FromAnsi(lines[i]));
  return lines.size() <= count;
}

// Column k takes piece k; more pieces than columns do not fit.
bool SetColumnCaptions(QAbstractItemModel* model, std::string_view text) {
  const std::vector<std::string> pieces = SplitColumnCaptions(text);
  const std::size_t columns = static_cast<std::size_t>(model->columnCount());
  for (std::size_t i = 0; i < pieces.size() && i < columns; ++i)
    model->setHeaderData(static_cast<int>(i), Qt::Horizontal, FromAnsi(pieces[i]), Qt::DisplayRole);
  return pieces.size() <= columns;
}

// Applies one ITEM by the kind the file gives; false when it does not fit
// the control.
bool ApplyItem(QObject* object, const LanguageItem& item) {
  const QString hint = FromAnsi(item.hint);
  if (IsCaptionKind(item.kind)) return SetCaption(object, FromAnsi(item.text), hint);
  if (item.kind == k::kComboBox) {
    auto* combo = qobject_cast<QComboBox*>(object);
    if (!combo) return false;
    combo->setToolTip(hint);
    return SetComboEntries(combo, item.text);
  }
  if (item.kind == k::kListBox) {
    QListWidget* list = FixedList(object);
    if (!list) return false;
    list->setToolTip(hint);
    return SetListEntries(list, item.text);
  }
  QAbstractItemModel* model = ColumnModel(object);
  if (!model) return false;
  static_cast<QWidget*>(object)->setToolTip(hint);
  return SetColumnCaptions(model, item.text);
}

// ToAnsi, noting the place when the text does not survive the code page.
std::string Ansi(const QString& text, const std::string& place, std::vector<std::string>* outside) {
  std::string ansi = ToAnsi(text);
  if (outside && FromAnsi(ansi) != text) outside->push_back(place);
  return ansi;
}

}  // namespace

// Qt's own classes (QDialog, QWidget) say nothing; the object name does.
std::string LanguageFormId(const QWidget* window) {
  const std::string name = ClassName(window);
  if (name.size() > 1 && name[0] == 'Q' && name[1] >= 'A' && name[1] <= 'Z')
    return ToAnsi(window->objectName());
  return name;
}

TLanguageWindows::TLanguageWindows(QWidget* main_window)
    : QObject(main_window), main_window_(main_window) {
  setObjectName(QStringLiteral("LanguageWindows"));
}

std::vector<QWidget*> TLanguageWindows::Windows() const {
  std::vector<QWidget*> windows;
  if (IsFormWindow(main_window_)) windows.push_back(main_window_);
  std::function<void(const QObject*)> walk = [&](const QObject* object) {
    for (QObject* child : object->children()) {
      auto* widget = qobject_cast<QWidget*>(child);
      if (widget && IsFormWindow(widget) && !widget->inherits("QMessageBox") &&
          !widget->inherits("QFileDialog") && !widget->inherits("QInputDialog"))
        windows.push_back(widget);
      walk(child);
    }
  };
  walk(main_window_);
  return windows;
}

std::vector<std::pair<QWidget*, std::string>> TLanguageWindows::Identified() const {
  std::vector<std::pair<QWidget*, std::string>> windows;
  std::map<std::string, int> seen;
  for (QWidget* window : Windows()) {
    const std::string base = LanguageFormId(window);
    const bool first = seen[base]++ == 0;
    windows.emplace_back(window, first ? base : base + "." + ToAnsi(window->objectName()));
  }
  return windows;
}

std::string TLanguageWindows::FormId(QWidget* window) const {
  for (const auto& [candidate, id] : Identified())
    if (candidate == window) return id;
  return LanguageFormId(window);
}

std::vector<LanguageForm> TLanguageWindows::Export(
    std::vector<std::string>* outside_code_page) const {
  std::vector<LanguageForm> forms;
  for (const auto& [window, id] : Identified()) {
    LanguageForm form;
    form.id = id;
    form.caption = Ansi(window->windowTitle(), form.id, outside_code_page);
    for (QObject* object : Components(window)) {
      const std::string_view kind = KindOf(object);
      if (kind.empty()) continue;
      LanguageItem item;
      item.id = ToAnsi(object->objectName());
      item.kind = std::string(kind);
      const std::string place = form.id + "." + item.id;
      QString text, hint;
      if (IsCaptionKind(kind)) {
        GetCaption(object, &text, &hint);
      } else {
        std::vector<std::string> entries;
        for (const QString& entry : GetEntries(object))
          entries.push_back(Ansi(entry, place, outside_code_page));
        item.text = JoinEntries(entries);
        hint = HintOf(object);
      }
      if (IsCaptionKind(kind)) item.text = Ansi(text, place, outside_code_page);
      if (item.text.empty()) continue;
      item.hint = Ansi(hint, place, outside_code_page);
      form.items.push_back(std::move(item));
    }
    forms.push_back(std::move(form));
  }
  return forms;
}

std::size_t TLanguageWindows::ApplyTo(QWidget* window, const std::string& id) {
  window->setProperty(kGenerationProperty, generation_);
  std::size_t skipped = 0;
  for (const LanguageForm& form : forms_) {
    if (form.id != id) continue;
    if (!form.caption.empty()) window->setWindowTitle(FromAnsi(form.caption));
    std::map<std::string, QObject*> by_name;
    for (QObject* object : Components(window))
      by_name.emplace(ToAnsi(object->objectName()), object);
    for (const LanguageItem& item : form.items) {
      const auto found = by_name.find(item.id);
      if (found == by_name.end() || !ApplyItem(found->second, item)) ++skipped;
    }
  }
  return skipped;
}

std::size_t TLanguageWindows::Apply(std::vector<LanguageForm> forms) {
  forms_ = std::move(forms);
  ++generation_;
  std::size_t skipped = 0;
  for (const auto& [window, id] : Identified()) skipped += ApplyTo(window, id);
  if (!filtering_) {
    qApp->installEventFilter(this);
    filtering_ = true;
  }
  return skipped;
}

void TLanguageWindows::ApplyKept(const std::vector<QWidget*>& windows) {
  if (forms_.empty()) return;
  for (const auto& [window, id] : Identified())
    if (std::find(windows.begin(), windows.end(), window) != windows.end()) ApplyTo(window, id);
}

bool TLanguageWindows::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Show && watched->isWidgetType()) {
    auto* widget = static_cast<QWidget*>(watched);
    if (IsFormWindow(widget) && widget->property(kGenerationProperty).toInt() != generation_)
      ApplyTo(widget, FormId(widget));
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace corvanta

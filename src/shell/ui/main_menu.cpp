/*
 * Builds the menu bar from a table of rows and decides what a click on each item runs.
 * Construction files every item and submenu under its object name, and records each handler-less
 * item that is neither checkable nor exclusive as waiting. A click on a waiting item goes through
 * Run, which picks the current panel's handler, else the claiming view's, else `unclaimed_`.
 * SetCurrentPanel and the enabledChanged hook share each item's `held` and `view_enabled` state:
 * while a panel holds an item, a view's request to disable it is stored instead of applied, and
 * given back when the panel is left.
 */
#include "shell/ui/main_menu.h"

#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>

namespace corvanta {

namespace {

QString Latin1(std::string_view text) {
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

// A row can only join a menu built by an earlier row, because `menus_` is searched as the rows are
// read; a plain row naming a later or unknown menu is dropped, while a submenu row with an unknown
// parent becomes a top-level menu on the bar.
TMainMenu::TMainMenu(QMenuBar* bar, const std::vector<MenuItemDef>& rows,
                     std::function<void()> unclaimed)
    : QObject(bar), unclaimed_(std::move(unclaimed)) {
  // One radio group per menu, created on its first exclusive row and owned by that menu, so all
  // exclusive rows of one menu exclude each other.
  std::map<QMenu*, QActionGroup*> groups;
  for (const MenuItemDef& row : rows) {
    const QString caption = QCoreApplication::translate("TConfigForm", row.caption);
    auto parent = menus_.find(row.menu);
    QMenu* menu = parent == menus_.end() ? nullptr : parent->second;
    if (row.flags & MenuItemDef::kSubmenu) {
      QMenu* submenu = menu ? menu->addMenu(caption) : bar->addMenu(caption);
      submenu->setObjectName(Latin1(row.name));
      menus_.emplace(row.name, submenu);
      items_.emplace(row.name, submenu->menuAction());
      continue;
    }
    if (!menu) continue;  // a row of an unknown menu: a mistake in the table
    // A row with an empty name becomes a separator and is not recorded in `items_`.
    if (row.name.empty()) {
      menu->addSeparator();
      continue;
    }
    QAction* action = menu->addAction(caption);
    action->setObjectName(Latin1(row.name));
    // An empty shortcut text (the default "") means no shortcut.
    if (*row.shortcut) action->setShortcut(QKeySequence(QString::fromLatin1(row.shortcut)));
    if (row.flags & MenuItemDef::kCheckable) action->setCheckable(true);
    if (row.flags & MenuItemDef::kDisabled) action->setEnabled(false);
    if (row.flags & MenuItemDef::kExclusive) {
      QActionGroup*& group = groups[menu];
      if (!group) group = new QActionGroup(menu);
      // Exclusive rows are made checkable even without kCheckable.
      action->setCheckable(true);
      group->addAction(action);
    }
    if (row.handler) {
      connect(action, &QAction::triggered, this, row.handler);
    } else if (!(row.flags & (MenuItemDef::kCheckable | MenuItemDef::kExclusive))) {
      // A waiting item is enabled even when its row says kDisabled, so the unclaimed handler can
      // run; `starts_enabled` keeps the row's state for Claim to apply.
      action->setEnabled(true);
      Waiting waiting;
      waiting.starts_enabled = !(row.flags & MenuItemDef::kDisabled);
      const std::string name(row.name);
      waiting_.emplace(name, std::move(waiting));
      connect(action, &QAction::triggered, this, [this, name] { Run(name); });
      // A view that disables an item a panel holds enabled: remember its
      // wish for when the panel is left, and keep the item enabled.
      connect(action, &QAction::enabledChanged, this, [this, name, action](bool enabled) {
        // The entry was added just before this connection, and entries are never erased.
        Waiting& item = waiting_.find(name)->second;
        // Only a disable request made outside SetEnabledByMenu while a panel holds the item is
        // intercepted; enabling, or a change made by the menu itself, passes through.
        if (holding_ || !item.held || enabled) return;
        item.view_enabled = false;
        // The view's disable has already taken effect, so it is undone at once.
        SetEnabledByMenu(action, true);
      });
    }
    items_.emplace(row.name, action);
  }
}

QAction* TMainMenu::Item(std::string_view name) const {
  auto it = items_.find(name);
  return it == items_.end() ? nullptr : it->second;
}

// When a panel holds the item, the row's starting state goes into `view_enabled` and shows only
// once the panel is left; otherwise it is applied now. An empty handler is refused.
QAction* TMainMenu::Claim(std::string_view name, std::function<void()> handler) {
  auto waiting = waiting_.find(name);
  if (waiting == waiting_.end() || waiting->second.claimed || !handler) return nullptr;
  Waiting& item = waiting->second;
  QAction* action = Item(name);
  item.claimed = true;
  item.handler = std::move(handler);
  if (item.held) {
    item.view_enabled = item.starts_enabled;
  } else {
    action->setEnabled(item.starts_enabled);
  }
  return action;
}

bool TMainMenu::ClaimOnPanel(QWidget* panel, std::string_view name, std::function<void()> handler) {
  auto waiting = waiting_.find(name);
  if (waiting == waiting_.end() || !panel || !handler) return false;
  // A second handler for the same panel and item is refused.
  if (!waiting->second.on_panel.emplace(panel, std::move(handler)).second) return false;
  // Re-running SetCurrentPanel for the panel already shown makes the new takeover hold the item at
  // once, since `held` is still false while `on_panel` now contains the panel.
  if (panel == current_panel_) SetCurrentPanel(panel);
  return true;
}

// Example: a view disables item X, then panel P takes X over. SetCurrentPanel(P) saves
// `view_enabled` = false and enables X; SetCurrentPanel(nullptr) sets X back to disabled.
void TMainMenu::SetCurrentPanel(QWidget* panel) {
  current_panel_ = panel;
  for (auto& [name, item] : waiting_) {
    const bool hold = panel && item.on_panel.contains(panel);
    if (hold == item.held) continue;
    QAction* action = Item(name);
    // The view's state is saved before the item is forced enabled.
    if (hold) item.view_enabled = action->isEnabled();
    item.held = hold;
    SetEnabledByMenu(action, hold ? true : item.view_enabled);
  }
}

void TMainMenu::SetEnabledByMenu(QAction* action, bool enabled) {
  // `holding_` must surround the call, because enabledChanged fires during setEnabled and the hook
  // must ignore the menu's own changes.
  holding_ = true;
  action->setEnabled(enabled);
  holding_ = false;
}

void TMainMenu::Run(const std::string& name) {
  auto waiting = waiting_.find(name);
  if (waiting == waiting_.end()) return;
  // Copies: a handler may claim items or change the panel shown.
  std::function<void()> handler;
  // Precedence: the current panel's own handler, then the claiming view's, then `unclaimed_`.
  if (auto own = waiting->second.on_panel.find(current_panel_);
      current_panel_ && own != waiting->second.on_panel.end()) {
    handler = own->second;
  } else {
    handler = waiting->second.claimed ? waiting->second.handler : unclaimed_;
  }
  if (handler) handler();
}

}  // namespace corvanta

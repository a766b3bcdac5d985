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

TMainMenu::TMainMenu(QMenuBar* bar, const std::vector<MenuItemDef>& rows,
                     std::function<void()> unclaimed)
    : QObject(bar) {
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
    if (row.name.empty()) {
      menu->addSeparator();
      continue;
    }
    QAction* action = menu->addAction(caption);
    action->setObjectName(Latin1(row.name));
    if (*row.shortcut) action->setShortcut(QKeySequence(QString::fromLatin1(row.shortcut)));
    if (row.flags & MenuItemDef::kCheckable) action->setCheckable(true);
    if (row.flags & MenuItemDef::kDisabled) action->setEnabled(false);
    if (row.flags & MenuItemDef::kExclusive) {
      QActionGroup*& group = groups[menu];
      if (!group) group = new QActionGroup(menu);
      action->setCheckable(true);
      group->addAction(action);
    }
    if (row.handler) {
      connect(action, &QAction::triggered, this, row.handler);
    } else if (!(row.flags & (MenuItemDef::kCheckable | MenuItemDef::kExclusive))) {
      action->setEnabled(true);
      waiting_.emplace(row.name, Waiting{connect(action, &QAction::triggered, this, unclaimed),
                                         !(row.flags & MenuItemDef::kDisabled)});
    }
    items_.emplace(row.name, action);
  }
}

QAction* TMainMenu::Item(std::string_view name) const {
  auto it = items_.find(name);
  return it == items_.end() ? nullptr : it->second;
}

QAction* TMainMenu::Claim(std::string_view name, std::function<void()> handler) {
  auto waiting = waiting_.find(name);
  if (waiting == waiting_.end() || !handler) return nullptr;
  QAction* action = Item(name);
  disconnect(waiting->second.unclaimed);
  action->setEnabled(waiting->second.starts_enabled);
  waiting_.erase(waiting);
  connect(action, &QAction::triggered, this, std::move(handler));
  return action;
}

}  // namespace corvanta

#pragma once
// TMainMenu: the main window's menu bar, built from a table of items in
// the order shown. Each row names the menu it joins, the item's object name
// (what interface files and tests address), its caption, its shortcut and
// its handler. A row without a handler that is neither a switch nor a
// submenu waits for a view to claim it; until then the item is enabled and
// runs the menu's "not available yet" handler, so no command is dead.
// A waiting item may also be taken over by a panel: while that panel is the
// one shown, the item runs the panel's handler instead and stays enabled.

#include <QObject>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

class QAction;
class QActionGroup;
class QMenu;
class QMenuBar;
class QWidget;

namespace corvanta {

struct MenuItemDef {
  enum Flag : unsigned {
    kSubmenu = 1,    // the row is a menu; top-level menus have no `menu`
    kCheckable = 2,  // a switch (its state is read, or bound to the settings)
    kDisabled = 4,   // starts disabled
    kExclusive = 8,  // one of the menu's radio items
  };
  MenuItemDef(std::string_view in_menu, std::string_view item_name, const char* item_caption = "",
              const char* key = "", std::function<void()> run = {}, unsigned item_flags = 0)
      : menu(in_menu),
        name(item_name),
        caption(item_caption),
        shortcut(key),
        handler(std::move(run)),
        flags(item_flags) {}

  std::string_view menu;  // object name of the menu the row joins
  std::string_view name;  // the object name; empty: a separator
  const char* caption;
  const char* shortcut;  // portable key sequence text ("Ctrl+O", "F5")
  std::function<void()> handler;
  unsigned flags;
};

class TMainMenu : public QObject {
  Q_OBJECT

 public:
  // Builds every row into `bar`; captions are translated in the
  // "TConfigForm" context. `unclaimed` runs for a waiting item no view has
  // claimed.
  TMainMenu(QMenuBar* bar, const std::vector<MenuItemDef>& rows, std::function<void()> unclaimed);

  // The item (or, for a submenu, its action) of this object name; nullptr
  // when there is none.
  QAction* Item(std::string_view name) const;
  // Gives a waiting item its handler, and the enabled state its row starts
  // with; nullptr when it does not wait (no such item, an own handler, a
  // switch or a submenu) or was claimed before.
  QAction* Claim(std::string_view name, std::function<void()> handler);
  // Gives a waiting item (claimed or not) `handler` while `panel` is the
  // panel shown; false when the item does not wait for views or `panel`
  // took it over before.
  bool ClaimOnPanel(QWidget* panel, std::string_view name, std::function<void()> handler);
  // The panel now shown (nullptr: none). Items `panel` took over are
  // enabled; items of the panel shown before get back the enabled state
  // their view gave them.
  void SetCurrentPanel(QWidget* panel);

 private:
  void Run(const std::string& name);
  // Sets an item's enabled state as the menu, not as its view.
  void SetEnabledByMenu(QAction* action, bool enabled);

  std::map<std::string, QAction*, std::less<>> items_;
  std::map<std::string, QMenu*, std::less<>> menus_;
  std::function<void()> unclaimed_;  // the "not available yet" handler
  struct Waiting {
    bool starts_enabled = true;
    bool claimed = false;
    std::function<void()> handler;                       // the claiming view's
    std::map<QWidget*, std::function<void()>> on_panel;  // panels' own handlers
    // While a panel holds the item enabled: the state its view asked for,
    // given back when the panel is left.
    bool held = false;
    bool view_enabled = true;
  };
  std::map<std::string, Waiting, std::less<>> waiting_;  // items a view may claim
  QWidget* current_panel_ = nullptr;
  bool holding_ = false;  // the menu itself is changing an item's enabled state
};

}  // namespace corvanta

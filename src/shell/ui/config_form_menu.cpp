// The main window's menu bar as a table: every menu and item with its
// object name, caption, shortcut and handler.

#include <QAction>
#include <QDesktopServices>
#include <QMenuBar>
#include <QShortcut>
#include <QUrl>
#include <string>

#include "platform/win_path.h"
#include "shell/manual_location.h"
#include "shell/ui/about_form.h"
#include "shell/ui/config_form.h"
#include "shell/ui/main_menu.h"
#include "shell/version_check.h"

namespace corvanta {

namespace {

// Short names for MenuItemDef's flags, written as the last field of the table entries below.
constexpr unsigned kSubmenu = MenuItemDef::kSubmenu;
constexpr unsigned kCheckable = MenuItemDef::kCheckable;
constexpr unsigned kDisabled = MenuItemDef::kDisabled;
constexpr unsigned kExclusive = MenuItemDef::kExclusive;

// A separator is an entry that has only its parent menu and an empty object name, with no caption,
// shortcut, handler or flags; the remaining members keep their defaults.
MenuItemDef Separator(std::string_view menu) {
  return {menu, ""};
}

}  // namespace

// A function-local static, built on the first call and shared by every caller; FullReload enables
// or disables each of these names by whether any domain exists. The order must match the numbers
// passed to new_account in MenuTable: index 3, "NewExecutableItem", is the item whose handler runs
// NEWACCOUNT(3). Reordering one list without the other makes an item create the wrong kind of
// account.
const std::vector<std::string_view>& TConfigForm::NewAccountItems() {
  // In account kind order: the item at index k creates an account of kind k.
  static const std::vector<std::string_view> items = {
      "NewUserItem",          "NewMailingListItem", "NewListServerItem",   "NewExecutableItem",
      "NewRemoteAccountItem", "NewStaticRouteItem", "NewNotificationItem", "NewCatalogItem"};
  return items;
}

// Each entry gives the parent's object name (empty for a top-level menu), its own object name, a
// caption marked for translation with QT_TR_NOOP, the shortcut text, the handler and the flags.
// Every parent is listed before its children, and the object names are the keys that MenuItem,
// ClaimMenuItem and UpdateHelpCommands look items up by. Entries with an empty handler get their
// behaviour elsewhere, for example from the accounts view or the settings binder.
std::vector<MenuItemDef> TConfigForm::MenuTable() {
  // Save Config goes to Apply only when no reload or save is running, which is the same guard the
  // F2 shortcut and Reload Config use. Without it, a menu command could start a save inside
  // another reload or save.
  auto apply = [this] {
    if (!settings_busy()) Apply();
  };
  // Returns a handler for kind k that runs the text command NEWACCOUNT(k); for example,
  // new_account(5) runs "NEWACCOUNT(5)" for New Static Route. The kind is captured by value, so
  // each item keeps its own number.
  auto new_account = [this](int kind) {
    return [this, kind] { RunFunction("NEWACCOUNT(" + std::to_string(kind) + ")"); };
  };
  // Takes a pointer to a BrandingInfo string member and returns a handler that reads branding_
  // when the item is clicked, not when the table is built. As a result, a later change to the
  // branding is followed by the handler.
  auto help = [this](std::string BrandingInfo::*address) {
    return [this, address] { OpenAddress(branding_.*address); };
  };
  // The three mode items share the InterfaceModeItem submenu and are flagged kExclusive, and each
  // one switches to its own mode.
  auto mode = [this](InterfaceMode which) { return [this, which] { SwitchInterfaceMode(which); }; };
  return {
      {"", "FileMenu", QT_TR_NOOP("&File"), "", {}, kSubmenu},
      // The text file editor opens files.
      {"FileMenu", "OpenFileItem", QT_TR_NOOP("&Open File..."), "Ctrl+O", {}, kDisabled},
      {"FileMenu", "SaveConfigItem", QT_TR_NOOP("&Save Config"), "Ctrl+S", apply},
      {"FileMenu", "ReloadConfigItem", QT_TR_NOOP("&Reload Config"), "F5",
       [this] {
         if (!settings_busy()) ReloadConfig();
       }},
      Separator("FileMenu"),
      // The server's folders on this machine: local mode only.
      {"FileMenu", "OpenLogDirectoryItem", QT_TR_NOOP("Open &Log Directory..."), "",
       [this] { OpenServerFolder(env_.layout->Paths.LogDir); }},
      {"FileMenu", "OpenArchiveDirectoryItem", QT_TR_NOOP("Open Message &Archive Directory..."), "",
       [this] { OpenServerFolder(env_.layout->Paths.ArchiveDir); }},
      Separator("FileMenu"),
      {"FileMenu", "ConnectItem", QT_TR_NOOP("&Connect..."), "",
       [this] { connection().OpenConnectionManager(); }},
      {"FileMenu", "DisconnectItem", QT_TR_NOOP("&Disconnect"), "",
       [this] {
         // Disconnect runs CloseQuery first, so unsaved edits are offered for saving. A Cancel, or
         // an Apply that fails, leaves the connection open.
         if (!settings_busy() && CloseQuery()) connection().Disconnect();
       }},
      Separator("FileMenu"),
      {"FileMenu", "ExitItem", QT_TR_NOOP("E&xit"), "Alt+X", [this] { close(); }},

      {"", "AccountsMenu", QT_TR_NOOP("&Accounts"), "", {}, kSubmenu},
      {"AccountsMenu", "NewDomainItem", QT_TR_NOOP("New &Domain"), "Ctrl+D",
       [this] { RunFunction("NEWDOMAIN"); }},
      // Enabled by the full reload once a domain exists.
      {"AccountsMenu", "NewUserItem", QT_TR_NOOP("New &User"), "Ctrl+U", new_account(0), kDisabled},
      {"AccountsMenu", "NewMailingListItem", QT_TR_NOOP("New &Mailing List"), "Ctrl+M",
       new_account(1), kDisabled},
      {"AccountsMenu", "NewListServerItem", QT_TR_NOOP("New &List Server"), "Ctrl+L",
       new_account(2), kDisabled},
      {"AccountsMenu", "NewExecutableItem", QT_TR_NOOP("New &Executable"), "Ctrl+E", new_account(3),
       kDisabled},
      {"AccountsMenu", "NewRemoteAccountItem", QT_TR_NOOP("New &Remote Account"), "Ctrl+R",
       new_account(4), kDisabled},
      {"AccountsMenu", "NewStaticRouteItem", QT_TR_NOOP("New &Static Route"), "Ctrl+Z",
       new_account(5), kDisabled},
      {"AccountsMenu", "NewNotificationItem", QT_TR_NOOP("New &Notification"), "Ctrl+N",
       new_account(6), kDisabled},
      {"AccountsMenu", "NewCatalogItem", QT_TR_NOOP("New &Catalog"), "Ctrl+T", new_account(7),
       kDisabled},
      {"AccountsMenu",
       "ImportNTUsersItem",
       QT_TR_NOOP("Import Windows NT Users..."),
       "",
       {},
       kDisabled},
      Separator("AccountsMenu"),
      // Commands on a selected domain or account: the accounts view claims
      // and enables them.
      {"AccountsMenu", "CutItem", QT_TR_NOOP("Cu&t"), "", {}, kDisabled},
      {"AccountsMenu", "CopyItem", QT_TR_NOOP("&Copy"), "", {}, kDisabled},
      {"AccountsMenu", "PasteItem", QT_TR_NOOP("&Paste"), "", {}, kDisabled},
      {"AccountsMenu", "DeleteItem", QT_TR_NOOP("De&lete"), "", {}, kDisabled},
      {"AccountsMenu", "MakePrimaryItem", QT_TR_NOOP("Make &Primary"), "", {}, kDisabled},
      {"AccountsMenu", "StatisticsItem", QT_TR_NOOP("&Volume..."), "", {}, kDisabled},
      Separator("AccountsMenu"),
      {"AccountsMenu", "FindItem", QT_TR_NOOP("&Find..."), "Ctrl+F", {}, kDisabled},
      Separator("AccountsMenu"),
      {"AccountsMenu",
       "ExportAccountsItem",
       QT_TR_NOOP("Export Accounts To File..."),
       "",
       {},
       kDisabled},
      {"AccountsMenu",
       "ImportAccountsItem",
       QT_TR_NOOP("Import Accounts From File..."),
       "",
       {},
       kDisabled},

      {"", "OptionsMenu", QT_TR_NOOP("&Options"), "", {}, kSubmenu},
      {"OptionsMenu",
       "ShowSplashItem",
       QT_TR_NOOP("Show splash screen at startup"),
       "",
       {},
       kCheckable},
      {"OptionsMenu", "SystrayItem", QT_TR_NOOP("Add to systray on minimize"), "", {}, kCheckable},
      {"OptionsMenu",
       "AutoRefreshItem",
       QT_TR_NOOP("Automatically refresh selected statistics panel"),
       "",
       {},
       kCheckable},
      {"OptionsMenu",
       "NoVersionCheckItem",
       QT_TR_NOOP("Do not check for new version on the Internet"),
       "",
       {},
       kCheckable},
      // Settings of the server, bound to the record like the panels' controls.
      {"OptionsMenu",
       "RequireAuthenticationToAccessTheSettings",
       QT_TR_NOOP("Require authentication to access the system configuration"),
       "",
       {},
       kCheckable},
      {"OptionsMenu",
       "SafeConfirm",
       QT_TR_NOOP("Use safe delete confirmation"),
       "",
       {},
       kCheckable},
      Separator("OptionsMenu"),
      {"OptionsMenu", "InterfaceModeItem", QT_TR_NOOP("&Interface mode"), "", {}, kSubmenu},
      {"InterfaceModeItem", "AdvancedMode", QT_TR_NOOP("&Advanced"), "",
       mode(InterfaceMode::Advanced), kExclusive},
      {"InterfaceModeItem", "BasicMode", QT_TR_NOOP("&Basic"), "", mode(InterfaceMode::Basic),
       kExclusive},
      {"InterfaceModeItem", "CustomMode", QT_TR_NOOP("&Custom"), "", mode(InterfaceMode::Custom),
       kExclusive},
      {"OptionsMenu", "CustomizeToolbarItem", QT_TR_NOOP("Customize &toolbar..."), "",
       [this] { CustomizeToolbar(); }},
      {"OptionsMenu", "LoadlanguageItem", QT_TR_NOOP("&Load language..."), "",
       [this] { ChooseLanguageFile(); }},

      {"", "HelpMenu", QT_TR_NOOP("&Help"), "", {}, kSubmenu},
      {"HelpMenu", "HelpContentsItem", QT_TR_NOOP("&Contents"), "F1", [this] { OpenManual(); }},
      Separator("HelpMenu"),
      {"HelpMenu", "SupportItem", QT_TR_NOOP("&Support"), "", help(&BrandingInfo::SupportUrl)},
      {"HelpMenu", "WebItem", QT_TR_NOOP("&Web Site"), "", help(&BrandingInfo::WebUrl)},
      {"HelpMenu", "PurchaseItem", QT_TR_NOOP("&Purchase"), "", help(&BrandingInfo::PurchaseUrl)},
      {"HelpMenu", "AboutProductItem", QT_TR_NOOP("&About Product"), "",
       help(&BrandingInfo::AboutProductUrl)},
      {"HelpMenu", "WhatIsNewItem", QT_TR_NOOP("&What is New"), "",
       help(&BrandingInfo::WhatIsNewUrl)},
      Separator("HelpMenu"),
      {"HelpMenu", "AboutItem", QT_TR_NOOP("&About..."), "", [this] { ShowAbout(); }},
  };
}

// Sets menu_, so this must run before anything that looks items up by name, such as MenuItem,
// ClaimMenuItem or BuildSettingsPanels binding its two option items. The third argument to
// TMainMenu tells the user that a command is not available yet.
void TConfigForm::BuildMenus() {
  QMenuBar* bar = menuBar();
  bar->setObjectName(QStringLiteral("MainMenu"));
  menu_ =
      new TMainMenu(bar, MenuTable(), [this] { Say(PromptKind::Information, "cNotAvailableYet"); });
  // Advanced starts out checked; CopySettingsToControls later sets the marks from the stored mode
  // through SetInterfaceMarks.
  menu_->Item("AdvancedMode")->setChecked(true);
  connect(MenuItem("SystrayItem"), &QAction::toggled, this, &TConfigForm::SetTrayEnabled);

  // F2 is a window-level shortcut, not a menu item, and it uses the same busy guard as Save
  // Config.
  auto* apply_key = new QShortcut(QKeySequence(Qt::Key_F2), this);
  apply_key->setObjectName(QStringLiteral("ApplyShortcut"));
  connect(apply_key, &QShortcut::activated, this, [this] {
    if (!settings_busy()) Apply();
  });
}

// Picks the manual page for the selected navigation node's panel, using an empty panel name when
// nothing is selected. A local file wins over the web address, and a non-empty section becomes the
// URL fragment. When the environment supplies open_url, the fully encoded text goes to it instead
// of the desktop service.
void TConfigForm::OpenManual() {
  const std::string panel = selected_ ? selected_->PanelName : std::string();
  const ManualPage page = FindManualPage(NativePath(env_.layout->Paths.ProgramDir), panel);
  QUrl url = page.file.empty() ? QUrl(QString::fromStdString(page.web))
                               : QUrl::fromLocalFile(QString::fromStdString(page.file));
  if (!page.section.empty()) url.setFragment(QString::fromStdString(page.section));
  if (env_.open_url) {
    env_.open_url(url.toString(QUrl::FullyEncoded).toStdString());
  } else {
    QDesktopServices::openUrl(url);
  }
}

void TConfigForm::ShowAbout() {
  // open() shows the form window-modal and returns at once; WA_DeleteOnClose frees it when it
  // closes, so nothing here keeps or deletes it.
  auto* about = new TAboutForm(this);
  about->setAttribute(Qt::WA_DeleteOnClose);
  about->open();
}

// Forwards to menu_ by object name, so BuildMenus must have run; the callers here dereference the
// result, so each name they use must exist in MenuTable.
QAction* TConfigForm::MenuItem(std::string_view name) const {
  return menu_->Item(name);
}

// Both claim methods forward unchanged to menu_ and return whatever it reports.
QAction* TConfigForm::ClaimMenuItem(std::string_view name, std::function<void()> handler) {
  return menu_->Claim(name, std::move(handler));
}

bool TConfigForm::ClaimMenuItemOnPanel(QWidget* panel, std::string_view name,
                                       std::function<void()> handler) {
  return menu_->ClaimOnPanel(panel, name, std::move(handler));
}

// Each help item is enabled only while its branding member holds a web address according to
// IsWebAddress. The pairs must name the same members as the help(...) handlers in MenuTable, so an
// item is never enabled for an address its handler would not open.
void TConfigForm::UpdateHelpCommands() {
  static constexpr std::pair<std::string_view, std::string BrandingInfo::*> kHelpAddresses[] = {
      {"SupportItem", &BrandingInfo::SupportUrl},
      {"WebItem", &BrandingInfo::WebUrl},
      {"PurchaseItem", &BrandingInfo::PurchaseUrl},
      {"AboutProductItem", &BrandingInfo::AboutProductUrl},
      {"WhatIsNewItem", &BrandingInfo::WhatIsNewUrl},
  };
  for (const auto& [name, address] : kHelpAddresses)
    MenuItem(name)->setEnabled(IsWebAddress(branding_.*address));
}

}  // namespace corvanta

#pragma once
// TConfigForm: the console's main window. A navigation tree (NodeMenu) read
// from the installation's "menu.xml" on the left, the content panels under
// a title strip on the right, the Apply button below them, a tool bar of
// configurable buttons, the menu bar and a three-part status bar.
//
// Lifecycle: the constructor runs the creation steps (registry options,
// window bounds, the anti-virus probe); the first show builds the tree,
// runs the full reload (with the console login when the settings require
// it), restores the tree state, builds the tool bar and starts the
// once-a-second housekeeping; closing asks about unsaved changes and the
// shutdown writes the options back to the registry.
//
// The window is the frame and the cycle; its pieces live in classes of
// their own: the menu bar (TMainMenu, from the table in
// config_form_menu.cpp), the tool bar (TToolPanel), the navigation tree
// (TNavigationPane) and the tray icon (TConsoleTray). Views join it through
// the ViewHost interface (view_host.h) only. Until a panel is registered
// the window shows a placeholder under its name.

#include <QMainWindow>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/file_io.h"
#include "shell/branding_info.h"
#include "shell/console_environment.h"
#include "shell/console_options.h"
#include "shell/embedded_views.h"
#include "shell/hook_lists.h"
#include "shell/housekeeping.h"
#include "shell/interface_file.h"
#include "shell/navigation_tree.h"
#include "shell/toolbar_definition.h"
#include "shell/ui/main_menu.h"
#include "shell/ui/settings_binder.h"
#include "shell/ui/view_host.h"

class QAction;
class QLabel;
class QListWidget;
class QNetworkAccessManager;
class QPushButton;
class QSplitter;
class QStackedWidget;

namespace corvanta {

class TConfigLoginForm;
class TConsoleTray;
class TCustomizeToolbarForm;
class TLanguageWindows;
class TNavigationPane;
class TRemoteConnection;
class TSettingsBinder;
class TToolPanel;

class TConfigForm : public QMainWindow, public ViewHost {
  Q_OBJECT

 public:
  explicit TConfigForm(ConsoleEnvironment env, QWidget* parent = nullptr);
  ~TConfigForm() override;

  // Shows the window as placed when it was built: at the first start
  // 1100 x 750 (at most the screen) and centred, later as it was saved.
  void ShowAsPlaced();
  // The first-show steps; run once, queued after the window is first shown
  // (callable directly, e.g. by tests). Does nothing the second time.
  void RunFirstShow();
  bool first_show_done() const { return first_show_done_; }

  // The splash window the first housekeeping tick closes; `shown` sets the
  // "Show splash screen at startup" mark.
  void SetSplash(QWidget* splash, bool shown);

  // Settings cycle (config_form_settings.cpp). FullReload loads the
  // settings and every view's data and leaves the window clean; false when
  // the console login failed (the run ends) or the reload failed: the
  // settings could not be loaded or a step threw. A failed reload is
  // reported, and Apply is refused until a later reload succeeds. Apply
  // validates and saves; false, with the window still changed, when
  // anything failed.
  bool FullReload();
  bool Apply(bool enable_first = false, bool force_reload = false);
  void ReloadConfig();
  // The change handler of every settings control: marks the window changed
  // and evaluates the enabling rules.
  void ConfigChange() override;
  bool ApplySettings(bool enable_first) override { return Apply(enable_first); }
  bool ChooseNode(std::string_view node_id) override { return SelectNodeById(node_id); }
  // The close query: true when the window may close.
  bool CloseQuery();
  // True when "settings.cfg" is as the last local load or save left it, or
  // the user chose to overwrite it; asks otherwise.
  bool CheckSettingsFileUnchanged();
  // Tells the running services to reload their configuration.
  void NotifyServices() override;
  // Whether the settings shown were loaded from the server (or the local
  // installation) the console works on now; Apply is refused otherwise.
  bool SettingsLoadedFromCurrentServer();
  // Whether the last full reload succeeded. After a failed one Apply is
  // refused until a later reload succeeds.
  bool reload_succeeded() const { return reload_succeeded_; }

  // ViewHost: how views join the window (see view_host.h).
  const ConsoleEnvironment& environment() const override { return env_; }
  QWidget* window() override { return this; }
  void RegisterPanel(QWidget* panel, std::function<void()> on_enter = {}) override;
  bool EmbedInPanel(std::string_view panel, QWidget* view,
                    std::function<void()> on_enter = {}) override;
  void RegisterDialog(QWidget* dialog) override;
  void RegisterEmbeddedView(EmbeddedView view, EmbeddedViewHooks hooks) override;
  QAction* ClaimMenuItem(std::string_view name, std::function<void()> handler) override;
  bool ClaimMenuItemOnPanel(QWidget* panel, std::string_view name,
                            std::function<void()> handler) override;
  bool ClaimButton(std::string_view button, std::function<void()> action) override;
  bool ReloadKeepingEdits(std::initializer_list<std::string_view> changed_fields) override;
  void AddAccountsHooks(AccountsViewHooks& hooks) override { accounts_.Add(hooks); }
  void AddServiceHooks(ServiceHooks& hooks) override { services_.Add(hooks); }
  ConnectionHooks& connection() override;
  // Sets what a settings panel's button does, replacing any action before.
  void SetButtonAction(std::string_view button, std::function<void()> action);
  TSettingsBinder& settings_binder() { return *binder_; }
  bool loading() const { return loading_guard_; }
  // True while a reload, Apply or "Reload Config" runs. Remote exchanges
  // keep the window live, so the user's own commands wait until it ends.
  bool settings_busy() const { return settings_busy_ > 0; }
  bool operation_failed() const { return operation_failed_; }

  // Navigation.
  const NavigationTree& navigation() const;
  NavigationNode* selected_node() const { return selected_; }
  void SelectNode(NavigationNode* node);
  bool SelectNodeById(std::string_view id);
  // Shows a panel by component name ("Panel" or "Dialog.Panel"); false when
  // there is no such component.
  bool ShowPanel(std::string_view name);
  void ShowUrl(const std::string& address);
  void ShowChildren(NavigationNode* node);
  void RunFunction(std::string_view value);
  QWidget* shown_panel() const { return shown_panel_; }

  // Interface files.
  void SwitchInterfaceMode(InterfaceMode mode);
  // Applies (or, with `reset`, undoes) one interface file by name or path.
  void ApplyInterfaceFile(std::string_view name, bool reset);
  const std::string& applied_interface() const { return applied_interface_; }

  // Tool bar.
  const std::vector<ToolbarButtonDef>& toolbar_definition() const;
  void SetToolbarDefinition(std::vector<ToolbarButtonDef> buttons);
  void CustomizeToolbar();
  void ToolbarButtonClick(std::size_t index);

  // Tree state (registry value "MenuState").
  std::string SaveTreeState() const;
  void RestoreTreeState(std::string_view state, std::string_view selected_id);

  // Housekeeping: one tick of the timer (public for tests).
  void HousekeepingTick();
  const Housekeeping& housekeeping() const { return housekeeping_; }
  QTimer& housekeeping_timer() { return timer_; }

  // Tray and front.
  void BringToFront();
  void RestoreFromTray();

  // Shutdown: collects the options and writes them to the registry.
  void SaveOptions();
  ConsoleOptions& options() override { return options_; }
  const BrandingInfo& branding() const { return branding_; }
  bool antivirus_present() const { return antivirus_present_; }

  // The program ends on its own (failed console login, language export).
  bool terminated() const { return terminated_; }

  // The picture of a navigation image index (built-in or appended file).
  QIcon NavigationImage(int index) const;

  // The connection to a remote server (config_form_connection.cpp). Attach
  // hands the connection this window's side: the dialogs' parent, the
  // options, AfterLogon and AfterDisconnect.
  void AttachConnection(TRemoteConnection& connection);
  // After a login: connected state, caption with the host, full reload
  // over the link, server monitor.
  void AfterLogon(const std::string& host);
  // After the return to local mode: Apply disabled, base caption, commands,
  // the message, no domains, full reload (local), server monitor. When the
  // connection was lost with changes not applied, the message names their
  // panels and the changes are kept for the next login to that server.
  void AfterDisconnect(bool lost = false);

 signals:
  void firstShowDone();
  void terminateRequested(int exit_code);

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  // Construction.
  std::vector<MenuItemDef> MenuTable();
  static const std::vector<std::string_view>& NewAccountItems();
  void BuildMenus();
  void BuildToolPanel();
  void BuildCentre();
  void BuildStatusBar();
  void BuildPlaceholders();
  void LoadOptions();

  // Helpers.
  QAction* MenuItem(std::string_view name) const;
  PromptAnswer Say(PromptKind kind, std::string_view id, PromptButtons buttons = PromptButtons::Ok);
  std::string Text(std::string_view id) const;
  void OpenAddress(const std::string& address);
  // Help -> "Contents", F1 and the tool bar's Help: the manual at the
  // section of the panel shown.
  void OpenManual();
  void ShowAbout();
  // Opens one of the server's folders (Windows form) on this machine.
  void OpenServerFolder(const std::string& folder);
  void Terminate(int exit_code);
  AccountsViewHooks& accounts() { return accounts_; }
  ServiceHooks& services() { return services_; }
  bool ConsoleLogin();
  void SetInterfaceMarks(InterfaceMode mode);
  void ApplyInterfaceInForce();
  // The window that owns the control a "Dialog.Control" or plain name
  // addresses, and the control's own name; no owner for an unknown dialog.
  std::pair<const QWidget*, std::string_view> ResolveOwner(std::string_view name) const;
  QWidget* FindComponent(std::string_view name) const;
  QAction* FindMenuItem(std::string_view name) const;
  void SelectNodeOnly(NavigationNode* node);
  void ShowContent(QWidget* page);
  void BuildTree();
  QIcon ButtonIcon(const ToolbarButtonDef& button) const;
  void UpdateStatusBar();
  void UpdateConnectionCommands();
  // The caption (and the tray's tip): the base caption, with " [host]" in
  // remote mode.
  void SetServerCaption(const std::string& host);
  // After a login to the server whose connection was lost with changes not
  // applied: offers to show them again and apply them.
  void OfferUnsavedEdits();
  // The titles of the panels that show `edits`, once each: "SMTP, Security".
  QString PanelTitles(const std::vector<PendingEdit>& edits) const;
  void UpdateHelpCommands();
  void SetTrayEnabled(bool enabled);
  // The language step: loads language_load_file_ when set, then (unless
  // the user chose the file) exports to language_save_file_ when set.
  void ApplyLanguage(bool chosen_by_user);
  // Applies a language file to the windows, the message texts and the node
  // titles; unknown names and malformed entries are counted in one warning.
  // False when the file cannot be read (nothing changes, nothing is said).
  bool LoadLanguage(const std::string& path);
  void ExportLanguage(const std::string& path);
  // "Load language...": the chosen file is loaded now and at later starts.
  void ChooseLanguageFile();
  void BuildSettingsPanels();
  void SettingsControlChanged(const QString& control);
  void SettingsButtonClicked(const QString& button);
  void EvaluateEnablingRules();
  void CopySettingsToControls();
  std::string ServerIdentity();
  void TakeSettingsStamp();
  bool SaveSettingsNow(bool force_reload);
  void VersionCheck();
  void VersionDocumentArrived(const std::optional<std::string>& document);
  double Now() const;

  ConsoleEnvironment env_;
  QString base_caption_;  // the caption in local mode
  AccountsHooksList accounts_;
  ServiceHooksList services_;
  ConnectionHooks default_connection_;

  ConsoleOptions options_;
  std::string menu_state_text_;
  std::string toolbar_text_;  // as stored; empty means the built-in definition
  std::string php_dir_, wizard_dir_;
  BrandingInfo branding_;
  bool antivirus_present_ = false;
  bool start_maximized_ = false;

  NavigationNode* selected_ = nullptr;
  QWidget* shown_panel_ = nullptr;
  std::string shown_url_;
  std::map<QWidget*, std::function<void()>> enter_actions_;
  std::map<std::string, QPointer<QWidget>> dialogs_;
  std::string applied_interface_;
  // Controls, menu items and sheets (by the name interface files give them)
  // as they were before an interface file first changed them.
  std::map<std::string, bool, std::less<>> design_visible_;

  Housekeeping housekeeping_;
  QTimer timer_;
  QPointer<QWidget> splash_;
  QNetworkAccessManager* network_ = nullptr;

  // Settings cycle.
  TSettingsBinder* binder_ = nullptr;
  // "host:port" of the server while connected.
  std::string connected_server_;
  // Changes in the settings panels that a lost connection kept from being
  // applied, and the server they were meant for.
  struct UnsavedEdits {
    std::string server;
    std::vector<PendingEdit> edits;
  };
  std::optional<UnsavedEdits> unsaved_edits_;
  EmbeddedViews embedded_views_;
  bool reload_succeeded_ = false;
  std::map<std::string, std::function<void()>, std::less<>> button_actions_;
  std::optional<std::string> settings_loaded_from_;  // ServerIdentity() of the last good load
  // "settings.cfg" as the last local load or save found it; nothing: no file.
  std::optional<FileStamp> settings_stamp_;

  bool first_show_queued_ = false;
  bool first_show_done_ = false;
  bool loading_guard_ = false;
  int settings_busy_ = 0;  // depth of running reloads and saves
  bool operation_failed_ = false;
  bool console_login_done_ = false;
  bool terminated_ = false;
  bool options_saved_ = false;

  // Pieces and widgets.
  TMainMenu* menu_ = nullptr;
  TToolPanel* tool_panel_ = nullptr;
  TNavigationPane* navigation_ = nullptr;
  TLanguageWindows* language_ = nullptr;
  std::string language_load_file_;  // LanguageLoadFile, Windows form
  std::string language_save_file_;  // LanguageSaveFile, Windows form
  TConsoleTray* tray_ = nullptr;
  QSplitter* splitter_ = nullptr;
  QLabel* title_image_ = nullptr;
  QLabel* title_label_ = nullptr;
  QStackedWidget* pages_ = nullptr;
  QLabel* reload_error_ = nullptr;  // why the settings are not loaded
  QListWidget* children_nodes_ = nullptr;
  QWidget* url_panel_ = nullptr;
  QLabel* url_label_ = nullptr;
  QPushButton* apply_button_ = nullptr;
  QLabel* status_server_icon_ = nullptr;
  QLabel* status_server_ = nullptr;
  QLabel* status_node_icon_ = nullptr;
  QLabel* status_node_ = nullptr;
  QLabel* status_interface_ = nullptr;
  QLabel* status_saved_ = nullptr;
  TConfigLoginForm* login_form_ = nullptr;
  TCustomizeToolbarForm* customize_form_ = nullptr;
};

}  // namespace corvanta

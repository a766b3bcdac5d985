#pragma once
// What a view of the console may do with the main window. Each view lives
// in src/<subsystem>/ui/ and offers one function, `AddSomethingView(ViewHost&)`,
// that builds its widgets and joins the window through these calls only;
// ComposeViews (src/app/view_composition.cpp) calls every such function once,
// after the window is built and before it is first shown. The window itself
// never names a view.
//
// Everything a view creates is owned by the window: widgets are handed
// over here (panels, embedded widgets, dialogs) or parented to window().
// Hooks passed by reference must live as long as the window (make them
// children of window()).

#include <functional>
#include <initializer_list>
#include <string_view>

#include "shell/console_environment.h"
#include "shell/console_hooks.h"
#include "shell/console_options.h"
#include "shell/embedded_views.h"

class QAction;
class QWidget;

namespace corvanta {

class ViewHost {
 public:
  virtual ~ViewHost() = default;

  // The installation, settings, registry, texts, prompt and operations the
  // window works with.
  virtual const ConsoleEnvironment& environment() const = 0;
  // The parent of the view's dialogs and objects.
  virtual QWidget* window() = 0;
  // The console's own options (list limits, remembered texts), read at
  // start and written at exit; views keep their fields there.
  virtual ConsoleOptions& options() = 0;

  // ---- Panels
  // Shows `panel` for the navigation node whose panel ID is its object name
  // (it replaces the placeholder of that name), running `on_enter` each time
  // the panel is entered and after each full reload while it is shown.
  virtual void RegisterPanel(QWidget* panel, std::function<void()> on_enter = {}) = 0;
  // Adds `view` to a settings panel (by panel ID, below its group boxes);
  // `on_enter` runs after the panel's own enter action. False when there is
  // no such settings panel.
  virtual bool EmbedInPanel(std::string_view panel, QWidget* view,
                            std::function<void()> on_enter = {}) = 0;
  // A dialog that interface files may address as "Dialog.Control".
  virtual void RegisterDialog(QWidget* dialog) = 0;
  // Chooses the navigation node `node_id` as the user would: its panel is
  // shown and entered. False when there is no such node.
  virtual bool ChooseNode(std::string_view node_id) = 0;

  // ---- The Apply cycle
  // Joins Apply (store the pending changes) and the full reload (forget the
  // loaded data) under the view's slot; see EmbeddedViews for the order.
  virtual void RegisterEmbeddedView(EmbeddedView view, EmbeddedViewHooks hooks) = 0;
  // The view's data changed: the window offers Apply.
  virtual void ConfigChange() = 0;
  // Saves the settings record now, as the Apply button does; `enable_first`
  // saves even when nothing was marked changed. False when it failed (the
  // window said why).
  virtual bool ApplySettings(bool enable_first) = 0;
  // Tells the running services to read their configuration again.
  virtual void NotifyServices() = 0;
  // Reads the settings and every view's data again after a view changed the
  // installation itself (a storage conversion saved "settings.cfg"). The
  // user's unapplied edits stay in their controls, except those of
  // `changed_fields` (settings field names), which show the new values.
  // False when the reload failed (the window said why).
  virtual bool ReloadKeepingEdits(std::initializer_list<std::string_view> changed_fields) = 0;

  // ---- Commands
  // Gives a menu item that waits for a view (OpenFileItem, CutItem,
  // FindItem, ...) its handler and returns it, for the view to enable and
  // disable. Nothing when there is no such item, the window handles it
  // itself, or another view claimed it first.
  virtual QAction* ClaimMenuItem(std::string_view name, std::function<void()> handler) = 0;
  // Takes over a menu item that waits for a view (claimed by another view
  // or not) while `panel` is the panel shown: the item then runs `handler`
  // and is enabled; on every other panel it stays its claiming view's.
  // False when there is no such item or `panel` took it over before.
  virtual bool ClaimMenuItemOnPanel(QWidget* panel, std::string_view name,
                                    std::function<void()> handler) = 0;
  // What a button of the settings panels does (FlushButton, ...); until a
  // view claims it, the button says the function is not available yet.
  // False when another view claimed it first.
  virtual bool ClaimButton(std::string_view button, std::function<void()> action) = 0;

  // ---- Hooks: the window calls every view that joined, in joining order.
  virtual void AddAccountsHooks(AccountsViewHooks& hooks) = 0;
  virtual void AddServiceHooks(ServiceHooks& hooks) = 0;
  // The connection state (RemoteMode, the server's address).
  virtual ConnectionHooks& connection() = 0;
};

// Builds every view of the console on `host` (src/app/view_composition.cpp).
using ViewComposition = void (*)(ViewHost& host);

}  // namespace corvanta

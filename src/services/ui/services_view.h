#pragma once
// The services page (ServicesView): the list of the suite's services with
// their state, running time, connections and traffic (ServicesList), the
// Start, Stop and Restart All buttons and the list's pop-up menu. It sits
// on the Services settings panel and follows the housekeeping ticks: the
// states every tick, the status records on the first tick and every fifth.

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "services/server_diagnostics.h"
#include "services/services_overview.h"
#include "shell/console_hooks.h"

class QCheckBox;
class QMenu;
class QPushButton;
class QTreeWidget;
class QAction;

namespace corvanta {

class TServerDiagnosticsView;
class ViewHost;
struct ConsoleEnvironment;

class TServicesView : public QWidget, public ServiceHooks, public AccountsViewHooks {
  Q_OBJECT
 public:
  TServicesView(const ConsoleEnvironment& environment, QWidget* parent);
  ~TServicesView() override;

  ServicesOverview& overview() { return *overview_; }
  // What Edit... does with the selected row (ServiceEditButtonClick): the
  // row's kind and caption. Without one the button stays disabled.
  void SetEditHandler(std::function<void(ServiceKind, const QString&)> handler);

  // ServiceHooks: one housekeeping tick (states, then the status records
  // when due). The counters step of the tick has nothing more to do.
  void RefreshServiceStates() override;
  // AccountsViewHooks: the settings were loaded or saved; remotely the
  // server's states are asked again.
  void SettingsChanged() override;

  // Redraws the rows from the overview (public for the traffic view and
  // tests).
  void DrawRows();

  // What Start and Stop on the LDAP row work with: the window's
  // LDAPCheckBox (null when there is none) and Apply (false when the
  // settings were not saved).
  struct LdapSwitch {
    std::function<QCheckBox*()> check_box;
    std::function<bool()> apply;
  };
  void SetLdapSwitch(LdapSwitch ldap) { ldap_ = std::move(ldap); }

  // The diagnostics window (made at the first ServerDiagnosticsClick).
  TServerDiagnosticsView& Diagnostics();
  // What the diagnostics probe: settings, primary domain, service states.
  DiagnosticsInput CollectDiagnosticsInput();

 private:
  void ServicesListClick();
  void StartButtonClick(bool start);
  // Start or Stop on the LDAP row: LDAPActive through its check box.
  void SwitchLdap(bool start);
  // Whether the LDAP check box is on show in the interface mode.
  bool LdapSwitchable() const;
  void ServerDiagnosticsClick();
  void ServiceEditButtonClick();
  void RestartClick(RestartAction action);
  void ShowMenu(const QPoint& at);
  std::optional<std::size_t> SelectedRow() const;
  void SetCell(int row, int column, const std::string& text);
  void SaveColumnWidths();
  double Now() const;

  const ConsoleEnvironment& environment_;
  std::unique_ptr<ServicesOverview> overview_;
  LdapSwitch ldap_;
  QTreeWidget* list_;
  QPushButton* start_button_;
  QPushButton* stop_button_;
  QPushButton* restart_all_button_;
  QPushButton* diagnostics_button_;
  TServerDiagnosticsView* diagnostics_ = nullptr;
  QPushButton* edit_button_;
  QAction* edit_item_;
  std::function<void(ServiceKind, const QString&)> edit_handler_;
  QMenu* menu_;
  QAction* start_item_;
  QAction* stop_item_;
  QAction* restart_item_;
};

void AddServicesView(ViewHost& host);

}  // namespace corvanta

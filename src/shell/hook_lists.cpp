#include "shell/hook_lists.h"

namespace corvanta {

bool AccountsHooksList::CanClose() {
  for (AccountsViewHooks* hooks : hooks_)
    if (!hooks->CanClose()) return false;
  return true;
}

void AccountsHooksList::NewDomain() {
  for (AccountsViewHooks* hooks : hooks_) hooks->NewDomain();
}

void AccountsHooksList::NewAccount(int kind) {
  for (AccountsViewHooks* hooks : hooks_) hooks->NewAccount(kind);
}

void AccountsHooksList::MarkNeedsReload() {
  for (AccountsViewHooks* hooks : hooks_) hooks->MarkNeedsReload();
}

void AccountsHooksList::SettingsChanged() {
  for (AccountsViewHooks* hooks : hooks_) hooks->SettingsChanged();
}

void AccountsHooksList::SetControlEnabled(std::string_view control, bool enabled) {
  for (AccountsViewHooks* hooks : hooks_) hooks->SetControlEnabled(control, enabled);
}

void AccountsHooksList::DomainExpirationSwitched() {
  for (AccountsViewHooks* hooks : hooks_) hooks->DomainExpirationSwitched();
}

void ServiceHooksList::RefreshServiceStates() {
  for (ServiceHooks* hooks : hooks_) hooks->RefreshServiceStates();
}

void ServiceHooksList::RefreshServiceCounters() {
  for (ServiceHooks* hooks : hooks_) hooks->RefreshServiceCounters();
}

void ServiceHooksList::RefreshServerMonitor() {
  for (ServiceHooks* hooks : hooks_) hooks->RefreshServerMonitor();
}

}  // namespace corvanta

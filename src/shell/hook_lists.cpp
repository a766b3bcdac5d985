/*
 * Forwards each hook call to every added view in the order they were added; the lists hold raw
 * pointers only, so each added view must outlive its list.
 */
#include "shell/hook_lists.h"

namespace corvanta {

// Stops at the first view that refuses, so later views are not asked; an empty list answers true.
bool AccountsHooksList::CanClose() {
  for (AccountsViewHooks* hooks : hooks_)
    if (!hooks->CanClose()) return false;
  return true;
}

bool AccountsHooksList::NewDomain() {
  bool handled = false;
  // The view is called before "|| handled" is read, so every view gets the call even after an
  // earlier one handled it; an empty list gives false.
  for (AccountsViewHooks* hooks : hooks_) handled = hooks->NewDomain() || handled;
  return handled;
}

bool AccountsHooksList::NewAccount(int kind) {
  bool handled = false;
  for (AccountsViewHooks* hooks : hooks_) handled = hooks->NewAccount(kind) || handled;
  return handled;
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

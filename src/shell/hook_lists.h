#pragma once
// The hooks of every view that joined the window, called as one: each call
// reaches every view in joining order. An empty list answers as the
// defaults of console_hooks.h do.

#include <vector>

#include "shell/console_hooks.h"

namespace corvanta {

class AccountsHooksList final : public AccountsViewHooks {
 public:
  void Add(AccountsViewHooks& hooks) { hooks_.push_back(&hooks); }
  // True when every view agrees; asks until the first one refuses.
  bool CanClose() override;
  // True when some view handled it.
  bool NewDomain() override;
  bool NewAccount(int kind) override;
  void MarkNeedsReload() override;
  void SettingsChanged() override;
  void SetControlEnabled(std::string_view control, bool enabled) override;
  void DomainExpirationSwitched() override;

 private:
  std::vector<AccountsViewHooks*> hooks_;
};

class ServiceHooksList final : public ServiceHooks {
 public:
  void Add(ServiceHooks& hooks) { hooks_.push_back(&hooks); }
  void RefreshServiceStates() override;
  void RefreshServiceCounters() override;
  void RefreshServerMonitor() override;

 private:
  std::vector<ServiceHooks*> hooks_;
};

}  // namespace corvanta

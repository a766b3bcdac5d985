#pragma once
// What the console shell calls in the parts of the console that other views
// provide: the accounts view, the service views, the connection manager,
// the anti-virus probe and the console login check. Every method has a
// harmless default, so the shell runs, and is tested, before those views
// exist; each view overrides what it provides.

#include <string>
#include <string_view>

namespace corvanta {

class AccountsViewHooks {
 public:
  virtual ~AccountsViewHooks() = default;
  // Asked before the window closes or reloads; the view may offer to save
  // an edited domain or account. False keeps the window as it is.
  virtual bool CanClose() { return true; }
  // Start a new domain or a new account of `kind` (0 user ... 7 catalog).
  // False when the view does not create them, the default: the window then
  // says the function is not available yet.
  virtual bool NewDomain() { return false; }
  virtual bool NewAccount(int /*kind*/) { return false; }
  // The full reload marks the domains and accounts for loading when the
  // accounts panel is next entered.
  virtual void MarkNeedsReload() {}
  // The settings were loaded or applied.
  virtual void SettingsChanged() {}
  // The settings' enabling rules reach the view's own controls by name
  // (DiskQuotaEdit, DomainMailboxSize, DomainExpires, ...).
  virtual void SetControlEnabled(std::string_view /*control*/, bool /*enabled*/) {}
  // The user switched "Use domain expiration": the view runs its own change
  // handling for the edited domain, leaving its save button and modified
  // flag as they were.
  virtual void DomainExpirationSwitched() {}
};

class ServiceHooks {
 public:
  virtual ~ServiceHooks() = default;
  virtual void RefreshServiceStates() {}
  virtual void RefreshServiceCounters() {}
  virtual void RefreshServerMonitor() {}
};

class ConnectionHooks {
 public:
  virtual ~ConnectionHooks() = default;
  virtual void OpenConnectionManager() {}
  virtual void Disconnect() {}
  // True when the console works on a remote server.
  virtual bool RemoteMode() const { return false; }
  virtual bool Connected() const { return false; }
  // "host:port" of the remote server, for the status bar.
  virtual std::string RemoteServerText() const { return {}; }
};

class AntivirusProbe {
 public:
  virtual ~AntivirusProbe() = default;
  // Whether the anti-virus engine library is present (loaded and released).
  virtual bool EnginePresent() { return false; }
};

// The console login: whether a name and password (Windows-1252) belong to
// an account of the local store that has the server-administrator
// permission.
class ConsoleLoginCheck {
 public:
  virtual ~ConsoleLoginCheck() = default;
  virtual bool Authenticate(std::string_view name, std::string_view password) = 0;
};

// Refuses every login (for tests of the login dialog's refusal path; the
// console itself uses StoreLoginCheck).
class RefusingLoginCheck final : public ConsoleLoginCheck {
 public:
  bool Authenticate(std::string_view, std::string_view) override { return false; }
};

}  // namespace corvanta

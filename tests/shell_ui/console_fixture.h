#pragma once
// A console on a private installation for widget tests: the shipped XML
// data seeded into a temporary folder, a registry in memory, a scripted
// prompt, settings held in memory (or the installation's own store) and
// hooks that record what the shell asked of the other views.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <memory>
#include <string>
#include <vector>

#include "platform/share_connection.h"
#include "shell/console_environment.h"
#include "shell/installation_seed.h"
#include "shell/scripted_prompt.h"
#include "shell/ui/config_form.h"
#include "store/server_layout.h"
#include "store/settings/settings_store.h"
#include "support/temp_dir.h"

namespace corvanta::testing {

// Settings in memory; Save can be made to fail.
class MemorySettings final : public SettingsSource {
 public:
  MemorySettings() { record.Set(settings_fields::HostName, "mail.example.com"); }
  SettingsLoadResult Load() override {
    ++loads;
    SettingsLoadResult result;
    result.ok = true;
    return result;
  }
  Status Save() override {
    ++saves;
    return fail_save ? Status::Error("disk full") : Status::Ok();
  }
  SettingsRecord& Record() override { return record; }
  int DomainCount() override { return domains; }

  SettingsRecord record;
  int domains = 0;
  int loads = 0, saves = 0;
  bool fail_save = false;
};

struct RecordingHooks final : AccountsViewHooks, ServiceHooks, ConnectionHooks, AntivirusProbe {
  bool CanClose() override { return can_close; }
  void NewDomain() override { ++new_domains; }
  void NewAccount(int kind) override { new_accounts.push_back(kind); }
  void RefreshServiceStates() override { ++state_refreshes; }
  void RefreshServiceCounters() override { ++counter_refreshes; }
  void RefreshServerMonitor() override { ++monitor_refreshes; }
  void OpenConnectionManager() override { ++connection_managers; }
  bool EnginePresent() override {
    ++antivirus_probes;
    return true;
  }

  bool can_close = true;
  int new_domains = 0;
  std::vector<int> new_accounts;
  int state_refreshes = 0, counter_refreshes = 0, monitor_refreshes = 0;
  int connection_managers = 0, antivirus_probes = 0;
};

class AcceptingLogin final : public ConsoleLoginCheck {
 public:
  bool Authenticate(std::string_view name, std::string_view password) override {
    return name == "admin" && password == "secret";
  }
};

class ConsoleFixture : public ::testing::Test {
 protected:
  ConsoleFixture() {
    const Status seeded = SeedInstallation(CORVANTA_DATA_XML, home.Native());
    EXPECT_TRUE(seeded.ok()) << seeded.message();
    layout.ResolveStartupPaths(home.Folder(), shares);
  }

  ConsoleEnvironment Environment(SettingsSource& source) {
    ConsoleEnvironment env;
    env.layout = &layout;
    env.settings = &source;
    env.registry = &registry;
    env.strings = &strings;
    env.prompt = &prompt;
    env.login = login;
    env.accounts = &hooks;
    env.services = &hooks;
    env.connection = &hooks;
    env.antivirus = &hooks;
    env.command_line = command_line;
    env.open_url = [this](const std::string& address) { opened.push_back(address); };
    env.program_path = home.Native() + "/corvanta-console";
    return env;
  }

  // A window on the in-memory settings, shown and through its first show.
  std::unique_ptr<TConfigForm> Start() { return StartOn(settings); }
  std::unique_ptr<TConfigForm> StartOn(SettingsSource& source) {
    auto form = std::make_unique<TConfigForm>(Environment(source));
    form->ShowAsPlaced();
    QCoreApplication::processEvents();
    form->RunFirstShow();  // already run by the show; a second call does nothing
    return form;
  }

  template <typename T = QWidget>
  static T* Find(QObject* owner, const char* name) {
    return owner->findChild<T*>(QString::fromLatin1(name));
  }

  TempDir home;
  StoreLocks locks;
  ServerLayout layout{locks};
  MountedShareConnector shares;
  MemorySettings settings;
  MemoryRegistry registry_backend;
  TAdvancedRegistry registry{registry_backend};
  TConsoleStrings strings;
  ScriptedPrompt prompt;
  RefusingLoginCheck refusing;
  ConsoleLoginCheck* login = &refusing;
  RecordingHooks hooks;
  ConsoleCommandLine command_line;
  std::vector<std::string> opened;
};

}  // namespace corvanta::testing

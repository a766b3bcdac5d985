#pragma once
// A console on a private installation for widget tests: the shipped XML
// data seeded into a temporary folder, a registry in memory, a scripted
// prompt, settings held in memory (or the installation's own store) and
// hooks that record what the shell asked of the other views.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "link/link_session.h"
#include "link/operations.h"
#include "platform/share_connection.h"
#include "shell/console_environment.h"
#include "shell/installation_seed.h"
#include "shell/prompt_operation_messages.h"
#include "shell/ui/config_form.h"
#include "store/account_db_library.h"
#include "store/resolution/address_resolver.h"
#include "store/server_layout.h"
#include "store/settings/settings_store.h"
#include "store/storage/directory_mirror.h"
#include "store/storage/store.h"
#include "support/recording_service_channel.h"
#include "support/scripted_prompt.h"
#include "support/temp_dir.h"

namespace corvanta::testing {

// Settings in memory; Load and Save can be made to fail; service messages
// are recorded.
class MemorySettings final : public SettingsSource {
 public:
  struct Posted {
    std::uint8_t service;
    std::int32_t message, first, second;
    friend bool operator==(const Posted&, const Posted&) = default;
  };
  MemorySettings() { record.Set(settings_fields::HostName, "mail.example.com"); }
  bool Load() override {
    ++loads;
    return !fail_load;
  }
  bool Save() override {
    ++saves;
    saved.push_back(record);
    if (during_save) during_save();
    return !fail_save;
  }
  SettingsRecord& Record() override { return record; }
  int DomainCount() override { return domains; }
  Delivery PostServiceMessage(std::uint8_t service, std::int32_t message, std::int32_t first,
                              std::int32_t second) override {
    posted.push_back({service, message, first, second});
    return delivery;
  }

  SettingsRecord record;
  std::vector<SettingsRecord> saved;  // the record at each save
  std::vector<Posted> posted;
  Delivery delivery = Delivery::Delivered;  // what every posted message meets
  int domains = 0;
  int loads = 0, saves = 0;
  bool fail_load = false, fail_save = false;
  // Runs inside Save, as the user's events do while a remote save waits.
  std::function<void()> during_save;
};

// The console's own settings path on an installation: its settings store and
// store, a link session (idle until a test logs on) and the operations, with
// the service messages recorded.
struct ConsoleOperations {
  ConsoleOperations(ServerLayout& layout, StoreLocks& locks, Prompt& prompt,
                    TConsoleStrings& strings)
      : settings(layout, locks),
        store(settings, locks, no_db, channel, mirror),
        resolver(store),
        link(locks),
        messages(prompt, strings),
        operations(link, store, channel, messages, &resolver),
        source(operations, settings) {}

  SettingsStore settings;
  AbsentAccountDbLibrary no_db;
  RecordingServiceChannel channel;
  NullDirectoryMirror mirror;
  Store store;
  AddressResolver resolver;  // the alias and login checks of local mode
  LinkSession link;
  PromptOperationMessages messages;
  Operations operations;
  OperationsSettingsSource source;
};

struct RecordingHooks final : AccountsViewHooks, ServiceHooks, ConnectionHooks, AntivirusProbe {
  bool CanClose() override { return can_close; }
  bool NewDomain() override {
    ++new_domains;
    return creates_accounts;
  }
  bool NewAccount(int kind) override {
    new_accounts.push_back(kind);
    return creates_accounts;
  }
  void MarkNeedsReload() override { ++reload_marks; }
  void SetControlEnabled(std::string_view control, bool enabled) override {
    account_controls[std::string(control)] = enabled;
  }
  void DomainExpirationSwitched() override { ++expiration_switches; }
  void RefreshServiceStates() override { ++state_refreshes; }
  void RefreshServiceCounters() override { ++counter_refreshes; }
  void RefreshServerMonitor() override { ++monitor_refreshes; }
  void OpenConnectionManager() override { ++connection_managers; }
  bool EnginePresent() override {
    ++antivirus_probes;
    return true;
  }

  bool can_close = true;
  bool creates_accounts = true;  // false: as before the accounts view exists
  int new_domains = 0;
  std::vector<int> new_accounts;
  int state_refreshes = 0, counter_refreshes = 0, monitor_refreshes = 0;
  int connection_managers = 0, antivirus_probes = 0;
  int reload_marks = 0, expiration_switches = 0;
  std::map<std::string, bool> account_controls;  // enabled states the settings rules set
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
    env.connection = connection ? connection : &hooks;
    env.antivirus = &hooks;
    env.command_line = command_line;
    env.open_url = [this](const std::string& address) { opened.push_back(address); };
    env.open_folder = [this](const std::string& folder) {
      opened.push_back(folder);
      return file_manager;
    };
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
  ConnectionHooks* connection = nullptr;  // the hooks' (local mode) when null
  ConsoleCommandLine command_line;
  std::vector<std::string> opened;  // web addresses and folders, as opened
  bool file_manager = true;         // false: folders cannot be opened
};

}  // namespace corvanta::testing

/*
 * Bundles a temporary folder, locks, a layout, the loaded account library, settings, a recording
 * channel and a mirror into one Store. The constructor points the layout at the folder, sets the
 * storage kind and the connection text, then loads settings. Members are built in declaration
 * order, so the library exists before settings borrow its pointer, and settings exist before the
 * store. Walk lists a domain's accounts as "index:alias" strings and adds a marker when the cursor
 * cannot open or has failed.
 */
#pragma once
// An installation whose accounts live in a test's database, with the
// project's account database library loaded from the build.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "accountdb_test_support.h"
#include "store/storage_test_support.h"

namespace corvanta::testing {

// An installation whose accounts live in the test's database.
struct DatabaseInstallation {
  explicit DatabaseInstallation(const std::string& connection,
                                std::uint8_t storage = kStorageDatabase)
      : db(BuiltAccountDbLibrary()),
        settings(layout, locks, SettingsServices{db.get(), nullptr, {}}),
        store(settings, locks, *db, channel, mirror) {
    layout.ResolveStartupPaths(dir.Folder(), shares);
    settings.Record().Set(settings_fields::AccountStorage, storage);
    settings.Record().Set(settings_fields::AccountDBConnection, connection);
    Reload();
  }
  // Replaces, rather than appends to, the messages of the previous load.
  void Reload() { messages = settings.LoadSettings(false, false).messages; }
  std::vector<std::string> Walk(std::string_view domain) {
    AccountCursor cursor;
    std::vector<std::string> seen;
    if (!store.BeginAccounts(cursor, domain, 0, {})) return {"cannot open"};
    // The loop runs while NextAccount returns false; Failed, checked afterwards, tells a failed
    // walk from a finished one.
    while (!store.NextAccount(cursor))
      seen.push_back(std::to_string(cursor.Index()) + ":" +
                     cursor.Record().Get(account::common::Alias));
    if (cursor.Failed()) seen.push_back("failed");
    store.EndAccounts(cursor);
    return seen;
  }

  TempDir dir;
  StoreLocks locks;
  ServerLayout layout{locks};
  NoShareConnections shares;
  std::unique_ptr<LoadedAccountDbLibrary> db;
  SettingsStore settings;
  RecordingServiceChannel channel;
  RecordingDirectoryMirror mirror;
  Store store;
  std::vector<std::string> messages;
};

}  // namespace corvanta::testing

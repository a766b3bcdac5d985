#pragma once
// Fixtures for the settings tests: an installation in a temporary folder and
// "settings.cfg" images made byte by byte from a record.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/bytes.h"
#include "platform/share_connection.h"
#include "platform/win_path.h"
#include "store/server_layout.h"
#include "store/settings/scramble.h"
#include "store/settings/settings_record.h"
#include "store/settings/settings_store.h"
#include "store/store_locks.h"
#include "support/temp_dir.h"

namespace corvanta::testing {

// The first `length` bytes of `record` as "settings.cfg" stores them.
inline Bytes StoredSettings(const SettingsRecord& record,
                            std::size_t length = kSettingsRecordSize) {
  return ScrambledCopy(record.View().substr(0, length), 0);
}

inline SettingsRecord ReadStoredSettings(std::string_view file) {
  SettingsRecord r;
  r.Assign(ScrambledCopy(file.substr(0, kSettingsRecordSize), 0));
  return r;
}

class NoShares final : public ShareConnector {
 public:
  bool Connect(std::string_view, std::string_view, std::string_view) override { return false; }
};

// A program folder with its "config\" folder; the store is created on the
// layout resolved from it (path.cfg included, when the test wrote one first).
struct Installation {
  TempDir dir;
  StoreLocks locks;
  ServerLayout layout{locks};
  NoShares shares;

  Installation() { Resolve(); }
  void Resolve() { layout.ResolveStartupPaths(dir.Folder(), shares); }
  void WriteConfig(std::string_view name, std::string_view data) const {
    dir.Write("config/" + std::string(name), data);
  }
  std::string ReadConfig(std::string_view name) const {
    return dir.Read("config/" + std::string(name));
  }
  bool ConfigExists(std::string_view name) const {
    return dir.Exists("config/" + std::string(name));
  }
};

}  // namespace corvanta::testing

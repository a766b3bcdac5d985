#pragma once
// SettingsSource: where the console's full reload gets the settings record
// and domain table from, and where Apply saves them. Locally that is the
// installation's SettingsStore; the remote link provides another source.

#include <string>
#include <vector>

#include "platform/status.h"
#include "store/settings/settings_record.h"
#include "store/settings/settings_store.h"

namespace corvanta {

class SettingsSource {
 public:
  virtual ~SettingsSource() = default;
  // Loads the record (and the domain table). ok false when it could not be
  // read; `messages` are shown to the user either way.
  virtual SettingsLoadResult Load() = 0;
  virtual Status Save() = 0;
  virtual SettingsRecord& Record() = 0;
  virtual int DomainCount() = 0;
};

// The local installation: "settings.cfg" and "domains.cfg" through the store.
// A missing "settings.cfg" is a fresh installation and loads the defaults.
class LocalSettingsSource final : public SettingsSource {
 public:
  explicit LocalSettingsSource(SettingsStore& store) : store_(store) {}
  SettingsLoadResult Load() override { return store_.LoadSettings(false, false); }
  Status Save() override { return store_.SaveSettings(); }
  SettingsRecord& Record() override { return store_.Record(); }
  int DomainCount() override { return store_.DomainCountNow(); }

 private:
  SettingsStore& store_;
};

}  // namespace corvanta

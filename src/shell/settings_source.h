#pragma once
// SettingsSource: where the console's full reload gets the settings record
// from, where Apply saves it, and the way service messages reach the
// running services. The console uses OperationsSettingsSource, which goes
// through Operations and so serves the local installation and a remote
// server with the same calls.

#include <cstdint>
#include <string>

#include "link/operations.h"
#include "store/settings/settings_record.h"
#include "store/settings/settings_store.h"

namespace corvanta {

class SettingsSource {
 public:
  virtual ~SettingsSource() = default;
  // Loads the record (locally with the domain table). The source shows
  // what went wrong; false when the record was not loaded. A fresh local
  // installation without "settings.cfg" loads its defaults.
  virtual bool Load() = 0;
  // Saves the record (locally with the domain table); shows what went
  // wrong; false when it was not saved.
  virtual bool Save() = 0;
  // Why the last Load or Save failed (the file and the system's reason);
  // empty when that is not known.
  virtual std::string FailureDetail() { return {}; }
  virtual SettingsRecord& Record() = 0;
  virtual int DomainCount() = 0;
  // Posts `message` to a running service (0 SMTP, 1 POP3, 2 Control,
  // 3 Instant Messaging, 4 GroupWare): locally through the service channel,
  // remotely over the link. Quiet; says what became of it.
  virtual Delivery PostServiceMessage(std::uint8_t service, std::int32_t message,
                                      std::int32_t first, std::int32_t second) = 0;
};

// The settings through the console's operations: the installation's
// settings store locally, commands CmdGetSettings, CmdSaveSettings and CmdPostServiceMessage
// remotely.
class OperationsSettingsSource final : public SettingsSource {
 public:
  // `settings` is the store the operations' Store works on.
  OperationsSettingsSource(Operations& operations, SettingsStore& settings)
      : operations_(operations), settings_(settings) {}
  bool Load() override { return operations_.LoadSettings(); }
  bool Save() override { return operations_.SaveSettings(); }
  std::string FailureDetail() override { return operations_.FailureDetail(); }
  SettingsRecord& Record() override { return settings_.Record(); }
  int DomainCount() override { return settings_.DomainCountNow(); }
  Delivery PostServiceMessage(std::uint8_t service, std::int32_t message, std::int32_t first,
                              std::int32_t second) override {
    return operations_.DeliverServiceMessage(service, message, first, second);
  }

 private:
  Operations& operations_;
  SettingsStore& settings_;
};

}  // namespace corvanta

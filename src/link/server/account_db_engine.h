#pragma once
// AccountDbEngine: admind's side of the account database tasks
// (link/account_db_requests.h). It stands in front of another engine: a
// task request runs RunAccountDbTask with the installation's store, and
// every other pseudo path and request goes on to the engine behind it.
// A conversion saves the settings' AccountStorage; `settings_saved` then
// has the server read its settings again, so every later command sees the
// storage now in use.

#include <functional>

#include "link/server/monitor_engine.h"
#include "store/storage/store.h"

namespace corvanta {

class AccountDbEngine final : public ForwardingMonitorEngine {
 public:
  // `next` may be null (the other requests are refused then). `store` and
  // `next` must outlive the object.
  AccountDbEngine(Store& store, std::function<void()> settings_saved, MonitorEngine* next);

  std::optional<Bytes> Download(std::string_view pseudo_path) override;

 private:
  Store& store_;
  std::function<void()> settings_saved_;
};

}  // namespace corvanta

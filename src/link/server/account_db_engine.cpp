/*
 * Handles pseudo paths that AccountDbRequestOf recognises by running the task on the store and
 * encoding its outcome; every other path goes to the forwarding base. After a successful
 * conversion to the database or to files, settings_saved_ runs, when set, before the reply is
 * encoded.
 */
#include "link/server/account_db_engine.h"

#include "link/account_db_requests.h"

namespace corvanta {

AccountDbEngine::AccountDbEngine(Store& store, std::function<void()> settings_saved,
                                 MonitorEngine* next)
    : ForwardingMonitorEngine(next), store_(store), settings_saved_(std::move(settings_saved)) {}

std::optional<Bytes> AccountDbEngine::Download(std::string_view pseudo_path) {
  const std::optional<AccountDbRequest> request = AccountDbRequestOf(pseudo_path);
  if (!request) return ForwardingMonitorEngine::Download(pseudo_path);
  const AccountDbOutcome outcome = RunAccountDbTask(store_, *request);
  const bool converted = request->task == AccountDbTask::ConvertToDatabase ||
                         request->task == AccountDbTask::ConvertToFiles;
  if (converted && outcome.ok() && settings_saved_) settings_saved_();
  return EncodeAccountDbReply(outcome);
}

}  // namespace corvanta

// The settings operations: the settings record from "settings.cfg" or from
// the server (CmdGetSettings), and back (CmdSaveSettings).

#include "link/operations.h"
#include "link/settings_commands.h"

namespace corvanta {

bool Operations::LoadSettings() {
  SettingsStore& settings = store_.Settings();
  if (!remote_mode_) {
    // A missing file is a fresh installation, not an error.
    const SettingsLoadResult loaded = settings.LoadSettings(false, false);
    // The reply wait follows the local settings (it is worked out by every
    // load, also one that read no file).
    link_.SetReplyWaitFromSettings(settings.Record().Get(settings_fields::SessionTimeout));
    for (const std::string& message : loaded.messages) messages_.ShowError(message);
    if (!CheckLocal(loaded.ok, loaded.error)) {
      // A damaged file needs its own words: what is wrong, and that nothing
      // will be saved over it.
      if (!loaded.error.empty() && !store_.UsesDatabase()) messages_.ShowError(loaded.error);
      return false;
    }
    return true;
  }
  const SettingsBuffer request = BuildGetSettingsRequest();
  const auto reply = link_.Exchange(request.View().substr(0, cmd_settings::kGetRequestLength),
                                    cmd_settings::kLength);
  // Only a whole record from a connection still open is taken. A failed
  // exchange is left to the disconnect report, but it is a failure all the
  // same: the record was not loaded.
  if (!reply || !link_.IsConnected()) return Quiet(false);
  if (!CheckResult(ResultCodeOf(*reply).value_or(-1))) return false;
  if (!ReadGetSettingsReply(*reply, settings.Record())) return CheckResult(-1);
  return true;
}

bool Operations::SaveSettings() {
  if (!remote_mode_) {
    const Status status = store_.Settings().SaveSettings();
    return CheckLocal(status.ok(), status.message());
  }
  SettingsBuffer buffer = BuildSaveSettingsRequest(store_.Settings().Record());
  link_.SendCommand(buffer);
  return CheckResult(buffer.ResultCode());
}

}  // namespace corvanta

/*
 * Builds the two settings requests and copies the record out of a CmdGetSettings reply.
 */
#include "link/settings_commands.h"

namespace corvanta {

SettingsBuffer BuildGetSettingsRequest() {
  return SettingsBuffer(CmdGetSettings);
}

SettingsBuffer BuildSaveSettingsRequest(const SettingsRecord& settings) {
  SettingsBuffer buffer(CmdSaveSettings);
  buffer.Set(cmd_settings::Settings, settings.View());
  return buffer;
}

bool ReadGetSettingsReply(std::string_view reply, SettingsRecord& settings) {
  // The length check runs first, so neither ResultCodeOf nor substr reads past a short reply.
  if (reply.size() < cmd_settings::kLength || ResultCodeOf(reply) != 0) return false;
  settings.Assign(reply.substr(cmd_settings::Settings.offset, cmd_settings::Settings.width));
  return true;
}

}  // namespace corvanta

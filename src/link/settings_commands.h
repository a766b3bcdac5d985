#pragma once
// The settings commands: 4097 CmdGetSettings and 4098 CmdSaveSettings share
// one 21784-byte layout. The request of CmdGetSettings is the 4-byte code alone; its
// reply is accepted up to the whole layout.

#include "link/command_buffer.h"
#include "store/settings/settings_record.h"

namespace corvanta {

// clang-format off
#define CORVANTA_CMD_SETTINGS_LAYOUT(X) \
  X(I32, Code, 0, 4) \
  X(Raw, Reserved4, 4, 20) \
  X(Raw, Settings, 24, 21760)
// clang-format on

namespace cmd_settings {
CORVANTA_DECLARE_FIELDS(CORVANTA_CMD_SETTINGS_LAYOUT)
inline constexpr std::size_t kLength = 21784;
inline constexpr std::size_t kGetRequestLength = 4;
}  // namespace cmd_settings

CORVANTA_FIELD_TABLE(kSettingsCommandFields, CORVANTA_CMD_SETTINGS_LAYOUT)

using SettingsBuffer = CommandBuffer<cmd_settings::kLength>;

// CmdGetSettings: send the first kGetRequestLength bytes and take up to kLength.
SettingsBuffer BuildGetSettingsRequest();
// CmdSaveSettings: bytes 4..23 zero, the record from 24 on.
SettingsBuffer BuildSaveSettingsRequest(const SettingsRecord& settings);

// Copies the record of a whole CmdGetSettings reply into `settings`. A reply shorter
// than kLength or with a non-zero ResultCode is a failure: false, and
// `settings` is left exactly as it was (never half overwritten).
[[nodiscard]] bool ReadGetSettingsReply(std::string_view reply, SettingsRecord& settings);

}  // namespace corvanta

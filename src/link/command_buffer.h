#pragma once
// CommandBuffer: the fixed-length block of one command of the link.
//
// A request carries the command code at offset 0 (int32, little-endian); the
// server returns the same block with the ResultCode there (0 = success) and
// its reply fields at their offsets. Integers are 32-bit signed
// little-endian unless a byte is named; texts are text[N] slots; records
// travel in their plain (unscrambled) storage layout. Each command's layout
// is an X-macro table in the header of its family (login_commands.h,
// settings_commands.h, domain_commands.h, account_commands.h,
// remote_account_commands.h, file_commands.h, service_commands.h).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "platform/bytes.h"
#include "platform/record_field.h"

namespace corvanta {

enum CommandCode : std::int32_t {
  CmdLogin = 4096,
  CmdGetSettings = 4097,
  CmdSaveSettings = 4098,
  CmdSaveDomain = 4099,
  CmdGetDomain = 4100,
  CmdDeleteDomain = 4101,
  CmdSaveAccount = 4102,
  CmdDeleteAccount = 4104,
  CmdSaveRemoteAccount = 4105,
  CmdGetRemoteAccount = 4106,
  CmdDeleteRemoteAccount = 4107,
  CmdOpenAccountList = 4109,
  CmdNextAccount = 4110,
  CmdCloseAccountList = 4111,
  CmdSetDomainBinding = 4112,
  CmdGetDomainBinding = 4113,
  CmdCountUserAccounts = 4114,
  CmdServiceStates = 4115,
  CmdServiceCounters = 4116,
  CmdDownloadFile = 4117,
  CmdUploadFile = 4118,
  CmdFindFreeFileName = 4119,
  CmdExtractLog = 4121,
  CmdGetDomainTable = 4123,
  CmdRegisterDomainName = 4124,
  CmdRenameDomain = 4125,
  CmdMakePrimaryDomain = 4126,
  CmdCheckLoginConflict = 4127,
  CmdCheckAliasFree = 4128,
  CmdPostServiceMessage = 4131,
  CmdGetAntiVirusInfo = 4132,
  CmdPrepareBackup = 4133,
  CmdDeleteFolderTree = 4134,
  CmdResolveAddress = 4135,
  CmdNegotiateCompression = 4137,
  CmdGetStorageStatistics = 4138,
  CmdGetAntiSpamInfo = 4139,
  CmdApplyDefaults = 4140,
  CmdSaveAccountByAddress = 4141,
  CmdGetServerVersion = 4148,
};

inline constexpr std::size_t kResultCodeSize = 4;

// Every command layout starts with this field.
inline constexpr I32Field CommandCodeField{0, 4};

template <std::size_t N>
struct CommandBuffer : FixedRecord<N> {
  CommandBuffer() = default;
  // N zero bytes with `code` at offset 0.
  explicit CommandBuffer(std::int32_t code) { this->Set(CommandCodeField, code); }

  std::int32_t Code() const { return this->Get(CommandCodeField); }
  // The reply's ResultCode. After a failed exchange the block still holds
  // the command code there, which is not 0, so a failed exchange reads as a
  // refused command.
  std::int32_t ResultCode() const { return this->Get(CommandCodeField); }
};

// The ResultCode of a whole reply; nothing when the reply is shorter than 4.
std::optional<std::int32_t> ResultCodeOf(std::string_view reply);

// Writes `text` into a text slot only when it fits whole: a name cut short
// could name another file or account. False, and nothing written, when it is
// longer than the slot.
[[nodiscard]] bool SetWholeText(std::span<std::uint8_t> buffer, TextField field,
                                std::string_view text);

}  // namespace corvanta

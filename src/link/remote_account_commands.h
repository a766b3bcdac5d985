#pragma once
// The remote-account commands: CmdSaveRemoteAccount, CmdGetRemoteAccount and
// CmdDeleteRemoteAccount, sharing one 1840-byte layout. The CmdGetRemoteAccount reply carries the
// local routine's result in its own slot besides the ResultCode.

#include <cstdint>

#include "link/command_buffer.h"
#include "store/records/remote_account_record.h"

namespace corvanta {

// clang-format off
#define CORVANTA_CMD_REMOTE_ACCOUNT_LAYOUT(X) \
  X(I32, Code, 0, 4) \
  X(I32, RemoteIndex, 4, 4) \
  X(I32, Value, 8, 4) \
  X(Raw, Record, 12, 1828)
// clang-format on

namespace cmd_remote_account {
CORVANTA_DECLARE_FIELDS(CORVANTA_CMD_REMOTE_ACCOUNT_LAYOUT)
inline constexpr std::size_t kLength = 1840;
}  // namespace cmd_remote_account

CORVANTA_FIELD_TABLE(kRemoteAccountCommandFields, CORVANTA_CMD_REMOTE_ACCOUNT_LAYOUT)

using RemoteAccountBuffer = CommandBuffer<cmd_remote_account::kLength>;

RemoteAccountBuffer BuildSaveRemoteAccountRequest(std::int32_t index,
                                                  const RemoteAccountRecord& record);
RemoteAccountBuffer BuildGetRemoteAccountRequest(std::int32_t index);
RemoteAccountBuffer BuildDeleteRemoteAccountRequest(std::int32_t index);

struct RemoteAccountReply {
  std::int32_t value = 0;  // what the local read would have returned
  RemoteAccountRecord record;
};
RemoteAccountReply ReadGetRemoteAccountReply(const RemoteAccountBuffer& reply);

}  // namespace corvanta

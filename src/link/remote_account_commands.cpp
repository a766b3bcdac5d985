/*
 * Builds and reads the remote-account command buffers. Every request starts from IndexRequest,
 * which sets the command code and the account index. The save request adds the record bytes, while
 * the get and delete requests carry only the index. The get reply yields the Value slot and a
 * record rebuilt from the Record bytes.
 */
#include "link/remote_account_commands.h"

namespace corvanta {

namespace {
RemoteAccountBuffer IndexRequest(std::int32_t code, std::int32_t index) {
  RemoteAccountBuffer buffer(code);
  buffer.Set(cmd_remote_account::RemoteIndex, index);
  return buffer;
}
}  // namespace

RemoteAccountBuffer BuildSaveRemoteAccountRequest(std::int32_t index,
                                                  const RemoteAccountRecord& record) {
  RemoteAccountBuffer buffer = IndexRequest(CmdSaveRemoteAccount, index);
  buffer.Set(cmd_remote_account::Record, record.View());
  return buffer;
}

RemoteAccountBuffer BuildGetRemoteAccountRequest(std::int32_t index) {
  return IndexRequest(CmdGetRemoteAccount, index);
}

RemoteAccountBuffer BuildDeleteRemoteAccountRequest(std::int32_t index) {
  return IndexRequest(CmdDeleteRemoteAccount, index);
}

RemoteAccountReply ReadGetRemoteAccountReply(const RemoteAccountBuffer& reply) {
  return {reply.Get(cmd_remote_account::Value),
          RemoteAccountRecord::FromBytes(reply.Get(cmd_remote_account::Record))};
}

}  // namespace corvanta

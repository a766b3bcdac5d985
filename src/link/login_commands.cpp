/*
 * Fills and reads the fixed-layout CommandBuffers of the login commands: builders set the command
 * code and the named fields, and readers accept a reply only when its ResultCode is 0.
 */
#include "link/login_commands.h"

namespace corvanta {

LoginBuffer BuildLoginRequest(std::string_view admin_name, std::string_view password) {
  LoginBuffer buffer(CmdLogin);
  buffer.Set(cmd_login::AdminName, admin_name);
  buffer.Set(cmd_login::Password, password);
  return buffer;
}

NegotiateCompressionBuffer BuildNegotiateCompressionRequest(bool can_compress) {
  NegotiateCompressionBuffer buffer(CmdNegotiateCompression);
  // Only 1 or 0 is written into the Compress byte.
  buffer.Set(cmd_negotiate_compression::Compress, static_cast<std::uint8_t>(can_compress ? 1 : 0));
  return buffer;
}

GetServerVersionBuffer BuildGetServerVersionRequest() {
  return GetServerVersionBuffer(CmdGetServerVersion);
}

std::optional<bool> ReadNegotiateCompressionReply(const NegotiateCompressionBuffer& reply) {
  // A non-zero ResultCode yields nothing rather than a plain "no compression".
  if (reply.ResultCode() != 0) return std::nullopt;
  return reply.Get(cmd_negotiate_compression::Compress) != 0;
}

std::optional<std::string> ReadServerVersionReply(const GetServerVersionBuffer& reply) {
  if (reply.ResultCode() != 0) return std::nullopt;
  return reply.Get(cmd_get_server_version::Version);
}

}  // namespace corvanta

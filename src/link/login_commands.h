#pragma once
// The commands of the login sequence: compression offer (CmdNegotiateCompression), server
// version (CmdGetServerVersion) and login (CmdLogin). The sequence itself (which password form
// to send) belongs to the connect dialog; these are the buffers.

#include <optional>
#include <string>
#include <string_view>

#include "link/command_buffer.h"

namespace corvanta {

// 4096 CmdLogin, 772 bytes. Reply: ResultCode (non-zero = refused) and a
// server text the console does not use.
// clang-format off
#define CORVANTA_CMD_LOGIN_LAYOUT(X) \
  X(I32, Code, 0, 4) \
  X(Text, AdminName, 4, 256) \
  X(Text, Password, 260, 256) \
  X(Text, ServerText, 516, 256)
// 4137 CmdNegotiateCompression, 8 bytes. Request: Compress 1 = the console
// can compress; reply: ResultCode, Compress 1 = compress from now on.
#define CORVANTA_CMD_NEGOTIATE_COMPRESSION_LAYOUT(X) \
  X(I32, Code, 0, 4) \
  X(U8, Compress, 4, 1) \
  X(Raw, Reserved5, 5, 3)
// 4148 CmdGetServerVersion, 260 bytes. Reply: ResultCode, Version
// ("major.minor.build").
#define CORVANTA_CMD_GET_SERVER_VERSION_LAYOUT(X) \
  X(I32, Code, 0, 4) \
  X(Text, Version, 4, 256)
// clang-format on

namespace cmd_login {
CORVANTA_DECLARE_FIELDS(CORVANTA_CMD_LOGIN_LAYOUT)
inline constexpr std::size_t kLength = 772;
}  // namespace cmd_login
namespace cmd_negotiate_compression {
CORVANTA_DECLARE_FIELDS(CORVANTA_CMD_NEGOTIATE_COMPRESSION_LAYOUT)
inline constexpr std::size_t kLength = 8;
}  // namespace cmd_negotiate_compression
namespace cmd_get_server_version {
CORVANTA_DECLARE_FIELDS(CORVANTA_CMD_GET_SERVER_VERSION_LAYOUT)
inline constexpr std::size_t kLength = 260;
}  // namespace cmd_get_server_version

CORVANTA_FIELD_TABLE(kLoginFields, CORVANTA_CMD_LOGIN_LAYOUT)
CORVANTA_FIELD_TABLE(kNegotiateCompressionFields, CORVANTA_CMD_NEGOTIATE_COMPRESSION_LAYOUT)
CORVANTA_FIELD_TABLE(kGetServerVersionFields, CORVANTA_CMD_GET_SERVER_VERSION_LAYOUT)

using LoginBuffer = CommandBuffer<cmd_login::kLength>;
using NegotiateCompressionBuffer = CommandBuffer<cmd_negotiate_compression::kLength>;
using GetServerVersionBuffer = CommandBuffer<cmd_get_server_version::kLength>;

// `password` is the text to send in the form the login chose (as typed, or
// the 32 digest digits); texts longer than 255 characters are cut.
LoginBuffer BuildLoginRequest(std::string_view admin_name, std::string_view password);
NegotiateCompressionBuffer BuildNegotiateCompressionRequest(bool can_compress);
GetServerVersionBuffer BuildGetServerVersionRequest();

// Whether to compress from now on: the reply's byte 4 when its ResultCode
// is 0, else nothing (compression stays off).
std::optional<bool> ReadNegotiateCompressionReply(const NegotiateCompressionBuffer& reply);
// The version text when the ResultCode is 0.
std::optional<std::string> ReadServerVersionReply(const GetServerVersionBuffer& reply);

}  // namespace corvanta

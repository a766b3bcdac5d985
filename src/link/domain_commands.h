#pragma once
// The domain commands: the domain record (CmdSaveDomain, CmdGetDomain,
// CmdDeleteDomain), the domain's IP binding (CmdSetDomainBinding, CmdGetDomainBinding), the domain
// table (CmdGetDomainTable), and name registration, renaming and the primary domain
// (CmdRegisterDomainName, CmdRenameDomain, CmdMakePrimaryDomain).
//
// A DomainRecord travels split: its bytes 0..911 at offset 8 and its last
// byte (DomainDeleteWhenExpires, record offset 912) alone in a 4-byte slot
// at offset 920.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "link/command_buffer.h"
#include "store/domain_table.h"
#include "store/records/domain_record.h"

namespace corvanta {

// clang-format off
// CmdSaveDomain, CmdGetDomain, CmdDeleteDomain: 924 bytes.
#define CORVANTA_CMD_DOMAIN_LAYOUT(X) \
  X(I32, Code, 0, 4) \
  X(I32, DomainIndex, 4, 4) \
  X(Raw, RecordHead, 8, 912) \
  X(Raw, RecordTail, 920, 4)
// CmdSetDomainBinding, CmdGetDomainBinding: 264 bytes.
#define CORVANTA_CMD_DOMAIN_BINDING_LAYOUT(X) \
  X(I32, Code, 0, 4) \
  X(I32, DomainIndex, 4, 4) \
  X(Text, Address, 8, 256)
// CmdGetDomainTable: 12 bytes sent; the reply goes on with DomainCount x 96 bytes of
// DomainListEntry. Request: TableSize = the console's count x 96, DomainCount
// 0; reply: the server's TableSize and DomainCount.
#define CORVANTA_CMD_DOMAIN_TABLE_LAYOUT(X) \
  X(I32, Code, 0, 4) \
  X(I32, TableSize, 4, 4) \
  X(I32, DomainCount, 8, 4)
// CmdRegisterDomainName: 260 bytes.
#define CORVANTA_CMD_REGISTER_DOMAIN_NAME_LAYOUT(X) \
  X(I32, Code, 0, 4) \
  X(Text, DomainName, 4, 256)
// CmdRenameDomain: 516 bytes.
#define CORVANTA_CMD_RENAME_DOMAIN_LAYOUT(X) \
  X(I32, Code, 0, 4) \
  X(Text, OldName, 4, 256) \
  X(Text, NewName, 260, 256)
// CmdMakePrimaryDomain: 8 bytes.
#define CORVANTA_CMD_MAKE_PRIMARY_DOMAIN_LAYOUT(X) \
  X(I32, Code, 0, 4) \
  X(I32, DomainIndex, 4, 4)
// clang-format on

namespace cmd_domain {
CORVANTA_DECLARE_FIELDS(CORVANTA_CMD_DOMAIN_LAYOUT)
inline constexpr std::size_t kLength = 924;
}  // namespace cmd_domain
namespace cmd_domain_binding {
CORVANTA_DECLARE_FIELDS(CORVANTA_CMD_DOMAIN_BINDING_LAYOUT)
inline constexpr std::size_t kLength = 264;
}  // namespace cmd_domain_binding
namespace cmd_domain_table {
CORVANTA_DECLARE_FIELDS(CORVANTA_CMD_DOMAIN_TABLE_LAYOUT)
inline constexpr std::size_t kLength = 12;
}  // namespace cmd_domain_table
namespace cmd_register_domain_name {
CORVANTA_DECLARE_FIELDS(CORVANTA_CMD_REGISTER_DOMAIN_NAME_LAYOUT)
inline constexpr std::size_t kLength = 260;
}  // namespace cmd_register_domain_name
namespace cmd_rename_domain {
CORVANTA_DECLARE_FIELDS(CORVANTA_CMD_RENAME_DOMAIN_LAYOUT)
inline constexpr std::size_t kLength = 516;
}  // namespace cmd_rename_domain
namespace cmd_make_primary_domain {
CORVANTA_DECLARE_FIELDS(CORVANTA_CMD_MAKE_PRIMARY_DOMAIN_LAYOUT)
inline constexpr std::size_t kLength = 8;
}  // namespace cmd_make_primary_domain

CORVANTA_FIELD_TABLE(kDomainCommandFields, CORVANTA_CMD_DOMAIN_LAYOUT)
CORVANTA_FIELD_TABLE(kDomainBindingFields, CORVANTA_CMD_DOMAIN_BINDING_LAYOUT)
CORVANTA_FIELD_TABLE(kDomainTableFields, CORVANTA_CMD_DOMAIN_TABLE_LAYOUT)
CORVANTA_FIELD_TABLE(kRegisterDomainNameFields, CORVANTA_CMD_REGISTER_DOMAIN_NAME_LAYOUT)
CORVANTA_FIELD_TABLE(kRenameDomainFields, CORVANTA_CMD_RENAME_DOMAIN_LAYOUT)
CORVANTA_FIELD_TABLE(kMakePrimaryDomainFields, CORVANTA_CMD_MAKE_PRIMARY_DOMAIN_LAYOUT)

using DomainBuffer = CommandBuffer<cmd_domain::kLength>;
using DomainBindingBuffer = CommandBuffer<cmd_domain_binding::kLength>;
using DomainTableBuffer = CommandBuffer<cmd_domain_table::kLength>;
using RegisterDomainNameBuffer = CommandBuffer<cmd_register_domain_name::kLength>;
using RenameDomainBuffer = CommandBuffer<cmd_rename_domain::kLength>;
using MakePrimaryDomainBuffer = CommandBuffer<cmd_make_primary_domain::kLength>;

DomainBuffer BuildSaveDomainRequest(std::int32_t domain_index, const DomainRecord& record);
DomainBuffer BuildGetDomainRequest(std::int32_t domain_index);
DomainBuffer BuildDeleteDomainRequest(std::int32_t domain_index);
// The record of a CmdGetDomain reply; false, with `record` unchanged, when the
// ResultCode is not 0.
[[nodiscard]] bool ReadGetDomainReply(const DomainBuffer& reply, DomainRecord& record);

DomainBindingBuffer BuildSetDomainBindingRequest(std::int32_t domain_index,
                                                 std::string_view address);
DomainBindingBuffer BuildGetDomainBindingRequest(std::int32_t domain_index);
// The bound address of a CmdGetDomainBinding reply when the ResultCode is 0.
std::optional<std::string> ReadGetDomainBindingReply(const DomainBindingBuffer& reply);

// `current_count`: the number of domains the console holds now.
DomainTableBuffer BuildGetDomainTableRequest(std::int32_t current_count);
// The server's table from a whole CmdGetDomainTable reply. Nothing when the reply is
// shorter than 12 bytes, the ResultCode is not 0, the count is negative or
// above kMaxDomainCount, TableSize is not count x 96, or the table runs
// past the end of the reply.
std::optional<std::vector<DomainListEntry>> ReadGetDomainTableReply(std::string_view reply);

RegisterDomainNameBuffer BuildRegisterDomainNameRequest(std::string_view domain_name);
RenameDomainBuffer BuildRenameDomainRequest(std::string_view old_name, std::string_view new_name);
MakePrimaryDomainBuffer BuildMakePrimaryDomainRequest(std::int32_t domain_index);

}  // namespace corvanta

/*
 * Fills and reads the fixed-size buffers of the domain commands. Each request starts as a buffer
 * built with its command code, and fields are then set at the offsets of the layout tables.
 * Readers look only at replies whose ResultCode is 0. The domain record is copied in two parts
 * because its last byte travels in a slot of its own.
 */
#include "link/domain_commands.h"

namespace corvanta {
namespace {

// Index of the record's last byte; every byte before it goes into RecordHead.
constexpr std::size_t kTailByte = kDomainRecordSize - 1;  // DomainDeleteWhenExpires

DomainBuffer DomainIndexRequest(std::int32_t code, std::int32_t domain_index) {
  DomainBuffer buffer(code);
  buffer.Set(cmd_domain::DomainIndex, domain_index);
  return buffer;
}

}  // namespace

DomainBuffer BuildSaveDomainRequest(std::int32_t domain_index, const DomainRecord& record) {
  DomainBuffer buffer = DomainIndexRequest(CmdSaveDomain, domain_index);
  // Only the first byte of the 4-byte RecordTail slot carries the record. The other three bytes
  // stay as the buffer was built.
  buffer.Set(cmd_domain::RecordHead, record.View().substr(0, kTailByte));
  buffer.bytes[cmd_domain::RecordTail.offset] = record.bytes[kTailByte];
  return buffer;
}

DomainBuffer BuildGetDomainRequest(std::int32_t domain_index) {
  return DomainIndexRequest(CmdGetDomain, domain_index);
}

DomainBuffer BuildDeleteDomainRequest(std::int32_t domain_index) {
  return DomainIndexRequest(CmdDeleteDomain, domain_index);
}

bool ReadGetDomainReply(const DomainBuffer& reply, DomainRecord& record) {
  if (reply.ResultCode() != 0) return false;
  // Head and tail are both copied only after the ResultCode check, so a failed reply leaves
  // `record` as it was.
  record.Assign(reply.Get(cmd_domain::RecordHead));
  record.bytes[kTailByte] = reply.bytes[cmd_domain::RecordTail.offset];
  return true;
}

DomainBindingBuffer BuildSetDomainBindingRequest(std::int32_t domain_index,
                                                 std::string_view address) {
  DomainBindingBuffer buffer(CmdSetDomainBinding);
  buffer.Set(cmd_domain_binding::DomainIndex, domain_index);
  buffer.Set(cmd_domain_binding::Address, address);
  return buffer;
}

DomainBindingBuffer BuildGetDomainBindingRequest(std::int32_t domain_index) {
  DomainBindingBuffer buffer(CmdGetDomainBinding);
  buffer.Set(cmd_domain_binding::DomainIndex, domain_index);
  return buffer;
}

std::optional<std::string> ReadGetDomainBindingReply(const DomainBindingBuffer& reply) {
  if (reply.ResultCode() != 0) return std::nullopt;
  return reply.Get(cmd_domain_binding::Address);
}

DomainTableBuffer BuildGetDomainTableRequest(std::int32_t current_count) {
  DomainTableBuffer buffer(CmdGetDomainTable);
  // The count times the entry size is worked out in 64 bits. For example, 10 domains give a
  // TableSize of 960.
  const std::int64_t size = static_cast<std::int64_t>(CheckedDomainCount(current_count)) *
                            static_cast<std::int64_t>(kDomainEntrySize);
  buffer.Set(cmd_domain_table::TableSize, static_cast<std::int32_t>(size));
  return buffer;
}

std::optional<std::vector<DomainListEntry>> ReadGetDomainTableReply(std::string_view reply) {
  ByteReader reader(reply);
  std::int32_t result = 0, size = 0, count = 0;
  if (!reader.Read(result) || !reader.Read(size) || !reader.Read(count)) return std::nullopt;
  // The count is bounded before the size check, so count x 96 is computed from a value in range.
  // For example, count 3 needs TableSize 288.
  if (result != 0 || count < 0 || count > kMaxDomainCount) return std::nullopt;
  if (static_cast<std::int64_t>(size) !=
      static_cast<std::int64_t>(count) * static_cast<std::int64_t>(kDomainEntrySize)) {
    return std::nullopt;
  }
  // The whole table must be present before the vector is sized. Bytes after the table are ignored.
  if (reader.Remaining() < static_cast<std::size_t>(size)) return std::nullopt;
  std::vector<DomainListEntry> entries(static_cast<std::size_t>(count));
  Bytes entry;
  for (DomainListEntry& e : entries) {
    if (!reader.ReadBytes(kDomainEntrySize, entry)) return std::nullopt;
    e.Assign(entry);
  }
  return entries;
}

// Text fields here use plain Set, and the builders return a buffer in every case, so none of them
// reports a name as too long.
RegisterDomainNameBuffer BuildRegisterDomainNameRequest(std::string_view domain_name) {
  RegisterDomainNameBuffer buffer(CmdRegisterDomainName);
  buffer.Set(cmd_register_domain_name::DomainName, domain_name);
  return buffer;
}

RenameDomainBuffer BuildRenameDomainRequest(std::string_view old_name, std::string_view new_name) {
  RenameDomainBuffer buffer(CmdRenameDomain);
  buffer.Set(cmd_rename_domain::OldName, old_name);
  buffer.Set(cmd_rename_domain::NewName, new_name);
  return buffer;
}

MakePrimaryDomainBuffer BuildMakePrimaryDomainRequest(std::int32_t domain_index) {
  MakePrimaryDomainBuffer buffer(CmdMakePrimaryDomain);
  buffer.Set(cmd_make_primary_domain::DomainIndex, domain_index);
  return buffer;
}

}  // namespace corvanta

/*
 * Builds the request buffers of the account commands and reads their replies, with one Build
 * function per command and a Read function for each reply that is read. Each function sets or gets
 * fields at the fixed offsets declared in account_commands.h. A request starts from a buffer
 * constructed with its command code and fills only the fields that command sends. The account walk
 * has a required order: an open request, then next requests until ReadNextAccountReply gives
 * nothing, then a close request. Records go in and out as their raw bytes through View, FromBytes
 * and Assign.
 */
#include "link/account_commands.h"

namespace corvanta {

// Save and delete share one layout, so the delete builder supplies the position and domain index
// and only the code and the record are added. For example, position -1 (cmd_account::kAppend) asks
// for an append.
AccountBuffer BuildSaveAccountRequest(std::int32_t position, std::int32_t domain_index,
                                      const AccountRecord& record) {
  AccountBuffer buffer = BuildDeleteAccountRequest(position, domain_index);
  // The buffer was constructed with CmdDeleteAccount, so this overwrite is what keeps the request
  // from carrying the delete code.
  buffer.Set(cmd_account::Code, static_cast<std::int32_t>(CmdSaveAccount));
  buffer.Set(cmd_account::Account, record.View());
  return buffer;
}

// No result code is checked and the slot is read as it stands; after a request with position -1 it
// holds the position the server chose.
std::int32_t ReadSaveAccountReply(const AccountBuffer& reply) {
  return reply.Get(cmd_account::Position);
}

AccountBuffer BuildDeleteAccountRequest(std::int32_t position, std::int32_t domain_index) {
  AccountBuffer buffer(CmdDeleteAccount);
  buffer.Set(cmd_account::Position, position);
  buffer.Set(cmd_account::DomainIndex, domain_index);
  return buffer;
}

OpenAccountListBuffer BuildOpenAccountListRequest(std::int32_t skip, std::string_view domain_name,
                                                  std::string_view filter_text,
                                                  std::uint8_t filter_mode) {
  using namespace cmd_open_account_list;
  OpenAccountListBuffer buffer(CmdOpenAccountList);
  buffer.Set(Skip, skip);
  buffer.Set(DomainName, domain_name);
  buffer.Set(FilterText, filter_text);
  buffer.Set(FilterMode, filter_mode);
  return buffer;
}

// The count is read from the Skip slot, which the reply reuses through the AccountCount alias. A
// nonzero ResultCode gives nothing instead of reading that slot.
std::optional<std::int32_t> ReadOpenAccountListReply(const OpenAccountListBuffer& reply) {
  if (reply.ResultCode() != 0) return std::nullopt;
  return reply.Get(cmd_open_account_list::AccountCount);
}

NextAccountBuffer BuildNextAccountRequest() {
  return NextAccountBuffer(CmdNextAccount);
}

// The record and position are parsed only when the exchange succeeded and NoMore is 0. On the last
// reply the Account field is never turned into a record.
std::optional<NextAccount> ReadNextAccountReply(bool exchanged, const NextAccountBuffer& reply) {
  using namespace cmd_next_account;
  if (!exchanged || reply.Get(NoMore) != 0) return std::nullopt;
  return NextAccount{AccountRecord::FromBytes(reply.Get(Account)), reply.Get(Position)};
}

CloseAccountListBuffer BuildCloseAccountListRequest() {
  return CloseAccountListBuffer(CmdCloseAccountList);
}

CountUserAccountsBuffer BuildCountUserAccountsRequest(std::string_view domain_name) {
  CountUserAccountsBuffer buffer(CmdCountUserAccounts);
  buffer.Set(cmd_count_user_accounts::DomainName, domain_name);
  return buffer;
}

// No result code is checked; the Count slot is returned as the reply holds it.
std::int32_t ReadCountUserAccountsReply(const CountUserAccountsBuffer& reply) {
  return reply.Get(cmd_count_user_accounts::Count);
}

CheckLoginConflictBuffer BuildCheckLoginConflictRequest(std::string_view mailbox,
                                                        std::string_view password,
                                                        std::string_view alias,
                                                        std::int32_t domain_index) {
  using namespace cmd_check_login_conflict;
  CheckLoginConflictBuffer buffer(CmdCheckLoginConflict);
  buffer.Set(Mailbox, mailbox);
  buffer.Set(Password, password);
  buffer.Set(Alias, alias);
  buffer.Set(DomainIndex, domain_index);
  return buffer;
}

// Any nonzero Conflict byte counts as a conflict.
bool ReadCheckLoginConflictReply(const CheckLoginConflictBuffer& reply) {
  return reply.Get(cmd_check_login_conflict::Conflict) != 0;
}

CheckAliasFreeBuffer BuildCheckAliasFreeRequest(std::string_view alias,
                                                std::string_view domain_name) {
  CheckAliasFreeBuffer buffer(CmdCheckAliasFree);
  buffer.Set(cmd_check_alias_free::Alias, alias);
  buffer.Set(cmd_check_alias_free::DomainName, domain_name);
  return buffer;
}

// Any nonzero AliasFree byte counts as free.
bool ReadCheckAliasFreeReply(const CheckAliasFreeBuffer& reply) {
  return reply.Get(cmd_check_alias_free::AliasFree) != 0;
}

ResolveAddressBuffer BuildResolveAddressRequest(std::string_view address) {
  ResolveAddressBuffer buffer(CmdResolveAddress);
  buffer.Set(cmd_resolve_address::Address, address);
  return buffer;
}

// When Found is 0, nothing is returned and the Account bytes are never parsed.
std::optional<AccountRecord> ReadResolveAddressReply(const ResolveAddressBuffer& reply) {
  if (reply.Get(cmd_resolve_address::Found) == 0) return std::nullopt;
  return AccountRecord::FromBytes(reply.Get(cmd_resolve_address::Account));
}

namespace {

// Both public overloads come here; Kind tells the server which record type fills Record: 1 for an
// account, 0 for a domain.
ApplyDefaultsBuffer ApplyDefaultsRequest(std::uint8_t kind, std::string_view record,
                                         std::string_view template_name,
                                         std::string_view domain_name) {
  using namespace cmd_apply_defaults;
  ApplyDefaultsBuffer buffer(CmdApplyDefaults);
  buffer.Set(Kind, kind);
  buffer.Set(TemplateName, template_name);
  buffer.Set(DomainName, domain_name);
  buffer.Set(Record, record);
  return buffer;
}

}  // namespace

ApplyDefaultsBuffer BuildApplyDefaultsRequest(const AccountRecord& record,
                                              std::string_view template_name,
                                              std::string_view domain_name) {
  return ApplyDefaultsRequest(1, record.View(), template_name, domain_name);
}

ApplyDefaultsBuffer BuildApplyDefaultsRequest(const DomainRecord& record,
                                              std::string_view template_name,
                                              std::string_view domain_name) {
  return ApplyDefaultsRequest(0, record.View(), template_name, domain_name);
}

bool ReadApplyDefaultsReply(const ApplyDefaultsBuffer& reply, AccountRecord& record) {
  // A nonzero ResultCode returns before Assign, so the caller's record keeps its old contents.
  if (reply.ResultCode() != 0) return false;
  record.Assign(reply.Get(cmd_apply_defaults::Record));
  return true;
}

bool ReadApplyDefaultsReply(const ApplyDefaultsBuffer& reply, DomainRecord& record) {
  if (reply.ResultCode() != 0) return false;
  // The Record field spans 2848 bytes but a DomainRecord holds only kDomainRecordSize of them, so
  // only that leading part is assigned and the rest of the field is ignored.
  record.Assign(reply.Get(cmd_apply_defaults::Record).substr(0, kDomainRecordSize));
  return true;
}

// The account is named by its address instead of a position and domain index; the record goes at
// offset 264.
SaveAccountByAddressBuffer BuildSaveAccountByAddressRequest(std::string_view address,
                                                            const AccountRecord& record) {
  SaveAccountByAddressBuffer buffer(CmdSaveAccountByAddress);
  buffer.Set(cmd_save_account_by_address::Address, address);
  buffer.Set(cmd_save_account_by_address::Account, record.View());
  return buffer;
}

}  // namespace corvanta

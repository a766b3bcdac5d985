#pragma once
// The account commands: save and delete (CmdSaveAccount, CmdDeleteAccount), the account walk
// (CmdOpenAccountList, CmdNextAccount, CmdCloseAccountList), counting (CmdCountUserAccounts), the
// login and alias checks (CmdCheckLoginConflict, CmdCheckAliasFree), address resolution
// (CmdResolveAddress), defaults (CmdApplyDefaults) and the save by address
// (CmdSaveAccountByAddress). Records travel in their plain storage layout.

#include <cstdint>
#include <optional>
#include <string_view>

#include "link/command_buffer.h"
#include "store/records/account_record.h"
#include "store/records/domain_record.h"

namespace corvanta {

// clang-format off
// CmdSaveAccount, CmdDeleteAccount: 2864 bytes. Position: the account's position in the domain's
// account file, -1 to append; the CmdSaveAccount reply returns the position used.
#define CORVANTA_CMD_ACCOUNT_LAYOUT(X) \
  X(I32, Code, 0, 4) \
  X(I32, Position, 4, 4) \
  X(I32, DomainIndex, 8, 4) \
  X(Raw, Reserved12, 12, 4) \
  X(Raw, Account, 16, 2848)
// CmdOpenAccountList: 364 bytes. Skip: accounts to pass over; the reply puts the number of
// accounts of the domain in the same slot.
#define CORVANTA_CMD_OPEN_ACCOUNT_LIST_LAYOUT(X) \
  X(I32, Code, 0, 4) \
  X(I32, Skip, 4, 4) \
  X(Text, DomainName, 8, 96) \
  X(Text, FilterText, 104, 256) \
  X(U8, FilterMode, 360, 1) \
  X(Raw, Reserved361, 361, 3)
// CmdNextAccount: 2864 bytes, only the code sent. Reply: the next account, its
// position, and NoMore = 1 when the walk is over (no record then).
#define CORVANTA_CMD_NEXT_ACCOUNT_LAYOUT(X) \
  X(I32, Code, 0, 4) \
  X(Raw, Reserved4, 4, 4) \
  X(Raw, Account, 8, 2848) \
  X(I32, Position, 2856, 4) \
  X(U8, NoMore, 2860, 1) \
  X(Raw, Reserved2861, 2861, 3)
// CmdCloseAccountList: 2864 bytes, only the code; the reply is not read.
#define CORVANTA_CMD_CLOSE_ACCOUNT_LIST_LAYOUT(X) \
  X(I32, Code, 0, 4) \
  X(Raw, Reserved4, 4, 2860)
// CmdCountUserAccounts: 264 bytes. Request: a domain name, empty = all domains; reply: the
// number of accounts of kind user.
#define CORVANTA_CMD_COUNT_USER_ACCOUNTS_LAYOUT(X) \
  X(I32, Code, 0, 4) \
  X(I32, Count, 4, 4) \
  X(Text, DomainName, 8, 256)
// CmdCheckLoginConflict: 780 bytes. Reply: Conflict = 1 when another account sharing the
// domain's IP binding has the same mailbox name and password.
#define CORVANTA_CMD_CHECK_LOGIN_CONFLICT_LAYOUT(X) \
  X(I32, Code, 0, 4) \
  X(Text, Mailbox, 4, 256) \
  X(Text, Password, 260, 256) \
  X(Text, Alias, 516, 256) \
  X(I32, DomainIndex, 772, 4) \
  X(U8, Conflict, 776, 1) \
  X(Raw, Reserved777, 777, 3)
// CmdCheckAliasFree: 520 bytes. Reply: AliasFree = 1 when no account of the domain uses
// the alias.
#define CORVANTA_CMD_CHECK_ALIAS_FREE_LAYOUT(X) \
  X(I32, Code, 0, 4) \
  X(Text, Alias, 4, 256) \
  X(Text, DomainName, 260, 256) \
  X(U8, AliasFree, 516, 1) \
  X(Raw, Reserved517, 517, 3)
// CmdResolveAddress: 3112 bytes. Reply: Found = 1 and the account found.
#define CORVANTA_CMD_RESOLVE_ADDRESS_LAYOUT(X) \
  X(I32, Code, 0, 4) \
  X(U8, Found, 4, 1) \
  X(Text, Address, 5, 256) \
  X(Raw, Reserved261, 261, 3) \
  X(Raw, Account, 264, 2848)
// CmdApplyDefaults: 3368 bytes. Kind 1 = an AccountRecord, 0 = a DomainRecord (913
// bytes, whole) at offset 520; the reply returns the completed record there.
#define CORVANTA_CMD_APPLY_DEFAULTS_LAYOUT(X) \
  X(I32, Code, 0, 4) \
  X(U8, Kind, 4, 1) \
  X(Text, TemplateName, 5, 256) \
  X(Text, DomainName, 261, 256) \
  X(Raw, Reserved517, 517, 3) \
  X(Raw, Record, 520, 2848)
// CmdSaveAccountByAddress: 3112 bytes.
#define CORVANTA_CMD_SAVE_ACCOUNT_BY_ADDRESS_LAYOUT(X) \
  X(I32, Code, 0, 4) \
  X(Text, Address, 4, 256) \
  X(Raw, Reserved260, 260, 4) \
  X(Raw, Account, 264, 2848)
// clang-format on

namespace cmd_account {
CORVANTA_DECLARE_FIELDS(CORVANTA_CMD_ACCOUNT_LAYOUT)
inline constexpr std::size_t kLength = 2864;
inline constexpr std::int32_t kAppend = -1;
}  // namespace cmd_account
namespace cmd_open_account_list {
CORVANTA_DECLARE_FIELDS(CORVANTA_CMD_OPEN_ACCOUNT_LIST_LAYOUT)
inline constexpr std::size_t kLength = 364;
inline constexpr I32Field AccountCount = Skip;  // the same slot in the reply
}  // namespace cmd_open_account_list
namespace cmd_next_account {
CORVANTA_DECLARE_FIELDS(CORVANTA_CMD_NEXT_ACCOUNT_LAYOUT)
inline constexpr std::size_t kLength = 2864;
}  // namespace cmd_next_account
namespace cmd_close_account_list {
CORVANTA_DECLARE_FIELDS(CORVANTA_CMD_CLOSE_ACCOUNT_LIST_LAYOUT)
inline constexpr std::size_t kLength = 2864;
}  // namespace cmd_close_account_list
namespace cmd_count_user_accounts {
CORVANTA_DECLARE_FIELDS(CORVANTA_CMD_COUNT_USER_ACCOUNTS_LAYOUT)
inline constexpr std::size_t kLength = 264;
}  // namespace cmd_count_user_accounts
namespace cmd_check_login_conflict {
CORVANTA_DECLARE_FIELDS(CORVANTA_CMD_CHECK_LOGIN_CONFLICT_LAYOUT)
inline constexpr std::size_t kLength = 780;
}  // namespace cmd_check_login_conflict
namespace cmd_check_alias_free {
CORVANTA_DECLARE_FIELDS(CORVANTA_CMD_CHECK_ALIAS_FREE_LAYOUT)
inline constexpr std::size_t kLength = 520;
}  // namespace cmd_check_alias_free
namespace cmd_resolve_address {
CORVANTA_DECLARE_FIELDS(CORVANTA_CMD_RESOLVE_ADDRESS_LAYOUT)
inline constexpr std::size_t kLength = 3112;
}  // namespace cmd_resolve_address
namespace cmd_apply_defaults {
CORVANTA_DECLARE_FIELDS(CORVANTA_CMD_APPLY_DEFAULTS_LAYOUT)
inline constexpr std::size_t kLength = 3368;
}  // namespace cmd_apply_defaults
namespace cmd_save_account_by_address {
CORVANTA_DECLARE_FIELDS(CORVANTA_CMD_SAVE_ACCOUNT_BY_ADDRESS_LAYOUT)
inline constexpr std::size_t kLength = 3112;
}  // namespace cmd_save_account_by_address

CORVANTA_FIELD_TABLE(kAccountCommandFields, CORVANTA_CMD_ACCOUNT_LAYOUT)
CORVANTA_FIELD_TABLE(kOpenAccountListFields, CORVANTA_CMD_OPEN_ACCOUNT_LIST_LAYOUT)
CORVANTA_FIELD_TABLE(kNextAccountFields, CORVANTA_CMD_NEXT_ACCOUNT_LAYOUT)
CORVANTA_FIELD_TABLE(kCloseAccountListFields, CORVANTA_CMD_CLOSE_ACCOUNT_LIST_LAYOUT)
CORVANTA_FIELD_TABLE(kCountUserAccountsFields, CORVANTA_CMD_COUNT_USER_ACCOUNTS_LAYOUT)
CORVANTA_FIELD_TABLE(kCheckLoginConflictFields, CORVANTA_CMD_CHECK_LOGIN_CONFLICT_LAYOUT)
CORVANTA_FIELD_TABLE(kCheckAliasFreeFields, CORVANTA_CMD_CHECK_ALIAS_FREE_LAYOUT)
CORVANTA_FIELD_TABLE(kResolveAddressFields, CORVANTA_CMD_RESOLVE_ADDRESS_LAYOUT)
CORVANTA_FIELD_TABLE(kApplyDefaultsFields, CORVANTA_CMD_APPLY_DEFAULTS_LAYOUT)
CORVANTA_FIELD_TABLE(kSaveAccountByAddressFields, CORVANTA_CMD_SAVE_ACCOUNT_BY_ADDRESS_LAYOUT)

using AccountBuffer = CommandBuffer<cmd_account::kLength>;
using OpenAccountListBuffer = CommandBuffer<cmd_open_account_list::kLength>;
using NextAccountBuffer = CommandBuffer<cmd_next_account::kLength>;
using CloseAccountListBuffer = CommandBuffer<cmd_close_account_list::kLength>;
using CountUserAccountsBuffer = CommandBuffer<cmd_count_user_accounts::kLength>;
using CheckLoginConflictBuffer = CommandBuffer<cmd_check_login_conflict::kLength>;
using CheckAliasFreeBuffer = CommandBuffer<cmd_check_alias_free::kLength>;
using ResolveAddressBuffer = CommandBuffer<cmd_resolve_address::kLength>;
using ApplyDefaultsBuffer = CommandBuffer<cmd_apply_defaults::kLength>;
using SaveAccountByAddressBuffer = CommandBuffer<cmd_save_account_by_address::kLength>;

AccountBuffer BuildSaveAccountRequest(std::int32_t position, std::int32_t domain_index,
                                      const AccountRecord& record);
// The position the server used (the new position after an append).
std::int32_t ReadSaveAccountReply(const AccountBuffer& reply);
AccountBuffer BuildDeleteAccountRequest(std::int32_t position, std::int32_t domain_index);

OpenAccountListBuffer BuildOpenAccountListRequest(std::int32_t skip, std::string_view domain_name,
                                                  std::string_view filter_text,
                                                  std::uint8_t filter_mode);
// The number of accounts in the domain when the list was opened
// (ResultCode 0).
std::optional<std::int32_t> ReadOpenAccountListReply(const OpenAccountListBuffer& reply);

NextAccountBuffer BuildNextAccountRequest();
struct NextAccount {
  AccountRecord record;
  std::int32_t position = 0;
};
// The next account of the walk. Nothing ends the walk: the server said
// there are no more, or the exchange failed (`exchanged` false), since a
// failed exchange leaves nothing to read and the link may be gone.
std::optional<NextAccount> ReadNextAccountReply(bool exchanged, const NextAccountBuffer& reply);
CloseAccountListBuffer BuildCloseAccountListRequest();

CountUserAccountsBuffer BuildCountUserAccountsRequest(std::string_view domain_name);
std::int32_t ReadCountUserAccountsReply(const CountUserAccountsBuffer& reply);

CheckLoginConflictBuffer BuildCheckLoginConflictRequest(std::string_view mailbox,
                                                        std::string_view password,
                                                        std::string_view alias,
                                                        std::int32_t domain_index);
bool ReadCheckLoginConflictReply(const CheckLoginConflictBuffer& reply);

CheckAliasFreeBuffer BuildCheckAliasFreeRequest(std::string_view alias,
                                                std::string_view domain_name);
bool ReadCheckAliasFreeReply(const CheckAliasFreeBuffer& reply);

ResolveAddressBuffer BuildResolveAddressRequest(std::string_view address);
// The account found, when the reply says one was.
std::optional<AccountRecord> ReadResolveAddressReply(const ResolveAddressBuffer& reply);

ApplyDefaultsBuffer BuildApplyDefaultsRequest(const AccountRecord& record,
                                              std::string_view template_name,
                                              std::string_view domain_name);
ApplyDefaultsBuffer BuildApplyDefaultsRequest(const DomainRecord& record,
                                              std::string_view template_name,
                                              std::string_view domain_name);
// The completed record; false, with the record unchanged, when the
// ResultCode is not 0.
[[nodiscard]] bool ReadApplyDefaultsReply(const ApplyDefaultsBuffer& reply, AccountRecord& record);
[[nodiscard]] bool ReadApplyDefaultsReply(const ApplyDefaultsBuffer& reply, DomainRecord& record);

SaveAccountByAddressBuffer BuildSaveAccountByAddressRequest(std::string_view address,
                                                            const AccountRecord& record);

}  // namespace corvanta

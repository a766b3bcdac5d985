/*
 * Holds the table of every command admind knows and dispatches one request through it. Dispatch
 * reads the little-endian code from the request's first four bytes and finds its entry by a linear
 * search. It checks the session's login state, the handler and the request length against that
 * entry. Only then does it run the handler under the installation's command lock, after
 * RefreshIfChanged. A refusal, or a reply shorter than a ResultCode, becomes a FailureReply. The
 * outcome carries the code, the reply's ResultCode and whether a handler ran.
 */
#include "link/server/command_table.h"

#include <algorithm>
#include <mutex>

#include "link/account_commands.h"
#include "link/domain_commands.h"
#include "link/file_commands.h"
#include "link/frame_codec.h"
#include "link/login_commands.h"
#include "link/remote_account_commands.h"
#include "link/server/command_handlers.h"
#include "link/service_commands.h"
#include "link/settings_commands.h"

namespace corvanta {
namespace {

// A command of one fixed length, answered with a buffer of that length.
constexpr CommandEntry Fixed(std::int32_t code, std::uint8_t states, std::size_t length,
                             CommandHandler handler) {
  // The minimum and maximum request lengths and the failure reply length are all the same. A
  // request shorter or longer than the command's buffer is refused, and the client gets a failure
  // reply of that full size.
  return {code, states, length, length, length, handler};
}

// The commands whose engines admind does not have yet (anti-virus and anti-spam information,
// backups) are listed with no handler: they are known, and refused.
constexpr CommandEntry kCommands[] = {
    Fixed(CmdLogin, kBeforeLogin, cmd_login::kLength, handlers::Login),
    {CmdGetSettings, kAfterLogin, cmd_settings::kGetRequestLength, cmd_settings::kLength,
     kResultCodeSize, handlers::GetSettings},
    Fixed(CmdSaveSettings, kAfterLogin, cmd_settings::kLength, handlers::SaveSettings),
    Fixed(CmdSaveDomain, kAfterLogin, cmd_domain::kLength, handlers::SaveDomain),
    Fixed(CmdGetDomain, kAfterLogin, cmd_domain::kLength, handlers::GetDomain),
    Fixed(CmdDeleteDomain, kAfterLogin, cmd_domain::kLength, handlers::DeleteDomain),
    Fixed(CmdSaveAccount, kAfterLogin, cmd_account::kLength, handlers::SaveAccount),
    Fixed(CmdDeleteAccount, kAfterLogin, cmd_account::kLength, handlers::DeleteAccount),
    Fixed(CmdSaveRemoteAccount, kAfterLogin, cmd_remote_account::kLength,
          handlers::SaveRemoteAccount),
    Fixed(CmdGetRemoteAccount, kAfterLogin, cmd_remote_account::kLength,
          handlers::GetRemoteAccount),
    Fixed(CmdDeleteRemoteAccount, kAfterLogin, cmd_remote_account::kLength,
          handlers::DeleteRemoteAccount),
    Fixed(CmdOpenAccountList, kAfterLogin, cmd_open_account_list::kLength,
          handlers::OpenAccountList),
    Fixed(CmdNextAccount, kAfterLogin, cmd_next_account::kLength, handlers::NextAccount),
    Fixed(CmdCloseAccountList, kAfterLogin, cmd_close_account_list::kLength,
          handlers::CloseAccountList),
    Fixed(CmdSetDomainBinding, kAfterLogin, cmd_domain_binding::kLength,
          handlers::SetDomainBinding),
    Fixed(CmdGetDomainBinding, kAfterLogin, cmd_domain_binding::kLength,
          handlers::GetDomainBinding),
    Fixed(CmdCountUserAccounts, kAfterLogin, cmd_count_user_accounts::kLength,
          handlers::CountUserAccounts),
    Fixed(CmdServiceStates, kAfterLogin, cmd_service_states::kLength, handlers::ServiceStates),
    Fixed(CmdServiceCounters, kAfterLogin, cmd_service_counters::kLength,
          handlers::ServiceCounters),
    {CmdDownloadFile, kAfterLogin, cmd_download_file::kLength, cmd_download_file::kLength,
     kResultCodeSize, handlers::DownloadFile},
    {CmdUploadFile, kAfterLogin, cmd_upload_file::kHeaderLength, kMaxCommandBuffer, kResultCodeSize,
     handlers::UploadFile},
    Fixed(CmdFindFreeFileName, kAfterLogin, cmd_find_free_file_name::kLength,
          handlers::FindFreeFileName),
    {CmdExtractLog, kAfterLogin, cmd_extract_log::kLength, cmd_extract_log::kLength,
     kResultCodeSize, handlers::ExtractLog},
    Fixed(CmdGetDomainTable, kAfterLogin, cmd_domain_table::kLength, handlers::GetDomainTable),
    Fixed(CmdRegisterDomainName, kAfterLogin, cmd_register_domain_name::kLength,
          handlers::RegisterDomainName),
    Fixed(CmdRenameDomain, kAfterLogin, cmd_rename_domain::kLength, handlers::RenameDomain),
    Fixed(CmdMakePrimaryDomain, kAfterLogin, cmd_make_primary_domain::kLength,
          handlers::MakePrimaryDomain),
    Fixed(CmdCheckLoginConflict, kAfterLogin, cmd_check_login_conflict::kLength,
          handlers::CheckLoginConflict),
    Fixed(CmdCheckAliasFree, kAfterLogin, cmd_check_alias_free::kLength, handlers::CheckAliasFree),
    Fixed(CmdPostServiceMessage, kAfterLogin, cmd_post_service_message::kLength,
          handlers::PostServiceMessage),
    Fixed(CmdGetAntiVirusInfo, kAfterLogin, cmd_get_anti_virus_info::kLength,
          handlers::GetAntiVirusInfo),
    Fixed(CmdPrepareBackup, kAfterLogin, cmd_prepare_backup::kLength, nullptr),
    {CmdDeleteFolderTree, kAfterLogin, cmd_delete_folder_tree::kLength,
     cmd_delete_folder_tree::kLength, kResultCodeSize, handlers::DeleteFolderTree},
    Fixed(CmdResolveAddress, kAfterLogin, cmd_resolve_address::kLength, handlers::ResolveAddress),
    Fixed(CmdNegotiateCompression, kAnyState, cmd_negotiate_compression::kLength,
          handlers::NegotiateCompression),
    Fixed(CmdGetStorageStatistics, kAfterLogin, cmd_get_storage_statistics::kLength,
          handlers::GetStorageStatistics),
    Fixed(CmdGetAntiSpamInfo, kAfterLogin, cmd_get_anti_spam_info::kLength,
          handlers::GetAntiSpamInfo),
    Fixed(CmdApplyDefaults, kAfterLogin, cmd_apply_defaults::kLength, handlers::ApplyDefaults),
    Fixed(CmdSaveAccountByAddress, kAfterLogin, cmd_save_account_by_address::kLength,
          handlers::SaveAccountByAddress),
    Fixed(CmdGetServerVersion, kAnyState, cmd_get_server_version::kLength,
          handlers::GetServerVersion),
};

}  // namespace

// A span over the namespace-scope constexpr array, so the entries it points to last for the whole
// program.
std::span<const CommandEntry> CommandTable() {
  return kCommands;
}

// Searches in table order, so the first entry with the code wins. An unknown code gives null,
// which Dispatch answers with a four-byte failure reply.
const CommandEntry* FindCommand(std::int32_t code) {
  for (const CommandEntry& entry : kCommands)
    if (entry.code == code) return &entry;
  return nullptr;
}

Bytes FailureReply(std::int32_t code, std::size_t length) {
  // A requested length below four bytes, zero included, still gives room for the ResultCode; for
  // example, FailureReply(code, 0) is four bytes long.
  Bytes reply(std::max(length, kResultCodeSize), '\0');
  auto* bytes = reinterpret_cast<std::uint8_t*>(reply.data());
  // ResultCode 1 means failure, stored little-endian in the first four bytes; every other byte
  // stays zero.
  StoreLE<std::int32_t>(bytes, 1);
  // The NoMore flag is written only when the buffer reaches its offset. A four-byte failure for
  // CmdNextAccount therefore never writes past its end.
  if (code == CmdNextAccount && reply.size() > cmd_next_account::NoMore.offset)
    bytes[cmd_next_account::NoMore.offset] = 1;
  return reply;
}

DispatchOutcome Dispatch(CommandContext& context, std::string_view request) {
  DispatchOutcome outcome;
  // A request too short to hold a command code is answered with a bare ResultCode; code stays 0
  // and served stays false.
  if (request.size() < kResultCodeSize) {
    outcome.reply = FailureReply(0, kResultCodeSize);
    return outcome;
  }
  outcome.code = LoadLE<std::int32_t>(reinterpret_cast<const std::uint8_t*>(request.data()));
  const CommandEntry* entry = FindCommand(outcome.code);
  // Each entry's states mask is tested against a single bit: kBeforeLogin until the session is
  // logged in, and kAfterLogin after that. Entries marked kAnyState pass in both states.
  const std::uint8_t state = context.session.logged_in ? kAfterLogin : kBeforeLogin;
  if (entry == nullptr) {
    // An unknown code has no entry to size the reply, so only the ResultCode is sent.
    outcome.reply = FailureReply(outcome.code, kResultCodeSize);
    context.session.log_note = "unknown command";
    return outcome;
  }
  // All checks run before the lock is taken, so a refused request never reaches the installation.
  // For example, a 10-byte CmdLogin fails the fixed minimum and gets a failure reply of
  // cmd_login::kLength bytes.
  if ((entry->states & state) == 0 || entry->handler == nullptr ||
      request.size() < entry->min_length || request.size() > entry->max_length) {
    // The note names the first failing check, in the same order as the condition above: state,
    // then a missing handler, then length.
    context.session.log_note = (entry->states & state) == 0 ? "not allowed now"
                               : entry->handler == nullptr  ? "not served"
                                                            : "bad length";
    // Sized by the entry's reply_length. For Fixed entries this is the command's buffer length;
    // for the others it is just the ResultCode.
    outcome.reply = FailureReply(outcome.code, entry->reply_length);
    return outcome;
  }
  {
    // The lock is held across both the refresh and the handler. Handlers dispatched against the
    // same installation therefore run one at a time, each seeing the state refreshed just before
    // it.
    std::lock_guard lock(context.installation.CommandLock());
    context.installation.RefreshIfChanged();
    outcome.reply = entry->handler(context, request);
  }
  // Set even when the handler's reply is replaced below, because the handler did run.
  outcome.served = true;
  // A handler reply too short for a ResultCode becomes a bare failure. Whatever the handler left
  // in reply_content is discarded, and the swap with an empty buffer frees its storage.
  if (outcome.reply.size() < kResultCodeSize) {
    outcome.reply = FailureReply(outcome.code, 0);
    Bytes().swap(context.session.reply_content);
  }
  // Read back from the reply, so it reflects a substituted failure as well as the handler's own
  // ResultCode.
  outcome.result =
      LoadLE<std::int32_t>(reinterpret_cast<const std::uint8_t*>(outcome.reply.data()));
  return outcome;
}

}  // namespace corvanta

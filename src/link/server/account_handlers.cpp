// Accounts, remote accounts, the account walk and the resolution checks.

#include "link/account_commands.h"
#include "link/remote_account_commands.h"
#include "link/server/command_handlers.h"
#include "link/server/confined_path.h"
#include "link/server/request_text.h"
#include "platform/ansi_text.h"
#include "platform/day_date.h"
#include "store/account_defaults.h"

namespace corvanta::handlers {
namespace {

// Returns true as soon as the path resolves inside one of the program, config or mail folders,
// checked in that order, and false when it lies in none of them.
bool InsideInstallation(std::string_view path, const ServerPaths& paths) {
  for (const std::string* folder : {&paths.ProgramDir, &paths.ConfigDir, &paths.MailDir})
    if (ResolvesInside(path, *folder)) return true;
  return false;
}

// Deleting an account deletes the file it owns. A record sent over the
// link can name any file, so before the deletion a name that leads out of
// the installation is cleared in the stored record: the account goes, the
// outside file stays.
bool ForgetOutsideOwnFile(Store& store, int domain_index, int position) {
  const std::string domain = store.Domains().GetDomainName(domain_index);
  // An out-of-range domain or a negative position returns true, so DeleteAccount goes ahead and
  // the store's delete decides the answer on its own.
  if (domain_index < 0 || domain_index >= store.Domains().Count() || position < 0) return true;
  AccountCursor cursor;
  // The walk starts at `position` with mode 0 and an empty filter; if it cannot be opened there is
  // nothing to clear, and the deletion proceeds.
  if (!store.BeginAccounts(cursor, domain, 0, "", position)) return true;
  // NextAccount returns false when it produced a record. The record counts only when the cursor's
  // index is exactly the requested position, so a walk that landed on another index clears
  // nothing.
  const bool found = !store.NextAccount(cursor) && cursor.Index() == position;
  AccountRecord record = cursor.Record();
  // The cursor is ended before any save, on both the found and not-found paths.
  store.EndAccounts(cursor);
  if (!found) return true;
  // An empty result means the record has no own-file field to check.
  const auto field = OwnFileField(record);
  if (!field) return true;
  const std::string name = Trim(record.Get(*field));
  if (name.empty()) return true;
  // A name that resolves inside any installation folder is kept as sent; only a name resolving
  // outside all three is blanked.
  if (InsideInstallation(store.Layout().ResolveConfigFile(name), store.Layout().Paths)) return true;
  record.Set(*field, "");
  // The save's result decides the deletion: if the cleared record cannot be stored, DeleteAccount
  // is never called and the command fails.
  return store.SaveAccount(domain_index, record, position).ok();
}

// The account was saved or deleted, but its directory entry may not have
// followed: that goes into the command's log line (the command stands). The
// mirror's message names the account and the directory, never the password.
void LogMirrorFailure(CommandContext& context) {
  // LastMirror is read right after the store's save or delete, so it describes that operation's
  // directory update.
  const MirrorOutcome& mirror = context.installation.GetStore().LastMirror();
  if (mirror.failed()) context.session.log_note = "directory mirror failed: " + mirror.message;
}

}  // namespace

Bytes SaveAccount(CommandContext& context, std::string_view request) {
  auto buffer = RequestOf<AccountBuffer>(request);
  const AccountRecord record = AccountRecord::FromBytes(buffer.Get(cmd_account::Account));
  const RecordSave saved = context.installation.GetStore().SaveAccount(
      buffer.Get(cmd_account::DomainIndex), record, buffer.Get(cmd_account::Position));
  if (saved.ok()) {
    // The position the store actually used is written back, so the client learns where the record
    // was placed.
    buffer.Set(cmd_account::Position, static_cast<std::int32_t>(saved.index));
    LogMirrorFailure(context);
  }
  // The reply is the request buffer itself, with the fields set above and the success flag.
  return ReplyOf(buffer, saved.ok());
}

Bytes DeleteAccount(CommandContext& context, std::string_view request) {
  auto buffer = RequestOf<AccountBuffer>(request);
  Store& store = context.installation.GetStore();
  const int domain_index = buffer.Get(cmd_account::DomainIndex);
  const int position = buffer.Get(cmd_account::Position);
  // `&&` short-circuits: when clearing the own-file name fails, the account is not deleted.
  const bool ok = ForgetOutsideOwnFile(store, domain_index, position) &&
                  store.DeleteAccount(domain_index, position).ok();
  if (ok) LogMirrorFailure(context);
  return ReplyOf(buffer, ok);
}

Bytes SaveRemoteAccount(CommandContext& context, std::string_view request) {
  auto buffer = RequestOf<RemoteAccountBuffer>(request);
  const RemoteAccountRecord record =
      RemoteAccountRecord::FromBytes(buffer.Get(cmd_remote_account::Record));
  const RecordSave saved = context.installation.GetStore().WriteRemoteAccount(
      record, buffer.Get(cmd_remote_account::RemoteIndex));
  return ReplyOf(buffer, saved.ok());
}

Bytes GetRemoteAccount(CommandContext& context, std::string_view request) {
  auto buffer = RequestOf<RemoteAccountBuffer>(request);
  const RemoteAccountRead read = context.installation.GetStore().ReadRemoteAccount(
      buffer.Get(cmd_remote_account::RemoteIndex));
  // The count is reported even when no record was read. A missing record becomes
  // kRemoteAccountRecordSize zero bytes, so the field keeps its fixed width and the command still
  // succeeds.
  buffer.Set(cmd_remote_account::Value, static_cast<std::int32_t>(read.count));
  buffer.Set(cmd_remote_account::Record,
             read.record ? Bytes(read.record->View()) : Bytes(kRemoteAccountRecordSize, '\0'));
  return ReplyOf(buffer, true);
}

Bytes DeleteRemoteAccount(CommandContext& context, std::string_view request) {
  auto buffer = RequestOf<RemoteAccountBuffer>(request);
  const bool ok = context.installation.GetStore()
                      .DeleteRemoteAccount(buffer.Get(cmd_remote_account::RemoteIndex))
                      .ok();
  return ReplyOf(buffer, ok);
}

Bytes OpenAccountList(CommandContext& context, std::string_view request) {
  using namespace cmd_open_account_list;
  auto buffer = RequestOf<OpenAccountListBuffer>(request);
  Store& store = context.installation.GetStore();
  AccountCursor& cursor = context.session.cursor;
  // The session has a single cursor, so opening a list ends any walk still open before starting
  // the new one.
  if (cursor.IsOpen()) store.EndAccounts(cursor);  // one walk per session
  const auto domain = ReadRequestText(buffer.Span(), DomainName);
  const auto filter = ReadRequestText(buffer.Span(), FilterText);
  // An unreadable domain or filter text fails the open without calling the store.
  const bool opened =
      domain && filter &&
      store.BeginAccounts(cursor, *domain, buffer.Get(FilterMode), *filter, buffer.Get(Skip));
  // A failed open reports a count of 0.
  buffer.Set(AccountCount, static_cast<std::int32_t>(opened ? cursor.Count() : 0));
  return ReplyOf(buffer, opened);
}

Bytes NextAccount(CommandContext& context, std::string_view) {
  using namespace cmd_next_account;
  // The request is ignored; the reply buffer is built fresh for each step.
  NextAccountBuffer buffer(CmdNextAccount);
  AccountCursor& cursor = context.session.cursor;
  // NextAccount returning true means the walk has ended. With no walk open, the reply says NoMore
  // and fails.
  if (!cursor.IsOpen() || context.installation.GetStore().NextAccount(cursor)) {
    buffer.Set(NoMore, std::uint8_t{1});
    // A walk cut short by a read error ends like a finished one, but the
    // log tells them apart.
    return ReplyOf(buffer, cursor.IsOpen() && !cursor.Failed());
  }
  buffer.Set(Account, cursor.Record().View());
  // The index sent back is the position SaveAccount or DeleteAccount take for this account.
  buffer.Set(Position, static_cast<std::int32_t>(cursor.Index()));
  return ReplyOf(buffer, true);
}

Bytes CloseAccountList(CommandContext& context, std::string_view) {
  AccountCursor& cursor = context.session.cursor;
  // Closing when no walk is open still succeeds.
  if (cursor.IsOpen()) context.installation.GetStore().EndAccounts(cursor);
  CloseAccountListBuffer buffer(CmdCloseAccountList);
  return ReplyOf(buffer, true);
}

Bytes CountUserAccounts(CommandContext& context, std::string_view request) {
  auto buffer = RequestOf<CountUserAccountsBuffer>(request);
  const auto domain = ReadRequestText(buffer.Span(), cmd_count_user_accounts::DomainName);
  if (!domain) return ReplyOf(buffer, false);
  buffer.Set(cmd_count_user_accounts::Count,
             static_cast<std::int32_t>(context.installation.GetStore().CountUserAccounts(*domain)));
  return ReplyOf(buffer, true);
}

Bytes CheckLoginConflict(CommandContext& context, std::string_view request) {
  using namespace cmd_check_login_conflict;
  auto buffer = RequestOf<CheckLoginConflictBuffer>(request);
  const auto mailbox = ReadRequestText(buffer.Span(), Mailbox);
  const auto password = ReadRequestText(buffer.Span(), Password);
  const auto alias = ReadRequestText(buffer.Span(), Alias);
  // The password field is zeroed in the reply buffer after it is read and before any early return,
  // so no reply carries it back.
  std::fill_n(buffer.bytes.begin() + Password.offset, Password.width, 0);  // not echoed
  if (!mailbox || !password || !alias) return ReplyOf(buffer, false);
  const bool conflict = context.installation.Checks().CheckMailboxConflict(
      *mailbox, *password, *alias, buffer.Get(DomainIndex));
  // A conflict is reported in the Conflict byte; the command result only says whether the fields
  // could be read.
  buffer.Set(Conflict, static_cast<std::uint8_t>(conflict ? 1 : 0));
  return ReplyOf(buffer, true);
}

Bytes CheckAliasFree(CommandContext& context, std::string_view request) {
  using namespace cmd_check_alias_free;
  auto buffer = RequestOf<CheckAliasFreeBuffer>(request);
  const auto alias = ReadRequestText(buffer.Span(), Alias);
  const auto domain = ReadRequestText(buffer.Span(), DomainName);
  if (!alias || !domain) return ReplyOf(buffer, false);
  const bool free = context.installation.Checks().CheckAliasFree(*domain, *alias);
  buffer.Set(AliasFree, static_cast<std::uint8_t>(free ? 1 : 0));
  return ReplyOf(buffer, true);
}

Bytes ResolveAddress(CommandContext& context, std::string_view request) {
  using namespace cmd_resolve_address;
  auto buffer = RequestOf<ResolveAddressBuffer>(request);
  const auto address = ReadRequestText(buffer.Span(), Address);
  if (!address) return ReplyOf(buffer, false);
  // Not finding an account is an answer, not a failure.
  const auto account = context.installation.Checks().LookupAccount(*address);
  buffer.Set(Found, static_cast<std::uint8_t>(account ? 1 : 0));
  // A missing account is sent as kAccountRecordSize zero bytes, keeping the field's width fixed.
  buffer.Set(Account, account ? Bytes(account->View()) : Bytes(kAccountRecordSize, '\0'));
  return ReplyOf(buffer, true);
}

Bytes SaveAccountByAddress(CommandContext& context, std::string_view request) {
  using namespace cmd_save_account_by_address;
  auto buffer = RequestOf<SaveAccountByAddressBuffer>(request);
  const auto address = ReadRequestText(buffer.Span(), Address);
  if (!address) return ReplyOf(buffer, false);
  const AccountRecord record = AccountRecord::FromBytes(buffer.Get(Account));
  const bool ok = context.installation.GetStore().SaveAccountByAddress(*address, record).ok();
  if (ok) LogMirrorFailure(context);
  return ReplyOf(buffer, ok);
}

Bytes ApplyDefaults(CommandContext& context, std::string_view request) {
  using namespace cmd_apply_defaults;
  auto buffer = RequestOf<ApplyDefaultsBuffer>(request);
  const auto template_name = ReadRequestText(buffer.Span(), TemplateName);
  const auto domain = ReadRequestText(buffer.Span(), DomainName);
  const std::uint8_t kind = buffer.Get(Kind);
  // Kind 1 selects an account record and kind 0 a domain record; any other value is refused.
  if (!template_name || !domain || kind > 1) return ReplyOf(buffer, false);
  Store& store = context.installation.GetStore();
  const ConfinementRoots& roots = context.installation.Roots();
  // Every defaults file is read beneath the installation's roots; a
  // template naming a place outside them is refused rather than read.
  if (!Trim(*template_name).empty() &&
      !roots.Contains(store.Layout().ResolveConfigFile(Trim(*template_name))))
    return ReplyOf(buffer, false);
  // The reader asks for one byte more than kMaxAccountDefaultsSize, so a file longer than the
  // limit is detected and treated like an unread one (nullopt), never truncated.
  const DefaultsFileReader read = [&roots](const std::string& path) -> std::optional<std::string> {
    FileContent file = roots.Read(path, kMaxAccountDefaultsSize + 1);
    if (file.outcome != ReadOutcome::Read || file.data.size() > kMaxAccountDefaultsSize)
      return std::nullopt;
    return std::move(file.data);
  };
  const std::string text = ReadAccountDefaults(store.Layout(), *template_name, *domain, read);
  // One date is taken and passed to the defaults, so every date field written in this call gets
  // the same day.
  const double today = LocalNowDayDate();
  if (kind == 1) {
    AccountRecord record = AccountRecord::FromBytes(buffer.Get(Record));
    ApplyAccountDefaults(text, record, today);
    buffer.Set(Record, Bytes(record.View()));
  } else {
    DomainRecord record = DomainRecord::FromBytes(buffer.Get(Record));
    ApplyDomainDefaults(text, record, today);
    Bytes bytes(buffer.Get(Record));
    // Only the first kDomainRecordSize bytes are replaced; any bytes of the Record field beyond
    // them keep what the client sent.
    bytes.replace(0, kDomainRecordSize, record.View());
    buffer.Set(Record, bytes);
  }
  return ReplyOf(buffer, true);
}

}  // namespace corvanta::handlers

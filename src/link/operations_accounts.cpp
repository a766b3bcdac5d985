// The account operations: the account walk, saving and deleting accounts,
// counting them, and the remote accounts.

#include <algorithm>
#include <vector>

#include "link/account_commands.h"
#include "link/operations.h"
#include "link/remote_account_commands.h"
#include "store/storage/account_append_batch.h"

namespace corvanta {

// ---- The account walk -----------------------------------------------------------------

void Operations::CloseWalk() {
  // Whatever kind of walk was open, the state is reset afterwards, so NextAccount returns nothing
  // until a new walk begins.
  switch (walk_) {
    case Walk::Local:
      store_.EndAccounts(cursor_);
      break;
    case Walk::Remote:
      // The server holds its walk until it is closed or another begins; a
      // link that is gone has nothing left to close.
      if (link_.IsConnected()) {
        CloseAccountListBuffer buffer = BuildCloseAccountListRequest();
        link_.SendCommand(buffer);
      }
      break;
    case Walk::None:
      break;
  }
  walk_ = Walk::None;
  walk_ended_ = false;
  walk_count_ = 0;
}

bool Operations::BeginAccounts(std::string_view domain, std::uint8_t filter_byte,
                               std::string_view filter_text, int start) {
  // Any earlier walk is closed first, releasing the store's cursor or the server's list, since
  // only one walk may be open.
  CloseWalk();
  if (!remote_mode_) {
    // Batched appends are written before the walk opens, so the walk sees them; a failed flush has
    // already shown its error.
    if (!FlushAccountBatch()) return false;
    if (!store_.BeginAccounts(cursor_, domain, filter_byte, filter_text, start))
      return Quiet(false);
    walk_ = Walk::Local;
    walk_count_ = cursor_.Count();
    // The walk passes over a torn last record; its bytes stay, and the user
    // hears of them once per walk.
    if (!cursor_.TornTail().empty()) messages_.ShowError(cursor_.TornTail());
    return Quiet(true);
  }
  OpenAccountListBuffer buffer =
      BuildOpenAccountListRequest(start, domain, filter_text, filter_byte);
  const bool exchanged = link_.SendCommand(buffer);
  // A failed exchange and an unreadable reply are treated alike: a quiet failure with no walk
  // open.
  const auto count = exchanged ? ReadOpenAccountListReply(buffer) : std::nullopt;
  if (!count) return Quiet(false);
  walk_ = Walk::Remote;
  walk_count_ = *count;
  return Quiet(true);
}

std::optional<WalkedAccount> Operations::NextAccount() {
  // Once the end has been reported, further calls return nothing without reading the file or
  // exchanging again.
  if (walk_ == Walk::None || walk_ended_) {
    Quiet(true);
    return std::nullopt;
  }
  if (walk_ == Walk::Local) {
    // A true result from the store ends the walk; the cursor's failure flag then separates a clean
    // end from a file that stopped reading.
    if (store_.NextAccount(cursor_)) {
      walk_ended_ = true;
      Quiet(!cursor_.Failed());
      return std::nullopt;
    }
    Quiet(true);
    return WalkedAccount{cursor_.Record(), cursor_.Index()};
  }
  NextAccountBuffer buffer = BuildNextAccountRequest();
  const bool exchanged = link_.SendCommand(buffer);
  auto next = ReadNextAccountReply(exchanged, buffer);
  if (!next) {
    // The end, or an exchange that failed: either way the walk is over.
    walk_ended_ = true;
    // With the exchange done, an empty reply is the normal end and no failure; only a failed
    // exchange sets OperationFailed.
    Quiet(exchanged);
    return std::nullopt;
  }
  Quiet(true);
  return WalkedAccount{next->record, next->position};
}

void Operations::EndAccounts() {
  CloseWalk();
  Quiet(true);
}

// ---- Accounts ---------------------------------------------------------------------------

std::optional<int> Operations::SaveAccount(int domain_index, const AccountRecord& record,
                                           int position) {
  if (!remote_mode_) {
    // While a batch is open each local save goes through it; the lost count is copied after every
    // save, and one failed save marks the whole batch failed for EndAccountBatch.
    const RecordSave saved = account_batch_ ? account_batch_->Save(domain_index, record, position)
                                            : store_.SaveAccount(domain_index, record, position);
    if (account_batch_) {
      account_batch_lost_ = account_batch_->Lost();
      if (!saved.ok()) account_batch_failed_ = true;
    }
    if (!CheckLocal(saved.ok(), saved.status.message())) return std::nullopt;
    TellMirrorFailure();
    return saved.index;
  }
  AccountBuffer buffer = BuildSaveAccountRequest(position, domain_index, record);
  link_.SendCommand(buffer);
  if (!CheckResult(buffer.ResultCode())) return std::nullopt;
  // An append (position below 0) takes its new position from the reply; any other save keeps the
  // position it was given.
  return position < 0 ? ReadSaveAccountReply(buffer) : position;
}

void Operations::BeginAccountBatch() {
  // The counters are reset in both modes, but only a local call creates a batch, and an open batch
  // is kept rather than replaced.
  account_batch_lost_ = 0;
  account_batch_failed_ = false;
  if (!remote_mode_ && !account_batch_)
    account_batch_ = std::make_unique<AccountAppendBatch>(store_);
}

bool Operations::EndAccountBatch() {
  const bool written = FlushAccountBatch();
  account_batch_.reset();
  // Example: a save failed earlier and the final flush succeeds; written is true but
  // account_batch_failed_ is true, so the result is false. The flag is cleared for the next batch
  // either way.
  const bool ok = written && !account_batch_failed_;
  account_batch_failed_ = false;
  return ok;
}

bool Operations::FlushAccountBatch() {
  if (!account_batch_) return true;
  const Status written = account_batch_->Flush();
  account_batch_lost_ = account_batch_->Lost();
  if (!written.ok()) account_batch_failed_ = true;
  if (!CheckLocal(written.ok(), written.message())) return false;
  TellMirrorFailure();
  return true;
}

bool Operations::DeleteAccount(int domain_index, int position) {
  if (!remote_mode_) {
    // The batch is flushed first so positions also count the accounts it still held.
    if (!FlushAccountBatch()) return false;
    const Status status = store_.DeleteAccount(domain_index, position);
    if (!CheckLocal(status.ok(), status.message())) return false;
    TellMirrorFailure();
    return true;
  }
  AccountBuffer buffer = BuildDeleteAccountRequest(position, domain_index);
  link_.SendCommand(buffer);
  return CheckResult(buffer.ResultCode());
}

int Operations::DeleteAccounts(int domain_index, std::span<const int> positions) {
  // Positions are sorted and duplicates removed: {5, 2, 5} becomes {2, 5}, so the count returned
  // locally is 2.
  std::vector<int> sorted(positions.begin(), positions.end());
  std::sort(sorted.begin(), sorted.end());
  sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
  if (!remote_mode_) {
    if (!FlushAccountBatch()) return 0;
    const Status status = store_.DeleteAccounts(domain_index, sorted);
    if (!CheckLocal(status.ok(), status.message())) return 0;
    TellMirrorFailure();
    return static_cast<int>(sorted.size());
  }
  int deleted = 0;
  // Clearing the flag first makes an empty list a success; each DeleteAccount then sets or clears
  // it.
  Quiet(true);
  // Going from 5 down to 2, removing position 5 cannot shift the account at 2.
  for (auto it = sorted.rbegin(); it != sorted.rend(); ++it) {
    if (!DeleteAccount(domain_index, *it)) break;
    ++deleted;
  }
  return deleted;
}

int Operations::CountUserAccounts(std::string_view domain_filter) {
  if (!remote_mode_) {
    Quiet(true);
    return store_.CountUserAccounts(domain_filter);
  }
  CountUserAccountsBuffer buffer = BuildCountUserAccountsRequest(domain_filter);
  // A failed exchange is a quiet failure and counts as 0 accounts.
  if (!Quiet(link_.SendCommand(buffer))) return 0;
  return ReadCountUserAccountsReply(buffer);
}

bool Operations::SaveAccountByAddress(std::string_view address, const AccountRecord& record) {
  if (!remote_mode_) {
    if (!FlushAccountBatch()) return false;
    const RecordSave saved = store_.SaveAccountByAddress(address, record);
    if (!CheckLocal(saved.ok(), saved.status.message())) return false;
    TellMirrorFailure();
    return true;
  }
  if (address.size() > cmd_save_account_by_address::Address.Capacity())
    return CheckResult(CmdSaveAccountByAddress);
  SaveAccountByAddressBuffer buffer = BuildSaveAccountByAddressRequest(address, record);
  link_.SendCommand(buffer);
  return CheckResult(buffer.ResultCode());
}

void Operations::TellMirrorFailure() {
  const MirrorOutcome& mirror = store_.LastMirror();
  if (!mirror.failed()) {
    // Only a Written result clears the remembered reason; another result that is not a failure
    // keeps it, so that reason is still not repeated.
    if (mirror.result == MirrorResult::Written) last_mirror_reason_.clear();
    return;
  }
  // A directory that stays down is told once, not at every account.
  if (mirror.reason == last_mirror_reason_) return;
  last_mirror_reason_ = mirror.reason;
  messages_.ShowError(mirror.message);
}

// ---- Remote accounts ---------------------------------------------------------------------

RemoteAccountRead Operations::ReadRemoteAccount(int index) {
  if (!remote_mode_) {
    Quiet(true);
    return store_.ReadRemoteAccount(index);
  }
  RemoteAccountBuffer buffer = BuildGetRemoteAccountRequest(index);
  // A failed exchange quietly returns a default-constructed read.
  if (!Quiet(link_.SendCommand(buffer))) return {};
  const RemoteAccountReply reply = ReadGetRemoteAccountReply(buffer);
  RemoteAccountRead read;
  read.count = reply.value;
  // The record is kept only for an index below the server's count: with a count of 3, index 2 gets
  // its record and index 3 the count alone.
  if (index >= 0 && index < reply.value) read.record = reply.record;
  return read;
}

bool Operations::WriteRemoteAccount(const RemoteAccountRecord& record, int index) {
  if (!remote_mode_) {
    const RecordSave saved = store_.WriteRemoteAccount(record, index);
    return CheckLocal(saved.ok(), saved.status.message());
  }
  RemoteAccountBuffer buffer = BuildSaveRemoteAccountRequest(index, record);
  link_.SendCommand(buffer);
  return CheckResult(buffer.ResultCode());
}

bool Operations::DeleteRemoteAccount(int index) {
  if (!remote_mode_) {
    const Status status = store_.DeleteRemoteAccount(index);
    return CheckLocal(status.ok(), status.message());
  }
  RemoteAccountBuffer buffer = BuildDeleteRemoteAccountRequest(index);
  link_.SendCommand(buffer);
  return CheckResult(buffer.ResultCode());
}

}  // namespace corvanta

// The dispatch rule, the failure reports, and the domain operations.

#include "link/operations.h"

#include "link/domain_commands.h"
#include "platform/ansi_text.h"
#include "store/storage/account_append_batch.h"

namespace corvanta {

// Keeps references to the collaborators and owns none of them; the FileAccess member is built from
// the link and the store's layout paths, so both must be ready at construction.
Operations::Operations(LinkSession& link, Store& store, ServiceChannel& services,
                       OperationMessages& messages, AddressResolver* resolver)
    : link_(link),
      store_(store),
      services_(services),
      messages_(messages),
      resolver_(resolver),
      files_(link, store.Layout().Paths) {}

Operations::~Operations() {
  // Only a local walk is ended here, releasing the store's cursor; a remote walk is left as it
  // stands.
  if (walk_ == Walk::Local) store_.EndAccounts(cursor_);
}

void Operations::SetRemoteMode(bool on) {
  // Setting the mode it already has keeps the open walk, the cached record and the new-domain
  // state.
  if (on == remote_mode_) return;
  // A walk or a cached record of one installation means nothing on the other.
  CloseWalk();
  cached_domain_.reset();
  creating_domain_ = false;
  remote_mode_ = on;
}

void Operations::ShowRemoteError() {
  messages_.ShowError(messages_.Text(OperationText::RemoteOperationError));
}

bool Operations::CheckResult(std::int32_t result_code) {
  // FailureDetail is not touched here, so after a remote check it still holds the text of the last
  // local failure.
  operation_failed_ = result_code != 0;
  if (operation_failed_) ShowRemoteError();
  return !operation_failed_;
}

bool Operations::CheckLocal(bool ok, std::string_view error) {
  operation_failed_ = !ok;
  // The detail is cleared on success, so it only ever describes the call that just failed.
  failure_detail_ = ok ? std::string() : std::string(error);
  if (!ok) {
    // With the accounts in the database, its own text says more.
    if (store_.UsesDatabase() && !error.empty()) {
      messages_.ShowError(error);
    } else if (error.empty()) {
      messages_.ShowError(messages_.Text(OperationText::FileIOError));
    } else {
      messages_.ShowError(messages_.Text(OperationText::FileIOError) + "\r\n\r\n" +
                          std::string(error));
    }
  }
  return ok;
}

bool Operations::Quiet(bool ok) {
  // Records the outcome without a message and without touching FailureDetail.
  operation_failed_ = !ok;
  return ok;
}

// ---- Domain records ---------------------------------------------------------------

std::optional<DomainRecord> Operations::ReadDomainRecord(int index, bool fresh) {
  // A fresh read drops the new-domain state and the cache before the checks below, so it goes to
  // the store or the server.
  if (fresh) {
    creating_domain_ = false;
    cached_domain_.reset();
  }
  if (creating_domain_) {
    Quiet(true);
    return DefaultDomainRecord();
  }
  // The cache holds one record; another index misses, and its read replaces the cached entry only
  // if it succeeds.
  if (cached_domain_ && cached_domain_->index == index) {
    Quiet(true);
    return cached_domain_->record;
  }
  std::optional<DomainRecord> record;
  if (!remote_mode_) {
    record = store_.ReadDomainRecord(index);
    CheckLocal(record.has_value());
  } else {
    DomainBuffer buffer = BuildGetDomainRequest(index);
    link_.SendCommand(buffer);
    if (CheckResult(buffer.ResultCode())) {
      // The reply replaces all 913 bytes of the prepared default record.
      DomainRecord reply = DefaultDomainRecord();
      if (ReadGetDomainReply(buffer, reply)) record = reply;
    }
  }
  // A failed read returns nothing and keeps the earlier cached entry.
  if (record) cached_domain_ = CachedDomain{index, *record};
  return record;
}

bool Operations::WriteDomainRecord(const DomainRecord& record, int index) {
  bool ok;
  if (!remote_mode_) {
    const Status status = store_.WriteDomainRecord(record, index);
    ok = CheckLocal(status.ok(), status.message());
  } else {
    DomainBuffer buffer = BuildSaveDomainRequest(index, record);
    link_.SendCommand(buffer);
    ok = CheckResult(buffer.ResultCode());
  }
  // A successful write in either mode caches the written record under `index` and ends the
  // new-domain state, so the next read of that index returns it without a read.
  if (ok) {
    cached_domain_ = CachedDomain{index, record};
    creating_domain_ = false;
  }
  return ok;
}

bool Operations::DeleteDomainFiles(int index) {
  // Whatever happens, the cached copy may describe files that are gone.
  cached_domain_.reset();
  if (!remote_mode_) {
    const Status status = store_.DeleteDomainFiles(index);
    return CheckLocal(status.ok(), status.message());
  }
  DomainBuffer buffer = BuildDeleteDomainRequest(index);
  link_.SendCommand(buffer);
  return CheckResult(buffer.ResultCode());
}

// ---- Bind lists ---------------------------------------------------------------------

std::optional<std::string> Operations::DomainBindList(int index) {
  if (!remote_mode_) {
    Quiet(true);
    return store_.DomainBindList(index);
  }
  // Remotely the index is checked against the current table count first; an out-of-range index
  // yields an empty list with no exchange and no error.
  if (index < 0 || index >= store_.DomainCountNow()) {
    Quiet(true);
    return std::string();
  }
  DomainBindingBuffer buffer = BuildGetDomainBindingRequest(index);
  const bool exchanged = link_.SendCommand(buffer);
  // The result is checked even when the exchange failed: the buffer then still carries the command
  // code, so the remote error is shown before nothing is returned.
  CheckResult(buffer.ResultCode());
  if (!exchanged) return std::nullopt;
  return ReadGetDomainBindingReply(buffer).value_or(std::string());
}

bool Operations::SetDomainBindList(int index, std::string_view text) {
  if (!remote_mode_) {
    const Status status = store_.SetDomainBindList(index, text);
    return CheckLocal(status.ok(), status.message());
  }
  DomainBindingBuffer buffer = BuildSetDomainBindingRequest(index, text);
  link_.SendCommand(buffer);
  if (!CheckResult(buffer.ResultCode())) return false;
  // The table holds the first address of the list.
  const std::string first = Trim(SplitAll(text, ';').front());
  store_.Domains().SetDomainBindAddress(index, first);
  return true;
}

// ---- The domain table ------------------------------------------------------------------

bool Operations::RenameDomain(std::string_view old_name, std::string_view new_name) {
  if (!remote_mode_) {
    const Status status = store_.RenameDomain(old_name, new_name);
    return CheckLocal(status.ok(), status.message());
  }
  RenameDomainBuffer buffer = BuildRenameDomainRequest(old_name, new_name);
  link_.SendCommand(buffer);
  if (!CheckResult(buffer.ResultCode())) return false;
  DomainTable& table = store_.Domains();
  // Names match without regard to letter case and only the first match is renamed; a name not in
  // the table leaves it unchanged while the call still returns true.
  for (int i = 0; i < table.Count(); ++i) {
    if (EqualsNoCase(table.GetDomainName(i), old_name)) {
      table.SetDomainName(i, new_name);
      break;
    }
  }
  return true;
}

bool Operations::MakePrimaryDomain(int index) {
  // Two domains change places: a cached record may now belong to the other.
  cached_domain_.reset();
  if (!remote_mode_) {
    const Status status = store_.MakePrimaryDomain(index);
    return CheckLocal(status.ok(), status.message());
  }
  MakePrimaryDomainBuffer buffer = BuildMakePrimaryDomainRequest(index);
  link_.SendCommand(buffer);
  return CheckResult(buffer.ResultCode());
}

bool Operations::RefreshDomainTable() {
  if (!remote_mode_) return Quiet(true);
  const DomainTableBuffer request = BuildGetDomainTableRequest(store_.Domains().Count());
  const auto reply = link_.Exchange(request.View());
  auto entries = reply ? ReadGetDomainTableReply(*reply) : std::nullopt;
  if (!entries) {
    // A failed exchange, a refusal or a table whose sizes disagree.
    const std::int32_t code = reply ? ResultCodeOf(*reply).value_or(-1) : request.Code();
    CheckResult(code != 0 ? code : -1);
    return false;
  }
  CheckResult(0);
  // The whole table is replaced, and the cached record is dropped because its index may now name
  // another domain.
  store_.Domains().Replace(std::move(*entries));
  cached_domain_.reset();
  return true;
}

bool Operations::CheckNewDomain(std::string_view name) {
  // The local check carries no message text, so a refusal shows the bare file I/O error.
  if (!remote_mode_) return CheckLocal(store_.CheckNewDomain(name));
  RegisterDomainNameBuffer buffer = BuildRegisterDomainNameRequest(name);
  link_.SendCommand(buffer);
  return CheckResult(buffer.ResultCode());
}

}  // namespace corvanta

#include "link/operations.h"

#include "link/account_commands.h"
#include "link/domain_commands.h"
#include "link/remote_account_commands.h"
#include "link/server_path.h"
#include "platform/ansi_text.h"

namespace corvanta {

bool Operations::CheckResult(std::int32_t result_code) {
  operation_failed_ = result_code != 0;
  if (operation_failed_) messages_.ShowError(kRemoteOperationErrorText);
  return !operation_failed_;
}

bool Operations::CheckLocal(bool ok, std::string_view error) {
  operation_failed_ = !ok;
  if (!ok) {
    // With the accounts in the database, its own text says more.
    messages_.ShowError(store_.UsesDatabase() && !error.empty() ? error : kFileIOErrorText);
  }
  return ok;
}

std::optional<DomainRecord> Operations::ReadDomainRecord(int index) {
  if (!remote_mode_) {
    auto record = store_.ReadDomainRecord(index);
    CheckLocal(record.has_value());
    return record;
  }
  DomainBuffer buffer = BuildGetDomainRequest(index);
  link_.SendCommand(buffer);
  if (!CheckResult(buffer.ResultCode())) return std::nullopt;
  DomainRecord record = DefaultDomainRecord();
  if (!ReadGetDomainReply(buffer, record)) return std::nullopt;
  return record;
}

bool Operations::WriteDomainRecord(const DomainRecord& record, int index) {
  if (!remote_mode_) {
    const Status status = store_.WriteDomainRecord(record, index);
    return CheckLocal(status.ok(), status.message());
  }
  DomainBuffer buffer = BuildSaveDomainRequest(index, record);
  link_.SendCommand(buffer);
  return CheckResult(buffer.ResultCode());
}

bool Operations::DeleteDomainFiles(int index) {
  if (!remote_mode_) {
    const Status status = store_.DeleteDomainFiles(index);
    return CheckLocal(status.ok(), status.message());
  }
  DomainBuffer buffer = BuildDeleteDomainRequest(index);
  link_.SendCommand(buffer);
  return CheckResult(buffer.ResultCode());
}

std::optional<std::string> Operations::DomainBindList(int index) {
  if (!remote_mode_) return store_.DomainBindList(index);
  if (index < 0 || index >= store_.DomainCountNow()) return std::string();
  DomainBindingBuffer buffer = BuildGetDomainBindingRequest(index);
  const bool exchanged = link_.SendCommand(buffer);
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

bool Operations::RenameDomain(std::string_view old_name, std::string_view new_name) {
  if (!remote_mode_) {
    const Status status = store_.RenameDomain(old_name, new_name);
    return CheckLocal(status.ok(), status.message());
  }
  RenameDomainBuffer buffer = BuildRenameDomainRequest(old_name, new_name);
  link_.SendCommand(buffer);
  if (!CheckResult(buffer.ResultCode())) return false;
  DomainTable& table = store_.Domains();
  for (int i = 0; i < table.Count(); ++i) {
    if (EqualsNoCase(table.GetDomainName(i), old_name)) {
      table.SetDomainName(i, new_name);
      break;
    }
  }
  return true;
}

bool Operations::MakePrimaryDomain(int index) {
  if (!remote_mode_) {
    const Status status = store_.MakePrimaryDomain(index);
    return CheckLocal(status.ok(), status.message());
  }
  MakePrimaryDomainBuffer buffer = BuildMakePrimaryDomainRequest(index);
  link_.SendCommand(buffer);
  return CheckResult(buffer.ResultCode());
}

bool Operations::RefreshDomainTable() {
  if (!remote_mode_) return true;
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
  store_.Domains().Replace(std::move(*entries));
  return true;
}

std::optional<int> Operations::SaveAccount(int domain_index, const AccountRecord& record,
                                           int position) {
  if (!remote_mode_) {
    const RecordSave saved = store_.SaveAccount(domain_index, record, position);
    if (!CheckLocal(saved.ok(), saved.status.message())) return std::nullopt;
    return saved.index;
  }
  AccountBuffer buffer = BuildSaveAccountRequest(position, domain_index, record);
  link_.SendCommand(buffer);
  if (!CheckResult(buffer.ResultCode())) return std::nullopt;
  return position < 0 ? ReadSaveAccountReply(buffer) : position;
}

bool Operations::DeleteAccount(int domain_index, int position) {
  if (!remote_mode_) {
    const Status status = store_.DeleteAccount(domain_index, position);
    return CheckLocal(status.ok(), status.message());
  }
  AccountBuffer buffer = BuildDeleteAccountRequest(position, domain_index);
  link_.SendCommand(buffer);
  return CheckResult(buffer.ResultCode());
}

int Operations::CountUserAccounts(std::string_view domain_filter) {
  if (!remote_mode_) return store_.CountUserAccounts(domain_filter);
  CountUserAccountsBuffer buffer = BuildCountUserAccountsRequest(domain_filter);
  if (!link_.SendCommand(buffer)) return 0;
  return ReadCountUserAccountsReply(buffer);
}

bool Operations::SaveAccountByAddress(std::string_view address, const AccountRecord& record) {
  if (!remote_mode_) {
    const RecordSave saved = store_.SaveAccountByAddress(address, record);
    return CheckLocal(saved.ok(), saved.status.message());
  }
  SaveAccountByAddressBuffer buffer = BuildSaveAccountByAddressRequest(address, record);
  link_.SendCommand(buffer);
  return CheckResult(buffer.ResultCode());
}

RemoteAccountRead Operations::ReadRemoteAccount(int index) {
  if (!remote_mode_) return store_.ReadRemoteAccount(index);
  RemoteAccountBuffer buffer = BuildGetRemoteAccountRequest(index);
  if (!link_.SendCommand(buffer)) return {};
  const RemoteAccountReply reply = ReadGetRemoteAccountReply(buffer);
  RemoteAccountRead read;
  read.count = reply.value;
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

bool Operations::DeleteFolderTree(std::string_view folder, std::string_view owner) {
  if (!remote_mode_) return store_.DeleteFolderTree(folder, owner);
  return link_.DeleteFolderTree(EncodeServerPath(folder, store_.Layout().Paths), owner);
}

}  // namespace corvanta

#pragma once
// Operations: the domain and account operations of the console, local or
// remote.
//
// Each operation takes the arguments of the store's local routine and
// returns what that routine returns. While RemoteMode is off it calls the
// store; while it is on it builds the command buffer, exchanges it over the
// link and takes the result from the reply. Afterwards OperationFailed says
// whether a failure was reported:
//   local failure   "File I/O operation error. ..." (or, with the accounts
//                   in the account database, the database's own text)
//   remote refusal  "Remote operation error. ..." (a failed exchange reads
//                   as a refusal, since the buffer still holds the command
//                   code where the ResultCode would be)
// Messages go through OperationMessages, so the console shows them in its
// message boxes and tests record them.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "link/link_session.h"
#include "store/records/account_record.h"
#include "store/records/domain_record.h"
#include "store/records/remote_account_record.h"
#include "store/storage/store.h"

namespace corvanta {

inline constexpr std::string_view kFileIOErrorText =
    "File I/O operation error. Please, check all the settings and ensure you have the rights to "
    "read and write.";
inline constexpr std::string_view kRemoteOperationErrorText =
    "Remote operation error. Please, make sure you have the latest version.";

class OperationMessages {
 public:
  virtual ~OperationMessages() = default;
  // A task-modal error box with the caption "Error".
  virtual void ShowError(std::string_view text) = 0;
};

class Operations {
 public:
  // All three must outlive the object.
  Operations(LinkSession& link, Store& store, OperationMessages& messages)
      : link_(link), store_(store), messages_(messages) {}

  // Set by the login, cleared by the disconnect handling.
  bool RemoteMode() const { return remote_mode_; }
  void SetRemoteMode(bool on) { remote_mode_ = on; }
  bool OperationFailed() const { return operation_failed_; }

  // ---- Domains (4099, 4100, 4101, 4112, 4113, 4123, 4125, 4126) ----
  std::optional<DomainRecord> ReadDomainRecord(int index);
  bool WriteDomainRecord(const DomainRecord& record, int index);
  bool DeleteDomainFiles(int index);
  // The domain's bind list. An index at or above the domain count gives ""
  // without an exchange; nothing only when the remote exchange itself
  // failed (the accounts view then shows the binding it cached).
  std::optional<std::string> DomainBindList(int index);
  // Remotely, the in-memory domain table takes the new address too; no
  // local file is written.
  bool SetDomainBindList(int index, std::string_view text);
  // Remotely, only the in-memory domain table is renamed afterwards: the
  // domain's folder lives on the server, and a local folder of the same
  // name belongs to another installation.
  bool RenameDomain(std::string_view old_name, std::string_view new_name);
  bool MakePrimaryDomain(int index);
  // Remote only: takes the server's domain table (and its count) in place of
  // the console's. Locally the table is the store's own: true.
  bool RefreshDomainTable();

  // ---- Accounts (4102, 4104, 4114, 4141) and remote accounts (4105-4107) ----
  // The account's position after the save (the new one after an append,
  // position -1); nothing on failure.
  std::optional<int> SaveAccount(int domain_index, const AccountRecord& record, int position);
  bool DeleteAccount(int domain_index, int position);
  int CountUserAccounts(std::string_view domain_filter);
  bool SaveAccountByAddress(std::string_view address, const AccountRecord& record);
  // Remotely the count is the value the server's read returned, and the
  // record is present when the index lies below it.
  RemoteAccountRead ReadRemoteAccount(int index);
  bool WriteRemoteAccount(const RemoteAccountRecord& record, int index);
  bool DeleteRemoteAccount(int index);

  // ---- Folders (4134) ----
  // `folder` is a local path; remotely it is sent encoded.
  bool DeleteFolderTree(std::string_view folder, std::string_view owner);

 private:
  // The result check: clears OperationFailed; a non-zero code sets it and
  // shows the remote error. True for code 0.
  bool CheckResult(std::int32_t result_code);
  // The local failure report; true when `ok`.
  bool CheckLocal(bool ok, std::string_view error = {});

  LinkSession& link_;
  Store& store_;
  OperationMessages& messages_;
  bool remote_mode_ = false;
  bool operation_failed_ = false;
};

}  // namespace corvanta

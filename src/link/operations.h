#pragma once
// Operations: every configuration operation of the console, local or
// remote.
//
// Each operation takes the arguments of the local routine and returns what
// that routine returns. While RemoteMode is off it calls the store (or the
// settings store, the address resolver, the service channel); while it is
// on it builds the command buffer, exchanges it over the link and takes the
// result from the reply. With RemoteMode off nothing is ever sent, even
// while a connection is open.
//
// Afterwards OperationFailed says whether the operation failed; every
// operation sets or clears it. Failures are shown as follows:
//   local failure   the file I/O error (or, with the accounts in the
//                   account database, the database's own text)
//   remote refusal  the remote operation error, for the commands whose
//                   ResultCode is checked (a failed exchange reads as a
//                   refusal, since the buffer still holds the command code
//                   where the ResultCode would be)
// Operations whose commands carry no ResultCode check (the account walk,
// counts, the alias and mailbox checks, numbered names, service messages,
// folder trees and the monitoring reads) fail silently, locally too, so
// an operation shows the same thing in both modes.
//
// The texts come from the caller through OperationMessages: the console
// takes them from its string table, so a loaded translation holds for every
// message, and the link keeps no copy of them.

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "link/account_commands.h"
#include "link/file_access.h"
#include "link/link_session.h"
#include "link/service_commands.h"
#include "platform/service_channel.h"
#include "store/records/account_record.h"
#include "store/records/domain_record.h"
#include "store/records/remote_account_record.h"
#include "store/resolution/address_resolver.h"
#include "store/storage/store.h"

namespace corvanta {

class AccountAppendBatch;

// The messages the operations show, by meaning.
enum class OperationText {
  FileIOError,           // a local routine failed
  RemoteOperationError,  // the server refused a command, or the exchange failed
  RemoteBackupQuestion,  // "... %skB ... continue?": the size of a remote backup
  BackupSuccessful,
  BackupFailure,
};

class OperationMessages {
 public:
  virtual ~OperationMessages() = default;
  // The text shown now for `id` (the string table's current text).
  virtual std::string Text(OperationText id) const = 0;
  // A task-modal box with the caption "Error".
  virtual void ShowError(std::string_view text) = 0;
  // A task-modal box with the caption "Information".
  virtual void ShowInformation(std::string_view text) = 0;
  // A task-modal Yes/No box with the caption "Question"; true for Yes.
  virtual bool AskYesNo(std::string_view text) = 0;
};

// One account of an account walk and its position in the domain's account
// file: the position SaveAccount and DeleteAccount take for it.
struct WalkedAccount {
  AccountRecord record;
  int position = -1;
};

// The pause after a local start or stop, before the states are read.
inline constexpr std::chrono::milliseconds kServiceChangePause{100};

// A remote backup at or above this size is downloaded only after the user
// agreed.
inline constexpr std::int32_t kLargeBackupSize = 262144;

class Operations {
 public:
  // All of them must outlive the object. `services` is the channel the
  // store was given: service messages go through it in local mode.
  // `resolver` is the installation's address resolver (the one installed in
  // `store`); without one the local address questions find nothing.
  Operations(LinkSession& link, Store& store, ServiceChannel& services, OperationMessages& messages,
             AddressResolver* resolver = nullptr);
  // Ends a local account walk (the store's cursor must not outlive it).
  ~Operations();
  Operations(const Operations&) = delete;
  Operations& operator=(const Operations&) = delete;

  // Set by the login, cleared by the disconnect handling. A change ends an
  // open account walk and forgets the cached domain record (it belongs to
  // the other installation).
  bool RemoteMode() const { return remote_mode_; }
  // The domain table the operations' domain indexes refer to: the
  // installation's own, or the server's after RefreshDomainTable.
  DomainTable& Domains() { return store_.Domains(); }
  // The console's folders (remotely they stand for the server's, encoded
  // on the way out).
  const ServerLayout& Layout() { return store_.Layout(); }
  // The local installation's store, for work the administration link does
  // not carry (the account database's tables and conversions); views check
  // RemoteMode() first.
  Store& LocalStore() { return store_; }
  void SetRemoteMode(bool on);
  bool OperationFailed() const { return operation_failed_; }
  // What the last failed local routine said went wrong (the file and the
  // system's reason); empty when it said nothing or the last call succeeded.
  const std::string& FailureDetail() const { return failure_detail_; }

  // ---- Settings (CmdGetSettings, CmdSaveSettings) ----
  // Locally: the settings load with every load rule (a missing file is no
  // error) and the reply wait taken from SessionTimeout. Remotely: the
  // server's record replaces the settings record as it arrives, without the
  // load rules; a failed exchange, a refusal or a reply shorter than the
  // whole record is a failure and leaves the record as it was.
  [[nodiscard]] bool LoadSettings();
  // Locally: "settings.cfg" and "domains.cfg"; remotely the record only
  // (the server keeps its own domain table).
  [[nodiscard]] bool SaveSettings();

  // ---- Domains (CmdSaveDomain, CmdGetDomain, CmdDeleteDomain, CmdSetDomainBinding,
  // CmdGetDomainBinding, CmdGetDomainTable, CmdRegisterDomainName, CmdRenameDomain,
  // CmdMakePrimaryDomain) ---- The record of domain `index`, as the domain editor sees it. While a
  // new domain is being created nothing is read: the result is the default record (zero bytes and
  // the default alias list). Otherwise the cached copy when it belongs to `index`, else a read
  // (CmdGetDomain), which the cache then holds. `fresh` forgets the cache and ends the new-domain
  // state first. Nothing when the read failed.
  std::optional<DomainRecord> ReadDomainRecord(int index, bool fresh = false);
  // The cache then holds the record written and its index.
  [[nodiscard]] bool WriteDomainRecord(const DomainRecord& record, int index);
  // Set while the accounts view creates a new domain; cleared by a fresh
  // read and by a successful write.
  void SetCreatingDomain(bool on) { creating_domain_ = on; }
  bool CreatingDomain() const { return creating_domain_; }
  // A reload: the next read reads.
  void ForgetDomainRecord() { cached_domain_.reset(); }

  [[nodiscard]] bool DeleteDomainFiles(int index);
  // The domain's bind list. An index at or above the domain count gives ""
  // without an exchange; nothing only when the remote exchange itself
  // failed (the accounts view then shows the binding it cached).
  std::optional<std::string> DomainBindList(int index);
  // Remotely, the in-memory domain table takes the new address too; no
  // local file is written.
  [[nodiscard]] bool SetDomainBindList(int index, std::string_view text);
  // Remotely, only the in-memory domain table is renamed afterwards: the
  // domain's folder lives on the server, and a local folder of the same
  // name belongs to another installation.
  [[nodiscard]] bool RenameDomain(std::string_view old_name, std::string_view new_name);
  [[nodiscard]] bool MakePrimaryDomain(int index);
  // Remote only: takes the server's domain table (and its count) in place of
  // the console's. Locally the table is the store's own: true.
  [[nodiscard]] bool RefreshDomainTable();
  // Announces a domain about to be created: true in file storage; the
  // account database (locally or on the server) may refuse it.
  bool CheckNewDomain(std::string_view name);

  // ---- Account walk (CmdOpenAccountList, CmdNextAccount, CmdCloseAccountList) ----
  // One walk at a time: beginning a walk ends the one before. A walk that
  // cannot be opened (a domain without "users.cfg" among others) is a quiet
  // failure: the caller shows an empty domain.
  [[nodiscard]] bool BeginAccounts(std::string_view domain, std::uint8_t filter_byte,
                                   std::string_view filter_text, int start = 0);
  // Number of accounts of the domain when the walk opened.
  int WalkCount() const { return walk_count_; }
  // The next account with its true position in the domain's file; nothing
  // at the end. A walk that could not be read on (a failed exchange, a
  // file that stopped reading) ends there with OperationFailed set.
  std::optional<WalkedAccount> NextAccount();
  void EndAccounts();

  // ---- Accounts (CmdSaveAccount, CmdDeleteAccount, CmdCountUserAccounts, CmdSaveAccountByAddress)
  // and remote accounts (CmdSaveRemoteAccount, CmdGetRemoteAccount, CmdDeleteRemoteAccount) ----
  // The account's position after the save (the new one after an append,
  // position -1); nothing on failure.
  std::optional<int> SaveAccount(int domain_index, const AccountRecord& record, int position);
  [[nodiscard]] bool DeleteAccount(int domain_index, int position);
  // An account batch (an import): until EndAccountBatch, local saves go
  // through the store's AccountAppendBatch, so accounts added at the end of
  // a domain in file storage reach "users.cfg" a chunk at a time. A local
  // walk, delete or save by address first writes what the batch kept.
  // Remotely every save stays one CmdSaveAccount. Batches do not nest.
  void BeginAccountBatch();
  // Writes what the batch kept and ends it. False when a write of the batch
  // failed, now or before (shown as a failed SaveAccount is).
  [[nodiscard]] bool EndAccountBatch();
  // Accounts SaveAccount reported saved in the last batch that a failed
  // write then lost.
  int AccountBatchLost() const { return account_batch_lost_; }
  // Deletes the accounts at `positions` of one domain. Locally in one
  // rewrite of "users.cfg" (Store::DeleteAccounts); remotely one
  // CmdDeleteAccount each, from the highest position down, so every
  // position still names its account when its turn comes. Returns how many
  // went; remotely the first refusal ends the loop (OperationFailed then).
  int DeleteAccounts(int domain_index, std::span<const int> positions);
  // User accounts of the domain (letter case aside), or of every domain for
  // "". 0 when the exchange failed.
  int CountUserAccounts(std::string_view domain_filter);
  // Remotely an address longer than its slot (255 characters) is refused
  // without an exchange: cut short it could name another account.
  [[nodiscard]] bool SaveAccountByAddress(std::string_view address, const AccountRecord& record);
  // Remotely the count is the value the server's read returned, and the
  // record is present when the index lies below it.
  RemoteAccountRead ReadRemoteAccount(int index);
  [[nodiscard]] bool WriteRemoteAccount(const RemoteAccountRecord& record, int index);
  [[nodiscard]] bool DeleteRemoteAccount(int index);

  // ---- Address resolution (CmdCheckLoginConflict, CmdCheckAliasFree, CmdResolveAddress) ----
  // The account `address` delivers to (see AddressResolver::LookupAccount);
  // nothing when none does, which is an answer, not a failure. Remotely the
  // server's lookup; an address too long for its slot finds nothing
  // without an exchange.
  std::optional<AccountRecord> LookupAccount(std::string_view address, bool use_cache = false);
  // True when no account of the domain answers to one of the aliases. False
  // also when the question could not be asked (OperationFailed then).
  bool CheckAliasFree(std::string_view domain, std::string_view aliases);
  // True when another account a simple login can reach has the same mailbox
  // name and password (see AddressResolver::CheckMailboxConflict).
  bool CheckMailboxConflict(std::string_view mailbox, std::string_view password,
                            std::string_view aliases, int domain_index);

  // ---- Whole server files (CmdDownloadFile, CmdUploadFile), folders (CmdFindFreeFileName,
  // CmdDeleteFolderTree) ---- `path` is a local (Windows-form) path; remotely it travels encoded.
  // Reading: a missing local file is no failure; anything else that is not
  // the file sets OperationFailed, and a local read error or a failed
  // exchange shows its error (a refused download may just be a missing
  // file, so it is left to the caller).
  FileRead ReadServerFile(std::string_view path);
  [[nodiscard]] bool WriteServerFile(std::string_view path, std::string_view data);
  // Quiet: true when a file was there and is gone.
  [[nodiscard]] bool DeleteServerFile(std::string_view path);
  // The file an editor opens (see FileAccess::Edit); its Commit uploads a
  // remote copy. A failed download shows the remote error.
  std::optional<EditedFile> EditServerFile(std::string_view path, bool missing_is_empty);

  // The first free name "%05d" + suffix in `folder` from `start` on, and its
  // number; the name is a file name, without the folder. Nothing when there
  // is none (or the exchange failed).
  std::optional<ServerLayout::NumberedName> FindFreeFileName(std::string_view folder,
                                                             std::string_view suffix, int start);
  // `folder` is a local path; remotely it is sent encoded. Quiet.
  [[nodiscard]] bool DeleteFolderTree(std::string_view folder, std::string_view owner);

  // ---- Services (CmdPostServiceMessage) ----
  // Posts a message to a running service: 0 SMTP, 1 POP3, 2 Control,
  // 3 Instant Messaging, 4 GroupWare; any other service is refused without
  // an exchange. Locally true when the service took it; remotely when the
  // exchange ran (the server delivers it).
  [[nodiscard]] bool PostServiceMessage(std::uint8_t service, std::int32_t message,
                                        std::int32_t first, std::int32_t second);

  // What became of a message to a service: locally the channel's answer;
  // remotely the server's (the exchange failing is Failed).
  Delivery DeliverServiceMessage(std::uint8_t service, std::int32_t message, std::int32_t first,
                                 std::int32_t second);
  // The integer reply of a send-message request; local only (nothing
  // remotely, and when the service does not run). Quiet.
  std::optional<std::int32_t> SendServiceRequest(std::uint8_t service, std::int32_t message,
                                                 std::int32_t first, std::int32_t second);

  // ---- Service control (CmdServiceStates, CmdServiceCounters) ----
  // The running states of SMTP, POP3, Instant Messaging and GroupWare:
  // locally from the service manager, remotely the server's report
  // (CmdServiceStates, query). Nothing when the exchange failed. Quiet.
  std::optional<ServiceStates> ReadServiceStates();
  // Whether the Control service runs: locally from the service manager;
  // remotely always (the link runs through it).
  bool ControlServiceRunning();
  // Starts (`running`) or stops the service of `kind` (IMAP: POP3) and
  // returns the states now in force. Locally the manager is asked (with
  // `wait`, until the state is reached or the control wait passed), then
  // 100 ms pass. Remotely the server's current states are asked first and
  // only the slot of `kind` is changed (a failed query applies nothing, so
  // services another console started stay as they are); Control has no
  // slot and is never changed remotely. Nothing when an exchange failed.
  // Quiet.
  std::optional<ServiceStates> ChangeServiceState(std::uint8_t kind, bool running, bool wait);
  // Refreshes the six status records (StatusSlot order): remotely all six
  // from CmdServiceCounters (nothing changes when it fails); locally a
  // service that does not run gets a zero record and a running one the
  // record it reports (a failed or short reply keeps its old record). False
  // when the remote exchange failed. Quiet.
  bool RefreshServiceCounters(ServiceStatusRecords& records);

  // ---- Remote only (CmdServiceStates, CmdGetAntiVirusInfo, CmdPrepareBackup,
  // CmdGetStorageStatistics, CmdGetAntiSpamInfo) ---- Their local engines belong to the views
  // that use them; in local mode these send nothing and return nothing (false). ApplyDefaults
  // works in both modes.
  std::optional<ServiceStates> ExchangeServiceStates(bool set, const ServiceStates& states);
  std::optional<AntiVirusInfo> ReadAntiVirusInfo();
  std::optional<Bytes> ReadStorageStatistics(std::string_view domain_name,
                                             std::string_view account_address);
  std::optional<AntiSpamInfo> ReadAntiSpamInfo();
  // The monitoring requests that travel as pseudo paths of CmdDownloadFile
  // and CmdUploadFile (`encoded` is the whole path, root "0" included): the
  // reply content, or whether the server took the upload. Quiet.
  std::optional<Bytes> DownloadPseudoPath(std::string_view encoded);
  bool UploadPseudoPath(std::string_view encoded, std::string_view data);
  // The server's user statistics report (CmdExtractLog: dates "yyyy/mm/dd",
  // the account filter, `per_day` for the per-day form). Remote mode only:
  // locally the services layer builds the report from the installation's
  // files itself. Quiet.
  std::optional<Bytes> ExtractLog(std::string_view from, std::string_view to,
                                  std::string_view filter, bool per_day);
  // Completes the record from the account defaults ("default.ini", see
  // store/account_defaults.h): locally from the installation's files,
  // remotely the server from its own (CmdApplyDefaults). On failure the
  // record is left as it was.
  [[nodiscard]] bool ApplyDefaults(AccountRecord& record, std::string_view template_name,
                                   std::string_view domain_name);
  [[nodiscard]] bool ApplyDefaults(DomainRecord& record, std::string_view template_name,
                                   std::string_view domain_name);
  // Has the server prepare a backup and downloads it into `local_file`
  // (replaced whole). A backup of kLargeBackupSize bytes or more is fetched
  // only when the user agrees; declining is false without a message.
  // Reports success or failure in a box.
  [[nodiscard]] bool DownloadRemoteBackup(std::string_view local_file);

 private:
  // The result check: clears OperationFailed; a non-zero code sets it and
  // shows the remote error. True for code 0.
  bool CheckResult(std::int32_t result_code);
  // The local failure report: the file I/O text with `error` (the file and
  // the system's reason) as its details; true when `ok`.
  bool CheckLocal(bool ok, std::string_view error = {});
  // After a local account save or delete: shows why the directory mirror
  // failed (the account operation stands), once while the reason repeats.
  void TellMirrorFailure();
  // A failure without a message; true when `ok`.
  bool Quiet(bool ok);
  void ShowRemoteError();
  std::string LocalDefaults(std::string_view template_name, std::string_view domain_name);

  // Writes what the account batch kept; true without a batch. A failure is
  // shown and remembered for EndAccountBatch.
  bool FlushAccountBatch();

  enum class Walk { None, Local, Remote };
  void CloseWalk();

  struct CachedDomain {
    int index = -1;
    DomainRecord record;
  };

  LinkSession& link_;
  Store& store_;
  std::string last_mirror_reason_;  // the directory failure last told
  ServiceChannel& services_;
  OperationMessages& messages_;
  AddressResolver* resolver_;
  FileAccess files_;
  bool remote_mode_ = false;
  bool operation_failed_ = false;
  std::string failure_detail_;

  std::optional<CachedDomain> cached_domain_;
  bool creating_domain_ = false;

  Walk walk_ = Walk::None;
  bool walk_ended_ = false;  // NextAccount said there is no more
  int walk_count_ = 0;
  AccountCursor cursor_;

  std::unique_ptr<AccountAppendBatch> account_batch_;
  bool account_batch_failed_ = false;
  int account_batch_lost_ = 0;
};

}  // namespace corvanta

#pragma once
// The account database library as the project builds it:
// libcorvanta-accountdb.so (store/account_db_abi.h), loaded with dlopen on
// first need and reached through its exported functions.
//
// The library is looked for only in the folders the program names (its own
// library folder), never in the installation folder: that folder's files
// can be changed over the administration link, and a library loaded from
// it would run as the service.
//
// One connection serves every caller; calls into it are serialised here as
// well, so MultiThreadODBC lifts only the store's lock, never lets two
// threads share the connection at once.

#include <mutex>
#include <string>
#include <vector>

#include "platform/dynamic_library.h"
#include "store/account_db_abi.h"
#include "store/account_db_library.h"

namespace corvanta {

inline constexpr std::string_view kAccountDbLibraryFile = "libcorvanta-accountdb.so";

class LoadedAccountDbLibrary final : public AccountDbLibrary {
 public:
  // `folders`: native folders to look in, in order.
  explicit LoadedAccountDbLibrary(std::vector<std::string> folders);
  ~LoadedAccountDbLibrary() override;

  // `program_dir` is not searched (see above); the folders given are.
  bool Load(std::string_view program_dir) override;
  bool IsAvailable() const override { return api_.loaded; }
  bool Connect(std::string_view connection) override;
  std::optional<std::vector<DomainListEntry>> GetDomains() override;
  std::string LastError() override;
  // Why the library could not be loaded; "" when it is.
  const std::string& LoadError() const { return load_error_; }
  // The address of another export of the loaded library (a call beyond the
  // store's, such as DBRunQuery); null when it is not loaded or lacks it.
  void* Symbol(const char* name);

  bool CheckConnection(std::string_view connection, std::string& error) override;
  bool CreateTables() override;
  bool DropTables() override;
  std::int64_t CountRecords() override;
  bool BeginBatch() override;
  bool EndBatch(bool commit) override;

  std::optional<DomainRecord> GetDomain(std::string_view domain) override;
  bool SetDomain(std::string_view domain, const DomainRecord& record) override;
  bool AddDomain(std::string_view domain) override;
  bool RenameDomain(std::string_view old_name, std::string_view new_name) override;
  bool DeleteDomain(std::string_view domain) override;
  bool MakeDomainPrimary(std::string_view domain) override;
  std::optional<std::string> SetDomainIP(std::string_view domain,
                                         std::string_view address) override;

  std::unique_ptr<AccountDbWalk> InitUsers(std::string_view domain, std::uint8_t filter_byte,
                                           std::string_view filter_text,
                                           std::int64_t start) override;
  std::int64_t GetUsersIndex(std::string_view domain, std::string_view name) override;
  bool SaveUsers(std::string_view domain, const AccountRecord& record, std::int64_t index) override;
  std::optional<AccountRecord> GetUsers(std::string_view domain, std::int64_t index) override;
  bool DeleteUsers(std::string_view domain, std::int64_t index) override;

  std::optional<AccountRecord> GetLocalUser(std::string_view address) override;
  std::optional<AccountDbLogin> GetMailBoxUser(const AccountDbLoginQuery& query) override;
  bool CheckNewAlias(std::string_view domain, std::string_view aliases) override;
  bool CheckForMailbox(std::string_view mailbox, std::string_view password,
                       std::string_view aliases, std::string_view domain) override;

  // The exported functions, resolved by Load.
  struct Api {
    bool loaded = false;
    DBSetConnectionFn set_connection = nullptr;
    DBReloadConfigFn reload_config = nullptr;
    DBCheckConnectionFn check_connection = nullptr;
    DBGetErrorStringFn get_error_string = nullptr;
    DBDoneConnectionFn done_connection = nullptr;
    DBCreateTablesFn create_tables = nullptr;
    DBDropTablesFn drop_tables = nullptr;
    DBCountRecordsFn count_records = nullptr;
    DBBeginBatchFn begin_batch = nullptr;
    DBEndBatchFn end_batch = nullptr;
    DBGetDomainCountFn get_domain_count = nullptr;
    DBGetDomainsFn get_domains = nullptr;
    DBGetDomainFn get_domain = nullptr;
    DBSetDomainFn set_domain = nullptr;
    DBAddDomainFn add_domain = nullptr;
    DBRenameDomainFn rename_domain = nullptr;
    DBDeleteDomainFn delete_domain = nullptr;
    DBMakeDomainPrimaryFn make_domain_primary = nullptr;
    DBSetDomainIPFn set_domain_ip = nullptr;
    DBInitUsersFn init_users = nullptr;
    DBNextUserFn next_user = nullptr;
    DBDoneUsersFn done_users = nullptr;
    DBGetUsersIndexFn get_users_index = nullptr;
    DBSaveUsersFn save_users = nullptr;
    DBGetUsersFn get_users = nullptr;
    DBDeleteUsersFn delete_users = nullptr;
    DBGetLocalUserFn get_local_user = nullptr;
    DBGetMailBoxUserFn get_mailbox_user = nullptr;
    DBCheckNewAliasFn check_new_alias = nullptr;
    DBCheckForMailboxFn check_for_mailbox = nullptr;
  };

 private:
  // The connection handle, made from the last connection text; null
  // before Connect.
  void* Handle();
  bool Resolve();

  std::vector<std::string> folders_;
  DynamicLibrary library_;
  Api api_;
  std::string load_error_;
  std::string connection_;
  void* handle_ = nullptr;
  std::recursive_mutex mutex_;
};

}  // namespace corvanta

#pragma once
// The account database back end, an external library loaded by name from
// the program folder when the settings ask for it (AccountStorage 2, ODBC
// logging). The store reaches it only through this interface; callers
// serialise calls under StoreLock::AccountDb unless MultiThreadODBC is set.
//
// When the library cannot be loaded every database-backed operation fails,
// and the settings view tells the user kAccountDbLibraryError.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/domain_table.h"
#include "store/records/account_record.h"
#include "store/records/domain_record.h"

namespace corvanta {

inline constexpr std::string_view kAccountDbLibraryError = "ODBC library error.";

// One walk over the accounts of a domain in the database (the library's
// DBInitUsers, DBNextUser, DBDoneUsers). Destroying it ends the walk.
class AccountDbWalk {
 public:
  virtual ~AccountDbWalk() = default;
  // The next record and its index within the domain; false at the end of
  // the walk or when the call failed.
  virtual bool Next(AccountRecord& record, std::int64_t& index) = 0;
  // The number of accounts of the domain when the walk opened.
  virtual std::int64_t Count() const = 0;
  // True when the walk ended because a call failed, not at its end.
  virtual bool Failed() const { return false; }
};

// The arguments of a login handed to the database (DBGetMailBoxUser).
struct AccountDbLoginQuery {
  std::int32_t method = 0;  // login method (login_methods.h)
  std::string login_name;   // trimmed, "%" and "/" converted when ConvertAuth is set
  std::string response;     // password or response
  bool email_form = false;
  bool use_cache = false;
  bool no_delay = false;
  std::string client_address;
  std::string challenge;
};

struct AccountDbLogin {
  AccountRecord record;
  std::string domain;  // the domain the account was found in
};

class AccountDbLibrary {
 public:
  virtual ~AccountDbLibrary() = default;

  // Loads the library from `program_dir` unless it is loaded already; true
  // when it is available afterwards.
  virtual bool Load(std::string_view program_dir) = 0;
  virtual bool IsAvailable() const = 0;

  // Passes the connection text ("DSN;username;password") to the library's
  // connect function and asks it to reload its configuration. False when the
  // library is not available or refuses.
  virtual bool Connect(std::string_view connection) = 0;

  // The database's domain table (its count, then that many 96-byte
  // entries); nullopt when the library is not available or the call failed.
  virtual std::optional<std::vector<DomainListEntry>> GetDomains() = 0;

  // The library's last error as text; "" when it has none.
  virtual std::string LastError() = 0;

  // Database set-up. CheckConnection connects with `connection` on its own
  // (the current connection stays) and says why it failed in `error`.
  virtual bool CheckConnection(std::string_view /*connection*/, std::string& error) {
    error = std::string(kAccountDbLibraryError);
    return false;
  }
  virtual bool CreateTables() { return false; }
  virtual bool DropTables() { return false; }
  // The number of domains plus accounts in the database; -1 on failure.
  virtual std::int64_t CountRecords() { return -1; }
  // The calls between BeginBatch and EndBatch form one transaction, which
  // EndBatch commits (when `commit` and no call failed) or rolls back;
  // EndBatch is true when the transaction was committed or rolled back as
  // asked.
  virtual bool BeginBatch() { return false; }
  virtual bool EndBatch(bool /*commit*/) { return false; }

  // Domain and account calls of the store. Domain names are passed in lower
  // case; account indexes are positions within the domain. Every call fails
  // (false, nullopt, -1, null) unless a library overrides it, so a library
  // that is absent or lacks a call fails the operation cleanly.

  // DBGetDomain, DBSetDomain: the 913-byte domain record.
  virtual std::optional<DomainRecord> GetDomain(std::string_view /*domain*/) {
    return std::nullopt;
  }
  virtual bool SetDomain(std::string_view /*domain*/, const DomainRecord& /*record*/) {
    return false;
  }
  // DBAddDomain: true when the domain may be created.
  virtual bool AddDomain(std::string_view /*domain*/) { return false; }
  virtual bool RenameDomain(std::string_view /*old_name*/, std::string_view /*new_name*/) {
    return false;
  }
  virtual bool DeleteDomain(std::string_view /*domain*/) { return false; }
  virtual bool MakeDomainPrimary(std::string_view /*domain*/) { return false; }
  // DBSetDomainIP: stores the domain's address and returns the address the
  // domain table is to hold.
  virtual std::optional<std::string> SetDomainIP(std::string_view /*domain*/,
                                                 std::string_view /*address*/) {
    return std::nullopt;
  }

  // DBInitUsers: a walk over the accounts the filter text selects, which
  // first skips `start` accounts when the domain has more than that many;
  // null when the walk cannot be opened.
  virtual std::unique_ptr<AccountDbWalk> InitUsers(std::string_view /*domain*/,
                                                   std::uint8_t /*filter_byte*/,
                                                   std::string_view /*filter_text*/,
                                                   std::int64_t /*start*/) {
    return nullptr;
  }
  // DBGetUsersIndex: the index of the first account answering to `name`,
  // -1 when none does, below -1 when the lookup failed.
  virtual std::int64_t GetUsersIndex(std::string_view /*domain*/, std::string_view /*name*/) {
    return -1;
  }
  // DBSaveUsers: stores the record at `index`; -1 adds a new account.
  virtual bool SaveUsers(std::string_view /*domain*/, const AccountRecord& /*record*/,
                         std::int64_t /*index*/) {
    return false;
  }
  // DBGetUsers, DBDeleteUsers.
  virtual std::optional<AccountRecord> GetUsers(std::string_view /*domain*/,
                                                std::int64_t /*index*/) {
    return std::nullopt;
  }
  virtual bool DeleteUsers(std::string_view /*domain*/, std::int64_t /*index*/) { return false; }

  // Address resolution.

  // DBGetLocalUser: the account answering to `address` (local part, at
  // sign, domain).
  virtual std::optional<AccountRecord> GetLocalUser(std::string_view /*address*/) {
    return std::nullopt;
  }
  // DBGetMailBoxUser: the whole login question, answered as the file
  // search would; the account and the domain it was found in.
  virtual std::optional<AccountDbLogin> GetMailBoxUser(const AccountDbLoginQuery& /*query*/) {
    return std::nullopt;
  }
  // DBCheckNewAlias: true when no account of the domain answers to one of
  // the ";"-separated `aliases`.
  virtual bool CheckNewAlias(std::string_view /*domain*/, std::string_view /*aliases*/) {
    return false;
  }
  // DBCheckForMailbox: true when another account with this Mailbox and
  // Password would make a simple login ambiguous.
  virtual bool CheckForMailbox(std::string_view /*mailbox*/, std::string_view /*password*/,
                               std::string_view /*aliases*/, std::string_view /*domain*/) {
    return false;
  }
};

// No library installed: nothing loads, every call fails.
class AbsentAccountDbLibrary final : public AccountDbLibrary {
 public:
  bool Load(std::string_view program_dir) override;
  bool IsAvailable() const override;
  bool Connect(std::string_view connection) override;
  std::optional<std::vector<DomainListEntry>> GetDomains() override;
  std::string LastError() override;
};

}  // namespace corvanta

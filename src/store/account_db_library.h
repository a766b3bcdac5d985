#pragma once
// The account database back end, an external library loaded by name from
// the program folder when the settings ask for it (AccountStorage 2, ODBC
// logging). The store reaches it only through this interface; callers
// serialise calls under StoreLock::AccountDb unless MultiThreadODBC is set.
//
// When the library cannot be loaded every database-backed operation fails,
// and the settings view tells the user kAccountDbLibraryError.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/domain_table.h"

namespace corvanta {

inline constexpr std::string_view kAccountDbLibraryError = "ODBC library error.";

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

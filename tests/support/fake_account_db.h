#pragma once
// An account database library in memory, for the store's tests. Domains
// hold domain records and lists of account records; a walk's filter text
// keeps the accounts whose Alias contains it. Load answers `loadable`; the
// library counts as available until a Load fails, so a store given it
// directly uses it at once. Calls that change domains and the arguments of
// Load and Connect are recorded. Tests that want canned answers to the
// login questions override those methods.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/account_db_library.h"

namespace corvanta::testing {

class FakeAccountDb : public AccountDbLibrary {
 public:
  bool Load(std::string_view program_dir) override;
  bool IsAvailable() const override { return available_; }
  bool Connect(std::string_view connection) override;
  // `domain_list` while available; nothing without it.
  std::optional<std::vector<DomainListEntry>> GetDomains() override;
  std::string LastError() override { return {}; }

  std::optional<DomainRecord> GetDomain(std::string_view domain) override;
  bool SetDomain(std::string_view domain, const DomainRecord& record) override;
  // Every name but "taken.com" can be added.
  bool AddDomain(std::string_view domain) override { return domain != "taken.com"; }
  bool RenameDomain(std::string_view from, std::string_view to) override;
  bool MakeDomainPrimary(std::string_view domain) override;

  std::unique_ptr<AccountDbWalk> InitUsers(std::string_view domain, std::uint8_t,
                                           std::string_view filter, std::int64_t start) override;
  std::int64_t GetUsersIndex(std::string_view domain, std::string_view name) override;
  bool SaveUsers(std::string_view domain, const AccountRecord& record, std::int64_t index) override;
  std::optional<AccountRecord> GetUsers(std::string_view domain, std::int64_t index) override;
  bool DeleteUsers(std::string_view domain, std::int64_t index) override;

  bool loadable = true;
  std::optional<std::vector<DomainListEntry>> domain_list;
  std::map<std::string, DomainRecord> domains;
  std::map<std::string, std::vector<AccountRecord>> accounts;
  std::vector<std::string> load_calls, connections;
  std::vector<std::string> calls;  // domain changes and, in overrides, questions asked

 private:
  bool available_ = true;
};

}  // namespace corvanta::testing

/*
 * Holds accounts and domains in memory for tests and records calls. The accounts map holds one
 * vector per domain, and domains maps each domain to its record. Load sets whether the library is
 * available from loadable. Connect and GetDomains answer from that, while the per-domain account
 * and domain calls ignore it. load_calls, connections and calls collect arguments for tests to
 * check. InitUsers returns a MemoryWalk that refers to the domain's live vector rather than a
 * copy.
 */
#include "support/fake_account_db.h"

#include <utility>

#include "store/records/account_record.h"

namespace corvanta::testing {
namespace {

// Yields, from next_ onwards, each account whose alias contains the filter.
class MemoryWalk final : public AccountDbWalk {
 public:
  MemoryWalk(const std::vector<AccountRecord>& accounts, std::string filter, std::int64_t start)
      : accounts_(accounts), filter_(std::move(filter)), next_(start) {}
  bool Next(AccountRecord& record, std::int64_t& index) override {
    while (next_ < static_cast<std::int64_t>(accounts_.size())) {
      const AccountRecord& r = accounts_[static_cast<std::size_t>(next_++)];
      // find of an empty filter returns 0, so an empty filter matches every account.
      if (r.Get(account::common::Alias).find(filter_) == std::string::npos) continue;
      record = r;
      // The index is the position in the whole list, not among matches; with aliases "ann", "bob",
      // "anna" and filter "ann", the walk gives 0 then 2.
      index = next_ - 1;
      return true;
    }
    return false;
  }
  // The whole list's size, whatever the filter.
  std::int64_t Count() const override { return static_cast<std::int64_t>(accounts_.size()); }

 private:
  const std::vector<AccountRecord>& accounts_;
  std::string filter_;
  std::int64_t next_;
};

}  // namespace

bool FakeAccountDb::Load(std::string_view program_dir) {
  load_calls.emplace_back(program_dir);
  // Availability follows loadable as it was at the most recent Load.
  available_ = loadable;
  return available_;
}

bool FakeAccountDb::Connect(std::string_view connection) {
  connections.emplace_back(connection);
  return available_;
}

std::optional<std::vector<DomainListEntry>> FakeAccountDb::GetDomains() {
  if (!available_) return std::nullopt;
  return domain_list;
}

std::optional<DomainRecord> FakeAccountDb::GetDomain(std::string_view domain) {
  const auto found = domains.find(std::string(domain));
  if (found == domains.end()) return std::nullopt;
  return found->second;
}

bool FakeAccountDb::SetDomain(std::string_view domain, const DomainRecord& record) {
  domains[std::string(domain)] = record;
  return true;
}

bool FakeAccountDb::RenameDomain(std::string_view from, std::string_view to) {
  calls.push_back("rename " + std::string(from) + " " + std::string(to));
  return true;
}

bool FakeAccountDb::MakeDomainPrimary(std::string_view domain) {
  calls.push_back("primary " + std::string(domain));
  return true;
}

std::unique_ptr<AccountDbWalk> FakeAccountDb::InitUsers(std::string_view domain, std::uint8_t,
                                                        std::string_view filter,
                                                        std::int64_t start) {
  // operator[] adds an empty list for an unknown domain, so the walk just ends at once.
  const std::vector<AccountRecord>& list = accounts[std::string(domain)];
  // A start past the end restarts the walk: with 3 accounts and start 5, it begins at index 0.
  if (start >= static_cast<std::int64_t>(list.size())) start = 0;
  return std::make_unique<MemoryWalk>(list, std::string(filter), start);
}

std::int64_t FakeAccountDb::GetUsersIndex(std::string_view domain, std::string_view name) {
  const std::vector<AccountRecord>& list = accounts[std::string(domain)];
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i].Get(account::common::Alias) == name) return static_cast<std::int64_t>(i);
  return -1;
}

bool FakeAccountDb::SaveUsers(std::string_view domain, const AccountRecord& record,
                              std::int64_t index) {
  std::vector<AccountRecord>& list = accounts[std::string(domain)];
  // Only -1 appends; any other out-of-range index, including other negatives, returns false.
  if (index == -1) {
    list.push_back(record);
    return true;
  }
  if (index < 0 || index >= static_cast<std::int64_t>(list.size())) return false;
  list[static_cast<std::size_t>(index)] = record;
  return true;
}

std::optional<AccountRecord> FakeAccountDb::GetUsers(std::string_view domain, std::int64_t index) {
  const std::vector<AccountRecord>& list = accounts[std::string(domain)];
  if (index < 0 || index >= static_cast<std::int64_t>(list.size())) return std::nullopt;
  return list[static_cast<std::size_t>(index)];
}

bool FakeAccountDb::DeleteUsers(std::string_view domain, std::int64_t index) {
  std::vector<AccountRecord>& list = accounts[std::string(domain)];
  if (index < 0 || index >= static_cast<std::int64_t>(list.size())) return false;
  // Later accounts move down one, so their indexes change.
  list.erase(list.begin() + index);
  return true;
}

}  // namespace corvanta::testing

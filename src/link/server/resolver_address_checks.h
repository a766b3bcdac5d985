#pragma once
// The address checks of admind answered by the installation's address
// resolver.

#include "link/server/address_checks.h"
#include "store/resolution/address_resolver.h"

namespace corvanta {

class ResolverAddressChecks final : public AddressChecks {
 public:
  // `resolver` must outlive the object.
  explicit ResolverAddressChecks(AddressResolver& resolver) : resolver_(resolver) {}

  std::optional<AccountRecord> LoginLookup(const AdminLogin& login) override;
  std::optional<AccountRecord> LookupAccount(std::string_view address) override;
  bool CheckAliasFree(std::string_view domain, std::string_view aliases) override;
  bool CheckMailboxConflict(std::string_view mailbox, std::string_view password,
                            std::string_view aliases, int domain_index) override;

 private:
  AddressResolver& resolver_;
};

}  // namespace corvanta

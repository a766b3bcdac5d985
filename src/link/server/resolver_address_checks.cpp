/*
 * Answers admind's address checks by passing each one to the installation's address resolver,
 * turning an admin login into a resolver login request and keeping only the account record from
 * each lookup.
 */
#include "link/server/resolver_address_checks.h"

namespace corvanta {

std::optional<AccountRecord> ResolverAddressChecks::LoginLookup(const AdminLogin& login) {
  LoginRequest request;
  request.method = login.method;
  request.login_name = login.name;
  request.response = login.response;
  request.challenge = login.challenge;
  request.client_address = login.client_address;
  request.use_cache = true;
  request.no_delay = true;  // admind holds the reply back itself, outside StoreLock::Files
  // Only the account part of the resolver's answer reaches admind.
  return resolver_.LoginLookup(request).account;
}

std::optional<AccountRecord> ResolverAddressChecks::LookupAccount(std::string_view address) {
  // The second argument is passed as true; a miss gives nothing, and a hit gives only the found
  // entry's record.
  auto found = resolver_.LookupAccount(address, true);
  if (!found) return std::nullopt;
  return found->record;
}

bool ResolverAddressChecks::CheckAliasFree(std::string_view domain, std::string_view aliases) {
  return resolver_.CheckAliasFree(domain, aliases);
}

bool ResolverAddressChecks::CheckMailboxConflict(std::string_view mailbox,
                                                 std::string_view password,
                                                 std::string_view aliases, int domain_index) {
  return resolver_.CheckMailboxConflict(mailbox, password, aliases, domain_index);
}

}  // namespace corvanta

#pragma once
// Reads entries back from a test's directory with libldap, to compare what
// a program wrote there.

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace corvanta::testing {

// Attribute name (lower case) -> values, in the order the directory gives them.
using LdapEntry = std::map<std::string, std::vector<std::string>>;
// Distinguished name (as the directory gives it) -> entry.
using LdapEntries = std::map<std::string, LdapEntry>;

// The entries below `base` that match `filter`, bound as `dn`/`password`
// on 127.0.0.1:`port`; nullopt (with `error` set) when the search fails.
std::optional<LdapEntries> SearchLdap(int port, const std::string& base, const std::string& filter,
                                      const std::string& dn, const std::string& password,
                                      std::string* error = nullptr);

}  // namespace corvanta::testing

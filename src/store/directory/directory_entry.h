#pragma once
// The directory entry of a user account: "cn=<first address>,<suffix>" of
// object class "inetOrgPerson" with the account's name and every address.
//
// The distinguished name is escaped (RFC 4514), so an alias holding ",",
// "+", "=", a leading "#" or any other special character names exactly one
// entry below the suffix and never a different place in the tree.

#include <string>
#include <string_view>
#include <vector>

#include "platform/ldap_client.h"
#include "store/records/account_record.h"

namespace corvanta {

struct DirectoryEntry {
  std::string dn;                         // UTF-8
  std::vector<LdapAttribute> attributes;  // objectClass, cn, givenName, sn, mail; UTF-8
  std::string address;                    // first alias @ domain (Windows-1252)
};

// An RFC 4514 attribute value: "\" before "," "+" '"' "\" "<" ">" ";" "=",
// before a leading "#" or blank and a trailing blank; NUL as "\00".
std::string EscapeDnValue(std::string_view utf8);
// An RFC 4515 filter value: "*" "(" ")" "\" and NUL as "\2a" "\28" "\29" "\5c" "\00".
std::string EscapeFilterValue(std::string_view utf8);

// `suffix` with the domain in place of "%s" (the domain escaped for a
// distinguished name); unchanged without "%s".
std::string DirectorySuffix(std::string_view suffix, std::string_view domain);

// The entry of `record` in `domain` below `suffix` (as configured, Windows-1252).
// "cn" holds the full name and the address (the entry's naming value);
// givenName is present with no values when the account has no given name,
// so a replacing modify removes an old one.
DirectoryEntry BuildDirectoryEntry(const AccountRecord& record, std::string_view domain,
                                   std::string_view suffix);

}  // namespace corvanta

#pragma once
// ";"-separated address lists ("TrustedIPs", "relay.dat" lines, the address
// lines of groups and bypass lists, the session history's address filter)
// and domain IP shielding ("domainshield.dat").

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace corvanta {

// Only the first 255 characters of a list count, as in the stored fields.
inline constexpr std::size_t kMaxAddressListLength = 255;

// Decides a domain item of an address list: true when `domain` (the item,
// or the text after its at sign; never empty) admits `address`.
using DomainItemCheck = std::function<bool(std::string_view domain, std::string_view address)>;

// True when an item of `list` accepts `address`. Items are trimmed; an item
// shaped like an address pattern (IsAddressShaped) is matched with
// MatchAddressPattern; any other item is a domain (the text after its
// first at sign, when it has one) and is handed to `domain_item`. Without a
// domain_item check, domain items match nothing.
//
// An empty list matches nothing. Of a longer list only the first 255
// characters are used, and an item cut by that limit is left out whole
// rather than shortened into a different address.
bool MatchAddressList(std::string_view list, std::string_view address,
                      const DomainItemCheck& domain_item = {});

// "domainshield.dat" in `config_dir`: lines "domain = pattern; pattern...".
// The first line naming `domain` (letter case aside) decides: true when one
// of its non-empty patterns accepts `address` (MatchAddressPattern), false
// when none does. A domain the file does not list, and a missing or
// unreadable file, allow every address. Read anew on every call.
bool DomainShieldAllows(std::string_view config_dir, std::string_view domain,
                        std::string_view address);

// The store's rule for domain items: only while domain IP shielding is on,
// and only for a local domain that "domainshield.dat" in `config_dir`
// allows the address for.
using IsLocalDomainFn = std::function<bool(std::string_view domain)>;
DomainItemCheck DomainShieldCheck(bool domain_ip_shielding, IsLocalDomainFn is_local_domain,
                                  std::string config_dir);

}  // namespace corvanta

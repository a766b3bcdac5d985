/*
 * Binds to a directory on loopback with a simple password bind over LDAPv3, runs one subtree
 * search, and folds every returned entry into a map keyed by DN whose attributes are keyed by
 * lower-cased name. Each failure after the handle exists unbinds first, then returns nullopt with
 * the reason.
 */
#include "support/ldap_entries.h"

#include <ldap.h>

#include "platform/ansi_text.h"

namespace corvanta::testing {

std::optional<LdapEntries> SearchLdap(int port, const std::string& base, const std::string& filter,
                                      const std::string& dn, const std::string& password,
                                      std::string* error) {
  // The reason is written only when the caller passed a place for it, so callers that don't need
  // it can pass nothing.
  const auto fail = [error](std::string why) -> std::optional<LdapEntries> {
    if (error) *error = std::move(why);
    return std::nullopt;
  };
  LDAP* ld = nullptr;
  const std::string url = "ldap://127.0.0.1:" + std::to_string(port);
  if (ldap_initialize(&ld, url.c_str()) != LDAP_SUCCESS) return fail("cannot use " + url);
  const int version = LDAP_VERSION3;
  // The protocol version is set before the bind, so the bind and the search both use version 3.
  ldap_set_option(ld, LDAP_OPT_PROTOCOL_VERSION, &version);
  // berval takes a non-const pointer, so the const password is copied into a local string first.
  std::string secret = password;
  berval credentials{static_cast<ber_len_t>(secret.size()), secret.data()};
  int code =
      ldap_sasl_bind_s(ld, dn.c_str(), LDAP_SASL_SIMPLE, &credentials, nullptr, nullptr, nullptr);
  if (code != LDAP_SUCCESS) {
    ldap_unbind_ext_s(ld, nullptr, nullptr);
    return fail(std::string("bind: ") + ldap_err2string(code));
  }
  LDAPMessage* result = nullptr;
  code = ldap_search_ext_s(ld, base.c_str(), LDAP_SCOPE_SUBTREE, filter.c_str(), nullptr, 0,
                           nullptr, nullptr, nullptr, 0, &result);
  if (code != LDAP_SUCCESS) {
    // A failed search can still hand back a message, and it must be freed before unbinding.
    if (result) ldap_msgfree(result);
    ldap_unbind_ext_s(ld, nullptr, nullptr);
    return fail(std::string("search: ") + ldap_err2string(code));
  }
  LdapEntries entries;
  for (LDAPMessage* e = ldap_first_entry(ld, result); e != nullptr; e = ldap_next_entry(ld, e)) {
    char* entry_dn = ldap_get_dn(ld, e);
    // An entry without a DN is stored under "", so two such entries would merge into one.
    LdapEntry& entry = entries[entry_dn ? entry_dn : ""];
    if (entry_dn) ldap_memfree(entry_dn);
    BerElement* ber = nullptr;
    for (char* a = ldap_first_attribute(ld, e, &ber); a != nullptr;
         a = ldap_next_attribute(ld, e, ber)) {
      // Lower-casing makes lookups independent of the case the server reports, and a repeated
      // attribute appends to the same list.
      std::vector<std::string>& values = entry[LowerAnsi(a)];
      if (berval** vals = ldap_get_values_len(ld, e, a)) {
        // Each value is copied with its stated length, so binary values holding NUL bytes survive
        // intact.
        for (berval** v = vals; *v != nullptr; ++v) values.emplace_back((*v)->bv_val, (*v)->bv_len);
        ldap_value_free_len(vals);
      }
      ldap_memfree(a);
    }
    if (ber) ber_free(ber, 0);
  }
  ldap_msgfree(result);
  ldap_unbind_ext_s(ld, nullptr, nullptr);
  return entries;
}

}  // namespace corvanta::testing

#include "platform/directory_bind.h"

#include <ldap.h>
#include <sys/time.h>

#include <string>

#include "platform/codepage.h"
#include "platform/ldap_client.h"

namespace corvanta {

LdapDirectoryBind::LdapDirectoryBind(std::chrono::milliseconds timeout) : timeout_(timeout) {}

bool LdapDirectoryBind::Bind(std::string_view host, int port, std::string_view name,
                             std::string_view password) {
  std::string url_host;
  // Each of these rejections happens before any network traffic.
  if (password.empty() || name.empty() || port < 1 || port > 65535 || !LdapUrlHost(host, url_host))
    return false;
  const std::string url = "ldap://" + url_host + ":" + std::to_string(port);
  const std::string dn = AnsiToUtf8(name);
  std::string secret = AnsiToUtf8(password);

  LDAP* ld = nullptr;
  if (ldap_initialize(&ld, url.c_str()) != LDAP_SUCCESS || ld == nullptr) return false;
  const int version = LDAP_VERSION3;
  const long long ms = timeout_.count();
  // Splits milliseconds into seconds and microseconds: 10000 ms gives {10, 0} and 2500 ms gives
  // {2, 500000}.
  struct timeval timeout = {static_cast<time_t>(ms / 1000),
                            static_cast<suseconds_t>((ms % 1000) * 1000)};
  // The && chain stops at the first option that fails, and then the bind is skipped.
  bool ok = ldap_set_option(ld, LDAP_OPT_PROTOCOL_VERSION, &version) == LDAP_OPT_SUCCESS &&
            ldap_set_option(ld, LDAP_OPT_REFERRALS, LDAP_OPT_OFF) == LDAP_OPT_SUCCESS &&
            ldap_set_option(ld, LDAP_OPT_NETWORK_TIMEOUT, &timeout) == LDAP_OPT_SUCCESS &&
            ldap_set_option(ld, LDAP_OPT_TIMEOUT, &timeout) == LDAP_OPT_SUCCESS;
  if (ok) {
    struct berval credentials;
    credentials.bv_val = secret.data();
    credentials.bv_len = secret.size();
    ok = ldap_sasl_bind_s(ld, dn.c_str(), LDAP_SASL_SIMPLE, &credentials, nullptr, nullptr,
                          nullptr) == LDAP_SUCCESS;
  }
  // This call frees the handle, so it runs whether the options or the bind succeeded or failed.
  ldap_unbind_ext_s(ld, nullptr, nullptr);
  return ok;
}

}  // namespace corvanta

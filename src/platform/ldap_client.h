#pragma once
// One connection to an LDAP directory for writing entries (OpenLDAP's
// libldap, LDAP version 3): a simple bind, then adds, replacing modifies
// and deletes, each waited for with a time-out. The connection ends with
// the object; none outlives the work that opened it.
//
// Names and values are UTF-8 and passed as they are: the caller escapes
// distinguished names. Error texts never hold the bind password.

#include <chrono>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct ldap;  // libldap's connection handle

namespace corvanta {

// A host name or address that can stand in an LDAP URL as it is (no
// character with a meaning there), in `out`; an IPv6 address gets its
// brackets. False for anything else.
bool LdapUrlHost(std::string_view host, std::string& out);

// How the connection is protected. StartTls and Ldaps check the server's
// certificate; a certificate that does not verify fails the connection,
// never falls back to plain text.
enum class LdapSecurity { Plain, StartTls, Ldaps };

struct LdapAttribute {
  std::string name;
  std::vector<std::string> values;
};

struct LdapResult {
  int code = -1;      // the LDAP result code; 0 success, -1 no answer
  std::string error;  // "" on success: what failed, for messages
  bool ok() const { return code == 0; }
};

inline constexpr int kLdapNoSuchObject = 32;
inline constexpr int kLdapAlreadyExists = 68;

class LdapClient {
 public:
  explicit LdapClient(std::chrono::milliseconds timeout = std::chrono::seconds(5));
  ~LdapClient();
  LdapClient(const LdapClient&) = delete;
  LdapClient& operator=(const LdapClient&) = delete;

  // Connects to host:port and binds as `dn` with `password` (simple bind).
  // `ca_file`, when not empty, names the certificates to trust for TLS.
  LdapResult Open(std::string_view host, int port, LdapSecurity security, std::string_view dn,
                  std::string_view password, std::string_view ca_file = {});
  LdapResult Add(const std::string& dn, const std::vector<LdapAttribute>& attributes);
  // Replaces every named attribute with the given values.
  LdapResult Replace(const std::string& dn, const std::vector<LdapAttribute>& attributes);
  LdapResult Delete(const std::string& dn);

 private:
  LdapResult Wait(int message_id, std::string_view what);
  void Close();

  std::chrono::milliseconds timeout_;
  ::ldap* ld_ = nullptr;
};

}  // namespace corvanta

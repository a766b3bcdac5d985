#include "platform/ldap_client.h"

#include <ldap.h>
#include <sys/time.h>

namespace corvanta {

// Rejects control characters, spaces, non-ASCII bytes and the characters that separate URL parts
// or start an escape, so the text can go into the URL unescaped. A colon passes and is taken as an
// IPv6 address: "::1" becomes "[::1]", while "host1" stays as it is.
bool LdapUrlHost(std::string_view host, std::string& out) {
  if (host.empty()) return false;
  for (char c : host) {
    const auto u = static_cast<unsigned char>(c);
    if (u <= ' ' || u >= 0x7F || c == '/' || c == '?' || c == '#' || c == '@' || c == '%' ||
        c == '[' || c == ']')
      return false;
  }
  out =
      host.find(':') != std::string_view::npos ? "[" + std::string(host) + "]" : std::string(host);
  return true;
}

namespace {

LdapResult Failure(int code, std::string text) {
  // Code 0 would read as success through LdapResult::ok, so a failure passed with 0 becomes -1.
  if (code == 0) code = -1;
  return LdapResult{code, std::move(text)};
}

std::string CodeText(int code) {
  const char* text = ldap_err2string(code);
  // Falls back to "error <code>" when libldap has no text for the code.
  return text ? text : "error " + std::to_string(code);
}

// libldap's own words on the last failure of `ld` (a TLS handshake's
// reason, say), as " (...)"; "" when it has none.
std::string Diagnostic(::ldap* ld) {
  char* text = nullptr;
  if (ld == nullptr || ldap_get_option(ld, LDAP_OPT_DIAGNOSTIC_MESSAGE, &text) != LDAP_OPT_SUCCESS)
    return {};
  const std::string said = text ? text : "";
  // GnuTLS leaves this placeholder when it has nothing to say.
  std::string out = said.empty() || said == "(unknown error code)" ? "" : " (" + said + ")";
  // The option hands over a string the caller must free; it is freed only after it has been copied
  // into `said`.
  if (text) ldap_memfree(text);
  return out;
}

// The libldap form of attributes: arrays of pointers into `attributes`,
// which must outlive the arrays.
class Mods {
 public:
  // Builds three layers: for each attribute a null-terminated array of value pointers, one LDAPMod
  // pointing at its name and that array, and a null-terminated array of LDAPMod pointers for
  // libldap. An attribute without values gets an array holding only the terminator.
  Mods(const std::vector<LdapAttribute>& attributes, int operation) {
    for (const LdapAttribute& a : attributes) {
      std::vector<char*> values;
      for (const std::string& v : a.values) values.push_back(const_cast<char*>(v.c_str()));
      values.push_back(nullptr);
      values_.push_back(std::move(values));
    }
    // mods_ is sized once, before any address is taken, so no later growth moves the LDAPMod
    // entries that pointers_ refers to.
    mods_.resize(attributes.size());
    for (std::size_t i = 0; i < attributes.size(); ++i) {
      mods_[i].mod_op = operation;
      mods_[i].mod_type = const_cast<char*>(attributes[i].name.c_str());
      // values_ has stopped growing by now, so each inner buffer stays where mod_values points.
      mods_[i].mod_values = values_[i].data();
    }
    for (LDAPMod& m : mods_) pointers_.push_back(&m);
    pointers_.push_back(nullptr);
  }
  LDAPMod** get() { return pointers_.data(); }

 private:
  std::vector<std::vector<char*>> values_;
  std::vector<LDAPMod> mods_;
  std::vector<LDAPMod*> pointers_;
};

}  // namespace

LdapClient::LdapClient(std::chrono::milliseconds timeout) : timeout_(timeout) {}

LdapClient::~LdapClient() {
  Close();
}

void LdapClient::Close() {
  // Clearing ld_ makes a second call, and the destructor after a failed Open, do nothing.
  if (ld_ != nullptr) ldap_unbind_ext_s(ld_, nullptr, nullptr);
  ld_ = nullptr;
}

LdapResult LdapClient::Open(std::string_view host, int port, LdapSecurity security,
                            std::string_view dn, std::string_view password,
                            std::string_view ca_file) {
  // Any earlier connection is dropped first, so a failed Open always leaves the client
  // unconnected.
  Close();
  std::string url_host;
  if (!LdapUrlHost(host, url_host))
    return Failure(-1, "\"" + std::string(host) + "\" is no host name");
  if (port < 1 || port > 65535) return Failure(-1, "port " + std::to_string(port) + " is invalid");
  const std::string url = std::string(security == LdapSecurity::Ldaps ? "ldaps://" : "ldap://") +
                          url_host + ":" + std::to_string(port);
  if (ldap_initialize(&ld_, url.c_str()) != LDAP_SUCCESS || ld_ == nullptr) {
    // ld_ is reset even when initialization fails, so Close never unbinds a handle libldap did not
    // hand over.
    ld_ = nullptr;
    return Failure(-1, "cannot use " + url);
  }
  const int version = LDAP_VERSION3;
  // The time-out is split into seconds and microseconds: 5000 ms gives {5, 0}, and 1500 ms gives
  // {1, 500000}.
  const long long ms = timeout_.count();
  struct timeval timeout = {static_cast<time_t>(ms / 1000),
                            static_cast<suseconds_t>((ms % 1000) * 1000)};
  // The && chain stops at the first option that fails. The network time-out bounds connecting, the
  // other bounds each operation, and libldap does not follow referrals.
  bool set = ldap_set_option(ld_, LDAP_OPT_PROTOCOL_VERSION, &version) == LDAP_OPT_SUCCESS &&
             ldap_set_option(ld_, LDAP_OPT_REFERRALS, LDAP_OPT_OFF) == LDAP_OPT_SUCCESS &&
             ldap_set_option(ld_, LDAP_OPT_NETWORK_TIMEOUT, &timeout) == LDAP_OPT_SUCCESS &&
             ldap_set_option(ld_, LDAP_OPT_TIMEOUT, &timeout) == LDAP_OPT_SUCCESS;
  if (!set) {
    Close();
    return Failure(-1, "cannot set the connection options");
  }
  const bool tls = security != LdapSecurity::Plain;
  if (tls) {
    // Per-connection TLS settings take effect with a new context, which
    // fails when the certificates to trust cannot be read.
    const int demand = LDAP_OPT_X_TLS_DEMAND;
    const int new_server = 0;
    const std::string ca(ca_file);
    // The CA file is set only when one was named; otherwise the new context trusts the system's
    // authorities. The context is built last so that it picks up the options set before it.
    set = ldap_set_option(ld_, LDAP_OPT_X_TLS_REQUIRE_CERT, &demand) == LDAP_OPT_SUCCESS &&
          (ca.empty() ||
           ldap_set_option(ld_, LDAP_OPT_X_TLS_CACERTFILE, ca.c_str()) == LDAP_OPT_SUCCESS) &&
          ldap_set_option(ld_, LDAP_OPT_X_TLS_NEWCTX, &new_server) == LDAP_OPT_SUCCESS;
    if (!set) {
      // The diagnostic is read before Close frees the handle it belongs to; the lambda below does
      // the same.
      const std::string why = Diagnostic(ld_);
      Close();
      return Failure(-1, "TLS cannot be set up with the certificate authorities " +
                             (ca.empty() ? std::string("of the system") : "in " + ca) + why);
    }
  }
  // A TLS handshake that fails (mostly a server certificate that does not
  // verify) ends the connection: no plain-text retry.
  const auto tls_failure = [this](int code, std::string_view what, std::string_view hint) {
    const std::string why = Diagnostic(ld_);
    Close();
    return Failure(code, std::string(what) + CodeText(code) + why + std::string(hint));
  };
  if (security == LdapSecurity::StartTls) {
    const int code = ldap_start_tls_s(ld_, nullptr, nullptr);
    if (code != LDAP_SUCCESS)
      return tls_failure(code, "StartTLS failed: ",
                         code == LDAP_CONNECT_ERROR
                             ? "; the TLS handshake failed: the server's certificate is not "
                               "trusted or not made out for this host"
                             : "");
  }
  // The password is copied because berval needs a mutable pointer. It goes only into the bind and
  // never into an error text.
  std::string secret(password);
  struct berval credentials;
  credentials.bv_val = secret.data();
  credentials.bv_len = secret.size();
  int message_id = -1;
  const std::string bind_dn(dn);
  // The bind is asynchronous: only the sending is checked here, and the server's answer comes
  // through Wait.
  const int sent = ldap_sasl_bind(ld_, bind_dn.c_str(), LDAP_SASL_SIMPLE, &credentials, nullptr,
                                  nullptr, &message_id);
  if (sent != LDAP_SUCCESS) {
    // Over ldaps the handshake happens here.
    if (security == LdapSecurity::Ldaps && sent == LDAP_SERVER_DOWN)
      return tls_failure(sent, "ldaps connection failed: ",
                         "; the server cannot be reached, or the TLS handshake failed (its "
                         "certificate not trusted or not made out for this host)");
    Close();
    return Failure(sent, "bind failed: " + CodeText(sent));
  }
  LdapResult bound = Wait(message_id, "bind");
  // A refused bind, such as a wrong password, also closes the connection, so Add, Replace and
  // Delete then answer "not connected".
  if (!bound.ok()) Close();
  return bound;
}

LdapResult LdapClient::Wait(int message_id, std::string_view what) {
  const long long ms = timeout_.count();
  struct timeval timeout = {static_cast<time_t>(ms / 1000),
                            static_cast<suseconds_t>((ms % 1000) * 1000)};
  LDAPMessage* message = nullptr;
  // LDAP_MSG_ALL waits for the complete result of this one message id.
  const int got = ldap_result(ld_, message_id, LDAP_MSG_ALL, &timeout, &message);
  // A return of 0 means the time-out passed. The request is abandoned and the code stays -1, "no
  // answer".
  if (got == 0) {
    ldap_abandon_ext(ld_, message_id, nullptr, nullptr);
    return Failure(-1, std::string(what) + " got no answer in time");
  }
  if (got < 0 || message == nullptr) {
    int code = -1;
    // On an error return the connection's last result code is read; it stays -1 when it cannot be
    // read.
    ldap_get_option(ld_, LDAP_OPT_RESULT_CODE, &code);
    return Failure(code, std::string(what) + " failed: " + CodeText(code));
  }
  int code = -1;
  char* diagnostic = nullptr;
  // The final 1 makes ldap_parse_result free `message` on every path.
  const int parsed =
      ldap_parse_result(ld_, message, &code, nullptr, &diagnostic, nullptr, nullptr, 1);
  std::string detail = diagnostic && *diagnostic ? std::string(" (") + diagnostic + ")" : "";
  if (diagnostic) ldap_memfree(diagnostic);
  // A parse failure reports the parsing code, not the server's.
  if (parsed != LDAP_SUCCESS) return Failure(parsed, std::string(what) + " gave no result");
  if (code == LDAP_SUCCESS) return LdapResult{0, ""};
  return Failure(code, std::string(what) + " refused: " + CodeText(code) + detail);
}

LdapResult LdapClient::Add(const std::string& dn, const std::vector<LdapAttribute>& attributes) {
  if (ld_ == nullptr) return Failure(-1, "not connected");
  // mods points into `attributes` and lives until this method returns, which covers both the
  // sending and Wait.
  Mods mods(attributes, LDAP_MOD_ADD);
  int message_id = -1;
  const int sent = ldap_add_ext(ld_, dn.c_str(), mods.get(), nullptr, nullptr, &message_id);
  if (sent != LDAP_SUCCESS) return Failure(sent, "add failed: " + CodeText(sent));
  return Wait(message_id, "add");
}

LdapResult LdapClient::Replace(const std::string& dn,
                               const std::vector<LdapAttribute>& attributes) {
  if (ld_ == nullptr) return Failure(-1, "not connected");
  Mods mods(attributes, LDAP_MOD_REPLACE);
  int message_id = -1;
  const int sent = ldap_modify_ext(ld_, dn.c_str(), mods.get(), nullptr, nullptr, &message_id);
  if (sent != LDAP_SUCCESS) return Failure(sent, "modify failed: " + CodeText(sent));
  return Wait(message_id, "modify");
}

LdapResult LdapClient::Delete(const std::string& dn) {
  if (ld_ == nullptr) return Failure(-1, "not connected");
  int message_id = -1;
  const int sent = ldap_delete_ext(ld_, dn.c_str(), nullptr, nullptr, &message_id);
  if (sent != LDAP_SUCCESS) return Failure(sent, "delete failed: " + CodeText(sent));
  return Wait(message_id, "delete");
}

}  // namespace corvanta

#pragma once
// Operating-system logon for accounts that authenticate against the
// system's users (AuthMode 1).
//
// The interface lets the store ask without knowing how the system checks a
// password; tests use a fake. On Linux the check goes through PAM.

#include <string>
#include <string_view>

namespace corvanta {

class OsLogon {
 public:
  virtual ~OsLogon() = default;
  // True when the system accepts `password` for `user` of the logon domain
  // `domain` (empty: the local machine). Texts are Windows-1252. An empty
  // user or password is refused without asking the system.
  virtual bool Logon(std::string_view domain, std::string_view user, std::string_view password) = 0;
};

// PAM: authenticates and checks the account (pam_authenticate, then
// pam_acct_mgmt) under the given PAM service name, whose file in
// /etc/pam.d decides how (PAM falls back to "other" when there is none).
// A logon domain other than "." is passed as "user@domain", the form that
// the directory integrations of PAM (sssd, winbind) accept.
//
// With a `config_dir`, the service file is read from that folder instead of
// /etc/pam.d (pam_start_confdir), so a private PAM stack can be used
// without touching the system's configuration.
class PamOsLogon final : public OsLogon {
 public:
  explicit PamOsLogon(std::string service = "corvanta", std::string config_dir = {});
  bool Logon(std::string_view domain, std::string_view user, std::string_view password) override;

 private:
  std::string service_;
  std::string config_dir_;
};

}  // namespace corvanta

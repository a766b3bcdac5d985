#pragma once
// Directory-service bind for accounts that authenticate against a
// directory (AuthMode 2): a simple bind with the account's name and
// password proves the password.
//
// The interface lets the store ask without a directory at hand; tests use
// a fake or a private slapd. On Linux the bind goes through OpenLDAP's
// libldap.

#include <chrono>
#include <string_view>

namespace corvanta {

inline constexpr int kDefaultDirectoryPort = 389;

class DirectoryBind {
 public:
  virtual ~DirectoryBind() = default;
  // True when the directory at host:port accepts a simple bind as `name`
  // with `password`. Texts are Windows-1252 (sent as UTF-8). An empty
  // password fails before anything is sent, since a directory takes a
  // simple bind without a password as an anonymous one and would accept it.
  virtual bool Bind(std::string_view host, int port, std::string_view name,
                    std::string_view password) = 0;
};

// libldap, LDAP version 3, plain TCP. Every call opens its own connection
// and closes it again; the timeout bounds the connection and the bind.
class LdapDirectoryBind final : public DirectoryBind {
 public:
  explicit LdapDirectoryBind(std::chrono::milliseconds timeout = std::chrono::seconds(10));
  bool Bind(std::string_view host, int port, std::string_view name,
            std::string_view password) override;

 private:
  std::chrono::milliseconds timeout_;
};

}  // namespace corvanta

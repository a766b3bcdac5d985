#pragma once
// The address-resolution questions admind answers for the console: the
// administrator login, the account an address delivers to (CmdResolveAddress), and the
// alias and mailbox clash checks of the account editor (CmdCheckAliasFree, CmdCheckLoginConflict).
//
// Admind asks them through this interface, so the server can be run on
// the installation's resolver or, in tests, on a fake.

#include <optional>
#include <string>
#include <string_view>

#include "store/records/account_record.h"
#include "store/resolution/login_methods.h"

namespace corvanta {

struct AdminLogin {
  LoginMethod method = LoginMethod::Plain;
  std::string name;
  std::string response;   // the password, or the response to the challenge
  std::string challenge;  // empty for the link's login
  std::string client_address;
};

class AddressChecks {
 public:
  virtual ~AddressChecks() = default;
  // The account the login proves, found by the login lookup (without its
  // own delay: admind delays the reply itself); nothing when none does.
  virtual std::optional<AccountRecord> LoginLookup(const AdminLogin& login) = 0;
  // The account `address` delivers to; nothing when there is none.
  virtual std::optional<AccountRecord> LookupAccount(std::string_view address) = 0;
  // True when no account of the domain answers to one of the aliases.
  virtual bool CheckAliasFree(std::string_view domain, std::string_view aliases) = 0;
  // True when another account a simple login can reach has the same
  // mailbox name and password.
  virtual bool CheckMailboxConflict(std::string_view mailbox, std::string_view password,
                                    std::string_view aliases, int domain_index) = 0;
};

// Answers nothing: every login is refused, no address is found, no alias
// is free and no conflict is seen.
class NoAddressChecks final : public AddressChecks {
 public:
  std::optional<AccountRecord> LoginLookup(const AdminLogin&) override { return std::nullopt; }
  std::optional<AccountRecord> LookupAccount(std::string_view) override { return std::nullopt; }
  bool CheckAliasFree(std::string_view, std::string_view) override { return false; }
  bool CheckMailboxConflict(std::string_view, std::string_view, std::string_view, int) override {
    return false;
  }
};

}  // namespace corvanta

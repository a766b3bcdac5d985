#pragma once
// The console login against the local account store: the name and password
// must log in to a user account (plain password test, every domain searched
// as the login rules say) that has the server-administrator permission.

#include <string_view>

#include "shell/console_hooks.h"
#include "store/resolution/address_resolver.h"

namespace corvanta {

class StoreLoginCheck final : public ConsoleLoginCheck {
 public:
  explicit StoreLoginCheck(AddressResolver& resolver) : resolver_(resolver) {}
  // The failed-login delays of the login rules are not waited here: the
  // dialog reports the refusal at once and stays open.
  bool Authenticate(std::string_view name, std::string_view password) override;

 private:
  AddressResolver& resolver_;
};

}  // namespace corvanta

/*
 * Checks a console login through the resolver's plain-password lookup, and accepts only an account
 * that holds the administrator permission.
 */
#include "shell/store_login_check.h"

namespace corvanta {

bool StoreLoginCheck::Authenticate(std::string_view name, std::string_view password) {
  LoginRequest request;
  request.method = LoginMethod::Plain;
  request.login_name = std::string(name);
  request.response = std::string(password);
  request.no_delay = true;
  const LoginResult result = resolver_.LoginLookup(request);
  // A failed lookup leaves no account, so the result is false.
  return result.account && result.account->Get(account::user::Administrator);
}

}  // namespace corvanta

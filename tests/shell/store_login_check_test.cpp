// The console login against the local account store.
#include <gtest/gtest.h>

#include "shell/store_login_check.h"
#include "store/storage_test_support.h"

namespace corvanta {
namespace {

AccountRecord LoginAccount(std::string_view mailbox, std::string_view password, bool admin) {
  AccountRecord r = testing::UserAccount(mailbox);
  r.Set(account::user::Mailbox, mailbox);
  r.Set(account::user::Password, password);
  r.Set(account::user::Administrator, admin);
  return r;
}

TEST(StoreLoginCheck, OnlyServerAdministratorsWithTheRightPasswordGetIn) {
  testing::StoreInstallation inst;
  inst.AddDomains({"example.com"});
  inst.WriteUsers("example.com",
                  {LoginAccount("admin", "secret", true), LoginAccount("user", "secret", false)});
  AddressResolver resolver(inst.store);
  StoreLoginCheck login(resolver);
  struct Case {
    const char* name;
    const char* password;
    bool accepted;
  };
  for (const Case& c : {Case{"admin", "secret", true}, Case{"ADMIN", "secret", true},
                        Case{"admin", "Secret", false}, Case{"admin", "", false},
                        Case{"user", "secret", false}, Case{"nobody", "secret", false}}) {
    EXPECT_EQ(login.Authenticate(c.name, c.password), c.accepted) << c.name << "/" << c.password;
  }
}

}  // namespace
}  // namespace corvanta

#pragma once
// The password test of a login: one account, one login method, the
// client's password or response and the server's challenge.
//
// Which account and which domain are searched is the caller's business;
// this file only decides whether the secret given proves the account.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/directory_bind.h"
#include "platform/os_logon.h"

namespace corvanta {

enum class LoginMethod : std::int32_t {
  Plain = 0,            // the password itself
  Apop = 1,             // hex MD5 of challenge + password (RFC 1939)
  CramMd5 = 2,          // hex HMAC-MD5 of the challenge keyed with the password (RFC 2195)
  Ntlm = 3,             // NT response to the 8-byte challenge
  DigestMd5 = 4,        // digest-response (RFC 2831)
  Sha1 = 5,             // hex SHA-1 of challenge + password
  OneTimePassword = 6,  // RFC 2289 with MD5; challenge "seed count"
};

// AuthMode of an account.
inline constexpr std::int32_t kAuthPassword = 0;   // the stored Password
inline constexpr std::int32_t kAuthOsLogon = 1;    // the operating system's users
inline constexpr std::int32_t kAuthDirectory = 2;  // a directory-service bind
inline constexpr std::int32_t kAuthAnyPassword = 3;

// The fields of an account record the password test reads.
struct LoginAccount {
  std::int32_t auth_mode = kAuthPassword;  // AuthMode
  std::string password;                    // Password
  std::string auth_mode_value;             // AuthModeValue, two ";"-separated fields
  std::string mailbox;                     // Mailbox
  std::string alias;                       // Alias (its first item is used)
  std::string domain;                      // name of the domain being searched
};

// The services behind AuthMode 1 and 2; a missing one refuses those logins.
struct LoginBackends {
  OsLogon* os_logon = nullptr;
  DirectoryBind* directory = nullptr;
};

struct OsLogonTarget {
  std::string domain;  // logon domain; empty for the local machine
  std::string user;
};
// AuthModeValue "domain;user" of an AuthMode 1 account: the user is the
// second field when it is not empty, else the account's Mailbox.
OsLogonTarget OsLogonTargetOf(const LoginAccount& account);

struct DirectoryTarget {
  std::string host;
  int port = kDefaultDirectoryPort;
  std::string bind_name;
};
// AuthModeValue "host[:port];bind name" of an AuthMode 2 account. Without a
// host: "localhost"; without a port (or with one outside 1..65535): 389. The
// bind name is the second field, followed by "@" and the domain when it has
// no at sign; without it, the first alias, "@" and the domain. A bind name
// that is a distinguished name (it holds "=") is used as written.
DirectoryTarget DirectoryTargetOf(const LoginAccount& account);

// True when `response` proves the account for `method` and `challenge`:
//  - AuthMode 3 passes without a test.
//  - AuthMode 0 tests against Password by the method; an empty Password
//    never passes, since every challenge-response method would then be
//    answerable by anyone who sees the challenge.
//  - AuthMode 1 and 2 pass only with the plain method, through the
//    operating-system logon or the directory bind: the server does not hold
//    those passwords, so it can check no response computed from them.
//  - Any other AuthMode or method fails.
bool PasswordTestPasses(const LoginAccount& account, LoginMethod method, std::string_view response,
                        std::string_view challenge, const LoginBackends& backends);

}  // namespace corvanta

#pragma once
// Address resolution over one installation's store: domain names to table
// indexes, addresses to accounts, logins to authenticated accounts, and the
// clash checks of new aliases and mailbox names.
//
// One AddressResolver belongs to one Store; the program creates it once,
// after the store, and passes it down. On construction it installs itself
// into the store as the domain finder (SaveAccountByAddress) and the domain
// normaliser (LoadDomainRecord), and removes both again when it goes.
//
// Lookups never report errors, only "not found": an unreadable "users.cfg",
// "groups.dat" or sub-domain map holds no match, and a failed database call
// finds nothing. Files are read without the store's file lock (a deleted
// record replaces its file by rename, so a reader sees a whole file); the
// account cache is used under the cache lock. Every file is read anew on
// each call, except that the last local domain found is remembered until
// the domain table changes in any way.
//
// Delays: a failed login is to be reported only after a pause, which
// LoginLookup returns instead of sleeping, so that a user interface can
// wait without blocking its event loop and tests run at full speed.

#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/directory_bind.h"
#include "platform/os_logon.h"
#include "store/addressing/address_list.h"
#include "store/addressing/groups.h"
#include "store/records/account_record.h"
#include "store/resolution/login_methods.h"
#include "store/resolution/login_policy.h"
#include "store/storage/store.h"

namespace corvanta {

// The outside services of logins and domain literals. Null or empty
// members: AuthMode 1 and 2 accounts cannot log in; the policy uses the
// local time; literals are compared with the machine's own addresses
// (LocalIpAddresses).
struct ResolverServices {
  OsLogon* os_logon = nullptr;
  DirectoryBind* directory = nullptr;
  DayClock clock;
  std::function<std::vector<std::string>()> local_addresses;
};

// What DomainIndexOf answers for a name that is no local domain.
enum class UnknownDomain { NotFound, Primary };

struct FoundAccount {
  AccountRecord record;
  std::string domain;  // the table name of the domain it was found in
  int domain_index = -1;
};

// The arguments of a login.
struct LoginRequest {
  LoginMethod method = LoginMethod::Plain;
  std::string login_name;
  std::string response;  // the password, or the response to the challenge
  bool force_email_form = false;
  bool use_cache = false;
  bool no_delay = false;       // report a failed search at once
  std::string client_address;  // empty when unknown
  std::string challenge;       // what the server sent the client
};

struct LoginResult {
  std::optional<AccountRecord> account;  // the logged-in account; nullopt on failure
  std::string domain;                    // the domain it was found in
  // How long the caller waits before it reports the outcome: 3 s after a
  // failed search (unless no_delay), plus 20 s for each blocked account the
  // search met. Zero after a success without a blocked account.
  std::chrono::seconds delay{0};
  bool ok() const { return account.has_value(); }
  explicit operator bool() const { return ok(); }
};

// A login name taken apart once for the whole search.
struct LoginAttempt {
  LoginMethod method = LoginMethod::Plain;
  std::string name;  // trimmed, ConvertAuth applied
  std::string response;
  std::string challenge;
  std::string client_address;
  bool email_form = false;
  std::string local;      // local part (e-mail form)
  int login_domain = -1;  // index of the name's domain; -1 when unknown or none
};

struct LoginCheck {
  bool accepted = false;
  bool tested = false;  // the name test passed, so the account was tried
  std::chrono::seconds delay{0};
};

class AddressResolver {
 public:
  explicit AddressResolver(Store& store, ResolverServices services = {});
  ~AddressResolver();
  AddressResolver(const AddressResolver&) = delete;
  AddressResolver& operator=(const AddressResolver&) = delete;

  // ---- Domains -------------------------------------------------------------

  // The name the domain is known by, in lower case, in this order:
  //  1. DomainLiterals and a name starting with "[": the brackets go; the
  //     domain whose bind list holds the address, or (when no domain has a
  //     bind list) the primary domain for one of the machine's addresses
  //     ("IPv6:" accepted before an IPv6 address), replaces it;
  //  2. IDNSupport: "xn--" labels are decoded (DecodeIdnDomain);
  //  3. a name without its own "domain.cfg" goes through "subdomains.dat".
  std::string NormaliseDomain(std::string_view domain);

  // Index of the domain (letter case aside); -1 when there is none. A name
  // not in the table is tried as a domain literal (DomainLiterals and a
  // "[" in it) or else through "subdomains.dat". Empty: -1.
  int FindDomain(std::string_view name);

  // Whether the name (or, for an address without ":", its domain part) is
  // a local domain. The last domain found is remembered, and forgotten
  // whenever the domain table changes.
  bool IsLocalDomain(std::string_view name);
  int DomainIndexOf(std::string_view name, UnknownDomain unknown);

  // ---- Address lists and groups ----------------------------------------------

  // Domain items of address lists: only while DomainIPShielding is set, for
  // local domains that "domainshield.dat" allows the address for.
  DomainItemCheck DomainItems();
  // "groups.dat" of the installation, with DomainItems for its address lines.
  GroupContext Groups();
  // MatchAddressList with DomainItems.
  bool MatchAddressList(std::string_view list, std::string_view address);

  // ---- Accounts --------------------------------------------------------------

  // The account an address delivers to. A local part in double quotes may
  // name a folder after a ":" ("\"jdoe:Projects\"@example.com"); an IMAP
  // account whose IMAPMailbox allows it (its second field holds "1") then
  // comes back with IMAPMailbox "<folder>;!" (the stored record stays as it
  // is). With SearchAlias, an alias no account of a standard domain
  // (DomainType 0) has is searched in every domain, in table order.
  std::optional<FoundAccount> LookupAccount(std::string_view address, bool use_cache);

  // True when no account of the domain answers to one of the
  // ";"-separated aliases (groups included).
  bool CheckAliasFree(std::string_view domain, std::string_view aliases);

  // True when saving a user account with this Mailbox and Password in
  // domain `domain_index` would give a simple login two accounts to choose
  // from: another user account of a domain the login can reach (every
  // domain, or only those sharing a bind address with a domain that has
  // its own) has the same Mailbox (letter case aside) and Password. The
  // account being edited (its Alias answers to `aliases`, in the same
  // domain) does not count. Always false with EmailLogin set or without a
  // password.
  bool CheckMailboxConflict(std::string_view mailbox, std::string_view password,
                            std::string_view aliases, int domain_index);

  // ---- Logins ----------------------------------------------------------------

  // Authenticates a login. The domains searched: the name's own domain
  // alone in e-mail form (EmailLogin or force_email_form; a name without a
  // local domain finds nothing then), else the name's domain first and
  // then every domain; a client address in a domain's bind list puts that
  // domain first. Each domain is searched once, and each account tested at
  // most once per login. A success rewrites "active.dat" of an account with
  // an expire-if-inactive period.
  LoginResult LoginLookup(const LoginRequest& request);

  // One account of a login search (AccountKind 0 only): the name test
  // (Mailbox equals the name, or in e-mail form an alias answers to the
  // local part within the name's domain), the login policy around the
  // password test, then the bind-list rule of the domain.
  LoginCheck CheckLogin(const LoginAttempt& attempt, const AccountRecord& record, int domain_index);

  // The login name of a request taken apart (ConvertAuth, e-mail form).
  LoginAttempt PrepareLogin(const LoginRequest& request);

 private:
  struct Literal {
    std::string address;  // the literal without its brackets
    int index = -1;       // the domain it names; -1 for none
  };
  Literal ResolveLiteral(std::string_view name);
  bool IsMachineAddress(std::string_view address);
  int LocalDomainIndex(std::string_view name);
  std::vector<int> LoginPlan(const LoginAttempt& attempt);
  bool NameTestPasses(const LoginAttempt& attempt, const AccountRecord& record, int domain_index);
  bool PasswordRight(const LoginAttempt& attempt, const AccountRecord& record, int domain_index);
  void NoteActivity(const AccountRecord& record);

  Store& store_;
  ResolverServices services_;

  // The last local domain found, valid for one generation of the table.
  std::mutex remembered_lock_;
  std::string remembered_name_;
  int remembered_index_ = -1;
  std::uint64_t remembered_generation_ = 0;
};

}  // namespace corvanta

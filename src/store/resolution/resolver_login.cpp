// AddressResolver: logins.

#include <algorithm>
#include <limits>

#include "platform/ansi_text.h"
#include "platform/file_io.h"
#include "store/addressing/address_syntax.h"
#include "store/file_catalogue.h"
#include "store/records/account_conversions.h"
#include "store/resolution/address_resolver.h"
#include "store/resolution/stored_accounts.h"

namespace corvanta {

namespace f = settings_fields;
namespace common = account::common;
namespace user = account::user;

namespace {

// Values above INT32_MAX are capped rather than wrapped: 3000000000 becomes 2147483647, not a
// negative count.
std::int32_t ClampToInt32(std::uint32_t value) {
  return static_cast<std::int32_t>(
      std::min<std::uint32_t>(value, std::numeric_limits<std::int32_t>::max()));
}

// Cache entries of logins are keyed by "@" + login name: no local part
// holds an at sign, so an address lookup can never be answered by the
// account a login name found (a Mailbox is not an alias).
std::string LoginCacheName(std::string_view login_name) {
  // For example, "jdoe" is cached as "@jdoe".
  return "@" + std::string(login_name);
}

}  // namespace

LoginAttempt AddressResolver::PrepareLogin(const LoginRequest& request) {
  const SettingsRecord& settings = store_.Settings().Record();
  LoginAttempt attempt;
  attempt.method = request.method;
  attempt.response = request.response;
  attempt.challenge = request.challenge;
  attempt.client_address = Trim(request.client_address);
  attempt.name = Trim(request.login_name);
  if (settings.Get(f::ConvertAuth))
    std::replace_if(
        attempt.name.begin(), attempt.name.end(), [](char c) { return c == '%' || c == '/'; }, '@');
  attempt.email_form = settings.Get(f::EmailLogin) || request.force_email_form;
  if (attempt.email_form || attempt.name.find('@') != std::string::npos) {
    // Domain 0's name is passed to SplitAddress as the default domain. With
    // UnknownDomain::NotFound, a domain that is not local leaves a negative index, which the later
    // tests treat as no login domain.
    const AddressParts parts = SplitAddress(attempt.name, store_.Domains().GetDomainName(0));
    attempt.local = parts.local;
    attempt.login_domain = DomainIndexOf(parts.domain, UnknownDomain::NotFound);
  }
  return attempt;
}

// Orders the domains whose accounts are tried. A name with '@' on a known domain puts that domain
// first, followed by every domain unless in email form. An unknown domain yields an empty plan. A
// plain name yields every domain unless in email form. A client address on a domain's bind list
// overrides all of these. Example: domains 0 to 2, name "jdoe@b" with b at index 1 and not in
// email form gives 1, 0, 1, 2, which becomes 1, 0, 2.
std::vector<int> AddressResolver::LoginPlan(const LoginAttempt& attempt) {
  const int count = store_.Domains().Count();
  std::vector<int> plan;
  const auto all = [&] {
    for (int i = 0; i < count; ++i) plan.push_back(i);
  };
  if (attempt.name.find('@') != std::string::npos) {
    if (attempt.login_domain >= 0) {
      plan.push_back(attempt.login_domain);
      if (!attempt.email_form) all();
    }
  } else if (!attempt.email_form) {
    all();
  }
  // A client that reached one of a domain's own addresses is most likely
  // one of its users.
  if (!attempt.client_address.empty() && store_.AnyDomainBindList()) {
    for (int d = 0; d < count; ++d) {
      if (MatchAliasList(attempt.client_address, store_.DomainBindList(d))) {
        // The matching domain goes first, then every domain, even when the plan was empty before.
        plan.assign(1, d);
        all();
        break;
      }
    }
  }
  // Each domain once: a second pass over a domain finds no other account
  // but would count a wrong password twice against the login policy.
  std::vector<int> once;
  // Keeps the first occurrence of each domain, so the preferred order survives.
  for (int d : plan)
    if (std::find(once.begin(), once.end(), d) == once.end()) once.push_back(d);
  return once;
}

// A mailbox equal to the whole name, letter case aside, passes in any domain. An alias is tested
// only in email form, and only against accounts of the login's own domain.
bool AddressResolver::NameTestPasses(const LoginAttempt& attempt, const AccountRecord& record,
                                     int domain_index) {
  if (attempt.name.empty()) return false;
  if (EqualsNoCase(record.Get(user::Mailbox), attempt.name)) return true;
  if (!attempt.email_form || attempt.login_domain < 0 || domain_index != attempt.login_domain)
    return false;
  const GroupContext groups = Groups();
  return MatchAliasList(attempt.local, record.Get(common::Alias), &groups);
}

// Collects the account's authentication fields and its domain name for PasswordTestPasses, with
// the OS logon and directory backends.
bool AddressResolver::PasswordRight(const LoginAttempt& attempt, const AccountRecord& record,
                                    int domain_index) {
  LoginAccount account;
  account.auth_mode = record.Get(user::AuthMode);
  account.password = record.Get(user::Password);
  account.auth_mode_value = record.Get(user::AuthModeValue);
  account.mailbox = record.Get(user::Mailbox);
  account.alias = record.Get(common::Alias);
  account.domain = store_.Domains().GetDomainName(domain_index);
  const LoginBackends backends{services_.os_logon, services_.directory};
  return PasswordTestPasses(account, attempt.method, attempt.response, attempt.challenge, backends);
}

// tested means the name test passed, so the password was tried or left to the login policy.
// accepted needs a correct password and, for a known client address, the domain's bind list. Every
// refusal returns early with accepted false.
LoginCheck AddressResolver::CheckLogin(const LoginAttempt& attempt, const AccountRecord& record,
                                       int domain_index) {
  LoginCheck check;
  // Only accounts of AccountKind 0 can log in; any other kind is not even counted as tested.
  if (record.Get(common::AccountKind) != 0) return check;
  if (!NameTestPasses(attempt, record, domain_index)) return check;
  check.tested = true;

  const SettingsRecord& settings = store_.Settings().Record();
  const std::string mailbox_path = Trim(record.Get(user::MailBoxPath));
  bool right = false;
  // The policy applies only when it is enabled, its attempt count is non-zero and the account has
  // a mailbox path. The policy is given the mailbox folder, and the password test runs through
  // Evaluate as a callback. Its verdict and delay are what come back.
  if (settings.Get(f::LoginPolicy) && settings.Get(f::LoginPolicyAttempts) != 0 &&
      !mailbox_path.empty()) {
    LoginPolicy policy(ClampToInt32(settings.Get(f::LoginPolicyAttempts)),
                       ClampToInt32(settings.Get(f::LoginPolicyMinutes)), services_.clock);
    const LoginVerdict verdict =
        policy.Evaluate(store_.Layout().MailboxFolder(mailbox_path, false, {}),
                        [&] { return PasswordRight(attempt, record, domain_index); });
    right = verdict.accepted;
    check.delay = verdict.delay;
  } else {
    right = PasswordRight(attempt, record, domain_index);
  }
  // A wrong password still leaves tested set, which lets LoginLookup skip this account if it
  // appears again.
  if (!right) return check;

  // A domain with addresses of its own admits its users only through them.
  if (!attempt.client_address.empty()) {
    // The bind list is tested only after the password, so this check counts nothing against the
    // policy itself.
    const std::string binds = store_.DomainBindList(domain_index);
    if (!binds.empty() && !MatchAliasList(attempt.client_address, binds)) return check;
  }
  // The login is accepted only once the name test, the password and any bind-list check have all
  // passed.
  check.accepted = true;
  return check;
}

void AddressResolver::NoteActivity(const AccountRecord& record) {
  // Accounts without an inactivity period are left alone, and so are accounts with no mailbox
  // path. A failure to create the folder or write the file is ignored.
  if (records::GetValidityDays(record).inactive == 0) return;
  const std::string mailbox_path = Trim(record.Get(user::MailBoxPath));
  if (mailbox_path.empty()) return;
  const std::string folder = store_.Layout().MailboxFolder(mailbox_path, false, {});
  // The file's date is what counts: the server expires accounts whose
  // "active.dat" has grown older than the period.
  if (EnsureFolder(folder)) (void)WriteFileAtomic(folder + std::string(files::kActiveDat), "");
}

// Looks up the account for a login. The database path hands the whole query to the library. The
// file path tries cached accounts of the planned domains first, then each planned domain's
// "users.cfg". The delays of all checked accounts are added up.
LoginResult AddressResolver::LoginLookup(const LoginRequest& request) {
  LoginResult result;
  const LoginAttempt attempt = PrepareLogin(request);
  DomainTable& table = store_.Domains();

  // An empty name finds nothing and only collects the failure delay below.
  if (attempt.name.empty()) {
    // Nothing to look for.
  } else if (store_.UsesDatabase()) {
    AccountDbLoginQuery query;
    query.method = static_cast<std::int32_t>(attempt.method);
    query.login_name = attempt.name;
    query.response = attempt.response;
    query.email_form = attempt.email_form;
    query.use_cache = request.use_cache;
    query.no_delay = request.no_delay;
    query.client_address = attempt.client_address;
    query.challenge = attempt.challenge;
    std::optional<AccountDbLogin> answer;
    store_.WithAccountDb([&](AccountDbLibrary& db) { answer = db.GetMailBoxUser(query); });
    if (answer) {
      result.account = answer->record;
      result.domain = answer->domain;
    }
  } else {
    const std::vector<int> plan = LoginPlan(attempt);
    // Accounts already tried from the cache; the files hold the same
    // records (the cache answers only while "users.cfg" is unchanged), and
    // trying one twice would count a wrong password twice.
    std::vector<std::pair<int, AccountRecord>> tried;
    if (request.use_cache && !plan.empty()) {
      for (const AccountCache::Entry& entry : store_.CachedAccounts()) {
        // A cache entry is matched by domain name to the first plan index with that name; entries
        // of domains outside the plan are skipped.
        const auto in_plan = std::find_if(plan.begin(), plan.end(), [&](int d) {
          return table.GetDomainName(d) == entry.domain;
        });
        if (in_plan == plan.end()) continue;
        const LoginCheck check = CheckLogin(attempt, entry.record, *in_plan);
        result.delay += check.delay;
        // Records every account whose password was tested, so the file pass does not test it
        // again.
        if (check.tested) tried.emplace_back(*in_plan, entry.record);
        if (check.accepted) {
          result.account = entry.record;
          result.domain = entry.domain;
          break;
        }
      }
    }

    // Alias matching needs the email form and a known domain, and it is then tried only within
    // that domain.
    std::optional<AliasQuery> alias_query;
    if (attempt.email_form && attempt.login_domain >= 0)
      alias_query.emplace(attempt.local, Groups());
    std::string scratch;
    // The search stops at the first accepted account, whether it came from the cache or from a
    // file.
    for (std::size_t p = 0; p < plan.size() && !result.account; ++p) {
      const int d = plan[p];
      const std::string domain = table.GetDomainName(d);
      const std::optional<std::string> folder = store_.DomainFolder(domain);
      if (!folder) continue;
      FindStoredAccount(*folder + std::string(files::kUsersCfg), [&](std::string_view stored, int) {
        if (StoredAccountKind(stored) != 0) return false;
        // The name test on the stored bytes first: almost every account of
        // a search fails it, and then nothing else of it is read.
        const bool mailbox_named =
            StoredTextLength(stored, user::Mailbox) == attempt.name.size() &&
            EqualsNoCase(StoredText(stored, user::Mailbox, scratch), attempt.name);
        if (!mailbox_named && !(alias_query && d == attempt.login_domain &&
                                alias_query->Matches(StoredText(stored, common::Alias, scratch))))
          return false;
        const AccountRecord record = StoredAccount(stored);
        // An identical record of the same domain, already checked from the cache, is skipped.
        for (const auto& [tried_domain, tried_record] : tried)
          if (tried_domain == d && tried_record.bytes == record.bytes) return false;
        const LoginCheck check = CheckLogin(attempt, record, d);
        result.delay += check.delay;
        if (!check.accepted) return false;
        result.account = record;
        result.domain = domain;
        // Cached under the "@" key, so that later address lookups cannot be answered by an account
        // found by its login name.
        if (request.use_cache) store_.CacheAccount(domain, LoginCacheName(attempt.name), record);
        return true;
      });
    }
  }

  // On success, activity is noted. On failure, kFailedLoginDelay is added unless no_delay is set;
  // this applies on the database path as well.
  if (result.account) {
    NoteActivity(*result.account);
  } else if (!request.no_delay) {
    result.delay += kFailedLoginDelay;
  }
  return result;
}

}  // namespace corvanta

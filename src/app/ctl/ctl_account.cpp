// account list DOMAIN [--start N] [--max N]
// account get ADDRESS [FIELD...]
// account add ADDRESS [--kind KIND] [FIELD=VALUE...]
// account set ADDRESS FIELD=VALUE...
// account delete ADDRESS... [--with-mail]
// account find [TEXT] [--domains FILTER]
// account export FILE [DOMAIN] | import FILE   (ctl_account_file.cpp)
//
// An address names the first account of its domain one of whose aliases is
// its local part (letter case aside). Accounts are found by the account walk
// and changed by their position, as the accounts view does.

#include <algorithm>
#include <limits>
#include <map>
#include <optional>

#include "accounts/account_save_check.h"
#include "accounts/accounts_tree.h"
#include "app/ctl/ctl_commands.h"
#include "app/ctl/ctl_texts.h"
#include "app/ctl/record_printer.h"
#include "platform/ansi_text.h"
#include "platform/codepage.h"
#include "store/records/account_conversions.h"
#include "store/settings/settings_record.h"

namespace corvanta::ctl {
namespace {

// A kind's name paired with its variant. RunAccount's --kind lookup and KindText both search
// kKinds; a variant not in it prints as "unknown".
struct KindName {
  std::string_view name;
  AccountVariant variant;
};
constexpr KindName kKinds[] = {
    {"user", AccountVariant::User},
    {"list", AccountVariant::MailingList},
    {"listserver", AccountVariant::ListServer},
    {"executable", AccountVariant::Executable},
    {"notification", AccountVariant::Notification},
    {"route", AccountVariant::StaticRoute},
    {"catalog", AccountVariant::Catalog},
};

std::string_view KindText(AccountVariant variant) {
  for (const KindName& kind : kKinds)
    if (kind.variant == variant) return kind.name;
  return "unknown";
}

// The common fields plus those of the record's own variant. get, set and add all select or parse
// fields against this set.
RecordFields AccountFields(AccountVariant variant) {
  return RecordFields({kAccountCommonFields, AccountVariantFields(variant)});
}

// An address taken apart at its last "@", in Windows-1252.
struct Address {
  std::string local;
  std::string domain;
};
std::optional<Address> SplitAddress(const std::string& utf8) {
  const std::string ansi = Trim(Utf8ToAnsi(utf8));
  const std::size_t at = ansi.rfind('@');
  if (at == std::string::npos || at == 0 || at + 1 == ansi.size()) return std::nullopt;
  return Address{ansi.substr(0, at), ansi.substr(at + 1)};
}

// Each alias that AliasList yields is compared with `wanted` by plain equality.
bool HasAlias(std::string_view alias_field, const std::string& wanted) {
  for (const std::string& alias : AliasList(alias_field))
    if (alias == wanted) return true;
  return false;
}

// Stores `value` in a text field only when it fits whole: a cut alias or
// path would name another account or folder.
Status SetWhole(AccountRecord& record, std::string_view name, TextField field,
                std::string_view value) {
  // A value longer than the field's capacity is refused with a message naming the field, rather
  // than stored cut short.
  if (value.size() > field.Capacity())
    return Status::Error(std::string(name) + " holds at most " + std::to_string(field.Capacity()) +
                         " characters");
  record.Set(field, value);
  return Status::Ok();
}

// An account found by its address.
struct FoundAccount {
  // Stays -1 until the domain is found. `domain` is the name the domain table gives for that
  // index, not the text that was typed.
  int domain_index = -1;
  std::string domain;  // the table's name
  WalkedAccount account;
};

// Finds the account, or reports why there is none, sets `status` and
// returns nothing.
std::optional<FoundAccount> FindAccount(CtlSession& session, const std::string& address,
                                        int& status) {
  // A malformed address is a usage error; an unknown domain, a failed walk or no matching alias is
  // a failure. `status` is set only when nothing is returned.
  CtlOutput& output = session.Output();
  const auto parts = SplitAddress(address);
  if (!parts) {
    status = output.Usage("expected an address as NAME@DOMAIN, not \"" + address + "\"");
    return std::nullopt;
  }
  FoundAccount found;
  found.domain_index = session.DomainIndex(parts->domain);
  if (found.domain_index < 0) {
    status = output.Fail("no domain \"" + AnsiToUtf8(parts->domain) + "\"");
    return std::nullopt;
  }
  found.domain = session.Domains().GetDomainName(found.domain_index);
  const std::string wanted = LowerAnsi(Trim(parts->local));
  bool seen = false;
  // The walk starts at position 0. Returning true goes on to the next account and false stops the
  // walk, so the first account holding the alias wins.
  const bool walked = session.WalkAccounts(found.domain, 0, [&](const WalkedAccount& account) {
    if (!HasAlias(account.record.Get(account::common::Alias), wanted)) return true;
    found.account = account;
    seen = true;
    return false;
  });
  if (!walked) {
    status = output.Fail("cannot read the accounts of " + AnsiToUtf8(found.domain));
    return std::nullopt;
  }
  if (!seen) {
    status = output.Fail("no account \"" + address + "\"");
    return std::nullopt;
  }
  return found;
}

// The account editor's save, with its checks (PrepareAccountSave). `old`
// is the stored record of an existing account, null for a new one. The
// exit status.
int Save(CtlSession& session, const FoundAccount& where, AccountRecord& record,
         const AccountRecord* old, int position) {
  // When the check itself found an operation failure, the exit status is kExitFailed and nothing
  // more is printed here. Any other failed check prints its message through Fail. A new account is
  // saved with position -1.
  Operations& ops = session.Ops();
  SaveCheckInput input;
  input.domain_index = where.domain_index;
  input.domain = where.domain;
  input.old = old;
  const SaveCheck check = PrepareAccountSave(ops, record, input, Texts());
  if (check.problem == SaveProblem::OperationFailed) return kExitFailed;
  if (!check.ok()) return session.Output().Fail(check.message);
  return ops.SaveAccount(where.domain_index, record, position) ? kExitOk : kExitFailed;
}

// The walk starts at --start, 0 when it is missing, and stops before the account that would go
// past --max: "--start 5 --max 2" shows the two accounts walked from position 5.
int List(CtlSession& session, Arguments args, std::optional<int> start, std::optional<int> max) {
  CtlOutput& output = session.Output();
  if (args.size() != 1) return output.Usage("account list needs one DOMAIN");
  const int index = session.DomainIndex(Utf8ToAnsi(args[0]));
  if (index < 0) return output.Fail("no domain \"" + args[0] + "\"");
  const std::string domain = session.Domains().GetDomainName(index);
  int shown = 0;
  bool first = true;
  // The JSON array is opened before the walk and closed after it, so a walk that fails still
  // leaves a closed array before the failure message. `first` decides where the commas go.
  if (output.Json()) output.Out() << '[';
  const bool walked = session.WalkAccounts(domain, start.value_or(0), [&](const WalkedAccount& a) {
    if (max && shown >= *max) return false;
    ++shown;
    const AccountVariant variant = VariantOf(a.record);
    const std::string address =
        AnsiToUtf8(records::AccountAddress(a.record.Get(account::common::Alias), domain));
    const std::string name = AnsiToUtf8(records::GetNameComment(a.record).name);
    if (output.Json()) {
      if (!first) output.Out() << ',';
      output.Out() << "{\"index\":" << a.position << ",\"kind\":" << JsonString(KindText(variant))
                   << ",\"address\":" << JsonString(address) << ",\"name\":" << JsonString(name)
                   << '}';
    } else {
      // Plain output has one tab-separated line per account: position, kind, address and name.
      output.Out() << a.position << '\t' << KindText(variant) << '\t' << PrintableText(address)
                   << '\t' << PrintableText(name) << '\n';
    }
    first = false;
    return true;
  });
  if (output.Json()) output.Out() << "]\n";
  if (!walked) return output.Fail("cannot read the accounts of " + AnsiToUtf8(domain));
  return kExitOk;
}

// A field name that the account's variant does not have is a usage error naming it, and nothing is
// printed.
int Get(CtlSession& session, const std::string& address, Arguments names) {
  int status = kExitOk;
  const auto found = FindAccount(session, address, status);
  if (!found) return status;
  const AccountRecord& record = found->account.record;
  std::vector<const FieldInfo*> selected;
  std::string unknown;
  if (!SelectFields(AccountFields(VariantOf(record)), names, selected, unknown))
    return session.Output().Usage("no field \"" + unknown + "\" in this account");
  PrintRecord(session.Output(), record.Span(), selected);
  return kExitOk;
}

// The assignments are applied to a copy. Save gets the stored record as the old one, and the
// position the walk found, so the copy replaces the same account.
int Set(CtlSession& session, const std::string& address, Arguments fields) {
  CtlOutput& output = session.Output();
  if (fields.empty()) return output.Usage("account set needs FIELD=VALUE");
  int status = kExitOk;
  const auto found = FindAccount(session, address, status);
  if (!found) return status;
  AccountRecord record = found->account.record;
  std::vector<FieldAssignment> assignments;
  if (Status parsed = ParseAssignments(AccountFields(VariantOf(record)), fields, assignments);
      !parsed.ok())
    return output.Usage(parsed.message());
  if (Status applied = ApplyAssignments(record.Span(), assignments); !applied.ok())
    return output.Usage(applied.message());
  return Save(session, *found, record, &found->account.record, found->account.position);
}

// Deletes every account named (each found once; they may lie in several
// domains): one batch per domain, so a domain's "users.cfg" is rewritten
// once. Nothing is deleted when one of them cannot be found.
int Delete(CtlSession& session, Arguments addresses, bool with_mail) {
  // Every address is looked up before anything is deleted, so an unknown one stops with nothing
  // changed. Two aliases of one account give the same position and are kept once. The map runs
  // through the domains in ascending index order.
  std::map<int, std::vector<FoundAccount>> by_domain;
  for (const std::string& address : addresses) {
    int status = kExitOk;
    auto found = FindAccount(session, address, status);
    if (!found) return status;
    auto& list = by_domain[found->domain_index];
    const bool repeated = std::any_of(list.begin(), list.end(), [&](const FoundAccount& other) {
      return other.account.position == found->account.position;
    });
    if (!repeated) list.push_back(std::move(*found));
  }
  ServerLayout& layout = session.Layout();
  bool folders_ok = true;
  for (const auto& [domain_index, accounts] : by_domain) {
    std::vector<int> positions;
    for (const FoundAccount& found : accounts) positions.push_back(found.account.position);
    // A domain whose delete count falls short stops the command with kExitFailed; the domains
    // handled before it stay deleted.
    if (session.Ops().DeleteAccounts(domain_index, positions) != static_cast<int>(positions.size()))
      return kExitFailed;
    if (!with_mail) continue;
    for (const FoundAccount& found : accounts) {
      const AccountRecord& record = found.account.record;
      if (VariantOf(record) != AccountVariant::User) continue;
      // Only a folder below a domain's folder: "domain\name", never the
      // mail folder or a whole domain.
      std::string path = Trim(record.Get(account::user::MailBoxPath));
      while (!path.empty() && path.front() == '\\') path.erase(0, 1);
      while (!path.empty() && path.back() == '\\') path.pop_back();
      if (layout.Paths.MailDir.empty() || path.find('\\') == std::string::npos) continue;
      const std::string owner =
          records::AccountAddress(record.Get(account::common::Alias), found.domain);
      // A folder that cannot be deleted does not stop the others; it is reported once, after all
      // the domains.
      if (!session.Ops().DeleteFolderTree(layout.MailboxFolder(path, false, {}), owner))
        folders_ok = false;
    }
  }
  if (!folders_ok)
    return session.Output().Fail("the accounts are deleted, but a mailbox folder could not be");
  return kExitOk;
}

// The accounts whose name or alias contains TEXT (";" separates
// alternatives), in the domains that match --domains, as the accounts
// view's Find shows them.
int Find(CtlSession& session, const std::string& text, const std::string& domains) {
  // On a remote session the server's settings are loaded first, because the storage setting read
  // below comes from them.
  CtlOutput& output = session.Output();
  if (session.Remote() && !session.Ops().LoadSettings())
    return output.Fail("cannot read the server's settings");
  AccountsTree tree(session.Ops());
  AccountsTree::Options options;
  // show_limit is at its maximum, so no domain's list is cut short.
  options.show_limit = std::numeric_limits<int>::max();
  options.file_storage =
      session.Settings().Record().Get(settings_fields::AccountStorage) != kStorageDatabase;
  tree.SetOptions(options);
  tree.SetFilters(Utf8ToAnsi(text), Utf8ToAnsi(domains));
  (void)tree.Reload();
  bool first = true;
  if (output.Json()) output.Out() << "[";
  for (std::size_t row = 0; row < tree.Domains().size(); ++row) {
    tree.LoadAccounts(static_cast<int>(row));
    const TDomain& d = tree.Domains()[row];
    for (const TUser& user : d.users) {
      // Rows with a negative category are not listed.
      if (user.category < 0) continue;
      const std::string address = AnsiToUtf8(user.first_alias + "@" + d.name);
      if (output.Json()) {
        output.Out() << (first ? "" : ",") << JsonString(address);
      } else {
        output.Out() << address << "\n";
      }
      first = false;
    }
  }
  if (output.Json()) output.Out() << "]\n";
  // The exit status comes from whether any store operation failed during the reload and the loads,
  // not from how many accounts were found.
  return session.Ops().OperationFailed() ? kExitFailed : kExitOk;
}

}  // namespace

// A remote settings load that fails gives false, so AddAccount then goes on without the defaults
// rather than failing.
bool UsesAccountDefaults(CtlSession& session) {
  if (session.Remote() && !session.Ops().LoadSettings()) return false;
  return session.Settings().Record().Get(settings_fields::UseAccountDefaults);
}

// The assignments are parsed before the domain is looked up, so a bad FIELD=VALUE is reported even
// for an unknown domain. Fields given on the command line are applied last and override everything
// filled in before them.
int AddAccount(CtlSession& session, const std::string& address, AccountVariant variant,
               Arguments fields) {
  CtlOutput& output = session.Output();
  const auto parts = SplitAddress(address);
  if (!parts) return output.Usage("expected an address as NAME@DOMAIN, not \"" + address + "\"");
  std::vector<FieldAssignment> assignments;
  if (Status parsed = ParseAssignments(AccountFields(variant), fields, assignments); !parsed.ok())
    return output.Usage(parsed.message());
  FoundAccount where;
  where.domain_index = session.DomainIndex(parts->domain);
  if (where.domain_index < 0) return output.Fail("no domain \"" + AnsiToUtf8(parts->domain) + "\"");
  where.domain = session.Domains().GetDomainName(where.domain_index);

  // A new user starts from the account defaults when the installation
  // uses them; then what the account editor fills in while the alias of a
  // new account is typed; fields given on the command line come after.
  AccountRecord record;
  if (variant == AccountVariant::User && UsesAccountDefaults(session) &&
      !session.Ops().ApplyDefaults(record, "", where.domain))
    return kExitFailed;
  ApplyInitialValues(record, variant);
  const std::string alias = records::BlanksToUnderscores(parts->local);
  Status filled = SetWhole(record, "Alias", account::common::Alias, alias);
  const std::string first = records::FirstAlias(alias);
  if (variant == AccountVariant::User) {
    if (filled.ok()) filled = SetWhole(record, "Mailbox", account::user::Mailbox, first);
    if (filled.ok())
      filled = SetWhole(record, "MailBoxPath", account::user::MailBoxPath,
                        records::MailboxPathForAlias(where.domain, first));
    if (filled.ok())
      filled = records::SetNameComment(record, records::FullNameForAlias(first), std::nullopt);
  } else if (variant == AccountVariant::MailingList && filled.ok()) {
    filled = SetWhole(record, "ListFile", account::mailing_list::ListFile,
                      records::MembersFileForAlias(where.domain, first));
  }
  if (!filled.ok()) return output.Fail(filled.message());
  if (Status applied = ApplyAssignments(record.Span(), assignments); !applied.ok())
    return output.Usage(applied.message());
  return Save(session, where, record, nullptr, -1);
}

// Value options and the --with-mail flag are parsed first, then each is refused unless it belongs
// to the verb given. export, import and find take their own argument counts. delete gets every
// address, while get, set and add take the first address and pass the rest on as field names or
// assignments.
int RunAccount(CtlSession& session, Arguments args) {
  CtlOutput& output = session.Output();
  CommandArgs command;
  if (Status status =
          command.Parse(args, {{"--start", "--max", "--kind", "--domains"}, {"--with-mail"}});
      !status.ok())
    return output.Usage(status.message());
  const auto& words = command.Positional();
  if (words.empty()) return output.Usage("account needs a command");
  const std::string& verb = words[0];
  const Arguments rest = Arguments(words).subspan(1);
  const bool listing = verb == "list";
  if ((command.Value("--start") || command.Value("--max")) && !listing)
    return output.Usage("--start and --max belong to account list");
  if (command.Value("--kind") && verb != "add")
    return output.Usage("--kind belongs to account add");
  if (command.Flag("--with-mail") && verb != "delete")
    return output.Usage("--with-mail belongs to account delete");
  if (command.Value("--domains") && verb != "find")
    return output.Usage("--domains belongs to account find");
  if (listing) {
    std::optional<int> start, max;
    if (Status status = command.Count("--start", start); !status.ok())
      return output.Usage(status.message());
    if (Status status = command.Count("--max", max); !status.ok())
      return output.Usage(status.message());
    return List(session, rest, start, max);
  }
  if (verb == "find") {
    if (rest.size() > 1) return output.Usage("account find takes one TEXT");
    return Find(session, rest.empty() ? std::string() : rest[0],
                command.Value("--domains").value_or(""));
  }
  if (verb == "export" && (rest.size() == 1 || rest.size() == 2))
    return ExportAccountFile(session, rest[0], rest.size() == 2 ? &rest[1] : nullptr);
  if (verb == "import" && rest.size() == 1) return ImportAccountFile(session, rest[0]);
  if (verb == "export" || verb == "import")
    return output.Usage("account export FILE [DOMAIN] | import FILE");
  if (rest.empty()) return output.Usage("account " + verb + " needs an ADDRESS");
  const std::string& address = rest[0];
  const Arguments more = rest.subspan(1);
  if (verb == "get") return Get(session, address, more);
  if (verb == "set") return Set(session, address, more);
  if (verb == "delete") return Delete(session, rest, command.Flag("--with-mail"));
  if (verb == "add") {
    AccountVariant variant = AccountVariant::User;
    // Without --kind the account is a user. An unknown name leaves the variant Unknown and is
    // refused, naming the seven kinds.
    if (const auto kind = command.Value("--kind")) {
      variant = AccountVariant::Unknown;
      for (const KindName& known : kKinds)
        if (known.name == *kind) variant = known.variant;
      if (variant == AccountVariant::Unknown)
        return output.Usage(
            "--kind takes user, list, listserver, executable, notification, "
            "route or catalog, not \"" +
            *kind + "\"");
    }
    return AddAccount(session, address, variant, more);
  }
  return output.Usage("unknown account command \"" + verb + "\"");
}

}  // namespace corvanta::ctl

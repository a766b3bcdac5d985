#include "accounts/account_transfer.h"

#include <algorithm>
#include <map>
#include <optional>
#include <unordered_map>

#include "accounts/account_file.h"
#include "accounts/account_save_check.h"
#include "platform/ansi_text.h"
#include "platform/file_io.h"

namespace corvanta {
namespace {

// How many accounts or lines pass between progress reports.
constexpr int kProgressStep = 100;

// What an import knows about one domain of the file.
struct ImportDomain {
  int index = -1;
  AccountRecord base;  // a new account's record before the file's fields
  // Lower-case alias -> the store position of the first account having it.
  std::unordered_map<std::string, int> aliases;
  // Store position -> the alias field its account has now, so that an
  // account stored over gives up the aliases it no longer has.
  std::unordered_map<int, std::string> alias_fields;
  // The wildcard aliases the domain had before the import (its own lines
  // may well hold both "adm*" and "admin").
  std::vector<std::string> wildcards;
};

void IndexAliases(ImportDomain& domain, std::string_view alias_field, int position) {
  std::string& held = domain.alias_fields[position];
  if (!held.empty()) {
    const std::vector<std::string> now = AliasList(alias_field);
    for (const std::string& alias : AliasList(held)) {
      const auto entry = domain.aliases.find(alias);
      if (entry != domain.aliases.end() && entry->second == position &&
          std::find(now.begin(), now.end(), alias) == now.end())
        domain.aliases.erase(entry);
    }
  }
  held = alias_field;
  for (std::string& alias : AliasList(alias_field))
    domain.aliases.try_emplace(std::move(alias), position);
}

class Importer {
 public:
  Importer(Operations& ops, const AccountImportOptions& options) : ops_(ops), options_(options) {}

  AccountImportResult Run(std::string_view text) {
    std::vector<std::string_view> lines;
    for (std::size_t start = 0; start < text.size();) {
      std::size_t end = text.find('\n', start);
      if (end == std::string_view::npos) end = text.size();
      lines.push_back(text.substr(start, end - start));
      start = end + 1;
    }
    const int total = static_cast<int>(lines.size());
    for (int i = 0; i < total; ++i) {
      if (options_.progress && i % kProgressStep == 0 && !options_.progress(i, total)) {
        result_.cancelled = true;
        return result_;
      }
      if (!ImportLine(lines[static_cast<std::size_t>(i)], i + 1)) return result_;
    }
    if (options_.progress) (void)options_.progress(total, total);
    return result_;
  }

 private:
  bool ImportLine(std::string_view line, int number) {
    const std::optional<AccountFileEntry> entry = ParseAccountFileLine(line);
    if (!entry) return true;
    const std::string address = entry->Address();
    if (address.empty()) {
      result_.skipped.push_back(number);
      return true;
    }
    if (entry->record_damaged) result_.damaged_records.push_back(number);
    ImportDomain* domain = Domain(entry->domain, number);
    if (!domain) return false;
    const AccountRecord record = entry->Build(domain->base);
    const std::string first = LowerAnsi(Trim(entry->aliases.substr(0, entry->aliases.find(';'))));
    const auto known = domain->aliases.find(first);
    const int position = known == domain->aliases.end() ? -1 : known->second;
    if (position < 0 && !AliasAnsweredBy(domain->wildcards, record.Get(account::common::Alias)).empty()) {
      result_.answered.push_back(number);
      return true;
    }
    const std::optional<int> saved = ops_.SaveAccount(domain->index, record, position);
    if (!saved) {
      result_.failed = true;
      return false;
    }
    IndexAliases(*domain, record.Get(account::common::Alias), *saved);
    ++result_.imported;
    return true;
  }

  // The domain named `name`, added when it is not there; null when it
  // could not be added or read.
  ImportDomain* Domain(const std::string& name, int number) {
    const std::string key = LowerAnsi(name);
    if (const auto known = domains_.find(key); known != domains_.end()) return &known->second;
    int index = FindDomainNoCase(ops_.Domains(), key);
    if (index < 0) index = AddDomain(key, number);
    if (index < 0) return nullptr;
    ImportDomain domain;
    domain.index = index;
    const std::string table_name = ops_.Domains().GetDomainName(index);
    if (options_.use_defaults && !ops_.ApplyDefaults(domain.base, "", table_name)) {
      result_.failed = true;
      return nullptr;
    }
    if (ops_.BeginAccounts(table_name, 0, {})) {
      while (const std::optional<WalkedAccount> account = ops_.NextAccount()) {
        const std::string alias_field = account->record.Get(account::common::Alias);
        IndexAliases(domain, alias_field, account->position);
        for (std::string& pattern : WildcardAliases(alias_field))
          domain.wildcards.push_back(std::move(pattern));
      }
      const bool broken = ops_.OperationFailed();
      ops_.EndAccounts();
      if (broken) {
        // Accounts that were not seen would be added a second time.
        result_.failed = true;
        return nullptr;
      }
    }
    return &domains_.emplace(key, std::move(domain)).first->second;
  }

  int AddDomain(const std::string& name, int number) {
    DomainSaveRequest request;
    request.is_new = true;
    request.number = ops_.Domains().Count();
    request.name = name;
    request.record = DefaultDomainRecord();
    request.bind = std::string();
    if (options_.use_defaults && !ops_.ApplyDefaults(request.record, "", name)) {
      result_.failed = true;
      return -1;
    }
    // The first domain becomes the primary one, which needs an address for
    // the administrator's mail: an import into an empty installation would
    // otherwise stop at its first line.
    if (request.number == 0 && Trim(request.record.Get(domain::AdminForward)).empty())
      request.record.Set(domain::AdminForward, "postmaster@" + name);
    const DomainSaveResult saved = SaveDomain(ops_, request, options_.commit_table);
    if (!saved.ok()) {
      result_.failed = true;
      result_.domain_problem = saved.problem;
      result_.domain_line = number;
      return -1;
    }
    return saved.number;
  }

  Operations& ops_;
  const AccountImportOptions& options_;
  AccountImportResult result_;
  std::map<std::string, ImportDomain> domains_;
};

}  // namespace

AccountExport ExportAccounts(Operations& ops, const std::vector<std::string>& domains,
                             const WalkProgress& progress) {
  AccountExport result;
  for (const std::string& domain : domains) {
    if (!ops.BeginAccounts(domain, 0, {})) continue;  // no accounts
    const int total = ops.WalkCount();
    int done = 0;
    while (const std::optional<WalkedAccount> account = ops.NextAccount()) {
      result.text += AccountFileLine(account->record, domain);
      result.text += "\r\n";
      ++result.accounts;
      if (progress && ++done % kProgressStep == 0 && !progress(done, total)) {
        ops.EndAccounts();
        AccountExport cancelled;
        cancelled.cancelled = true;
        return cancelled;
      }
    }
    const bool broken = ops.OperationFailed();
    ops.EndAccounts();
    if (broken) {
      AccountExport failed;
      failed.failed = true;
      return failed;
    }
  }
  return result;
}

Status WriteAccountFile(std::string_view path, std::string_view text) {
  return WriteFileAtomic(path, text, FileSecrecy::Secret);
}

AccountImportResult ImportAccounts(Operations& ops, std::string_view text,
                                   const AccountImportOptions& options) {
  // New files of the batch (a new domain's) are flushed once, at its end.
  DeferredFileSync batch;
  // Locally the accounts added reach "users.cfg" a chunk at a time; a
  // cancelled import ends here too, with the accounts done so far written.
  ops.BeginAccountBatch();
  AccountImportResult result = Importer(ops, options).Run(text);
  if (!ops.EndAccountBatch()) result.failed = true;
  // Accounts a failed write lost were counted when they were handed over.
  result.imported -= ops.AccountBatchLost();
  if (!batch.Finish()) result.failed = true;
  return result;
}

}  // namespace corvanta

#pragma once
// Moving accounts in and out of an installation through account files
// (accounts/account_file.h), with the same Operations locally and remotely;
// shared by the accounts view and corvanta-ctl.
//
// Export walks each domain once and writes one line per account. Import
// goes through the file's lines in order: a domain that is not there yet is
// added as the domain editor adds one (SaveDomain), and each account is
// stored over the account of its domain that already has its first alias,
// or added at the end, unless a wildcard alias the domain already had
// answers to one of its aliases (then it is skipped and reported). Every domain's aliases are read once, when its first
// line comes, and kept up to date in an index during the batch, so an
// import never searches a whole domain per account.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "accounts/accounts_tree.h"
#include "accounts/domain_save.h"
#include "link/operations.h"
#include "platform/status.h"

namespace corvanta {

struct AccountExport {
  std::string text;  // the file's bytes
  int accounts = 0;
  bool cancelled = false;
  bool failed = false;  // a walk could not be read to its end
};

// The lines of every account of `domains` (table names), in walk order.
// `progress` sees the accounts of each domain as they are read and may
// cancel; a cancelled or failed export has no text.
AccountExport ExportAccounts(Operations& ops, const std::vector<std::string>& domains,
                             const WalkProgress& progress = {});

// Writes an account file: whole and atomically, created readable by its
// owner alone, since it holds passwords.
Status WriteAccountFile(std::string_view path, std::string_view text);

struct AccountImportOptions {
  // New accounts and domains start from the account defaults
  // (UseAccountDefaults); otherwise from zeros.
  bool use_defaults = false;
  // Stores the domain table after a domain was added (as SaveDomain's).
  std::function<bool()> commit_table;
  // Sees the lines done out of all; false cancels before the next line.
  WalkProgress progress;
};

struct AccountImportResult {
  int imported = 0;
  std::vector<int> skipped;          // line numbers (from 1) without an address
  std::vector<int> damaged_records;  // line numbers whose record field was unreadable
  // Line numbers skipped because a wildcard alias the domain had before the
  // import (such as "adm*") answers to one of their aliases, while no
  // account has their first alias itself.
  std::vector<int> answered;
  bool cancelled = false;
  // A store operation failed (it showed its error) or a domain could not be
  // added (domain_problem, for domain_line); the import stopped there.
  bool failed = false;
  DomainSaveProblem domain_problem = DomainSaveProblem::None;
  int domain_line = 0;
  bool ok() const { return !failed && !cancelled; }
};

AccountImportResult ImportAccounts(Operations& ops, std::string_view text,
                                   const AccountImportOptions& options);

}  // namespace corvanta

#pragma once
// AccountsTree: what the accounts view shows and changes, without widgets.
//
// It holds the loaded domains (TDomain, in the order the tree shows them),
// their accounts (TUser, loaded on demand per domain) and the server's
// remote accounts (TRemoteAccount), and performs the view's commands
// through Operations, so they work the same locally and remotely. The
// loaded objects change only after the store or the server reported
// success.
//
// Every account keeps the position the walk returned for it (its store
// position), also when the walk began at a later start position, and that
// position is what deletions use; after a deletion the remaining positions
// move down as the store's do.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "accounts/account_categories.h"
#include "link/operations.h"
#include "store/records/account_record.h"
#include "store/records/remote_account_record.h"

namespace corvanta {

// Storage for the words of many compact records, taken from large blocks
// that never move, so a domain's loaded accounts cost a few allocations
// instead of one each. Nothing is given back before the pool goes.
class WordPool {
 public:
  std::uint64_t* Take(std::size_t words);

 private:
  std::vector<std::unique_ptr<std::uint64_t[]>> blocks_;
  std::uint64_t* next_ = nullptr;
  std::size_t left_ = 0;
  std::size_t last_size_ = 0;  // words of the last block
};

// An account record held compactly: only its 8-byte words that are not
// zero, with a bitmap saying which. A record is mostly zero padding, so a
// domain of 100,000 accounts holds a small part of its "users.cfg" in
// memory, and filling that memory costs far less than whole records would.
// Every byte comes back as it was.
class CompactRecord {
 public:
  CompactRecord() = default;
  explicit CompactRecord(const AccountRecord& record) { Assign(record); }
  CompactRecord(const CompactRecord& other);
  CompactRecord& operator=(const CompactRecord& other);
  CompactRecord(CompactRecord&&) noexcept = default;
  CompactRecord& operator=(CompactRecord&&) noexcept = default;

  // With `pool` the words go there (the pool must outlive the record and
  // its moves; a copy has words of its own), else into memory of its own.
  void Assign(const AccountRecord& record, WordPool* pool = nullptr);
  AccountRecord Expand() const;

 private:
  static constexpr std::size_t kWords = kAccountRecordSize / 8;
  static constexpr std::size_t kPresentWords = (kWords + 63) / 64;
  static_assert(kAccountRecordSize % 8 == 0);
  std::array<std::uint64_t, kPresentWords> present_{};
  std::unique_ptr<std::uint64_t[]> own_;  // the words when not in a pool
  const std::uint64_t* words_ = nullptr;  // the non-zero words, in order
  std::size_t WordCount() const;
};

struct TUser {
  int store_position = -1;  // the position the walk returned
  std::string first_alias;  // the node text without "@domain", for sorting
  int category = -1;        // CategoryOfAccount of the record

  AccountRecord Record() const { return record_.Expand(); }
  // Sets the record with the first alias and category that follow from it;
  // `pool` as for CompactRecord::Assign.
  void SetRecord(const AccountRecord& record, WordPool* pool = nullptr);

 private:
  CompactRecord record_;
};

struct TRemoteAccount {
  int index = 0;  // in the server's remote-account list
  RemoteAccountRecord record;
  int domain_number = -1;  // the domain it shows under
};

struct TDomain {
  int number = 0;  // index in the domain table
  std::string name;
  std::string description;
  std::vector<TUser> users;  // as loaded
  // The words of the records `users` loaded with; shared, so a copy of the
  // domain keeps them too.
  std::shared_ptr<WordPool> pool;
  int total = 0;             // accounts the store counted when they were loaded
  bool loaded = false;
  // Per category: indexes into `users` (into the remote accounts for the
  // remote-account category), in tree order.
  std::array<std::vector<int>, kCategoryCount> rows;
};

// Says how far a long walk is; returns false to cancel it.
using WalkProgress = std::function<bool(int done, int total)>;

// What the delete confirmation answers for one node.
enum class DeleteAnswer { Yes, No, All, Cancel };

class AccountsTree {
 public:
  explicit AccountsTree(Operations& operations) : ops_(operations) {}

  // ---- What is loaded and how
  struct Options {
    int show_limit = 1000;           // ShowUsersEdit: accounts shown per domain
    int start_position = 0;          // PositionUsersEdit
    bool show_descriptions = false;  // ShowDomainDescription
    bool file_storage = true;        // AccountStorage is not the database
  };
  void SetOptions(const Options& options) { options_ = options; }
  const Options& options() const { return options_; }
  void SetFilters(std::string account_filter, std::string domain_filter);
  const std::string& AccountFilter() const { return account_filter_; }
  const std::string& DomainFilter() const { return domain_filter_; }

  // Reads the domain table and the remote accounts and lists the domains
  // that pass the filters (with an account filter, those with a matching
  // account; that search reports progress per domain and may be
  // cancelled, which keeps the domains found so far). The primary domain
  // comes first, the others by node text. False when cancelled.
  bool Reload(const WalkProgress& progress = {});
  bool Loaded() const { return loaded_; }
  void MarkNotLoaded() { loaded_ = false; }

  const std::vector<TDomain>& Domains() const { return domains_; }
  const std::vector<TRemoteAccount>& RemoteAccounts() const { return remote_; }
  // The row of domain number `number`; -1 when it is not listed.
  int RowOfDomain(int number) const;
  std::string DomainText(int row) const;

  // Loads the accounts of the domain at `row` once per reload (nothing when
  // they are loaded). `progress` sees every 1000 accounts.
  void LoadAccounts(int row, const WalkProgress& progress = {});

  // ---- Commands
  // What went wrong, for the view to say. A failed operation has shown
  // its own error already.
  enum class Problem {
    None,
    OperationFailed,
    AdminAddressBlank,  // a primary domain needs an AdminForward
    AliasInUse,         // the pasted account's alias is taken
    FolderNotDeleted,   // `detail` names the mailbox path that was kept
  };
  struct Outcome {
    Problem problem = Problem::None;
    std::vector<std::string> detail;
    bool ok() const { return problem == Problem::None; }
  };
  // Deletes the accounts `users` (indexes into the domain's users) of the
  // domain at `row` in one batch; with `delete_folders` each user's mailbox
  // folder too (see MailboxFolderToDelete).
  Outcome DeleteAccounts(int row, std::vector<int> users, bool delete_folders);
  // Deletes the remote account at `index` of RemoteAccounts().
  Outcome DeleteRemoteAccount(int index);
  // Deletes the domain at `row`: its remote accounts, its files, its table
  // entry (then `commit_table` stores or refreshes the table), and with
  // `delete_folder` its mail folder. Later domains move up one number.
  Outcome DeleteDomain(int row, bool delete_folder, const std::function<bool()>& commit_table);
  // Makes the domain at `row` primary. Refused when its AdminForward is
  // blank. `commit_table` as for DeleteDomain. The caller reloads.
  Outcome MakePrimary(int row, const std::function<bool()>& commit_table);

  // Stores `record` as account `user` (an index into the domain's users) of
  // the domain at `row`, at its store position; -1 appends a new account.
  // Returns the account's index in the domain's users, nothing when the
  // store failed (its error shown already). The loaded account changes only
  // after the store's success. The caller has run the save checks.
  std::optional<int> SaveAccount(int row, int user, const AccountRecord& record);

  // Stores `record` as the remote account `item` of RemoteAccounts(); -1
  // adds a new one at the end of the server's list. `domain_number` is the
  // owning domain's. Returns the account's item, nothing when the store
  // failed (its error shown already). The caller has prepared the record
  // (PrepareRemoteAccountSave).
  std::optional<int> SaveRemoteAccount(int item, const RemoteAccountRecord& record,
                                       int domain_number);

  // The clipboard: one account and the contents of the file it owns.
  struct Clipboard {
    AccountRecord record;
    std::string domain;                   // the domain it was copied from
    std::optional<std::string> own_file;  // the filter or catalog file's bytes
  };
  // Copies account `user` of the domain at `row`.
  void Copy(int row, int user);
  bool HasClipboard() const { return clipboard_.has_value(); }
  // Stores a copy of the clipboard's account in the domain at `row`, with
  // its own file copied under a fresh name. Refused when an account of that
  // domain answers to one of its aliases.
  Outcome Paste(int row);

  // The mailbox folder (under MailDir, with a trailing "\") deleting the
  // account would delete: nothing unless the trimmed MailBoxPath, less its
  // outer "\", is a relative path of at least two components none of which
  // is empty, "." or "..".
  static std::optional<std::string> MailboxFolderToDelete(std::string_view mail_dir,
                                                          std::string_view mailbox_path);

 private:
  bool DomainPasses(const std::string& name);
  bool HasMatchingAccount(const std::string& domain);
  void SortDomains();
  void BuildRows(TDomain& domain);
  // Whether an account of `domain` answers to one of `aliases` (letter
  // case aside); nothing when the accounts could not be read.
  std::optional<bool> AliasTaken(const std::string& domain, std::string_view aliases);
  std::string OwnFileName(const AccountRecord& record) const;

  Operations& ops_;
  Options options_;
  std::string account_filter_, domain_filter_;
  std::vector<TDomain> domains_;
  std::vector<TRemoteAccount> remote_;
  std::optional<Clipboard> clipboard_;
  bool loaded_ = false;
};

}  // namespace corvanta

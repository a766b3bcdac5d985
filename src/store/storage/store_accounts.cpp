// Store: the account walk, finding, saving, deleting and counting accounts.

#include <algorithm>
#include <array>
#include <span>
#include <vector>

#include "platform/ansi_text.h"
#include "platform/file_io.h"
#include "platform/win_path.h"
#include "store/addressing/address_syntax.h"
#include "store/addressing/alias_match.h"
#include "store/file_catalogue.h"
#include "store/storage/mirror_tally.h"
#include "store/records/account_conversions.h"
#include "store/settings/scramble.h"
#include "store/storage/record_descramble.h"
#include "store/storage/store.h"

namespace corvanta {

namespace {

namespace common = account::common;

Status UnknownDomain(int index) {
  return Status::Error(StatusCode::NotFound,
                       "There is no domain number " + std::to_string(index) + ".");
}

Status NoDatabase() {
  return Status::Error(StatusCode::Refused, std::string(kAccountDbLibraryError));
}

RecordSave Failed(Status status) {
  return RecordSave{std::move(status), -1, false};
}

// The Alias field of a stored record, descrambling only its own bytes into
// `slot`; the text is a view into it. A length byte above the capacity
// reads as the capacity, as for every text slot.
std::string_view StoredAlias(std::string_view stored,
                             std::array<std::uint8_t, common::Alias.width>& slot) {
  // Only the Alias field's bytes are descrambled, not the whole record. The field's offset is
  // passed as the starting position, just as whole records pass 0, so the key lines up with where
  // the bytes sit in the record.
  DescrambleInto(slot, stored.substr(common::Alias.offset), common::Alias.offset);
  // The first byte of the slot is the length, and the text follows it. A length byte larger than
  // the capacity is cut to the capacity, so the view never runs past the slot.
  const std::size_t length = std::min<std::size_t>(slot[0], common::Alias.Capacity());
  return {reinterpret_cast<const char*>(slot.data()) + 1, length};
}

// Descrambles one byte by hand: the key byte is taken at the field's offset modulo the key size.
// Counting then needs no copy of the record.
std::uint8_t StoredKind(std::string_view stored) {
  return static_cast<std::uint8_t>(stored[common::AccountKind.offset]) ^
         kStoreScrambleKey[common::AccountKind.offset % kStoreScrambleKey.size()];
}

}  // namespace

// ---- the walk ------------------------------------------------------------------------

bool Store::BeginAccounts(AccountCursor& cursor, std::string_view domain, std::uint8_t filter_byte,
                          std::string_view filter_text, int start) {
  // Ends any walk the cursor already holds, so reusing a cursor closes its earlier file or
  // database walk before the fields are reset.
  EndAccounts(cursor);
  cursor.record_ = AccountRecord{};
  cursor.domain_ = LowerAnsi(Trim(domain));
  cursor.filter_byte_ = filter_byte;
  cursor.filter_text_ = std::string(filter_text);
  cursor.index_ = -1;
  cursor.count_ = 0;
  cursor.torn_tail_.clear();
  cursor.db_failed_ = false;

  if (UsesDatabase()) {
    auto db_lock = LockDatabase();
    // The cursor stays closed on failure. A later NextAccount then reports the end at once.
    if (!DatabaseReady()) return false;
    cursor.db_walk_ = db_.InitUsers(cursor.domain_, filter_byte, filter_text, start);
    if (!cursor.db_walk_) return false;
    cursor.count_ = static_cast<int>(cursor.db_walk_->Count());
  } else {
    const std::optional<std::string> path = DomainFile(cursor.domain_, files::kUsersCfg);
    // Fails when the domain gives no usable path or the file will not open as fixed-size account
    // records.
    if (!path || !cursor.file_.Open(*path, kAccountRecordSize)) return false;
    cursor.count_ = static_cast<int>(cursor.file_.Count());
    // Bytes past the last whole record are not walked. The message is kept on the cursor for the
    // caller.
    if (cursor.file_.TornBytes() != 0)
      cursor.torn_tail_ = TornTailMessage(*path, cursor.file_.TornBytes());
    // Skipped records are passed over, not read: the walk simply begins at
    // position `start`, so every index it reports is a true position.
    if (start > 0 && cursor.count_ > start) cursor.file_.Seek(start);
  }
  cursor.open_ = true;
  return true;
}

// The answer is inverted: true means the walk is over (or was never open), and false means a
// matching record now sits in the cursor's record and index.
bool Store::NextAccount(AccountCursor& cursor) {
  if (!cursor.open_) return true;
  // Everything is accepted when there is no filter text or no accept_ hook. A filter byte with
  // empty text therefore filters nothing.
  const auto accepted = [&] {
    return cursor.filter_text_.empty() || !accept_ ||
           accept_(cursor.record_, cursor.filter_byte_, cursor.filter_text_);
  };
  if (cursor.db_walk_) {
    for (;;) {
      std::int64_t index = -1;
      {
        // The database lock is held for a single Next call only, and is released before accept_
        // runs.
        auto db_lock = LockDatabase();
        if (!cursor.db_walk_->Next(cursor.record_, index)) {
          // Tells a walk that ran out from one that broke off, since both end with true.
          cursor.db_failed_ = cursor.db_walk_->Failed();
          return true;
        }
      }
      if (accepted()) {
        cursor.index_ = static_cast<int>(index);
        return false;
      }
    }
  }
  std::string_view stored;
  while (cursor.file_.NextScrambled(stored)) {
    DescrambleInto(cursor.record_.Span(), stored, 0);
    if (accepted()) {
      // Position is already one past the record just read. For example, after reading the first
      // record Position is 1 and the index is 0.
      cursor.index_ = static_cast<int>(cursor.file_.Position() - 1);
      return false;
    }
  }
  return true;
}

void Store::EndAccounts(AccountCursor& cursor) {
  cursor.file_.Close();
  if (cursor.db_walk_) {
    auto db_lock = LockDatabase();
    cursor.db_walk_.reset();
  }
  cursor.open_ = false;
}

// ---- finding and counting ------------------------------------------------------------

int Store::FindAccountIndex(int domain_index, std::string_view name) {
  const std::string domain = DomainNameAt(domain_index);
  if (domain.empty() || Trim(name).empty()) return -1;
  if (UsesDatabase()) {
    auto db_lock = LockDatabase();
    if (!DatabaseReady()) return -1;
    // Any result below -1 from the database folds into -1, so here a failed lookup reads as "not
    // found". SaveAccountByAddress keeps the two apart.
    return static_cast<int>(std::max<std::int64_t>(db_.GetUsersIndex(domain, name), -1));
  }
  // A file that cannot be read through also gives -1 here.
  return ScanForAccount(domain, name).value_or(-1);
}

// -1 when no account answers to the name (or there is no "users.cfg");
// nullopt when the file exists but could not be read through.
std::optional<int> Store::ScanForAccount(const std::string& domain, std::string_view name) {
  const std::optional<std::string> path = DomainFile(domain, files::kUsersCfg);
  // A domain that yields no usable path reads as unreadable, not as empty.
  if (!path) return std::nullopt;
  RecordFileReader reader;
  if (!reader.Open(*path, kAccountRecordSize)) {
    // An existing file that will not open is a read failure. A missing file is a domain with no
    // accounts.
    if (PathExists(*path)) return std::nullopt;
    return -1;
  }
  AliasMatcher matcher(name, Layout().Paths.ConfigDir);
  // One slot is reused for every record, since each StoredAlias call overwrites it.
  std::array<std::uint8_t, common::Alias.width> slot;
  std::string_view stored;
  while (reader.NextScrambled(stored)) {
    if (matcher.Matches(StoredAlias(stored, slot))) return static_cast<int>(reader.Position() - 1);
  }
  // The loop can also end on a read error; that is reported apart from a plain miss.
  if (reader.Failed()) return std::nullopt;
  return -1;
}

int Store::CountUserAccounts(std::string_view domain_filter) {
  const std::string filter = Trim(domain_filter);
  int total = 0;
  for (int d = 0; d < Domains().Count(); ++d) {
    const std::string domain = Domains().GetDomainName(d);
    // An empty filter takes every domain; otherwise only the domain whose name equals it, ignoring
    // case, is counted.
    if (!filter.empty() && !EqualsNoCase(domain, filter)) continue;
    if (UsesDatabase()) {
      AccountCursor cursor;
      // A domain whose walk cannot begin adds nothing to the total, and neither does one whose
      // file is missing or unreadable.
      if (!BeginAccounts(cursor, domain, 0, {}, 0)) continue;
      while (!NextAccount(cursor))
        if (cursor.Record().Get(common::AccountKind) == 0) ++total;
      EndAccounts(cursor);
      continue;
    }
    const std::optional<std::string> path = DomainFile(domain, files::kUsersCfg);
    RecordFileReader reader;
    if (!path || !reader.Open(*path, kAccountRecordSize)) continue;
    std::string_view stored;
    while (reader.NextScrambled(stored))
      if (StoredKind(stored) == 0) ++total;
  }
  return total;
}

// ---- saving and deleting ---------------------------------------------------------------

std::optional<AccountRecord> Store::AccountAt(const std::string& domain, int account_index) {
  if (UsesDatabase()) {
    auto db_lock = LockDatabase();
    if (!DatabaseReady()) return std::nullopt;
    return db_.GetUsers(domain, account_index);
  }
  // Without a database the read happens under the files lock. A path that cannot be made or a
  // record not fully read gives nullopt.
  auto files_lock = LockFiles();
  const std::optional<std::string> path = DomainFile(domain, files::kUsersCfg);
  Bytes bytes;
  if (!path || ReadRecordAt(*path, account_index, kAccountRecordSize, bytes) != ReadOutcome::Read)
    return std::nullopt;
  return AccountRecord::FromBytes(bytes);
}

RecordSave Store::SaveAccount(int domain_index, const AccountRecord& record, int account_index,
                              bool refresh_cache) {
  const std::string alias = record.Get(common::Alias);
  if (Trim(alias).empty())
    return Failed(Status::Error("An account without an alias is not saved."));
  const std::string domain = DomainNameAt(domain_index);
  if (domain.empty()) return Failed(UnknownDomain(domain_index));

  // The record as it was, so a rename takes the old directory entry away.
  std::optional<AccountRecord> previous;
  // The old record is read before the write, and only when mirroring and when an existing position
  // is being overwritten.
  if (Mirroring() && account_index >= 0) previous = AccountAt(domain, account_index);

  RecordSave saved;
  if (UsesDatabase()) {
    {
      auto db_lock = LockDatabase();
      if (!DatabaseReady()) return Failed(NoDatabase());
      if (!db_.SaveUsers(domain, record, account_index))
        return Failed(Status::Error("The database did not store the account " + alias + ": " +
                                    db_.LastError()));
      // Index -1 means a new account. Its position is then looked up after the save by the first
      // alias.
      saved.created = account_index == -1;
      saved.index = saved.created
                        ? static_cast<int>(db_.GetUsersIndex(domain, records::FirstAlias(alias)))
                        : account_index;
    }
    // Nothing tells a cache entry from the database apart from a changed
    // one, so the domain's entries go; the saved account comes back when
    // the caller asks for it.
    ForgetDomainCaches(domain);
    // A new account is not put in the cache; only an update is, and only when asked.
    if (refresh_cache && !saved.created)
      CacheAccount(domain, LowerAnsi(records::FirstAlias(alias)), record);
  } else {
    auto files_lock = LockFiles();
    const std::optional<std::string> folder = DomainFolder(domain);
    if (!folder)
      return Failed(
          Status::Error(StatusCode::Invalid, "\"" + domain + "\" is no usable folder name."));
    if (!EnsureFolder(*folder))
      return Failed(Status::Error(StatusCode::IoError, "Cannot create " + *folder));
    RecordWrite where;
    Status written = WriteRecordAt(Files(), *folder + std::string(files::kUsersCfg), account_index,
                                   record.View(), &where);
    // The domain's caches go before the result is checked, so even a failed write drops them.
    ForgetDomainCaches(domain);
    if (!written.ok()) return Failed(std::move(written));
    saved.index = static_cast<int>(where.index);
    // The writer reports whether the record was appended, and that decides Add against Modify
    // below.
    saved.created = where.appended;
  }

  // The hook runs only for kind 0, the same kind CountUserAccounts counts.
  if (record.Get(common::AccountKind) == 0) AfterUserSaved(domain, record, saved.created);
  // Cleared first, so a save without mirroring leaves no result from an earlier call.
  last_mirror_ = {};
  if (Mirroring())
    last_mirror_ = mirror_.MirrorAccount(
        record, domain, saved.created ? MirrorOperation::Add : MirrorOperation::Modify,
        previous ? &*previous : nullptr);
  return saved;
}

RecordSave Store::SaveAccountByAddress(std::string_view address, const AccountRecord& record) {
  // Domain 0's name is handed to SplitAddress as the default domain.
  const AddressParts parts = SplitAddress(address, Domains().GetDomainName(0));
  const std::string domain = LowerAnsi(Trim(parts.domain));
  // The find_domain_ hook, when set, gets the domain part as written, before trimming and
  // lower-casing.
  const int domain_index = domain.empty() ? -1
                           : find_domain_ ? find_domain_(parts.domain)
                                          : IndexOfDomain(domain);
  if (domain_index < 0 || domain_index >= Domains().Count())
    return Failed(Status::Error(StatusCode::NotFound, "There is no domain " + domain + "."));
  if (Trim(parts.local).empty())
    return Failed(Status::Error("The address " + std::string(address) + " has no local part."));
  // -1 is kept when the account is not found, and SaveAccount then adds it.
  int account_index = -1;
  if (UsesDatabase()) {
    // A failed lookup must not read as "no such account": that would add
    // the account a second time.
    auto db_lock = LockDatabase();
    if (!DatabaseReady()) return Failed(NoDatabase());
    const std::int64_t found = db_.GetUsersIndex(DomainNameAt(domain_index), parts.local);
    if (found < -1)
      return Failed(Status::Error(StatusCode::IoError, "The accounts of " + domain +
                                                           " cannot be read: " + db_.LastError()));
    account_index = static_cast<int>(found);
  } else {
    const std::optional<int> found = ScanForAccount(DomainNameAt(domain_index), parts.local);
    if (!found)
      return Failed(
          Status::Error(StatusCode::IoError, "The accounts of " + domain + " cannot be read."));
    account_index = *found;
  }
  return SaveAccount(domain_index, record, account_index);
}

Status Store::DeleteAccount(int domain_index, int account_index) {
  const std::string domain = DomainNameAt(domain_index);
  if (domain.empty()) return UnknownDomain(domain_index);

  AccountRecord removed;
  if (UsesDatabase()) {
    auto db_lock = LockDatabase();
    if (!DatabaseReady()) return NoDatabase();
    // The record is fetched before it is deleted, because its own file and the mirror need it
    // afterwards.
    std::optional<AccountRecord> existing = db_.GetUsers(domain, account_index);
    if (!existing)
      return Status::Error(
          StatusCode::NotFound,
          "There is no account number " + std::to_string(account_index) + ". " + db_.LastError());
    if (!db_.DeleteUsers(domain, account_index))
      return Status::Error("The database did not delete the account: " + db_.LastError());
    removed = *existing;
  } else {
    auto files_lock = LockFiles();
    const std::optional<std::string> path = DomainFile(domain, files::kUsersCfg);
    if (!path)
      return Status::Error(StatusCode::Invalid, "\"" + domain + "\" is no usable folder name.");
    // The callback receives the bytes of the record that was removed.
    Status deleted = DeleteRecordAt(
        Files(), *path, account_index, kAccountRecordSize,
        [&removed](const Bytes& bytes) { removed = AccountRecord::FromBytes(bytes); });
    if (!deleted.ok()) return deleted;
  }
  ForgetDomainCaches(domain);
  // Only now that the account is gone for good does its own file go.
  DeleteOwnFile(removed);
  last_mirror_ = {};
  if (Mirroring()) last_mirror_ = mirror_.MirrorAccount(removed, domain, MirrorOperation::Delete);
  return Status::Ok();
}

Status Store::DeleteAccounts(int domain_index, std::span<const int> positions) {
  const std::string domain = DomainNameAt(domain_index);
  if (domain.empty()) return UnknownDomain(domain_index);
  // Sorting and removing duplicates means each position is deleted once. For example, {5, 2, 5}
  // becomes {2, 5}.
  std::vector<int> sorted(positions.begin(), positions.end());
  std::sort(sorted.begin(), sorted.end());
  sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
  if (sorted.empty()) return Status::Ok();
  if (UsesDatabase()) {
    // The database renumbers after each deletion: the highest goes first.
    MirrorTally tally;
    // For {2, 5}, 5 goes first. Deleting 2 first would shift the account at 5 down to 4.
    for (auto it = sorted.rbegin(); it != sorted.rend(); ++it) {
      Status deleted = DeleteAccount(domain_index, *it);
      // A deletion that failed did not reach the mirror.
      if (deleted.ok()) tally.Add(last_mirror_);
      last_mirror_ = tally.Result();
      // Stops at the first failure; deletions already made stay.
      if (!deleted.ok()) return deleted;
    }
    return Status::Ok();
  }
  std::vector<AccountRecord> removed;
  {
    auto files_lock = LockFiles();
    const std::optional<std::string> path = DomainFile(domain, files::kUsersCfg);
    if (!path)
      return Status::Error(StatusCode::Invalid, "\"" + domain + "\" is no usable folder name.");
    const std::vector<std::int64_t> indexes(sorted.begin(), sorted.end());
    // All positions go to the file in one call under one lock, so no renumbering between them
    // needs handling here.
    Status deleted = DeleteRecordsAt(
        Files(), *path, indexes, kAccountRecordSize,
        [&removed](const Bytes& bytes) { removed.push_back(AccountRecord::FromBytes(bytes)); });
    if (!deleted.ok()) return deleted;
  }
  ForgetDomainCaches(domain);
  MirrorTally tally;
  // Own files and mirror deletions follow only after the records are gone from the file and the
  // caches are cleared.
  for (const AccountRecord& record : removed) {
    DeleteOwnFile(record);
    if (Mirroring()) tally.Add(mirror_.MirrorAccount(record, domain, MirrorOperation::Delete));
  }
  last_mirror_ = tally.Result();
  return Status::Ok();
}

}  // namespace corvanta

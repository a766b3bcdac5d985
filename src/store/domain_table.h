#pragma once
// The domain table: one 96-byte DomainListEntry per domain, in domain
// order; entry 0 is the primary domain.
//
// The table is stored unscrambled as ConfigDir + "domains.cfg". An older
// layout kept it behind the settings, in "settings.cfg" from byte 20344 on,
// scrambled along with the settings. Neither carries a count: the number of
// domains is the settings field DomainCount, so the table works on the
// settings record it belongs to. The table lives in memory for the whole
// run; AddDomain and RemoveDomain change it there, and the settings save
// writes it back.
//
// The stored count is never trusted for memory: every access is bounded by
// the entries actually held, and a count outside 0..kMaxDomainCount is read
// as 0.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bytes.h"
#include "platform/record_field.h"
#include "platform/status.h"
#include "store/settings/settings_record.h"

namespace corvanta {

inline constexpr std::size_t kDomainEntrySize = 96;

// clang-format off
#define CORVANTA_DOMAIN_ENTRY_LAYOUT(X) \
  X(Text, EntryName, 0, 92) \
  X(Raw, BindAddress, 92, 4)
// clang-format on

namespace domain_entry_fields {
CORVANTA_DECLARE_FIELDS(CORVANTA_DOMAIN_ENTRY_LAYOUT)
CORVANTA_FIELD_TABLE(kDomainEntryLayout, CORVANTA_DOMAIN_ENTRY_LAYOUT)
}  // namespace domain_entry_fields

// EntryName: the domain name in lower case, at most 91 characters.
// BindAddress: the domain's IPv4 bind address in network byte order; all
// zero when the domain has none.
using DomainListEntry = FixedRecord<kDomainEntrySize>;

// Where the older layout keeps the table inside "settings.cfg"; it is
// descrambled with phase kLegacyTableOffset mod 16 = 8.
inline constexpr std::size_t kLegacyTableOffset = 20344;
// Entry size of the table before it was widened (DomainTableConverted 0).
inline constexpr std::size_t kNarrowDomainEntrySize = 32;
// Largest DomainCount taken from a file; a larger or negative count is read
// as 0, so a damaged count never sizes memory.
inline constexpr std::int32_t kMaxDomainCount = 100000;

// `count` when it lies in 0..kMaxDomainCount, else 0.
std::int32_t CheckedDomainCount(std::int32_t count);

class DomainTable {
 public:
  // `settings` holds DomainCount and must outlive the table.
  explicit DomainTable(SettingsRecord& settings) : settings_(settings) {}
  DomainTable(const DomainTable&) = delete;
  DomainTable& operator=(const DomainTable&) = delete;

  // The in-memory part of LoadDomainTable: replaces the table by DomainCount
  // zeroed entries, fills them from the start of `data` (already
  // descrambled; a shorter input leaves the missing entries empty) and
  // lower-cases every name. An out-of-range DomainCount is set to 0 first.
  void Load(std::string_view data);

  // The step run after every settings load:
  // 1. DomainCount non-zero but entry 0 empty: the count is cut to at most
  //    100; when the first of LegacyDomainNames (trimmed) is not empty the
  //    table is rebuilt from the first DomainCount legacy names through
  //    AddDomain, otherwise DomainCount becomes 0.
  // 2. DomainTableConverted 0: the names of the older 32-byte entries are
  //    moved to 96-byte entries (at most 31 characters, no bind address);
  //    then DomainTableConverted is set. A table just rebuilt from legacy
  //    names is already in the 96-byte layout and is left as it is.
  void PostLoad();

  // The name of entry `index`; "" when the index is not below Allocated().
  std::string GetDomainName(int index) const;
  // Overwrites the name (lower case; the bind address is never touched).
  // False, and nothing changed, when the index is not below Allocated() or
  // the name is longer than 91 characters (a cut name would be another).
  bool SetDomainName(int index, std::string_view name);

  // The entry's address as dotted text; "" for 0.0.0.0 and out of range.
  std::string GetDomainBindAddress(int index) const;
  // Stores a dotted IPv4 address; empty text stores 0.0.0.0. False, and
  // nothing changed, for an index out of range or text that is no address.
  bool SetDomainBindAddress(int index, std::string_view text);

  // Ensures room for `count` more entries (the allocation grows by `count`
  // when the table is full or `count` is not 1) and, when `name` is not
  // empty, appends it in lower case and increments DomainCount. False, and
  // nothing changed, when `count` is negative, the name is longer than 91
  // characters or the table would outgrow kMaxDomainCount.
  bool AddDomain(std::string_view name, int count = 1);

  // Removes entry `index`; later entries move up by one with their bind
  // addresses, the vacated last entry is cleared, DomainCount decreases.
  // The allocation stays. False when the index is not below Count().
  bool RemoveDomain(int index);

  // DomainCount, bounded by the entries held.
  int Count() const;
  int Allocated() const { return static_cast<int>(entries_.size()); }
  std::size_t AllocatedBytes() const { return entries_.size() * kDomainEntrySize; }

  // Replaces the whole table (a refresh from the account database or a
  // table received from a server); DomainCount becomes entries.size(),
  // which the caller has checked against kMaxDomainCount.
  void Replace(std::vector<DomainListEntry> entries);

  // The Count() entries as "domains.cfg" holds them.
  Bytes Serialize() const;

  // Changes with every load or edit, so lookups that cache answers about the
  // table can tell when to forget them.
  std::uint64_t Generation() const { return generation_; }

  // Set by a settings load that connected the account database: the table
  // is to be read again from it before its count is next used.
  void MarkForReread(bool reread) { reread_from_database_ = reread; }
  bool NeedsReread() const { return reread_from_database_; }

 private:
  void SetCount(int count);
  void Widen();
  DomainListEntry* At(int index);
  const DomainListEntry* At(int index) const;

  SettingsRecord& settings_;
  std::vector<DomainListEntry> entries_;  // the allocation; may exceed DomainCount
  std::uint64_t generation_ = 0;
  bool reread_from_database_ = false;
};

// Where LoadDomainTable found the table's bytes.
enum class DomainTableSource { DomainsFile, SettingsFile };

struct DomainTableBytes {
  // An error when "domains.cfg" exists but cannot be read, when it and
  // DomainCount disagree in a way no repair can settle, or when the older
  // layout's count is out of range.
  Status status;
  DomainTableSource source = DomainTableSource::DomainsFile;
  Bytes data;              // descrambled; exactly `count` x 96 bytes from "domains.cfg"
  std::int32_t count = 0;  // the number of domains to take
  std::string repair;      // what was repaired, when DomainCount disagreed with "domains.cfg"
};

// The file part of LoadDomainTable: ConfigDir + "domains.cfg" when it
// exists; otherwise the older layout's table behind the settings in
// `settings_file` (the bytes of "settings.cfg" as stored), descrambled with
// phase 8, of which at most `count` entries are read.
//
// "domains.cfg" is the table itself; `count` (the stored DomainCount) only
// describes it. When the two disagree - a damaged count, or a save cut
// short between the two files - the entries the file really holds are
// taken: its whole 96-byte entries, less trailing entries without a name.
// Every entry so taken must carry a plausible domain name; otherwise the
// status is an error, so nothing is saved over a table no one can read.
DomainTableBytes ReadDomainTableBytes(std::string_view config_dir, std::string_view settings_file,
                                      std::int32_t count);

// A name a domain table entry may hold: 1 to 91 characters, none of them a
// blank, a control character or one a folder name cannot hold, and not "."
// or "..".
bool PlausibleDomainName(std::string_view name);

// Dotted text of a 4-byte address in network byte order, and back.
// ParseIPv4 takes four decimal parts of 0 to 255, blanks around the text
// allowed; nullopt for anything else.
std::string FormatIPv4(const std::array<std::uint8_t, 4>& address);
std::optional<std::array<std::uint8_t, 4>> ParseIPv4(std::string_view text);

}  // namespace corvanta

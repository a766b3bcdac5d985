/*
 * Builds the file stem that names a remote account's files from the account's name and domain,
 * checks stored stems, and builds the list file names from them. It also converts a few
 * RemoteAccountRecord fields for the editor. PickFileStem drives the stem search: it lists the
 * domain folder once, then tries numbers through MakeFileStem. It rejects stems that other
 * accounts already hold and stems that match files on disk. CheckFileStem guards every list file
 * name built from a stem. PrepareRemoteAccountForSave and CheckRemoteAccountComplete fill in and
 * check a record for saving, and OwningDomainIndex maps a record to a position in a domain list.
 */
#include "store/records/remote_account_conversions.h"

#include <cstdio>
#include <memory>
#include <random>
#include <vector>

#include "platform/ansi_text.h"
#include "platform/file_io.h"
#include "platform/win_path.h"
#include "store/records/value_conversions.h"

namespace corvanta::records {

namespace {

namespace r = remote_account;

// Stem numbers run 0..65534. A number is reduced modulo this count, and 65535 itself is refused by
// MakeFileStem.
constexpr std::uint32_t kStemNumbers = 65535;  // 0..65534
constexpr int kRandomTries = 64;
// The longest stem the FileStem text slot holds: its width less one.
constexpr std::size_t kFileStemCapacity = r::FileStem.width - 1;

// One plain path component: not empty, not "." or "..", no separator, no
// drive colon, no control character.
bool IsPlainComponent(std::string_view name) {
  // Refusing separators, drive colons and dot names keeps a name from reaching outside the folder
  // it is joined to.
  if (name.empty() || name == "." || name == "..") return false;
  for (char ch : name) {
    const auto u = static_cast<unsigned char>(ch);
    if (u < 32 || ch == '\\' || ch == '/' || ch == ':') return false;
  }
  return true;
}

constexpr RemoteList kAllLists[] = {RemoteList::Headers, RemoteList::Domains, RemoteList::Routing};

// True when a file of the candidate's names exists in the folder.
bool StemTaken(std::string_view file_name, std::string_view domain_folder,
               const std::vector<std::string>& folder_names) {
  // A prefix match, without case, also catches files derived from the stem. For example, the stem
  // "remote.bob.0a.dat" counts as taken when "remote.bob.0a.dat.hdr" exists.
  for (const std::string& existing : folder_names)
    if (StartsWithNoCase(existing, file_name)) return true;
  const std::string path = JoinPath(domain_folder, file_name);
  // Besides the listing taken at the start of the search, the disk is asked directly for the name
  // itself and for its three list files.
  if (PathExists(path)) return true;
  for (RemoteList list : kAllLists)
    if (FileExists(path + std::string(RemoteListExtension(list)))) return true;
  return false;
}

// Stems already held by other accounts, compared without case.
bool InUse(std::string_view stem, std::span<const std::string> stems_in_use) {
  for (const std::string& used : stems_in_use)
    if (EqualsNoCase(used, stem)) return true;
  return false;
}

}  // namespace

std::string RemoteAccountName(std::string_view remote_name) {
  // Keeps everything before the first ';', so "bob;pop3" gives "bob". A name without ';' is kept
  // whole.
  return std::string(remote_name.substr(0, remote_name.find(';')));
}

// Each byte other than an ASCII letter, digit, '.', '_' or '-' becomes '_', one for one. So "bob
// smith" gives "bob_smith", and the length never changes.
std::string FileStemCharacters(std::string_view name) {
  std::string out(name);
  for (char& ch : out) {
    const bool keep = (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') ||
                      (ch >= '0' && ch <= '9') || ch == '.' || ch == '_' || ch == '-';
    if (!keep) ch = '_';
  }
  return out;
}

std::string FileStemNumber(std::uint16_t number) {
  char hex[8];
  // Lower-case hex with no prefix. A u16 needs at most four digits, so eight bytes are enough.
  std::snprintf(hex, sizeof hex, "%x", static_cast<unsigned>(number));
  std::string text = hex;
  // Pads to an even digit count: 10 gives "a" then "0a", 256 gives "100" then "0100", and 0 gives
  // "00".
  if (text.size() % 2 == 1) text.insert(text.begin(), '0');
  return text;
}

Status CheckStemDomain(std::string_view domain) {
  if (!IsPlainComponent(domain)) {
    return Status::Error("The domain name \"" + std::string(domain) +
                         "\" cannot name a folder for remote account files.");
  }
  return Status::Ok();
}

FieldResult<std::string> MakeFileStem(std::string_view domain, std::string_view remote_name,
                                      std::uint16_t number) {
  using R = FieldResult<std::string>;
  if (Status s = CheckStemDomain(domain); !s) return R::Refused(s.message());
  if (number >= kStemNumbers) return R::Refused("FileStem: the number must be 0 to 65534.");
  // Example: domain "ex.org", name "bob smith;pop" and number 10 give
  // "ex.org\remote.bob_smith.0a.dat".
  std::string stem = std::string(domain) + "\\remote." +
                     FileStemCharacters(RemoteAccountName(remote_name)) + "." +
                     FileStemNumber(number) + ".dat";
  // The length includes the domain and the backslash, so a long domain or name is refused here
  // rather than cut.
  if (stem.size() > kFileStemCapacity) {
    return R::Refused("FileStem: \"" + stem + "\" is longer than " +
                      IntegerText(static_cast<long long>(kFileStemCapacity)) + " characters.");
  }
  return stem;
}

StemNumberSource DefaultStemNumberSource() {
  // The engine is seeded once from random_device and held by shared_ptr. Every copy of the
  // returned function therefore draws from the same sequence.
  auto engine = std::make_shared<std::mt19937>(std::random_device{}());
  return [engine] { return static_cast<std::uint32_t>((*engine)()); };
}

FieldResult<std::string> PickFileStem(std::string_view domain_folder, std::string_view domain,
                                      std::string_view remote_name,
                                      std::span<const std::string> stems_in_use,
                                      const StemNumberSource& random) {
  using R = FieldResult<std::string>;
  // The folder is listed once, and every candidate is checked against this snapshot.
  const std::vector<std::string> folder_names = ListFolder(domain_folder);
  auto free_stem = [&](std::uint32_t number, std::string& reason) -> std::string {
    auto stem = MakeFileStem(domain, remote_name, static_cast<std::uint16_t>(number));
    // A refused stem records its reason. A stem that is only taken returns empty with the reason
    // left empty, so the caller can tell the two cases apart.
    if (!stem) {
      reason = stem.reason();
      return {};
    }
    if (InUse(*stem, stems_in_use)) return {};
    if (StemTaken(ExtractFileName(*stem), domain_folder, folder_names)) return {};
    return *stem;
  };
  std::string reason;
  std::uint32_t start = 0;
  for (int attempt = 0; attempt < kRandomTries; ++attempt) {
    // Without a number source, every try uses 0.
    start = (random ? random() : 0) % kStemNumbers;
    std::string stem = free_stem(start, reason);
    if (!stem.empty()) return stem;
    // A refusal is not about files already present, so the search stops with that reason instead
    // of trying more numbers.
    if (!reason.empty()) return R::Refused(reason);
  }
  // After the random tries, steps once through every other number and wraps past 65534. For
  // example, start 65530 tries 65531..65534, then 0 upward to 65529.
  for (std::uint32_t step = 1; step < kStemNumbers; ++step) {
    std::string stem = free_stem((start + step) % kStemNumbers, reason);
    if (!stem.empty()) return stem;
  }
  return R::Refused("No free file name is left for the remote account in " +
                    std::string(domain_folder) + ".");
}

Status CheckFileStem(std::string_view file_stem, std::string_view domain) {
  if (Status s = CheckStemDomain(domain); !s) return s;
  // The stem must be the domain (in any case), then a backslash, then at least one more character.
  // For example, "ex.org\remote.bob.0a.dat" for "ex.org".
  const bool in_domain = file_stem.size() > domain.size() + 1 &&
                         StartsWithNoCase(file_stem, domain) && file_stem[domain.size()] == '\\';
  // The part after the backslash must be one plain component, so it can hold no further folders or
  // dot names.
  if (!in_domain || !IsPlainComponent(file_stem.substr(domain.size() + 1))) {
    return Status::Error("The remote account's file name \"" + std::string(file_stem) +
                         "\" does not name a file in the folder of domain " + std::string(domain) +
                         ".");
  }
  return Status::Ok();
}

std::string_view RemoteListExtension(RemoteList list) {
  switch (list) {
    case RemoteList::Headers:
      return ".hdr";
    case RemoteList::Domains:
      return ".dom";
    case RemoteList::Routing:
      return ".rt";
  }
  return {};
}

FieldResult<std::string> RemoteListFileName(std::string_view file_stem, std::string_view domain,
                                            RemoteList list) {
  if (Status s = CheckFileStem(file_stem, domain); !s)
    return FieldResult<std::string>::Refused(s.message());
  return std::string(file_stem) + std::string(RemoteListExtension(list));
}

bool DoNamesChecked(const RemoteAccountRecord& record) {
  // The checkbox shows the inverse of the stored NoRealNameMatching flag.
  return !record.Get(r::NoRealNameMatching);
}

void SetDoNamesChecked(RemoteAccountRecord& record, bool checked) {
  record.Set(r::NoRealNameMatching, !checked);
}

std::string AuxPathForSave(std::string_view aux_path) {
  return IncludeTrailingBackslash(aux_path);
}

Status SetDeleteOlderDaysText(RemoteAccountRecord& record, std::string_view text) {
  auto days = U16FromText(text, "DeleteOlderDays");
  if (!days) return Status::Error(days.reason());
  record.Set(r::DeleteOlderDays, *days);
  return Status::Ok();
}

Status SetDeleteCountLimitText(RemoteAccountRecord& record, std::string_view text) {
  auto count = U16FromText(text, "DeleteCountLimit");
  if (!count) return Status::Error(count.reason());
  record.Set(r::DeleteCountLimit, *count);
  return Status::Ok();
}

Status CheckRemoteAccountComplete(const RemoteAccountRecord& record,
                                  const ScheduleBlock& global_schedule) {
  // One schedule entry in either the account's own block or the global block is enough.
  const bool scheduled = EntryCount(GetSchedule(record)) > 0 || EntryCount(global_schedule) > 0;
  if (record.Get(r::Server).empty() || record.Get(r::RemoteForwardTo).empty() || !scheduled) {
    return Status::Error(
        "Please, make sure the Server, Forward To and Schedule are properly configured and set.");
  }
  return Status::Ok();
}

void PrepareRemoteAccountForSave(RemoteAccountRecord& record, std::string_view domain,
                                 std::int32_t domain_index) {
  record.Set(r::RemoteDomain, domain);
  record.Set(r::DomainIndex, domain_index);
  // AuxPath is written back with a trailing backslash each time.
  record.Set(r::AuxPath, AuxPathForSave(record.Get(r::AuxPath)));
}

int OwningDomainIndex(const RemoteAccountRecord& record, std::span<const std::string> domains) {
  // Returns -1 only when there are no domains.
  if (domains.empty()) return -1;
  const std::string name = record.Get(r::RemoteDomain);
  // The stored domain name is matched first, without case. The stored index is used only when the
  // name is not found and the index is in range; otherwise the result is the first domain.
  for (std::size_t i = 0; i < domains.size(); ++i)
    if (EqualsNoCase(domains[i], name)) return static_cast<int>(i);
  const std::int32_t index = record.Get(r::DomainIndex);
  if (index >= 0 && static_cast<std::size_t>(index) < domains.size()) return index;
  return 0;
}

}  // namespace corvanta::records

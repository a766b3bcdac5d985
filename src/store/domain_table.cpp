/*
 * Keeps the domain table in memory as a vector of fixed 96-byte entries that may be longer than
 * the settings field DomainCount. Each accessor bounds its index by the entries held, and Count
 * clamps DomainCount to them. Load fills the table from stored bytes; PostLoad then rebuilds an
 * empty table from legacy names and widens old 32-byte entries once. Serialize writes the counted
 * entries back, and each change bumps a generation number. ReadDomainTableBytes picks and checks
 * the stored bytes: "domains.cfg" when present, else the scrambled table behind the settings.
 */
#include "store/domain_table.h"

#include <algorithm>
#include <cstring>

#include "platform/ansi_text.h"
#include "platform/file_io.h"
#include "platform/win_path.h"
#include "store/settings/scramble.h"

namespace corvanta {

namespace {

namespace e = domain_entry_fields;
namespace s = settings_fields;

// At most this many legacy names are read back by PostLoad's rebuild.
constexpr int kLegacyRebuildLimit = 100;

// Copies the four stored bytes as they lie, with no byte-order conversion.
std::array<std::uint8_t, 4> BindBytes(const DomainListEntry& entry) {
  std::array<std::uint8_t, 4> a{};
  std::memcpy(a.data(), entry.bytes.data() + e::BindAddress.offset, a.size());
  return a;
}

}  // namespace

// For example -1 and kMaxDomainCount + 1 both give 0.
std::int32_t CheckedDomainCount(std::int32_t count) {
  return count < 0 || count > kMaxDomainCount ? 0 : count;
}

DomainListEntry* DomainTable::At(int index) {
  if (index < 0 || index >= Allocated()) return nullptr;
  return &entries_[static_cast<std::size_t>(index)];
}

const DomainListEntry* DomainTable::At(int index) const {
  if (index < 0 || index >= Allocated()) return nullptr;
  return &entries_[static_cast<std::size_t>(index)];
}

int DomainTable::Count() const {
  // With DomainCount 5 but only 3 entries held, Count gives 3, so no caller indexes past the
  // vector.
  return std::clamp(settings_.Get(s::DomainCount), std::int32_t{0},
                    static_cast<std::int32_t>(Allocated()));
}

void DomainTable::SetCount(int count) {
  settings_.Set(s::DomainCount, std::int32_t{count});
}

void DomainTable::Load(std::string_view data) {
  const std::int32_t count = CheckedDomainCount(settings_.Get(s::DomainCount));
  // The checked value is written back before sizing, so a damaged DomainCount becomes 0 in the
  // settings as well.
  SetCount(count);
  entries_.assign(static_cast<std::size_t>(count), DomainListEntry{});
  std::size_t offset = 0;
  for (DomainListEntry& entry : entries_) {
    // When data runs out, the remaining entries stay zeroed.
    if (offset >= data.size()) break;
    entry.Assign(data.substr(offset, kDomainEntrySize));
    offset += kDomainEntrySize;
  }
  for (DomainListEntry& entry : entries_) {
    const std::string name = entry.Get(e::EntryName);
    const std::string lower = LowerAnsi(name);
    // A name is written back only when lowering it changed something.
    if (lower != name) entry.Set(e::EntryName, lower);
  }
  ++generation_;
}

void DomainTable::PostLoad() {
  bool rebuilt = false;
  // The repair runs only when DomainCount says there are domains but entry 0 has no name.
  if (settings_.Get(s::DomainCount) != 0 && GetDomainName(0).empty()) {
    const int count = std::clamp(settings_.Get(s::DomainCount), 0, kLegacyRebuildLimit);
    const auto legacy =
        settings_.Span().subspan(s::LegacyDomainNames.offset, s::LegacyDomainNames.width);
    // Only the first legacy slot decides. When it is blank, the count drops to 0 and the loaded
    // entries stay as they are.
    if (!Trim(ReadTextSlot(legacy.first(kLegacyDomainSlotSize))).empty()) {
      // From an empty table with count 0, each AddDomain(name, 1) appends one lower-cased name, so
      // Count ends as the number of non-empty legacy names. An empty name adds no domain.
      entries_.clear();
      SetCount(0);
      for (int i = 0; i < count; ++i) {
        const auto slot = legacy.subspan(static_cast<std::size_t>(i) * kLegacyDomainSlotSize,
                                         kLegacyDomainSlotSize);
        AddDomain(ReadTextSlot(slot), 1);
      }
      rebuilt = true;
    } else {
      SetCount(0);
    }
  }
  if (!settings_.Get(s::DomainTableConverted)) {
    // A rebuilt table was written through AddDomain in the 96-byte layout, so widening it would
    // misread it.
    if (!rebuilt) Widen();
    settings_.Set(s::DomainTableConverted, true);
  }
  ++generation_;
}

// The older table held 32-byte entries: a length byte and up to 31
// characters. Each name moves to its 96-byte entry; everything else in the
// new entries is zero, since the older entries had no bind address.
void DomainTable::Widen() {
  // The loaded bytes are still in the narrow layout here: Count() entries of 32 bytes from the
  // start of the vector's storage.
  const int count = Count();
  std::vector<DomainListEntry> wide(entries_.size());
  // Maps a byte offset in the entries, read as one continuous byte run, to a view that starts at
  // that byte.
  const auto flat = [this](std::size_t offset) {
    return std::span<const std::uint8_t>(entries_[offset / kDomainEntrySize].bytes)
        .subspan(offset % kDomainEntrySize);
  };
  // The names are written to the separate vector `wide`, so reading from entries_ is unaffected.
  // Example: x = 4 gives offset 128, which is entry 1 (128 / 96) at byte 32 (128 % 96).
  for (int x = count - 1; x >= 0; --x) {
    // Entry x of the narrow layout lies at x * 32; 96 is a multiple of 32,
    // so it never straddles two wide entries.
    const std::size_t offset = static_cast<std::size_t>(x) * kNarrowDomainEntrySize;
    const std::string name = ReadTextSlot(flat(offset).first(kNarrowDomainEntrySize));
    // Only the name is carried over; the new entry's BindAddress stays all zero.
    wide[static_cast<std::size_t>(x)].Set(e::EntryName, LowerAnsi(name));
  }
  entries_ = std::move(wide);
}

std::string DomainTable::GetDomainName(int index) const {
  const DomainListEntry* entry = At(index);
  return entry ? entry->Get(e::EntryName) : std::string();
}

bool DomainTable::SetDomainName(int index, std::string_view name) {
  DomainListEntry* entry = At(index);
  // An over-long name is refused rather than cut.
  if (!entry || name.size() > e::EntryName.Capacity()) return false;
  entry->Set(e::EntryName, LowerAnsi(name));
  ++generation_;
  return true;
}

std::string DomainTable::GetDomainBindAddress(int index) const {
  const DomainListEntry* entry = At(index);
  if (!entry) return {};
  const std::array<std::uint8_t, 4> a = BindBytes(*entry);
  if (a == std::array<std::uint8_t, 4>{}) return {};
  return FormatIPv4(a);
}

bool DomainTable::SetDomainBindAddress(int index, std::string_view text) {
  DomainListEntry* entry = At(index);
  if (!entry) return false;
  std::array<std::uint8_t, 4> a{};
  // Empty or blank text stores zeros, which clears the address.
  if (!Trim(text).empty()) {
    const auto parsed = ParseIPv4(text);
    if (!parsed) return false;
    a = *parsed;
  }
  std::memcpy(entry->bytes.data() + e::BindAddress.offset, a.data(), a.size());
  ++generation_;
  return true;
}

bool DomainTable::AddDomain(std::string_view name, int count) {
  if (count < 0 || name.size() > e::EntryName.Capacity()) return false;
  const int used = Count();
  const bool append = !name.empty();
  // Example: 3 allocated and 3 used, AddDomain("x") gives wanted 4; entry 3 gets "x" and the count
  // becomes 4. AddDomain("", 10) with the same table grows it to 13 entries, and the count stays
  // 3.
  if (Allocated() <= used || count != 1) {
    // Grow from whichever is larger, the allocation or the count, so the
    // allocation always covers every entry the count names.
    std::size_t wanted =
        static_cast<std::size_t>(std::max(Allocated(), used)) + static_cast<std::size_t>(count);
    // With count 0 and a name given, wanted could equal `used`. For instance 2 allocated and 2
    // used gives 2, so it is raised to 3 to leave room for the name.
    if (append && wanted <= static_cast<std::size_t>(used))
      wanted = static_cast<std::size_t>(used) + 1;
    // Checked before any change, so a refusal leaves the table and DomainCount untouched.
    if (wanted > static_cast<std::size_t>(kMaxDomainCount)) return false;
    entries_.resize(wanted);
  }
  if (append) {
    if (used >= Allocated()) entries_.resize(static_cast<std::size_t>(used) + 1);
    entries_[static_cast<std::size_t>(used)].Set(e::EntryName, LowerAnsi(name));
    SetCount(used + 1);
  }
  ++generation_;
  return true;
}

bool DomainTable::RemoveDomain(int index) {
  const int used = Count();
  if (index < 0 || index >= used) return false;
  const auto first = entries_.begin() + index;
  // Only the entries up to Count() shift; allocated entries beyond the count are not touched.
  std::move(first + 1, entries_.begin() + used, first);
  // Clears the duplicate that the shift leaves in the last counted slot.
  entries_[static_cast<std::size_t>(used) - 1] = DomainListEntry{};
  SetCount(used - 1);
  ++generation_;
  return true;
}

void DomainTable::Replace(std::vector<DomainListEntry> entries) {
  entries_ = std::move(entries);
  // The count follows the vector's size exactly, so Allocated() and Count() agree after a replace.
  SetCount(static_cast<int>(entries_.size()));
  ++generation_;
}

Bytes DomainTable::Serialize() const {
  Bytes out;
  const int count = Count();
  out.reserve(static_cast<std::size_t>(count) * kDomainEntrySize);
  // Only the counted entries are written; any extra allocation never reaches the file.
  for (int i = 0; i < count; ++i) out += entries_[static_cast<std::size_t>(i)].View();
  return out;
}

bool PlausibleDomainName(std::string_view name) {
  if (name.empty() || name.size() > e::EntryName.Capacity() || name == "." || name == "..")
    return false;
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    // Bytes up to 0x20 cover the blank and the control characters, and 0x7F is DEL. Bytes from
    // 0x80 up are accepted.
    if (byte <= ' ' || byte == 0x7F ||
        std::string_view("\\/:*?\"<>|").find(c) != std::string_view::npos)
      return false;
  }
  return true;
}

namespace {

// The table as "domains.cfg" holds it, checked against the stored count.
DomainTableBytes TableFromDomainsFile(const std::string& path, Bytes data, std::int32_t count) {
  DomainTableBytes result;
  // A 200-byte file gives whole 2 and torn 8.
  const std::size_t whole = data.size() / kDomainEntrySize;
  const std::size_t torn = data.size() % kDomainEntrySize;
  // The read takes at most kMaxDomainCount + 1 entries, so whole can exceed the limit by exactly
  // one, which marks a file that is too large.
  if (whole > static_cast<std::size_t>(kMaxDomainCount)) {
    result.status = Status::Error(path + " holds more than " + std::to_string(kMaxDomainCount) +
                                  " domains; it is damaged");
    return result;
  }
  result.count = count;
  // When the file and the count agree exactly, the bytes are taken unchanged and no repair is
  // reported.
  if (count == static_cast<std::int32_t>(whole) && torn == 0) {
    result.data = std::move(data);
    return result;
  }
  // Entries without a name at the end are no domains (a damaged count once
  // made them); they are left out, never written back.
  std::size_t taken = whole;
  while (taken > 0 && data[(taken - 1) * kDomainEntrySize] == '\0') --taken;
  for (std::size_t i = 0; i < taken; ++i) {
    const std::string_view entry = std::string_view(data).substr(i * kDomainEntrySize);
    const auto length = static_cast<unsigned char>(entry[0]);
    // Every kept entry must hold a plausible name, so an entry without a name in the middle, with
    // length 0, makes the whole read an error.
    if (length > e::EntryName.Capacity() || !PlausibleDomainName(entry.substr(1, length))) {
      result.status =
          Status::Error(path + " is damaged: entry " + std::to_string(i) + " holds no domain name");
      return result;
    }
  }
  // Example: count 5 but 3 whole named entries in the file; the count becomes 3 and the repair
  // text says so.
  result.count = static_cast<std::int32_t>(taken);
  data.resize(taken * kDomainEntrySize);
  result.data = std::move(data);
  result.repair = "DomainCount in settings.cfg is " + std::to_string(count) + ", but " + path +
                  " holds " + std::to_string(result.count) +
                  " domains; the domains were taken from " + path;
  if (torn != 0)
    result.repair +=
        " (its last " + std::to_string(torn) + " bytes are no whole entry and are not kept)";
  return result;
}

}  // namespace

DomainTableBytes ReadDomainTableBytes(std::string_view config_dir, std::string_view settings_file,
                                      std::int32_t count) {
  const std::string path = JoinPath(config_dir, "domains.cfg");
  // One entry more than the table may hold, to tell a table that is too
  // large from one that is full.
  FileContent file =
      ReadFileBytes(path, (static_cast<std::size_t>(kMaxDomainCount) + 1) * kDomainEntrySize);
  // When the file can be read, it wins over the settings copy whatever `count` says.
  if (file.outcome == ReadOutcome::Read)
    return TableFromDomainsFile(path, std::move(file.data), count);
  DomainTableBytes result;
  if (file.outcome == ReadOutcome::Error) {
    result.status = Status::Error("cannot read " + path + ": " + file.error);
    return result;
  }
  // Reached only when "domains.cfg" is absent.
  result.source = DomainTableSource::SettingsFile;
  if (CheckedDomainCount(count) != count) {
    result.status = Status::Error("DomainCount " + std::to_string(count) +
                                  " in settings.cfg is damaged and there is no " + path);
    return result;
  }
  result.count = count;
  const std::size_t wanted = static_cast<std::size_t>(count) * kDomainEntrySize;
  // A settings file no longer than the offset gives empty data, and Load then leaves every entry
  // zeroed. substr also stops at the end of the file, so a short table gives fewer bytes.
  if (settings_file.size() > kLegacyTableOffset) {
    // The phase is the offset modulo the key length, so descrambling lines up with the scramble
    // applied to the whole file from its first byte.
    result.data = ScrambledCopy(settings_file.substr(kLegacyTableOffset, wanted),
                                kLegacyTableOffset % kStoreScrambleKey.size());
  }
  return result;
}

std::string FormatIPv4(const std::array<std::uint8_t, 4>& a) {
  return std::to_string(a[0]) + "." + std::to_string(a[1]) + "." + std::to_string(a[2]) + "." +
         std::to_string(a[3]);
}

std::optional<std::array<std::uint8_t, 4>> ParseIPv4(std::string_view text) {
  const std::string trimmed = Trim(text);
  const std::vector<std::string> parts = SplitAll(trimmed, '.');
  if (parts.size() != 4) return std::nullopt;
  std::array<std::uint8_t, 4> a{};
  for (std::size_t i = 0; i < 4; ++i) {
    const std::string& part = parts[i];
    // Each part has one to three digits, and leading zeros are accepted ("010" is 10). Three
    // digits reach at most 999, so `value` cannot overflow before the check.
    if (part.empty() || part.size() > 3) return std::nullopt;
    int value = 0;
    for (char c : part) {
      if (c < '0' || c > '9') return std::nullopt;
      value = value * 10 + (c - '0');
    }
    if (value > 255) return std::nullopt;
    a[i] = static_cast<std::uint8_t>(value);
  }
  return a;
}

}  // namespace corvanta

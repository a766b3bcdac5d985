/*
 * Reads and edits the ETRN/ATRN host slots inside a settings record. Slot selects a fixed-size
 * span by index, and FieldAccess reads and writes that span's fields. Every loop is bounded by
 * EtrnCount, so slot indexes stay inside the slot area. Add, Replace and Delete keep the slots and
 * ETRNCount in step. WriteEtrnSlot builds its text through EtrnSlotText, so a cut never leaves a
 * broken escape.
 */
#include "other/etrn_client.h"

#include <cstring>

#include "platform/percent_codec.h"

namespace corvanta {
namespace {

namespace e = etrn_slot_fields;
namespace s = settings_fields;

constexpr std::size_t kSlotTextCapacity = e::HostAndDescription.Capacity();

// No range check is made here; callers check first with InRange or EtrnCount.
std::span<std::uint8_t> Slot(SettingsRecord& record, int slot) {
  return record.Span().subspan(s::ETRNEntries.offset + slot * kEtrnSlotSize, kEtrnSlotSize);
}

std::span<const std::uint8_t> Slot(const SettingsRecord& record, int slot) {
  return record.Span().subspan(s::ETRNEntries.offset + slot * kEtrnSlotSize, kEtrnSlotSize);
}

bool InRange(int slot) {
  return slot >= 0 && slot < kEtrnSlotCount;
}

}  // namespace

int EtrnCount(const SettingsRecord& record) {
  const std::int32_t count = record.Get(s::ETRNCount);
  return count >= 0 && count <= kEtrnSlotCount ? count : 0;
}

EtrnEntry ReadEtrnSlot(const SettingsRecord& record, int slot) {
  if (!InRange(slot)) return {};
  const auto bytes = Slot(record, slot);
  const std::string text = FieldAccess::Get(bytes, e::HostAndDescription);
  // With no comma, npos makes substr take the whole text as the host, and the description stays
  // empty.
  const std::size_t comma = text.find(',');
  EtrnEntry entry;
  entry.Host = text.substr(0, comma);
  // The text is split at the first comma, which is why a host must not contain one.
  if (comma != std::string::npos) entry.Description = PercentDecode(text.substr(comma + 1));
  entry.Parameters = FieldAccess::Get(bytes, e::Parameters);
  entry.UseATRN = FieldAccess::Get(bytes, e::UseATRN);
  return entry;
}

std::vector<EtrnEntry> EtrnEntries(const SettingsRecord& record) {
  std::vector<EtrnEntry> entries;
  for (int slot = 0; slot < EtrnCount(record); ++slot)
    entries.push_back(ReadEtrnSlot(record, slot));
  return entries;
}

std::string EtrnSlotText(const EtrnEntry& entry) {
  const std::string head = entry.Host + ",";
  std::string text = head + PercentEncode(entry.Description);
  if (text.size() <= kSlotTextCapacity) return text;
  // With a capacity of 63, a "%" at index 62 cuts the text to 62 and a "%" at index 61 cuts it to
  // 61, so no partial escape is kept. The head-size test keeps the search inside the description;
  // a head longer than the capacity is simply cut at 63.
  std::size_t cut = kSlotTextCapacity;
  // Every "%" of the encoded description starts a three-character escape.
  for (std::size_t back = 1; back <= 2; ++back)
    if (cut - back >= head.size() && text[cut - back] == '%') {
      cut -= back;
      break;
    }
  return text.substr(0, cut);
}

void WriteEtrnSlot(SettingsRecord& record, int slot, const EtrnEntry& entry) {
  if (!InRange(slot)) return;
  const auto bytes = Slot(record, slot);
  FieldAccess::Set(bytes, e::HostAndDescription, EtrnSlotText(entry));
  FieldAccess::Set(bytes, e::Parameters, entry.Parameters);
  FieldAccess::Set(bytes, e::UseATRN, entry.UseATRN);
}

std::optional<std::string> CheckEtrnEntry(const EtrnEntry& entry) {
  if (entry.Host.find(',') != std::string::npos) return "The hostname must not contain \",\".";
  return std::nullopt;
}

Status AddEtrnEntry(SettingsRecord& record, const EtrnEntry& entry) {
  const int count = EtrnCount(record);
  if (count >= kEtrnSlotCount)
    return Status::Error("The maximum number of items has been reached.");
  if (count == 0) {
    const auto all = record.Span().subspan(s::ETRNEntries.offset, s::ETRNEntries.width);
    // Delete leaves stale bytes in the last slot, so the first add wipes any leftovers of earlier
    // entries.
    std::memset(all.data(), 0, all.size());
  }
  WriteEtrnSlot(record, count, entry);
  record.Set(s::ETRNCount, count + 1);
  return Status::Ok();
}

Status ReplaceEtrnEntry(SettingsRecord& record, int index, const EtrnEntry& entry) {
  // An index equal to the count is refused; new slots are added only through AddEtrnEntry.
  if (index < 0 || index >= EtrnCount(record)) return Status::Error("There is no such entry.");
  WriteEtrnSlot(record, index, entry);
  return Status::Ok();
}

Status DeleteEtrnEntry(SettingsRecord& record, int index) {
  const int count = EtrnCount(record);
  if (index < 0 || index >= count) return Status::Error("There is no such entry.");
  // For example, with count 4 and index 1, slot 2 is copied to 1 and slot 3 to 2; slot 3 keeps its
  // old bytes and the count becomes 3.
  for (int slot = index; slot + 1 < count; ++slot) {
    // std::as_const selects the const overload for the source span.
    const auto next = Slot(std::as_const(record), slot + 1);
    std::memcpy(Slot(record, slot).data(), next.data(), kEtrnSlotSize);
  }
  record.Set(s::ETRNCount, count - 1);
  return Status::Ok();
}

}  // namespace corvanta

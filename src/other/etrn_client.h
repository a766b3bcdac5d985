#pragma once
// The ETRN/ATRN client's hosts: the 16 slots of ETRNEntries in the settings
// record, slots 0 to ETRNCount - 1 in use, and their schedule, the 284-byte
// ScheduleBlock of "etrnsch.cfg" in ConfigDir.
//
// A slot (etrn_slot_fields) holds the host, ",", and the percent-encoded
// description in HostAndDescription (text[63]), the parameters (text[62])
// and the ATRN flag. An ETRNCount outside 0..16 reads as 0, so no change
// ever writes outside the slots.

#include <optional>
#include <string>
#include <vector>

#include "platform/status.h"
#include "store/settings/settings_record.h"

namespace corvanta {

inline constexpr std::string_view kEtrnScheduleFile = "etrnsch.cfg";

struct EtrnEntry {
  std::string Host;
  std::string Description;
  std::string Parameters;
  bool UseATRN = false;
  bool operator==(const EtrnEntry&) const = default;
};

// ETRNCount, or 0 when it lies outside 0..16.
int EtrnCount(const SettingsRecord& record);
// The slots in use.
std::vector<EtrnEntry> EtrnEntries(const SettingsRecord& record);
EtrnEntry ReadEtrnSlot(const SettingsRecord& record, int slot);
// Host, ",", the encoded description, cut to 63 characters without
// splitting a "%XX" escape; the parameters cut to 62. Slots outside 0..15
// are not written.
void WriteEtrnSlot(SettingsRecord& record, int slot, const EtrnEntry& entry);
// The text HostAndDescription would hold (after the cut).
std::string EtrnSlotText(const EtrnEntry& entry);

// Why the entry may not be stored, or nothing: a "," in the host would move
// the description.
std::optional<std::string> CheckEtrnEntry(const EtrnEntry& entry);
// Stores the entry in slot ETRNCount and counts it; the first entry clears
// every slot first. Refused with "The maximum number of items has been
// reached." when 16 are in use.
Status AddEtrnEntry(SettingsRecord& record, const EtrnEntry& entry);
Status ReplaceEtrnEntry(SettingsRecord& record, int index, const EtrnEntry& entry);
// Later slots move up one; the last used slot is left as it was.
Status DeleteEtrnEntry(SettingsRecord& record, int index);

}  // namespace corvanta

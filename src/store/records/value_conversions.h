#pragma once
// Conversions shared by every record editor (domain, account, remote
// account and schedule): numeric edits, megabyte edits of kilobyte fields, dates, times of
// day, and combo boxes whose item order differs from the stored codes.
//
// Each "to field" direction returns FieldResult: the value the field stores,
// or the reason it cannot be stored. Nothing is ever wrapped or silently
// replaced: a number that does not fit its field is refused, not cut to its
// low bits, and a text that is not a date is refused, not stored as 0.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "store/records/field_result.h"

namespace corvanta::records {

// ---- Numbers -------------------------------------------------------------
// A numeric edit holds the leading integer of its text (blanks skipped, an
// optional sign, then digits; 0 when there is none). `field` names the field
// in the reason of a refusal.

// The leading integer when it lies in [min, max]; otherwise refused with
// "<field>: <n> does not fit (<min> to <max>)."
FieldResult<long long> IntegerFromText(std::string_view text, long long min, long long max,
                                       std::string_view field);

FieldResult<std::uint8_t> U8FromText(std::string_view text, std::string_view field);
FieldResult<std::uint16_t> U16FromText(std::string_view text, std::string_view field);
FieldResult<std::int32_t> I32FromText(std::string_view text, std::string_view field);
FieldResult<std::uint32_t> U32FromText(std::string_view text, std::string_view field);

std::string IntegerText(long long value);

// ---- Megabyte edits of kilobyte fields -------------------------------------
// Stored kB = entered MB x 1024. Shown MB = stored kB / 1024 rounded to the
// nearest integer, a half going to the even neighbour (1536 and 2560 both
// show as 2).
//
// Unsigned fields (DiskQuota, DomainMailboxSize) show the stored 32 bits as
// an unsigned number and take 0..4194303 MB; signed fields (LimitSize) show
// the signed value and take -2097152..2097151 MB. Every shown value is
// accepted back, and every accepted value fits its 32 bits after x 1024.
inline constexpr long long kMaxUnsignedMegabytes = 4194303;  // 4194303 * 1024 < 2^32
inline constexpr long long kMinSignedMegabytes = -2097152;   // -2^31 / 1024
inline constexpr long long kMaxSignedMegabytes = 2097151;

std::string UnsignedKilobytesToMegabytesText(std::uint32_t kilobytes);
std::string SignedKilobytesToMegabytesText(std::int32_t kilobytes);
// The field's 32 bits (for an int32 field, store static_cast<int32_t>).
FieldResult<std::uint32_t> MegabytesTextToUnsignedKilobytes(std::string_view text,
                                                            std::string_view field);
FieldResult<std::int32_t> MegabytesTextToSignedKilobytes(std::string_view text,
                                                         std::string_view field);

// ---- Dates -----------------------------------------------------------------
// Day-count dates shown and typed as yyyy/mm/dd.

// "" for 0; otherwise the date part as four-digit year, two-digit month and
// day separated by "/". Refused for a stored value that is no date (NaN,
// infinite, outside years 1..9999).
FieldResult<std::string> DateText(double day_date);
// An empty (or blank) text gives 0 (no date). Otherwise three "/"-separated
// decimal parts year, month, day forming a valid calendar date; anything
// else is refused ("2024/02/30" is not a date). The time of day is 0.
FieldResult<double> DateFromText(std::string_view text);

// ---- Times of day (schedule entries) ----------------------------------------
// "hh:nn" of a fraction of a day. A value that is no time (NaN, infinite,
// beyond the date range) shows "00:00"; the date part of a value is ignored.
std::string TimeOfDayText(double fraction);
// Every "." becomes ":"; without ":" the time is 00:00; otherwise hours are
// the text before the first ":" and minutes the text after it, each 0 when
// it is not a number. Hours above 23 or minutes above 59 (or below 0) are
// refused: "The time <text> cannot be stored: hours must be 0 to 23 and
// minutes 0 to 59."
FieldResult<double> TimeOfDayFromText(std::string_view text);

// ---- Combo boxes -------------------------------------------------------------
// A combo box whose item i stores stored[i]. A stored value that no item
// holds shows no item (the combo is left as it was).
struct ComboMap {
  std::string_view field;
  std::span<const std::uint8_t> stored;

  int Count() const { return static_cast<int>(stored.size()); }
  // The item showing `value`, or -1 when no item holds it.
  int IndexOf(std::uint8_t value) const;
  // The stored value of item `index`; refused for an index outside the list.
  FieldResult<std::uint8_t> ValueAt(int index) const;
};

namespace combo_values {
inline constexpr std::uint8_t kIdentity2[] = {0, 1};
inline constexpr std::uint8_t kIdentity3[] = {0, 1, 2};
inline constexpr std::uint8_t kIdentity4[] = {0, 1, 2, 3};
inline constexpr std::uint8_t kAccountType[] = {0, 2, 1};  // POP3, IMAP, IMAP & POP3
inline constexpr std::uint8_t kMembersSource[] = {0, 5, 1, 6, 2, 3, 4};
inline constexpr std::uint8_t kRouteAction[] = {0, 1, 2, 4, 3};  // ..., Deliver, Delete
inline constexpr std::uint8_t kExternalType[] = {2, 0, 1};       // Executable, StdCall, Cdecl
}  // namespace combo_values

// Domain editor: the stored code is the index.
inline constexpr ComboMap kDomainTypeCombo{"DomainType", combo_values::kIdentity4};
inline constexpr ComboMap kUnknownUsersTypeCombo{"UnknownUsersType", combo_values::kIdentity3};
// User.
inline constexpr ComboMap kAccountTypeCombo{"AccountType", combo_values::kAccountType};
inline constexpr ComboMap kAuthModeCombo{"AuthMode", combo_values::kIdentity4};
inline constexpr ComboMap kSpamFolderModeCombo{"SpamFolderMode", combo_values::kIdentity3};
// Mailing list, list server, catalog, notification originators: 0 Blank,
// 1 Sender, 2 Owner (From for notifications).
inline constexpr ComboMap kMembersSourceCombo{"MembersSource", combo_values::kMembersSource};
inline constexpr ComboMap kOriginatorCombo{"Originator", combo_values::kIdentity3};
inline constexpr ComboMap kConfirmationCombo{"Confirmation", combo_values::kIdentity3};
// Executable, notification, static route.
inline constexpr ComboMap kExecTypeCombo{"ExecType", combo_values::kIdentity3};
inline constexpr ComboMap kFilterModeCombo{"FilterMode", combo_values::kIdentity3};
inline constexpr ComboMap kRouteActionCombo{"RouteAction", combo_values::kRouteAction};
inline constexpr ComboMap kRouteFilterTypeCombo{"FilterType", combo_values::kIdentity3};
inline constexpr ComboMap kExternalTypeCombo{"ExternalType", combo_values::kExternalType};
// Remote account.
inline constexpr ComboMap kServerTypeCombo{"ServerType", combo_values::kIdentity2};
inline constexpr ComboMap kSSLModeCombo{"SSLMode", combo_values::kIdentity3};
// Schedule entry radio buttons: Every 0, Once 1, Disabled 2.
inline constexpr ComboMap kScheduleModeCombo{"Mode", combo_values::kIdentity3};

// ---- Text helpers used by the composite fields -------------------------------

// Trimmed, with every run of two or more blanks reduced to one blank.
std::string CollapseBlanks(std::string_view text);

}  // namespace corvanta::records

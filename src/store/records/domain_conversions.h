#pragma once
// Conversions of DomainRecord fields between the domain editor
// and the record. The numeric, megabyte, date and combo
// families are in value_conversions.h:
//   DiskQuota, DomainMailboxSize   MB edits of unsigned kB (x 1024)
//   AccountLimit                   U16FromText (70000 is refused, not wrapped)
//   DomainMBLimit, DomainNumberLimit, DomainMaxMsgLimit, DomainNotifyDays  I32FromText
//   ExpiresOn                      DateText / DateFromText
//   DomainType, UnknownUsersType   kDomainTypeCombo, kUnknownUsersTypeCombo

#include <string>
#include <string_view>

#include "platform/status.h"
#include "store/records/domain_record.h"
#include "store/records/field_result.h"

namespace corvanta::records {

// DomainServicesAccess items: 0 Anti-Virus, 1 Anti-Spam, 2 Challenge
// Response, 3 Instant Messaging, 4 GroupWare.
inline constexpr int kDomainServiceItems = 5;
// False for an item outside 0..4.
bool DomainServiceChecked(const DomainRecord& record, int item);
Status SetDomainServiceChecked(DomainRecord& record, int item, bool checked);

// Megabyte edits: the stored field shown in MB, and MB text into the field.
std::string DiskQuotaText(const DomainRecord& record);
Status SetDiskQuotaText(DomainRecord& record, std::string_view megabytes);
std::string DomainMailboxSizeText(const DomainRecord& record);
Status SetDomainMailboxSizeText(DomainRecord& record, std::string_view megabytes);

// AccountNumberEdit: 0..65535; anything else is refused.
Status SetAccountLimitText(DomainRecord& record, std::string_view text);

// ExpiresOn as yyyy/mm/dd ("" for none); an invalid date is refused.
FieldResult<std::string> ExpiresOnText(const DomainRecord& record);
Status SetExpiresOnText(DomainRecord& record, std::string_view text);

// The Info page's default aliases: ";" shown as blanks.
std::string DefaultAliasInfoText(std::string_view default_alias);
// The editor header: the name, then " - " and the description when there is one.
std::string DomainHeaderText(std::string_view name, std::string_view description);

}  // namespace corvanta::records

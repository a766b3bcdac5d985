/*
 * Reads and writes DomainRecord fields in the forms the domain editor shows: the service
 * checkboxes by item number, megabyte quotas stored as kilobytes, the account limit, the expiry
 * date, and the alias and header texts. Each setter converts its input first. It touches the
 * record only when the conversion succeeds and returns an error otherwise.
 */
#include "store/records/domain_conversions.h"

#include "platform/ansi_text.h"
#include "store/records/value_conversions.h"

namespace corvanta::records {

namespace {

namespace d = domain;

// The field of each DomainServicesAccess item.
const BoolField* DomainServiceField(int item) {
  // Indexed by item number, so this order follows the list items, not the field offsets in the
  // record.
  static constexpr BoolField kFields[kDomainServiceItems] = {
      d::AntiVirusAccess, d::AntiSpamAccess, d::ChallengeResponseAccess, d::InstantMessagingAccess,
      d::GroupWareAccess};
  // An item out of range gives null, which reads as unchecked and is refused when set.
  if (item < 0 || item >= kDomainServiceItems) return nullptr;
  return &kFields[item];
}

Status SetMegabytes(DomainRecord& record, I32Field field, std::string_view text,
                    std::string_view name) {
  // Example: "2" gives 2048 kB.
  auto kb = MegabytesTextToUnsignedKilobytes(text, name);
  if (!kb) return Status::Error(kb.reason());
  // The cast keeps all 32 bits, so the quota texts read the value back unsigned through the
  // opposite cast.
  record.Set(field, static_cast<std::int32_t>(*kb));
  return Status::Ok();
}

}  // namespace

bool DomainServiceChecked(const DomainRecord& record, int item) {
  const BoolField* field = DomainServiceField(item);
  return field && record.Get(*field);
}

Status SetDomainServiceChecked(DomainRecord& record, int item, bool checked) {
  const BoolField* field = DomainServiceField(item);
  if (!field) {
    return Status::Error("DomainServicesAccess: item " + IntegerText(item) +
                         " is not in the list (0 to 4).");
  }
  record.Set(*field, checked);
  return Status::Ok();
}

std::string DiskQuotaText(const DomainRecord& record) {
  return UnsignedKilobytesToMegabytesText(static_cast<std::uint32_t>(record.Get(d::DiskQuota)));
}

Status SetDiskQuotaText(DomainRecord& record, std::string_view megabytes) {
  return SetMegabytes(record, d::DiskQuota, megabytes, "DiskQuota");
}

std::string DomainMailboxSizeText(const DomainRecord& record) {
  return UnsignedKilobytesToMegabytesText(
      static_cast<std::uint32_t>(record.Get(d::DomainMailboxSize)));
}

Status SetDomainMailboxSizeText(DomainRecord& record, std::string_view megabytes) {
  return SetMegabytes(record, d::DomainMailboxSize, megabytes, "DomainMailboxSize");
}

Status SetAccountLimitText(DomainRecord& record, std::string_view text) {
  auto limit = U16FromText(text, "AccountLimit");
  if (!limit) return Status::Error(limit.reason());
  record.Set(d::AccountLimit, *limit);
  return Status::Ok();
}

FieldResult<std::string> ExpiresOnText(const DomainRecord& record) {
  return DateText(record.Get(d::ExpiresOn));
}

Status SetExpiresOnText(DomainRecord& record, std::string_view text) {
  auto date = DateFromText(text);
  if (!date) return Status::Error(date.reason());
  record.Set(d::ExpiresOn, *date);
  return Status::Ok();
}

std::string DefaultAliasInfoText(std::string_view default_alias) {
  // Each ';' becomes one blank: "postmaster;admin" shows as "postmaster admin".
  return ReplaceAll(default_alias, ";", " ");
}

std::string DomainHeaderText(std::string_view name, std::string_view description) {
  std::string text(name);
  // An empty description adds no separator: ("ex.org", "") gives "ex.org", and ("ex.org", "Main")
  // gives "ex.org - Main".
  if (!description.empty()) text += " - " + std::string(description);
  return text;
}

}  // namespace corvanta::records

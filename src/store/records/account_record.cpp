/*
 * Maps the account kind byte to an editor variant and back, picks each variant's field table, and
 * builds new records with per-variant starting values. Kind 1 is shared by mailing lists and list
 * servers, and the IsListServer flag tells them apart. NewAccountRecord goes through
 * ApplyInitialValues, which writes the kind first and then the variant's defaults. OwnFileField
 * reads the raw kind byte instead of the variant.
 */
#include "store/records/account_record.h"

namespace corvanta {

// Unknown, and any value outside the listed enumerators, falls through to kAccountUnknownFields.
std::span<const FieldInfo> AccountVariantFields(AccountVariant variant) {
  switch (variant) {
    case AccountVariant::User:
      return kAccountUserFields;
    case AccountVariant::MailingList:
      return kAccountMailingListFields;
    case AccountVariant::ListServer:
      return kAccountListServerFields;
    case AccountVariant::Executable:
      return kAccountExecutableFields;
    case AccountVariant::Notification:
      return kAccountNotificationFields;
    case AccountVariant::StaticRoute:
      return kAccountStaticRouteFields;
    case AccountVariant::Catalog:
      return kAccountCatalogFields;
    case AccountVariant::Unknown:
      break;
  }
  return kAccountUnknownFields;
}

// Builds a default record and hands the raw bytes to Assign.
AccountRecord AccountRecord::FromBytes(std::string_view data) {
  AccountRecord record;
  record.Assign(data);
  return record;
}

// Kind 1 is split by the list-server flag: kind 1 with the flag set gives ListServer, and with it
// clear gives MailingList. Any kind above 5 gives Unknown.
AccountVariant VariantOf(const AccountRecord& record) {
  switch (record.Get(account::common::AccountKind)) {
    case 0:
      return AccountVariant::User;
    case 1:
      return record.Get(account::list_server::IsListServer) ? AccountVariant::ListServer
                                                            : AccountVariant::MailingList;
    case 2:
      return AccountVariant::Executable;
    case 3:
      return AccountVariant::Notification;
    case 4:
      return AccountVariant::StaticRoute;
    case 5:
      return AccountVariant::Catalog;
    default:
      return AccountVariant::Unknown;
  }
}

// This is the inverse of VariantOf for the known kinds. Both list variants give 1, and Unknown
// gives 255, which VariantOf reads back as Unknown.
std::uint8_t AccountKindByte(AccountVariant variant) {
  switch (variant) {
    case AccountVariant::User:
      return 0;
    case AccountVariant::MailingList:
    case AccountVariant::ListServer:
      return 1;
    case AccountVariant::Executable:
      return 2;
    case AccountVariant::Notification:
      return 3;
    case AccountVariant::StaticRoute:
      return 4;
    case AccountVariant::Catalog:
      return 5;
    case AccountVariant::Unknown:
      break;
  }
  return 255;
}

// Unknown returns before any write, so 255 is never stored here. The two list variants also write
// the flag that VariantOf needs to tell them apart under kind 1.
void SetVariant(AccountRecord& record, AccountVariant variant) {
  if (variant == AccountVariant::Unknown) return;
  record.Set(account::common::AccountKind, AccountKindByte(variant));
  if (variant == AccountVariant::MailingList)
    record.Set(account::mailing_list::IsListServer, false);
  if (variant == AccountVariant::ListServer) record.Set(account::list_server::IsListServer, true);
}

void ApplyInitialValues(AccountRecord& record, AccountVariant variant,
                        std::string_view generated_password) {
  // The kind is written before the defaults, so the record already has its variant when the fields
  // below are set.
  SetVariant(record, variant);
  switch (variant) {
    // generated_password is used only for users; every other variant ignores it.
    case AccountVariant::User:
      record.Set(account::user::Password, generated_password);
      break;
    case AccountVariant::MailingList: {
      namespace f = account::mailing_list;
      record.Set(f::SendToSender, true);
      record.Set(f::SeparateTo, true);
      record.Set(f::Originator, std::uint8_t{2});
      break;
    }
    case AccountVariant::ListServer: {
      namespace f = account::list_server;
      record.Set(f::AllowJoin, true);
      record.Set(f::AllowLeave, true);
      record.Set(f::AllowLists, true);
      record.Set(f::AllowWhich, true);
      record.Set(f::AllowReview, true);
      record.Set(f::CommandInSubject, true);
      record.Set(f::Originator, std::uint8_t{2});
      break;
    }
    // Executable and Unknown records get no starting values beyond the kind.
    case AccountVariant::Executable:
      break;
    case AccountVariant::Notification: {
      namespace f = account::notification;
      record.Set(f::MaxSize, std::int32_t{128});
      record.Set(f::IncludeSubject, true);
      record.Set(f::IncludeBody, true);
      record.Set(f::SendOnFilter, true);
      record.Set(f::Originator, std::uint8_t{2});
      break;
    }
    case AccountVariant::StaticRoute:
      record.Set(account::static_route::FilterType, std::uint8_t{2});
      break;
    case AccountVariant::Catalog: {
      namespace f = account::catalog;
      record.Set(f::Originator, std::uint8_t{2});
      record.Set(f::AllowGet, true);
      record.Set(f::AllowDir, true);
      record.Set(f::CommandInSubject, true);
      record.Set(f::AllowSendTo, true);
      break;
    }
    case AccountVariant::Unknown:
      break;
  }
}

// Starts from a default-constructed record, so every field not set by ApplyInitialValues keeps its
// default value.
AccountRecord NewAccountRecord(AccountVariant variant, std::string_view generated_password) {
  AccountRecord record;
  ApplyInitialValues(record, variant, generated_password);
  return record;
}

// Only notification, static route and catalog kinds have a file field of their own. Every other
// kind byte, users and lists included, gives nullopt.
std::optional<TextField> OwnFileField(const AccountRecord& record) {
  switch (static_cast<AccountKind>(record.Get(account::common::AccountKind))) {
    case AccountKind::Notification:
      return account::notification::FilterFile;
    case AccountKind::StaticRoute:
      return account::static_route::FilterFile;
    case AccountKind::Catalog:
      return account::catalog::CatalogFile;
    default:
      return std::nullopt;
  }
}

}  // namespace corvanta

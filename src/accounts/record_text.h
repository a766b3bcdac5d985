#pragma once
// A record as read-only text, one "Field: value" line per named field, for
// showing a domain or an account before its editor opens. Reserved ranges
// are left out; secrets (fields whose name holds "Password") show as
// asterisks.

#include <span>
#include <string>

#include "platform/record_field.h"
#include "store/records/account_record.h"
#include "store/records/domain_record.h"
#include "store/records/remote_account_record.h"

namespace corvanta {

std::string RecordText(std::span<const std::uint8_t> record, std::span<const FieldInfo> fields);
std::string AccountText(const AccountRecord& record);
std::string DomainText(const DomainRecord& record);
std::string RemoteAccountText(const RemoteAccountRecord& record);

}  // namespace corvanta

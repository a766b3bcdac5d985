/*
 * Builds domain records: FromBytes overlays stored bytes on zeros, and DefaultDomainRecord sets
 * only the default alias list.
 */
#include "store/records/domain_record.h"

namespace corvanta {

DomainRecord DomainRecord::FromBytes(std::string_view data) {
  DomainRecord record;
  record.Assign(data);
  return record;
}

DomainRecord DefaultDomainRecord() {
  DomainRecord record;
  record.Set(domain::DefaultAlias, kDefaultDomainAliases);
  return record;
}

}  // namespace corvanta

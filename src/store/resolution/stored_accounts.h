#pragma once
// Account searches over the stored records of a domain's "users.cfg":
// only the few fields a search tests are descrambled, straight from the
// file buffer, and a whole record only once it is a candidate. A search of
// every domain touches hundreds of megabytes, so this is where its time
// goes.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/record_field.h"
#include "store/addressing/groups.h"
#include "store/records/account_record.h"
#include "store/storage/record_file.h"

namespace corvanta {

// AccountKind of a stored record.
std::uint8_t StoredAccountKind(std::string_view stored);

// Length of a text field of a stored record (a length byte above the
// capacity reads as the capacity), without descrambling its characters.
std::size_t StoredTextLength(std::string_view stored, TextField field);

// The text of a field of a stored record, descrambled into `scratch`; the
// view is valid until `scratch` changes.
std::string_view StoredText(std::string_view stored, TextField field, std::string& scratch);

// The whole record of stored bytes.
AccountRecord StoredAccount(std::string_view stored);

// Whether an Alias field answers to the names looked for (MatchAliasList,
// group aware). A single name that a list without group references does
// not even contain (letter case aside) is turned down without the full
// comparison, which spares it for almost every account of a search.
class AliasQuery {
 public:
  AliasQuery(std::string_view names, GroupContext groups);
  bool Matches(std::string_view aliases);

 private:
  std::string names_;
  std::string single_name_;  // one name, trimmed and lower case; empty for a list
  std::string lowered_;      // scratch
  GroupContext groups_;
};

// Calls visit(stored, index) for each record of the "users.cfg" at `path`
// in file order until visit returns true; true when it did. A missing or
// unreadable file has no records.
template <typename Visit>
bool FindStoredAccount(std::string_view path, Visit&& visit) {
  RecordFileReader reader;
  if (!reader.Open(path, kAccountRecordSize)) return false;
  std::string_view stored;
  while (reader.NextScrambled(stored)) {
    if (visit(stored, static_cast<int>(reader.Position() - 1))) return true;
  }
  return false;
}

}  // namespace corvanta

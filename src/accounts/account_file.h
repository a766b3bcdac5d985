#pragma once
// Account files (".qae"): one account per line, lines ended by CR LF, no
// header. A line has five fields separated by ",":
//   1  the whole Alias field, "@", the domain name
//   2  the name part of Name (before its first ";")
//   3  AccountKind in decimal
//   4  a user's Password; empty for the other kinds
//   5  the whole 2848-byte AccountRecord as a zlib stream (with header,
//      default level) in Base64 (standard alphabet, "=" padding, no breaks)
//
// Reading: field 1 ends at the first comma and field 5 begins after the
// last, so a comma typed into a name or password cannot move the record
// field. When the text between them does not split into exactly three
// fields, name, kind and password are taken from the record alone.
// A record field inflates to at most the record's size: a longer or damaged
// one is refused, and the line's record starts from its base as if the
// field were empty.

#include <optional>
#include <string>
#include <string_view>

#include "platform/bytes.h"
#include "store/records/account_record.h"

namespace corvanta {

inline constexpr std::string_view kAccountFileExtension = "qae";
inline constexpr std::string_view kAccountFileFilter = "QAE files (*.qae)|*.QAE";

// The line of one account of `domain`, without its CR LF.
std::string AccountFileLine(const AccountRecord& record, std::string_view domain);

// One line taken apart.
struct AccountFileEntry {
  std::string aliases;  // field 1 before its last "@"
  std::string domain;   // field 1 after its last "@", trimmed
  // Fields 2 to 4; nothing when the line's middle did not split into three.
  std::optional<std::string> name, kind, password;
  std::optional<Bytes> record;  // field 5 decoded (at most a record), when present and sound
  bool record_damaged = false;  // field 5 present but not a sound record

  // The first alias, "@" and the domain; empty when either is empty.
  std::string Address() const;
  // The record to store: `base` (the domain's defaults or zeros) overlaid
  // with the decoded bytes, then Alias, Name (cut to 254), AccountKind and,
  // for a user, Password (cut to 127) from the plain fields that are not
  // empty.
  AccountRecord Build(const AccountRecord& base) const;
};

// Nothing for an empty (or blank) line.
std::optional<AccountFileEntry> ParseAccountFileLine(std::string_view line);

}  // namespace corvanta

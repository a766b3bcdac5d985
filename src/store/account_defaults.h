#pragma once
// Account defaults ("default.ini"): lines "Key=Value" that give new
// accounts and new domains their initial values.
//
// Keys are matched case-insensitively at the start of a line; the blanks
// around the first "=" are ignored; comments go as in every list file
// (StripComments); a line without a value is ignored; later lines override
// earlier ones. Numbers are read as the leading integer (0 without one);
// flag keys are true only for the value 1. Strings longer than their field
// are cut. Account keys leave domain records alone and the other way round.
//
// Which file: the template when one is named; otherwise the domain's own
// ConfigDir\<domain>\default.ini when a domain is named and that file
// exists, else the global ConfigDir\default.ini. A file that is missing or
// cannot be read counts as empty.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "store/records/account_record.h"
#include "store/records/domain_record.h"
#include "store/server_layout.h"

namespace corvanta {

inline constexpr std::string_view kAccountDefaultsFile = "default.ini";
// A defaults file larger than this is not read (counts as empty).
inline constexpr std::size_t kMaxAccountDefaultsSize = 1 << 20;

// Applies the text's account keys to `record`; `today` is the day date
// the "ExpiresInDays=" key counts from.
void ApplyAccountDefaults(std::string_view text, AccountRecord& record, double today);
// Applies the text's domain keys to `record`.
void ApplyDomainDefaults(std::string_view text, DomainRecord& record, double today);

// Reads a file: its bytes, or nothing when it is missing or unreadable.
using DefaultsFileReader = std::function<std::optional<std::string>(const std::string& path)>;

// The text of the defaults file that applies (see above). `template_name`
// is resolved against ConfigDir when relative. A domain name that is no
// plain folder name has no file of its own.
std::string ReadAccountDefaults(const ServerLayout& layout, std::string_view template_name,
                                std::string_view domain, const DefaultsFileReader& read);

// The reader of local files (capped at kMaxAccountDefaultsSize).
std::optional<std::string> ReadLocalDefaultsFile(const std::string& path);

}  // namespace corvanta

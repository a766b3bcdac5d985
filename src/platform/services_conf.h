#pragma once
// "services.conf" in an installation's program folder: how the console and
// admind reach the machine's services, engines and probe targets. Lines
// "key = value"; '#' starts a comment; keys are compared in lower case;
// a later line for the same key follows an earlier one. The keys are
// listed in the README ("Services").

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace corvanta {

// The entries in file order: key in lower case, value trimmed. Lines
// without "=" or with an empty key are skipped.
std::vector<std::pair<std::string, std::string>> ParseServicesConf(std::string_view text);

// The text of "services.conf" in the native `program_dir` (ending in '/');
// empty when the file is missing or unreadable. At most 64 KiB are read.
std::string ReadServicesConf(const std::string& program_dir);

}  // namespace corvanta

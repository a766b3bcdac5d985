#pragma once
// The sub-domain map "subdomains.dat": lines "pattern = domain" that send
// names the server does not host to one of its domains.

#include <optional>
#include <string>
#include <string_view>

namespace corvanta {

// The domain that `name` maps to under the map text. Lines are taken after
// comment removal, in lower case; lines without "=" or with an empty
// pattern or target are ignored. The first line whose wildcard pattern
// matches the lower-cased name decides: its target when that differs from
// the name, nullopt when the target is the name itself (the line keeps the
// name unmapped). nullopt when no line matches.
std::optional<std::string> MapSubdomain(std::string_view map_text, std::string_view name);

// The same over `config_dir` + "subdomains.dat"; nullopt when the file is
// missing or unreadable.
std::optional<std::string> MapSubdomainFile(std::string_view config_dir, std::string_view name);

}  // namespace corvanta

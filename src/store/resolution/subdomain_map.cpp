/*
 * Maps a host name to a target through the "pattern = target" lines of "subdomains.dat". Lines are
 * cleaned and lower-cased. The first line whose wildcard pattern matches the trimmed, lower-case
 * name decides the result. Lines without '=', or with an empty side, are skipped.
 */
#include "store/resolution/subdomain_map.h"

#include "platform/ansi_text.h"
#include "platform/file_io.h"
#include "platform/win_path.h"
#include "store/addressing/list_text.h"
#include "store/addressing/wildcard.h"

namespace corvanta {

std::optional<std::string> MapSubdomain(std::string_view map_text, std::string_view name) {
  const std::string wanted = LowerAnsi(Trim(name));
  for (const std::string& raw : SplitTextLines(map_text)) {
    const std::string line = LowerAnsi(CleanListLine(raw));
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos) continue;
    const std::string pattern = Trim(std::string_view(line).substr(0, equals));
    const std::string target = Trim(std::string_view(line).substr(equals + 1));
    if (pattern.empty() || target.empty()) continue;
    if (!WildcardMatch(wanted, pattern)) continue;
    // A target equal to the name itself means no mapping, rather than mapping the name onto
    // itself.
    if (target == wanted) return std::nullopt;
    return target;
  }
  return std::nullopt;
}

std::optional<std::string> MapSubdomainFile(std::string_view config_dir, std::string_view name) {
  const FileContent content =
      ReadFileBytes(JoinPath(config_dir, "subdomains.dat"), kMaxListFileBytes);
  // Any read outcome other than Read, such as a missing file, gives no mapping.
  if (content.outcome != ReadOutcome::Read) return std::nullopt;
  return MapSubdomain(content.data, name);
}

}  // namespace corvanta

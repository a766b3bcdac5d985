#pragma once
// Server paths that arrive on the link, confined to the installation.
//
// The console names a server file by an encoded path (server_path.h): a
// root character and a rest. Admind turns it into a path on its own disk
// only when it stays where the root says:
//   "1", "2", "3"  the rest is relative and the path lies in ConfigDir,
//                  ProgramDir or MailDir (the folder itself included);
//   "0"            the rest is absolute and lies in one of the
//                  installation's own folders (ServerPaths);
//   anything else  refused (the pseudo paths of later commands as well).
// A component ".." and control characters are refused outright; then the
// path is resolved with every existing component's symbolic links
// followed, so a link inside a folder cannot lead out of it. A folder that
// resolves to the file system root holds nothing.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/server_layout.h"

namespace corvanta {

// Components of a native absolute path with its existing part resolved
// (links followed) and the rest normalised; nothing when it cannot be
// resolved.
std::optional<std::vector<std::string>> ResolvedComponents(const std::string& native);

// The Windows-form path on this server for `encoded`, or nothing when it
// is refused.
std::optional<std::string> ConfineServerPath(std::string_view encoded, const ServerPaths& paths);

// Whether `path` (Windows form, absolute) resolves to `folder` or below it.
bool ResolvesInside(std::string_view path, std::string_view folder);

}  // namespace corvanta

#pragma once
// Private temporary copies of downloaded files.

#include <optional>
#include <string>
#include <string_view>

namespace corvanta {

// Writes `data` to a new file in `folder` (Windows form) whose name is
// unique and ends in ".tmp". The file is created exclusively (never an
// existing file or a link planted under the name) with mode 0600, since a
// downloaded configuration file may hold passwords. Returns the file's
// Windows-form path; nothing when no file could be created or written (a
// partly written file is removed).
std::optional<std::string> WritePrivateTempFile(std::string_view folder, std::string_view data);

}  // namespace corvanta

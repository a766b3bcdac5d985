#include "platform/share_connection.h"

#include "platform/file_io.h"

namespace corvanta {

// The share counts as connected when its non-empty path names an existing folder; user and
// password are unused.
bool MountedShareConnector::Connect(std::string_view share, std::string_view /*user*/,
                                    std::string_view /*password*/) {
  return !share.empty() && FolderExists(share);
}

}  // namespace corvanta

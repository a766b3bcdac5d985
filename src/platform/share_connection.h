#pragma once
// Connections to network shares that the server's folders may live on.
//
// On Windows the console connects a share as a disk resource with an
// optional user and password. On Linux shares are mounted by the system;
// connecting only checks that the folder is reachable. Failures are never
// reported to the user: a folder that is not there makes the operation that
// needs it fail in its own way.

#include <string_view>

namespace corvanta {

class ShareConnector {
 public:
  virtual ~ShareConnector() = default;
  // True when the share is reachable afterwards.
  virtual bool Connect(std::string_view share, std::string_view user,
                       std::string_view password) = 0;
};

// The Linux implementation: a reachability check of the share's folder.
class MountedShareConnector final : public ShareConnector {
 public:
  bool Connect(std::string_view share, std::string_view user,
               std::string_view password) override;
};

}  // namespace corvanta

#pragma once
// Admind's answer to the IMAP rules dialog's folder list: the pseudo path
// "\x10(" + mailbox folder (imap_folders.h) is answered with the same walk
// the console runs locally; every other monitoring request goes on to the
// engine it wraps. The mailbox folder, the shared folders and every folder
// the walk enters must lie inside the folders admind serves.

#include <functional>
#include <string_view>

#include "link/server/monitor_engine.h"
#include "policies/bwlist/imap_folders.h"
#include "store/server_layout.h"

namespace corvanta::bwlist {

class ImapFolderServer final : public ForwardingMonitorEngine {
 public:
  // All must outlive the object. `inside_roots` tells whether a
  // Windows-form path lies inside the folders admind serves.
  ImapFolderServer(MonitorEngine& next, const ServerLayout& layout, MailboxLookup lookup,
                   std::function<bool(std::string_view)> inside_roots);

  std::optional<Bytes> Download(std::string_view pseudo_path) override;

 private:
  std::optional<Bytes> Folders(std::string_view mailbox_folder);

  const ServerLayout& layout_;
  MailboxLookup lookup_;
  std::function<bool(std::string_view)> inside_roots_;
};

}  // namespace corvanta::bwlist

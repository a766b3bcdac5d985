// Store: deleting a mailbox folder tree and telling the groupware service.

#include "platform/ansi_text.h"
#include "store/storage/channel_request.h"
#include "store/storage/folder_tree.h"
#include "store/storage/store.h"

namespace corvanta {

bool Store::DeleteFolderTree(std::string_view folder, std::string_view owner) {
  const ServerPaths& p = Layout().Paths;
  const std::string roots[] = {p.ProgramDir, p.ConfigDir,   p.HtmlDir,    p.HtmlTempDir,
                               p.SpamDir,    p.CalendarDir, p.TempDir,    p.MailDir,
                               p.LogDir,     p.ArchiveDir,  p.ForwardDir, p.RetryDir};
  // Only a mailbox: strictly inside the mail folder, never a folder that
  // holds another of the installation's folders (the queues live there).
  if (!FolderTreeDeletable(folder, p.MailDir, roots)) return false;
  const bool gone = RemoveFolderTree(Files(), folder);
  if (!Trim(owner).empty() && !settings_.Record().Get(settings_fields::GroupWareDisabled)) {
    // The reply carries nothing the store uses.
    (void)services_.ChannelRequest(ServiceKind::GroupWare, DeleteOwnerRequest(owner));
  }
  return gone;
}

}  // namespace corvanta

#pragma once
// Deleting a mailbox folder with everything below it, safely.
//
// The folder is a Windows-form path as the accounts view and command CmdDeleteFolderTree
// send it. Before anything is deleted it must lie strictly inside the mail
// folder, outside the other folders kept there (the queues), and must be
// none of the installation's folders nor contain any of them. A path with a "." or ".." component
// is refused as written, and the check is then made on the resolved path, so no symbolic link on
// the way can lead it elsewhere either. The deletion itself never follows a symbolic link: a link
// is removed as an entry, its target stays.

#include <span>
#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace corvanta {

// Whether `folder` may be deleted: not empty, longer than two characters,
// absolute, without a "." or ".." component, not itself a symbolic link,
// strictly inside `container` (the mail folder), neither one of `roots`
// (Windows-form installation folders) nor holding one of them, and not
// inside a root that itself lies inside the container. A container that
// resolves to the file system root contains nothing.
bool FolderTreeDeletable(std::string_view folder, std::string_view container,
                         std::span<const std::string> roots);

// Deletes the folder and everything below it, each entry through `files`.
// Entries that cannot be deleted are skipped (the folders above them then
// stay). True when the folder no longer exists afterwards.
bool RemoveFolderTree(FileSystem& files, std::string_view folder);

}  // namespace corvanta

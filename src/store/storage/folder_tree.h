#pragma once
// Deleting a mailbox folder with everything below it, safely.
//
// The folder is a Windows-form path as the accounts view and command 4134
// send it. Before anything is deleted it must lie strictly inside one of the
// installation's folders and must be none of them nor contain any of them;
// the check is made on the resolved path, so neither ".." nor a symbolic
// link on the way can lead it elsewhere. The deletion itself never follows
// a symbolic link: a link is removed as an entry, its target stays.

#include <span>
#include <string>
#include <string_view>

namespace corvanta {

// Whether `folder` may be deleted: not empty, longer than two characters,
// absolute, not itself a symbolic link, and strictly inside one of `roots`
// (Windows-form installation folders) while being none of them and holding
// none of them. A root that resolves to the file system root contains
// nothing.
bool FolderTreeDeletable(std::string_view folder, std::span<const std::string> roots);

// Deletes the folder and everything below it. Entries that cannot be
// deleted are skipped (the folders above them then stay). True when the
// folder no longer exists afterwards.
bool RemoveFolderTree(std::string_view folder);

}  // namespace corvanta

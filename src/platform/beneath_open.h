#pragma once
// Opening files so that neither a stored name nor a planted symbolic link
// nor a race leads anywhere else.
//
// OpenBeneath resolves a relative native path inside the folder `dir_fd`
// and never leaves it: openat2 with RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS
// | RESOLVE_NO_SYMLINKS, or, on a kernel without openat2, a walk that opens
// one component at a time with O_NOFOLLOW. ".." and absolute paths are
// refused, and so is a symbolic link anywhere on the way.
//
// OpenPlainFile is the open path of every file the programs read or write
// by name: the file and the folder holding it are opened without following
// symbolic links (the store's folders of domains and accounts are never
// links, while the installation's own folders above them may be), the open
// never blocks (a FIFO in place of a file cannot hang a reader), and
// anything but a regular file is refused.
//
// All return a descriptor (close-on-exec) or -1 with errno set: ELOOP for
// a link, EXDEV for a path that leaves its folder, EISDIR or EINVAL for
// something that is not a regular file.

#include <sys/types.h>

#include <string_view>

namespace corvanta {

int OpenBeneath(int dir_fd, std::string_view relative, int flags, mode_t mode = 0);

// OpenBeneath for a regular file only, opened without blocking.
int OpenPlainFileBeneath(int dir_fd, std::string_view relative, int flags, mode_t mode = 0);

// `native` is an absolute or relative native path; `flags` are open(2)
// flags without O_NONBLOCK, which is used during the open only.
int OpenPlainFile(std::string_view native, int flags, mode_t mode = 0);

// The folder holding `native`, opened as OpenPlainFile opens it, and the
// file's name in it; -1 when the folder cannot be opened.
int OpenParentFolder(std::string_view native, std::string& name);

}  // namespace corvanta

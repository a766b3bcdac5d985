#pragma once
// Copying the accounts of one domain into the directory: the step
// Store::SynchronizeDirectory takes for each domain, and what admind runs
// for each domain a console asks it to copy.

#include "store/storage/directory_mirror.h"
#include "store/storage/store.h"

namespace corvanta {

// The most failure messages one synchronisation keeps.
inline constexpr std::size_t kMaxDirectorySyncMessages = 20;

// Copies every account of the domain at `domain_index` (in table order)
// through `mirror`, the mirror `store` was built with: an add, or a replace
// of an entry that is there. `progress` is called before each account with
// the accounts of this domain done and their number; when it returns false
// the copy stops (`cancelled`). A domain whose accounts cannot be read, or
// an index out of range, gives a message and no counts.
DirectorySyncCounts SynchronizeDirectoryDomain(Store& store, DirectoryMirror& mirror,
                                               int domain_index,
                                               const DirectorySyncProgress& progress = {});

// Adds the counts and messages of `part` (one domain) to `total`, keeping
// kMaxDirectorySyncMessages messages at most.
void AddDirectorySyncCounts(DirectorySyncCounts& total, const DirectorySyncCounts& part);

}  // namespace corvanta

#pragma once
// The DeferredFileSync of platform/file_io.h for writes that change a file
// in place rather than replacing it whole: the store's record files, where
// an import appends one record per account.

namespace corvanta {

// When a DeferredFileSync is active on this thread, keeps the file system
// of the open file `fd` for its Finish and returns true: the caller leaves
// out its own flush. False when none is active (the caller flushes).
bool DeferFlush(int fd);

}  // namespace corvanta

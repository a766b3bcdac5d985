// Store: copying every account into the directory.

#include "store/storage/directory_sync.h"
#include "store/storage/store.h"

namespace corvanta {

// Runs two passes: the first counts the accounts of every domain, and the second synchronizes each
// domain in turn.
DirectorySyncCounts Store::SynchronizeDirectory(const DirectorySyncProgress& progress) {
  DirectorySyncCounts counts;
  const int domains = Domains().Count();
  // The total first, so the progress counts every domain's accounts.
  int total = 0;
  for (int d = 0; d < domains; ++d) {
    AccountCursor cursor;
    if (!BeginAccounts(cursor, DomainNameAt(d), 0, "")) continue;
    total += cursor.Count();
    EndAccounts(cursor);
  }
  int done = 0;
  for (int d = 0; d < domains && !counts.cancelled; ++d) {
    // The accounts finished in earlier domains, so each domain's own count is shifted onto the
    // overall one.
    const int before = done;
    const DirectorySyncCounts part = SynchronizeDirectoryDomain(
        *this, mirror_, d, [&progress, before, total](int domain_done, int) {
          // Returns true when there is no progress callback. The total is raised to the count done
          // when a domain yields more than was counted.
          return !progress || progress(before + domain_done, std::max(total, before + domain_done));
        });
    // Written, skipped and failed accounts all count as done.
    done += part.written + part.skipped + part.failed;
    AddDirectorySyncCounts(counts, part);
  }
  if (progress && !counts.cancelled) progress(done, std::max(total, done));
  return counts;
}

}  // namespace corvanta

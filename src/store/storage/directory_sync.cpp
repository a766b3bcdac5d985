/*
 * Copies one domain's accounts into the directory mirror by walking them with the store's cursor
 * and counting each outcome, and merges per-domain counts into a total; both functions cap the
 * kept messages at kMaxDirectorySyncMessages.
 */
#include "store/storage/directory_sync.h"

#include <string>

namespace corvanta {

DirectorySyncCounts SynchronizeDirectoryDomain(Store& store, DirectoryMirror& mirror,
                                               int domain_index,
                                               const DirectorySyncProgress& progress) {
  DirectorySyncCounts counts;
  // Messages past the cap are dropped, so a domain with many failures keeps only its first ones.
  const auto note = [&counts](std::string message) {
    if (counts.messages.size() < kMaxDirectorySyncMessages)
      counts.messages.push_back(std::move(message));
  };
  const DomainTable& table = store.Domains();
  if (domain_index < 0 || domain_index >= table.Count()) {
    note("There is no domain number " + std::to_string(domain_index) + ".");
    return counts;
  }
  const std::string domain = table.GetDomainName(domain_index);
  AccountCursor cursor;
  if (!store.BeginAccounts(cursor, domain, 0, "")) {
    note("The accounts of " + domain + " cannot be read; the domain was skipped.");
    return counts;
  }
  const int total = cursor.Count();
  int done = 0;
  while (true) {
    // The reported total never falls below done, because the count taken before the walk may be
    // smaller than the number of accounts the walk returns.
    if (progress && !progress(done, std::max(total, done))) {
      counts.cancelled = true;
      break;
    }
    // A true result from NextAccount means there is no further record; otherwise cursor.Record()
    // holds the next account.
    if (store.NextAccount(cursor)) break;
    ++done;
    const MirrorOutcome outcome =
        mirror.MirrorAccount(cursor.Record(), domain, MirrorOperation::Add);
    if (outcome.result == MirrorResult::Written) {
      ++counts.written;
    } else if (outcome.result == MirrorResult::Skipped) {
      ++counts.skipped;
    } else {
      ++counts.failed;
      note(outcome.message);
    }
  }
  if (cursor.Failed()) note("The accounts of " + domain + " could not be read to the end.");
  // EndAccounts runs after a cancel and after a read failure too, since both leave the loop by
  // break.
  store.EndAccounts(cursor);
  return counts;
}

void AddDirectorySyncCounts(DirectorySyncCounts& total, const DirectorySyncCounts& part) {
  total.written += part.written;
  total.skipped += part.skipped;
  total.failed += part.failed;
  total.cancelled = total.cancelled || part.cancelled;
  for (const std::string& message : part.messages) {
    if (total.messages.size() >= kMaxDirectorySyncMessages) break;
    total.messages.push_back(message);
  }
}

}  // namespace corvanta

// Store: copying every account into the directory.

#include "store/storage/store.h"

namespace corvanta {

namespace {

constexpr std::size_t kMaxSyncMessages = 20;

}  // namespace

DirectorySyncCounts Store::SynchronizeDirectory(const DirectorySyncProgress& progress) {
  DirectorySyncCounts counts;
  const auto note = [&counts](std::string message) {
    if (counts.messages.size() < kMaxSyncMessages) counts.messages.push_back(std::move(message));
  };
  const int domains = Domains().Count();
  std::vector<int> sizes(domains, -1);
  int total = 0;
  for (int d = 0; d < domains; ++d) {
    AccountCursor cursor;
    if (!BeginAccounts(cursor, DomainNameAt(d), 0, "")) continue;
    sizes[d] = cursor.Count();
    total += cursor.Count();
    EndAccounts(cursor);
  }
  int done = 0;
  for (int d = 0; d < domains && !counts.cancelled; ++d) {
    const std::string domain = DomainNameAt(d);
    AccountCursor cursor;
    if (sizes[d] < 0 || !BeginAccounts(cursor, domain, 0, "")) {
      note("The accounts of " + domain + " cannot be read; the domain was skipped.");
      continue;
    }
    while (true) {
      if (progress && !progress(done, std::max(total, done))) {
        counts.cancelled = true;
        break;
      }
      if (NextAccount(cursor)) break;
      ++done;
      const MirrorOutcome outcome =
          mirror_.MirrorAccount(cursor.Record(), domain, MirrorOperation::Add);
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
    EndAccounts(cursor);
  }
  if (progress && !counts.cancelled) progress(done, std::max(total, done));
  return counts;
}

}  // namespace corvanta

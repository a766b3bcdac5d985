#include "store/storage/account_append_batch.h"

#include <utility>

#include "platform/ansi_text.h"
#include "store/file_catalogue.h"
#include "store/records/account_conversions.h"
#include "store/server_layout.h"
#include "store/storage/mirror_tally.h"

namespace corvanta {

namespace {

namespace common = account::common;

RecordSave Failed(Status status) {
  return RecordSave{std::move(status), -1, false};
}

}  // namespace

AccountAppendBatch::~AccountAppendBatch() {
  static_cast<void>(Flush());
}

RecordSave AccountAppendBatch::Save(int domain_index, const AccountRecord& record,
                                    int account_index) {
  store_.last_mirror_ = {};
  if (kept_ >= kChunkAccounts) {
    if (Status written = Flush(); !written.ok()) return Failed(std::move(written));
  }
  const std::string domain = store_.DomainNameAt(domain_index);
  auto open = domains_.find(domain_index);
  // The table changed under the batch (a domain renamed or deleted): what
  // was kept goes to the folder it was meant for.
  if (open != domains_.end() && open->second.name != domain) {
    if (Status written = FlushOne(domain_index); !written.ok()) return Failed(std::move(written));
    domains_.erase(domain_index);
    open = domains_.end();
  }
  const bool append =
      account_index == -1 || (open != domains_.end() && account_index == open->second.file.Count());
  if (!append || store_.UsesDatabase() || domain.empty() ||
      Trim(record.Get(common::Alias)).empty()) {
    // Saved at once, after the domain's kept accounts (a save over one of
    // them needs it in the file).
    if (open != domains_.end()) {
      if (Status written = FlushOne(domain_index); !written.ok()) return Failed(std::move(written));
    }
    MirrorOutcome written_mirror = store_.last_mirror_;
    RecordSave saved = store_.SaveAccount(domain_index, record, account_index);
    if (written_mirror.failed() && !store_.last_mirror_.failed())
      store_.last_mirror_ = std::move(written_mirror);
    return saved;
  }
  if (open == domains_.end()) {
    auto files_lock = store_.LockFiles();
    const std::optional<std::string> folder = store_.DomainFolder(domain);
    // Store::SaveAccount refuses such a domain with its own message.
    if (!folder || !EnsureFolder(*folder)) {
      files_lock.unlock();
      return store_.SaveAccount(domain_index, record, account_index);
    }
    Domain entry;
    entry.name = domain;
    Status opened = entry.file.Open(*folder + std::string(files::kUsersCfg), kAccountRecordSize);
    if (!opened.ok()) return Failed(std::move(opened));
    open = domains_.emplace(domain_index, std::move(entry)).first;
  }
  last_domain_ = domain_index;
  const std::int64_t position = open->second.file.Add(record.View());
  // Only the accounts something follows for are kept whole (most imported
  // users have no mailbox path, and the mirror is mostly off).
  if (FollowsSave(record)) open->second.kept.push_back(record);
  ++open->second.added;
  ++kept_;
  return RecordSave{Status::Ok(), static_cast<int>(position), true};
}

bool AccountAppendBatch::FollowsSave(const AccountRecord& record) const {
  return store_.Mirroring() || (record.Get(common::AccountKind) == 0 &&
                                !Trim(record.Get(account::user::MailBoxPath)).empty());
}

Status AccountAppendBatch::FlushDomain(Domain& domain, MirrorTally& mirror) {
  if (domain.added == 0) return Status::Ok();
  Status written;
  {
    auto files_lock = store_.LockFiles();
    written = domain.file.Flush(store_.Files());
    store_.ForgetDomainCaches(domain.name);
  }
  std::vector<AccountRecord> kept;
  kept.swap(domain.kept);
  kept_ -= domain.added;
  const std::size_t added = domain.added;
  domain.added = 0;
  if (!written.ok()) {
    lost_ += static_cast<int>(added);
    return written;
  }
  for (const AccountRecord& record : kept) {
    if (record.Get(common::AccountKind) == 0) store_.AfterUserSaved(domain.name, record, true);
    if (store_.Mirroring())
      mirror.Add(store_.mirror_.MirrorAccount(record, domain.name, MirrorOperation::Add, nullptr));
  }
  return Status::Ok();
}

Status AccountAppendBatch::Flush() {
  MirrorTally mirror;
  Status first;
  for (auto it = domains_.begin(); it != domains_.end();) {
    Status written = FlushDomain(it->second, mirror);
    // The domain the last append went to stays open with its buffer; the
    // others are opened again when their turn comes (an import in domain
    // order would otherwise keep a chunk's buffer for every domain).
    if (written.ok() && it->first == last_domain_) {
      ++it;
      continue;
    }
    // After a failure its count is not known any more.
    if (!written.ok() && first.ok()) first = std::move(written);
    it = domains_.erase(it);
  }
  store_.last_mirror_ = mirror.Result();
  return first;
}

Status AccountAppendBatch::FlushOne(int index) {
  const auto it = domains_.find(index);
  if (it == domains_.end()) return Status::Ok();
  MirrorTally mirror;
  Status written = FlushDomain(it->second, mirror);
  if (!written.ok()) domains_.erase(it);
  store_.last_mirror_ = mirror.Result();
  return written;
}

}  // namespace corvanta

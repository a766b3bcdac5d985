#pragma once
// Saving many accounts in a row, as an import does.
//
// In file storage the accounts added at the end of a domain are kept and
// written to its "users.cfg" a chunk at a time (RecordAppender), so the
// file is opened and checked once per chunk instead of once per account,
// and the domain's folder is made once. What Store::SaveAccount does after
// a save (a user's state files and welcome message, the directory mirror)
// follows for each account once its chunk is written. The positions Save
// returns are the ones the accounts get, and the file's bytes are the ones
// Store::SaveAccount would have written account by account.
//
// A save over an existing account, and every save in database storage,
// goes through Store::SaveAccount at once, after the kept accounts of its
// domain are written. Other changes to a domain's accounts wait for Flush:
// a walk, a delete or a save by address does not see kept accounts.

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "platform/status.h"
#include "store/records/account_record.h"
#include "store/storage/record_file.h"
#include "store/storage/store.h"

namespace corvanta {

class MirrorTally;

class AccountAppendBatch {
 public:
  // Accounts kept, over every domain, before they are written.
  static constexpr std::size_t kChunkAccounts = 1000;

  explicit AccountAppendBatch(Store& store) : store_(store) {}
  // Writes what is kept; a failure is lost then: call Flush first.
  ~AccountAppendBatch();
  AccountAppendBatch(const AccountAppendBatch&) = delete;
  AccountAppendBatch& operator=(const AccountAppendBatch&) = delete;

  // As Store::SaveAccount. An append is kept (a full chunk is written
  // first); the store's LastMirror is Skipped after a save that wrote
  // nothing and tells of the chunk's accounts after one that wrote a chunk.
  // A failed chunk write fails the save that made it, and the accounts
  // kept before are lost (Lost).
  RecordSave Save(int domain_index, const AccountRecord& record, int account_index);
  // Writes every kept account, then runs what follows each save; the
  // store's LastMirror tells of them (the first failure, with how many
  // there were). The first failure of a write is returned; the kept
  // accounts of that domain are lost.
  Status Flush();
  // Accounts that Save reported saved and a failed write lost, since the
  // batch began.
  int Lost() const { return lost_; }

 private:
  struct Domain {
    std::string name;  // the table's name when the domain was opened
    RecordAppender file;
    std::size_t added = 0;            // accounts in `file` not written yet
    std::vector<AccountRecord> kept;  // those of them FollowsSave keeps
  };
  // Whether anything follows the save of `record` (AfterUserSaved or the
  // directory mirror), so it is kept until its chunk is written.
  bool FollowsSave(const AccountRecord& record) const;
  Status FlushDomain(Domain& domain, MirrorTally& mirror);
  Status FlushOne(int index);

  Store& store_;
  std::map<int, Domain> domains_;  // by table index
  int last_domain_ = -1;           // where the last append went
  std::size_t kept_ = 0;
  int lost_ = 0;
};

}  // namespace corvanta

#pragma once
// What storing a remote account requires, shared by the account editor and
// `corvanta-ctl remote add`: the account is complete (Server,
// RemoteForwardTo, and a schedule of its own or in the global collection
// schedule "schedule.cfg"), a new account gets a FileStem that no other
// account's list files use (unless it holds a usable one already, made when
// one of its lists was opened before the first save), and every save writes RemoteDomain, DomainIndex
// and AuxPath (records::PrepareRemoteAccountForSave).

#include <span>
#include <string>

#include "platform/status.h"
#include "store/records/remote_account_record.h"

namespace corvanta {

class Operations;

// Checks `record` and fills the fields above for the domain `domain` (at
// `domain_index` of the domain table). `stems_in_use` are the FileStems of
// the other remote accounts. A refusal with an empty message means the
// operation has shown its error already (the schedule could not be read).
Status PrepareRemoteAccountSave(Operations& ops, RemoteAccountRecord& record,
                                const std::string& domain, int domain_index, bool is_new,
                                std::span<const std::string> stems_in_use);

}  // namespace corvanta

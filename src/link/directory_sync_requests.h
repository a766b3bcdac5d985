#pragma once
// Copying the accounts into the directory on a server. The console (and
// corvanta-ctl) asks for one domain at a time, as a pseudo path of
// CmdDownloadFile, so it can show its progress and stop between domains;
// admind answers with DirectorySyncEngine (link/server/), which copies the
// accounts with its own store and directory mirror:
//
//   "\x10$" domain index          the counts and the first failure messages
//
// The reply is text: "written,skipped,failed" on the first line, then one
// failure message a line (kMaxDirectorySyncMessages at most).

#include <optional>
#include <string>
#include <string_view>

#include "platform/bytes.h"
#include "store/storage/store.h"

namespace corvanta {

class Operations;

// The encoded pseudo path (root "0" included) of the request for the
// domain at `domain_index` of the server's table.
std::string DirectorySyncPath(int domain_index);
// The domain index of a pseudo path (without the root); nothing when it is
// not such a request.
std::optional<int> DirectorySyncDomainOf(std::string_view pseudo_path);

Bytes EncodeDirectorySyncReply(const DirectorySyncCounts& counts);
// Nothing when `reply` is not such a reply.
std::optional<DirectorySyncCounts> DecodeDirectorySyncReply(std::string_view reply);

// Has the server copy the accounts of its domain at `domain_index`;
// nothing when the request failed (no link, refused, a reply that does not
// parse). Remote mode only.
std::optional<DirectorySyncCounts> SynchronizeRemoteDirectoryDomain(Operations& operations,
                                                                    int domain_index);

}  // namespace corvanta

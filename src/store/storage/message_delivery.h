#pragma once
// Placing a message file into a mailbox folder so that the server never
// sees it incomplete.

#include <string>
#include <string_view>

#include "store/server_layout.h"

namespace corvanta {

// Writes `message` to a new file in `folder` named by MakeUniqueFileName
// with `extension` (".imap" in an IMAP folder, ".tmp" in a POP3 mailbox).
// The content is written under a staging name first and then linked to the
// final name, which must not exist yet; the staging file is removed again.
// Returns the final path; "" when no file could be placed.
std::string DeliverMessageFile(ServerLayout& layout, std::string_view folder,
                               std::string_view extension, std::string_view message);

}  // namespace corvanta

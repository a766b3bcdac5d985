#pragma once
// Moving a user's messages when its mailbox type changes between POP3 and
// IMAP. A POP3 mailbox keeps its message files in the mailbox folder; an
// IMAP one delivers into a sub-folder (the account's IMAPMailbox, "inbox"
// when empty, see ServerLayout::MailboxFolder). Message files are the files
// whose extension is ".tmp" or ".imap" (any letter case).
//
// Only the top level of the source folder moves: POP3 to IMAP moves the
// mailbox folder's message files into the delivery folder (created when
// missing); IMAP to POP3 moves the delivery folder's message files up into
// the mailbox folder, leaving the other IMAP folders as they are. An IMAP
// folder setting that does not name a folder directly below the mailbox
// folder ("..", nested levels) moves nothing. A file is
// never replaced: a name already taken in the target gets "_1", "_2", ...
// before its extension. Every move is a rename through the store's
// FileSystem, so no message is copied half or lost; a failed move stops the
// conversion with the messages moved so far in their new place and the
// rest where they were.

#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"
#include "platform/status.h"
#include "store/server_layout.h"

namespace corvanta {

struct MailboxConversion {
  std::string from_folder;            // Windows form, with its trailing "\"
  std::string to_folder;              // Windows form, with its trailing "\"
  std::vector<std::string> messages;  // names of the message files to move
};

// Whether `name` is a message file.
bool IsMessageFile(std::string_view name);

// The messages a change of the mailbox at `mailbox_path` (the account's
// MailBoxPath) with IMAP folder setting `imap_mailbox` would move, to IMAP
// when `to_imap`, else to POP3. Nothing to move when `messages` is empty.
MailboxConversion PlanMailboxConversion(const ServerLayout& layout, std::string_view mailbox_path,
                                        std::string_view imap_mailbox, bool to_imap);

// Moves the planned messages (see above); `moved` counts those moved.
Status ConvertMailbox(const MailboxConversion& plan, FileSystem& files, int& moved);

}  // namespace corvanta

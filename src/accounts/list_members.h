#pragma once
// A mailing list's member file found through the list's address, read and
// written with the Operations (locally, or on the server through admind),
// and the changes `corvanta-ctl members` makes to it. The file's bytes are
// kept as TMemberFile keeps them: comments, blank lines and unchanged
// members survive a change of another member.

#include <optional>
#include <string>
#include <string_view>

#include "accounts/member_file.h"
#include "link/operations.h"

namespace corvanta {

enum class ListMembersProblem {
  None,
  NoAccount,     // no account answers to the address
  NotAList,      // the account is no mailing list
  FromDatabase,  // its members come from ODBC (MembersSource 5): no file
  NoFile,        // ListFile names no member file
  LookupFailed,  // the lookup could not be made (the operation showed why)
};

struct ListMembersFile {
  std::string path;  // the member file (Windows form); empty with a problem
  ListMembersProblem problem = ListMembersProblem::None;
};

// The member file of the mailing list `address` answers to: the list part
// of its ListFile, resolved as a configuration file name.
ListMembersFile FindListMembersFile(Operations& ops, std::string_view address);

// The members of the file at `path`; a file that is not there yet has
// none. Nothing when the file is there but could not be read: writing over
// it would lose members unseen.
std::optional<TMemberFile> ReadMemberFile(Operations& ops, std::string_view path);
[[nodiscard]] bool WriteMemberFile(Operations& ops, std::string_view path,
                                   const TMemberFile& file);

// Index of the member with this address (letter case and blanks aside);
// -1 when there is none.
int FindMember(const TMemberFile& file, std::string_view address);

enum class MemberChange { Added, Changed, Unchanged };

// Adds a member with the rights text `rights` (see RightsText) after the
// others, or gives an existing member those rights; its parameters and,
// when the rights stay, its line stay as they were.
MemberChange PutMember(TMemberFile& file, std::string_view address, std::string_view rights);

// Removes every member with this address; how many there were.
int RemoveMember(TMemberFile& file, std::string_view address);

}  // namespace corvanta

#pragma once
// Alias lists and groups: the ";"-separated `Alias` field of an account and
// the group blocks of "groups.dat" (ConfigDir) with their include files.
//
// "groups.dat" is a sequence of blocks separated by lines that are empty as
// read. The first non-empty line of a block is its header, a group
// reference such as "[sales]"; the block's other lines are its members. A
// member line is one of:
//   - an address list such as "192.168.*.*;10.0.0.1" (longer than 5
//     characters, first and last character a digit or "*"), matched against
//     the alternate name (the client address) with MatchAddressList;
//   - another group reference, whose members count as well;
//   - "{file}": every non-empty line of that file (relative to ConfigDir
//     unless absolute) is a member, read the same way;
//   - an address pattern (canonical form, a leading at sign dropped) that
//     the lower-cased name equals or matches as a wildcard pattern; a
//     pattern without an at sign is compared with the name's domain part
//     when the name has one. The pattern is taken as written, so its letters
//     must be lower case to match.
// Lines are read with comments removed and trimmed. Groups and include
// files that refer to each other end: each is read at most once per
// question and nesting stops at kMaxGroupDepth levels.

#include <string>
#include <string_view>

#include "store/addressing/address_list.h"

namespace corvanta {

inline constexpr int kMaxGroupDepth = 16;

// What group tests need besides the texts.
struct GroupContext {
  std::string config_dir;       // folder of "groups.dat" and of relative include files
  DomainItemCheck domain_item;  // domain items of address-list member lines
};

// "[" followed by a letter, ..., "]".
bool IsGroupReference(std::string_view item);

// True when `name` is a member of the group `reference` (a header of
// "groups.dat"), or, in include mode, a member of the file `reference`.
// `alternate_name` is what address-list lines test instead of the name
// (empty: the name). A missing or unreadable file holds no members.
bool IsGroupMember(const GroupContext& groups, std::string_view name, std::string_view reference,
                   std::string_view alternate_name, bool include_mode);

// True when one of the ";"-separated `names` is one of the ";"-separated
// `aliases`, letter case and surrounding blanks aside. When neither text
// holds a ";", the two whole texts are compared. With `groups` given (group
// aware), an alias item that is a group reference also matches its
// members. Empty texts and empty items match nothing.
bool MatchAliasList(std::string_view names, std::string_view aliases,
                    const GroupContext* groups = nullptr);

}  // namespace corvanta

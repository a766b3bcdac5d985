#pragma once
// The check of a value the user typed into a list view's input dialog,
// before it reaches the file.

#include <string>
#include <string_view>

#include "shell/lists/list_members.h"

namespace corvanta {

// True for an IPv4 address or pattern the address lists accept
// (MatchAddressPattern): four dotted parts, each a number 0-255, "*" or a
// range "low-high"; or "N/n" with N of up to four parts and n 1-32; and
// for an IPv6 address, optionally with "/n" (n 0-128).
bool IsAddressEntry(std::string_view text);

// The message that refuses the values of an entry of `member`; empty when
// they may be stored. `first` and `second` are as typed (untrimmed).
std::string CheckListEntry(const ListMember& member, std::string_view first,
                           std::string_view second);

}  // namespace corvanta

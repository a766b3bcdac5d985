#pragma once
// Windows-1252 <-> UTF-8 at the boundary to Qt, LDAP, XML and the native
// file system. Records and files keep their Windows-1252 bytes.
//
// Every byte round-trips: the five bytes Windows-1252 leaves undefined
// (0x81 0x8D 0x8F 0x90 0x9D) map to the C1 control characters of the same
// value. Characters Windows-1252 cannot hold become "?"; malformed UTF-8
// sequences become "?" as well.

#include <string>
#include <string_view>

namespace corvanta {

std::string AnsiToUtf8(std::string_view ansi);
std::string Utf8ToAnsi(std::string_view utf8);

}  // namespace corvanta

#pragma once
// Header values with RFC 2047 encoded words ("=?charset?B?...?=" and
// "=?charset?Q?...?="), decoded into the console's Windows-1252 text.

#include <string>
#include <string_view>

namespace corvanta {

// Every well-formed encoded word is replaced by its decoded text; blanks
// between two adjacent encoded words are dropped. UTF-8 text becomes
// Windows-1252 (characters it lacks become "?"); ISO-8859-1, US-ASCII and
// Windows-1252 stay as they are; other character sets are taken as bytes.
// A malformed word stays as written.
std::string DecodeEncodedWords(std::string_view value);

}  // namespace corvanta

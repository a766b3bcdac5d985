#pragma once
// The escaping shared by the XML tree (TXMLObject) and the tag finder
// (TXMLType). Text inside the program is Windows-1252; text in an XML file is
// escaped and, unless the keep-ANSI switch is set, UTF-8.

#include <string>
#include <string_view>

namespace corvanta {

// Replaces "&", the double quote, the apostrophe, "<" and ">" by "&amp;",
// "&quot;", "&apos;", "&lt;" and "&gt;". Then, unless `keep_ansi` is set and
// when the text holds any byte of 128 or above, converts the whole text from
// Windows-1252 to UTF-8.
std::string EscapeText(std::string_view text, bool keep_ansi = false);

// The reverse of EscapeText.
//
// Unless `keep_ansi` is set and when the text holds any byte of 128 or above,
// UTF-8 is first converted to Windows-1252: each well-formed sequence becomes
// its character ("?" when Windows-1252 has none), and every byte that does not
// start a well-formed, complete sequence is kept as it is, so ANSI text that
// was never UTF-8 survives.
//
// Then one left-to-right pass replaces the entities "&amp;", "&quot;",
// "&apos;", "&lt;" and "&gt;" (names in any letter case) and the numeric
// references "&#" decimal-digits ";" and "&#x" hex-digits ";" (only the low 8
// bits of the number remain, so "&#321;" gives "A"). What a replacement
// produces is never read again: "&amp;lt;" gives "&lt;". A reference without
// its ";" or without digits stays as written.
std::string UnescapeText(std::string_view text, bool keep_ansi = false);

}  // namespace corvanta

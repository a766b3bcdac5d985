#pragma once
// The text of a list file as the text editor shows it, and back.
//
// Files are Windows-1252 bytes; the editor works on UTF-8 with "\n" line
// breaks. Every byte value survives a round trip (codepage.h maps the five
// undefined bytes to the C1 characters of the same value), so editing one
// line never changes the bytes of another. Lines are read up to CR LF or a
// bare LF; they are written each followed by CR LF.

#include <string>
#include <string_view>

namespace corvanta {

// The file's bytes as UTF-8 text, one "\n" between lines. A final line
// break ends the last line and adds no empty line after it.
std::string DecodeTextFile(std::string_view bytes);

// The editor's UTF-8 text as the file's bytes: each line followed by CR LF.
// An empty text is an empty file; a text ending in "\n" ends with an empty
// line (the inverse of DecodeTextFile, so a file's lines round-trip).
std::string EncodeTextFile(std::string_view utf8_text);

}  // namespace corvanta

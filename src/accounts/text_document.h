#pragma once
// The bytes of a list file as the text editor holds them, and back.
//
// Files and the editor's text are both Windows-1252 bytes, one byte per
// character, so every byte value survives a round trip and editing one line
// never changes the bytes of another. Lines are read up to CR LF or a bare
// LF (a CR elsewhere is text); the editor's text separates them with "\n";
// they are written each followed by CR LF.

#include <functional>
#include <string>
#include <string_view>

namespace corvanta {

// The file's bytes as the editor's text, one "\n" between lines, converted
// in the string's own storage. A final line break ends the last line and
// adds no empty line after it.
std::string DecodeTextFile(std::string bytes);

// The editor's text as the file's bytes: each line followed by CR LF. An
// empty text is an empty file; a text ending in "\n" ends with an empty
// line (the inverse of DecodeTextFile, so a file's lines round-trip).
std::string EncodeTextFile(std::string_view text);
// The same handed to `write` in pieces of about a megabyte; false as soon
// as `write` returned false.
bool EncodeTextFile(std::string_view text, const std::function<bool(std::string_view)>& write);

}  // namespace corvanta

#pragma once
// Windows-style path strings on Linux.
//
// Records, list files and the server paths keep paths in their Windows form:
// Windows-1252 bytes, backslash separators, folders ending in a backslash.
// They are turned into a native (UTF-8, "/"-separated) path in one place,
// NativePath, at the moment a file is opened. When the exact native name is
// missing, each component is matched without regard to letter case, since
// a Windows server treats "Users.CFG" and "users.cfg" as one file.

#include <string>
#include <string_view>

namespace corvanta {

inline bool IsPathSeparator(char c) {
  return c == '\\' || c == '/';
}

// Appends a backslash unless the path already ends in a separator. An empty
// path stays empty.
std::string IncludeTrailingBackslash(std::string_view path);
std::string ExcludeTrailingBackslash(std::string_view path);

// folder + name with exactly one separator between them.
std::string JoinPath(std::string_view folder, std::string_view name);

// Absolute: contains ":" (a drive letter), contains "\\" (a network path),
// or starts with a separator (a POSIX root or a root-relative name).
bool IsAbsoluteName(std::string_view name);

// The last component of a path, and the folder before it (with its trailing
// separator; empty when there is none).
std::string ExtractFileName(std::string_view path);
std::string ExtractFilePath(std::string_view path);

// Native path for a Windows-form path: Windows-1252 to UTF-8, a leading
// drive letter dropped ("C:\mail\" names "/mail/"), separators to "/".
// Existing components are matched case-insensitively when the exact name is
// missing; components that do not exist yet are kept as written.
std::string NativePath(std::string_view windows_path);

// Windows form of a native path: UTF-8 to Windows-1252, "/" to "\".
std::string FromNativePath(std::string_view native_path);

// True when a component of `path` (split at "\\" or "/") is "." or "..".
bool HasDotComponent(std::string_view path);

}  // namespace corvanta

#pragma once
// The files of the list views, in either mode, through the operations'
// whole-file access (locally the file, remotely a download or an upload).

#include <string>
#include <string_view>

#include "link/operations.h"

namespace corvanta {

struct ListFileLoad {
  bool ok = false;
  std::string bytes;  // the file; empty for a file that is not there
  std::string error;  // why it could not be read, when !ok
};

// A missing file reads as empty, and so does a download the server refused
// (it has no such file; the server does not tell a file it cannot read
// apart). A local read error or a failed exchange is an error: a list
// saved over a file that merely could not be read would wipe it.
ListFileLoad LoadListFile(Operations& operations, std::string_view path);

// Replaces the file with `bytes`; empty bytes delete it. False when the
// file was not written or is still there (a write failure has been shown
// by the operations; a failed delete has not).
[[nodiscard]] bool SaveListFile(Operations& operations, std::string_view path,
                                std::string_view bytes);

}  // namespace corvanta

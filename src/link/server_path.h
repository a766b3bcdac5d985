#pragma once
// Server paths on the link: a path under one of the server's three main
// folders travels relative to it, so each side can put its own folder in
// front.
//
//   "1" + rest   the path started with ConfigDir
//   "3" + rest   it started with MailDir
//   "2" + rest   it started with ProgramDir
//   "0" + path   any other path, as it is
//
// The folders are tried in that order (ConfigDir and MailDir usually lie in
// ProgramDir, so the longer match wins) and compared without regard to
// letter case. A folder that is empty matches nothing.

#include <string>
#include <string_view>

#include "store/server_layout.h"

namespace corvanta {

std::string EncodeServerPath(std::string_view local_path, const ServerPaths& paths);

// The console's own folder for "1", "2" and "3" in front of the rest; for
// "0" or any other first character the rest as it is; "" for "".
std::string DecodeServerPath(std::string_view encoded, const ServerPaths& paths);

}  // namespace corvanta

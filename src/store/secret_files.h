#pragma once
// Server files that hold passwords in clear text and are therefore written
// with mode 0600 whoever writes them (the console locally, admind for an
// upload): "path.cfg" (share logons), "proxy.cfg" (proxy users) and the
// private keys of SSL certificates ("*.key").

#include <string_view>

#include "platform/file_io.h"

namespace corvanta {

// By the file name of a Windows-form or native path, letter case aside.
FileSecrecy SecrecyOfServerFile(std::string_view path);

}  // namespace corvanta

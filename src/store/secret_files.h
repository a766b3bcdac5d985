#pragma once
// Server files that hold passwords in clear text and are therefore written
// with mode 0600 whoever writes them (the console locally, admind for an
// upload): "path.cfg" (share logons) and "proxy.cfg" (proxy users).

#include <string_view>

#include "platform/file_io.h"

namespace corvanta {

// By the file name of a Windows-form or native path, letter case aside.
FileSecrecy SecrecyOfServerFile(std::string_view path);

}  // namespace corvanta

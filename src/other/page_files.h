#pragma once
// Whole configuration files of the watchdog, task schedule and ETRN/ATRN
// pages, read and written through the operations, locally or on the
// server (remotely the file travels in memory).

#include <optional>
#include <string>
#include <string_view>

namespace corvanta {

class Operations;

// The file's bytes; "" when it does not exist; nothing when it exists but
// could not be read.
std::optional<std::string> ReadPageFile(Operations& operations, const std::string& path);
// Writes `content` atomically, or deletes the file when it is empty (a
// missing file is as good). False when the file could not be written.
bool StorePageFile(Operations& operations, const std::string& path, std::string_view content);

}  // namespace corvanta

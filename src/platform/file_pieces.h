#pragma once
// Atomic whole-file writes of data produced in pieces, so a large file need
// not be built in memory first (file_io.h has the one-piece form).

#include <functional>
#include <string_view>

#include "platform/file_io.h"

namespace corvanta {

// Replaces the whole file atomically, as WriteFileAtomic does: `produce`
// hands each piece to `write`, which returns false once a write failed;
// `produce` returns false to give up.
using FilePieceWriter = std::function<bool(std::string_view piece)>;
using FilePieces = std::function<bool(const FilePieceWriter& write)>;
Status WriteFileAtomicPieces(std::string_view path, const FilePieces& produce,
                             FileSecrecy secrecy = FileSecrecy::Normal);

}  // namespace corvanta

#pragma once
// Records as the account database keeps them. Account and domain records
// are fixed-size and mostly zeros (empty text slots), so each is stored
// with its runs of zero bytes packed: a tenth of the bytes or less for the
// drivers to move and the servers to store.
//
// A stored record exactly as long as the record is the record itself
// (what tables written before packing hold, and how a record that gains
// nothing from packing is kept); a shorter one is a sequence of runs, each
// introduced by one byte c:
//   c < 128         the next c + 1 bytes, as they are
//   128 <= c < 255  c - 127 zero bytes
//   c == 255        zero bytes, as many as the next two bytes say (low
//                   byte first)
// A longer one is refused.

#include <cstddef>
#include <string>
#include <string_view>

namespace corvanta::accountdb {

// `record` (`size` bytes) packed, or a copy when packing does not make it
// shorter.
std::string PackRecord(const unsigned char* record, std::size_t size);

// A stored record back into exactly `size` bytes at `record`; false (and
// `record` unspecified) when `stored` does not make exactly that.
bool UnpackRecord(std::string_view stored, unsigned char* record, std::size_t size);

}  // namespace corvanta::accountdb

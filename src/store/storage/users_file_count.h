#pragma once
// How many accounts a domain's "users.cfg" holds, told by the file's size
// alone: for progress totals and buffer sizes, before any record is read.

#include <cstdint>
#include <string>

namespace corvanta {

class Store;

// Whole records in the domain's "users.cfg"; 0 when the file is missing or
// the domain has no usable folder.
std::int64_t UsersFileRecordCount(Store& store, const std::string& domain);

}  // namespace corvanta

#pragma once
// Advice for buffers of many megabytes that are filled once (a report's
// text): backed by huge pages where the kernel allows them (transparent huge
// pages in "madvise" mode), filling takes one page fault per 2 MiB instead
// of one per 4 KiB.

#include <cstddef>

namespace corvanta {

// Advises the whole 2 MiB pages inside [data, data + size). Only advice:
// where the kernel does not follow it, nothing changes.
void AdviseHugePages(void* data, std::size_t size);

}  // namespace corvanta

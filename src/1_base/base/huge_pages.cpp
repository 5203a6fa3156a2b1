/*
 * Offers the kernel huge pages for the part of a large buffer made of whole 2 MiB blocks.
 */
#include "base/huge_pages.h"

#include <cstdint>

#include <sys/mman.h>

namespace qm {

void AdviseHugePages(void *data, size_t bytes) {
    if (bytes < kHugePageThreshold) return;
    const auto begin = reinterpret_cast<uintptr_t>(data);
    // The start rounds up and the end down, keeping the advice inside the buffer.
    const uintptr_t first = (begin + kHugePageBytes - 1) / kHugePageBytes * kHugePageBytes;
    const uintptr_t last = (begin + bytes) / kHugePageBytes * kHugePageBytes;
    if (last > first) madvise(reinterpret_cast<void *>(first), last - first, MADV_HUGEPAGE);
}

}  // namespace qm

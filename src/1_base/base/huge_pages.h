#pragma once
// Large buffers filled at once (a picture file read whole, a decoded
// picture) fault in page by page; on this kernel a fault of a 4 KiB page
// costs several microseconds, so the 2 MiB-aligned part of such a buffer is
// offered huge pages before it is first written. Only advice: the buffer
// works the same when the kernel declines.

#include <cstddef>

namespace qm {

inline constexpr size_t kHugePageBytes = size_t(2) << 20;
// Below this a buffer is not worth the advice.
inline constexpr size_t kHugePageThreshold = 2 * kHugePageBytes;

void AdviseHugePages(void *data, size_t bytes);

}  // namespace qm

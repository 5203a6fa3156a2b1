// The plug-in boundary: whatever bitmap header and pixel block a plug-in
// hands back must be checked before it is read. The first byte splits the
// input into the header block and the pixel block.

#include "imaging/plugins/susie_host.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1) return 0;
    const size_t split = std::min<size_t>(size - 1, 40 + size_t(data[0]) * 4);
    // Exact-size copies, so a read beyond either block is caught.
    std::vector<uint8_t> info(data + 1, data + 1 + split);
    std::vector<uint8_t> bits(data + 1 + split, data + size);
    QImage out;
    qm::imaging::ConvertPluginBitmap(info.data(), int64_t(info.size()), bits.data(), int64_t(bits.size()), out);
    return 0;
}

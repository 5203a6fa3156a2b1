// The MAG plug-in's decoder from arbitrary bytes, called directly (its C
// source is built into this program) with the input in memory, as the host
// hands it a file it has read.

#include "quillmere_spi.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {
// Asks to stop once, deep into the picture, so the abort path runs too.
int32_t progress(int32_t done, int32_t total, intptr_t data) {
    return data != 0 && total > 64 && done >= total / 2;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const auto *buffer = reinterpret_cast<const char *>(data);
    const auto length = static_cast<int64_t>(size);
    uint8_t head[SPI_HEAD_SIZE] = {};
    std::memcpy(head, data, std::min<size_t>(size, sizeof head));
    IsSupported("fuzz.mag", head);
    SpiPictureInfo info;
    GetPictureInfo(buffer, length, SPI_INPUT_MEMORY, &info);
    void *bitmapInfo = nullptr;
    void *bits = nullptr;
    if (GetPicture(buffer, length, SPI_INPUT_MEMORY, &bitmapInfo, &bits, progress, intptr_t(size % 2)) == SPI_OK) {
        // The blocks must hold what their sizes say.
        volatile uint8_t sink = 0;
        const int64_t infoSize = SpiBlockSize(bitmapInfo), bitsSize = SpiBlockSize(bits);
        if (infoSize > 0) sink = static_cast<const uint8_t *>(bitmapInfo)[infoSize - 1];
        if (bitsSize > 0) sink = static_cast<const uint8_t *>(bits)[bitsSize - 1];
        (void)sink;
        SpiFree(bitmapInfo);
        SpiFree(bits);
    }
    return 0;
}

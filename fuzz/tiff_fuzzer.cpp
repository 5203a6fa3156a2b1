// The TIFF reader (first page) from arbitrary bytes.

#include "imaging/codecs/tiff_decoder.h"

#include <cstdint>

using namespace qm::imaging;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    if (!IsTiff(bytes)) return 0;
    Decoded decoded;
    QString error;
    DecodeTiff(bytes, decoded, &error);
    return 0;
}

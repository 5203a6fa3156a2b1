// The GIF reader (first frame on its logical screen) from arbitrary bytes.

#include "imaging/codecs/gif_decoder.h"

#include <cstdint>

using namespace qm::imaging;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    Decoded decoded;
    QString error;
    DecodeGif(bytes, decoded, &error);
    return 0;
}

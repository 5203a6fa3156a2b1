// The BMP reader (and the icon reader built on it) from arbitrary bytes.

#include "imaging/codecs/bmp_codec.h"
#include "imaging/codecs/icon_decoder.h"

#include <cstdint>

using namespace qm::imaging;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    Decoded decoded;
    if (DecodeBmp(bytes, decoded)) EncodeBmp(decoded.image, decoded.bitsPerPixel);
    DecodeIcon(bytes, decoded);
    DecodeAniCursor(bytes, decoded);
    return 0;
}

// Content sniffing from arbitrary bytes: whatever format the bytes claim to
// be is decoded by the reader for it.

#include "imaging/modules/optional_modules.h"
#include "imaging/zek_img_load.h"

#include <cstdint>

using namespace qm::imaging;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    // Photoshop and Photo CD go to ImageMagick, a module opened on demand:
    // its own decoders are not ours to fuzz, so only the test that picks
    // them runs here.
    if (MagickFormatOf(bytes)) return 0;
    QImage bitmap;
    int bitsPerPixel = 0;
    QString error;
    DecodeByContent(bytes, bitmap, bitsPerPixel, &error);
    return 0;
}

// Theme files from arbitrary bytes (as stored, scrambled): the info record,
// every picture record, and each picture decoded as the window does.

#include "imaging/codecs/bmp_codec.h"
#include "settings/theme_file.h"

#include <QByteArray>

#include <cstdint>

using namespace qm;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    TQuilViewResourceInfo info;
    ReadThemeBytes(bytes, info, [](TQuilViewResourceFile &picture) {
        imaging::Decoded decoded;
        imaging::DecodeBmp(picture.Image.bytes, decoded);
    });
    return 0;
}

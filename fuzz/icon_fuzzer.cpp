// Icons, cursors and animated cursors from arbitrary bytes.

#include "imaging/codecs/icon_decoder.h"

#include <cstdint>

using namespace qm::imaging;

// Runs both decoders on the same bytes, whatever the first returns, with one Decoded and one error
// string shared between them.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    Decoded decoded;
    QString error;
    DecodeIcon(bytes, decoded, &error);
    DecodeAniCursor(bytes, decoded, &error);
    return 0;
}

// The PNG reader from arbitrary bytes. libpng drops a chunk whose CRC is wrong
// before looking inside it, so almost every mutation would end there: the
// CRCs are made right again first, and the damage reaches the decoder.

#include "imaging/codecs/png_decoder.h"

#include <array>
#include <cstdint>

using namespace qm::imaging;

namespace {

uint32_t crc32(const char *data, qsizetype size) {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    uint32_t c = 0xFFFFFFFFu;
    for (qsizetype i = 0; i < size; ++i) c = table[(c ^ uint8_t(data[i])) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

void fixCrcs(QByteArray &png) {
    auto be32 = [&](qsizetype at) {
        const auto *p = reinterpret_cast<const uint8_t *>(png.constData() + at);
        return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
    };
    for (qsizetype at = 8; at + 12 <= png.size();) {
        const uint32_t length = be32(at);
        if (length > uint64_t(png.size() - at - 12)) break;
        const uint32_t crc = crc32(png.constData() + at + 4, qsizetype(length) + 4);
        for (int i = 0; i < 4; ++i) png[at + 8 + qsizetype(length) + i] = char(crc >> (24 - 8 * i));
        at += 12 + qsizetype(length);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    Decoded decoded;
    QString error;
    DecodePng(bytes, decoded, &error);  // as the file is
    QByteArray fixed = bytes;
    fixCrcs(fixed);
    if (fixed != bytes) DecodePng(fixed, decoded, &error);
    return 0;
}

/*
 * Finds the width and height of a JPEG or BMP in its header bytes. jpegSize steps from segment to
 * segment until it meets a frame header, while bmpSize reads fixed offsets; both check the length
 * before they read and return an invalid QSize on failure.
 */
#include "stream/picture_info.h"

#include <cstdint>
#include <cstdlib>

namespace qm::stream {
namespace {
uint32_t be16(const uchar *p) {
    return (uint32_t(p[0]) << 8) | p[1];
}
uint32_t le16(const uchar *p) {
    return p[0] | (uint32_t(p[1]) << 8);
}
int32_t le32(const uchar *p) {
    return static_cast<int32_t>(le16(p) | (le16(p + 2) << 16));
}
}  // namespace

QSize jpegSize(const QByteArray &bytes) {
    const auto *p = reinterpret_cast<const uchar *>(bytes.constData());
    const qsizetype n = bytes.size();
    if (n < 4 || p[0] != 0xFF || p[1] != 0xD8) return {};
    qsizetype i = 2;
    while (i + 4 <= n) {
        if (p[i] != 0xFF) return {};
        const uchar marker = p[i + 1];
        if (marker == 0xFF) {  // fill byte
            ++i;
            continue;
        }
        // These markers stand alone, with no length field behind them.
        if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            i += 2;
            continue;
        }
        const uint32_t length = be16(p + i + 2);
        if (length < 2) return {};
        // C4, C8 and CC lie in the same range but are not frame headers.
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (i + 9 > n) return {};
            // The height is stored before the width, after the precision byte.
            return QSize(static_cast<int>(be16(p + i + 7)), static_cast<int>(be16(p + i + 5)));
        }
        // The length counts its own two bytes but not the two of the marker.
        i += 2 + length;
    }
    return {};
}

QSize bmpSize(const QByteArray &bytes) {
    const auto *p = reinterpret_cast<const uchar *>(bytes.constData());
    if (bytes.size() < 26 || p[0] != 'B' || p[1] != 'M') return {};
    const int32_t headerSize = le32(p + 14);
    if (headerSize == 12) return QSize(static_cast<int>(le16(p + 18)), static_cast<int>(le16(p + 20)));
    if (headerSize < 16) return {};
    const int32_t width = le32(p + 18);
    const int32_t height = le32(p + 22);
    // INT32_MIN has no positive counterpart, so std::abs could not represent the result.
    if (width < 0 || height == INT32_MIN) return {};
    return QSize(width, std::abs(height));
}

}  // namespace qm::stream

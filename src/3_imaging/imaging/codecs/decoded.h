#pragma once
// What a decoder hands back: the pixels and the depth of the file's own
// pixels (a BMP keeps its depth for the picture-information dialog).

#include <QImage>
#include <QString>

namespace qm::imaging {

struct Decoded {
    QImage image;
    int bitsPerPixel = 24;
};

// Upper bound for decoded pictures: larger headers are refused before any
// pixel memory is taken (a hostile header may claim 100000 × 100000).
inline constexpr qint64 kMaxPixels = qint64(1) << 28;  // 268 megapixels, 1 GiB at 32 bits
inline constexpr int kMaxEdge = 65535;

inline bool plausibleSize(qint64 width, qint64 height) {
    return width > 0 && height > 0 && width <= kMaxEdge && height <= kMaxEdge && width * height <= kMaxPixels;
}

}  // namespace qm::imaging

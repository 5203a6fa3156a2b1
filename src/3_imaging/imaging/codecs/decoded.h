#pragma once
// What a decoder hands back: the pixels and their depth as a Windows bitmap
// holds them (a BMP keeps its own depth for the picture-information dialog).

#include <QImage>
#include <QString>

namespace qm::imaging {

struct Decoded {
    QImage image;
    int bitsPerPixel = 24;  // 1, 4, 8, 16, 24 or 32
};

// The depth of the Windows bitmap that holds a picture of `channels` samples of `bitsPerSample`
// bits each (1: grey or palette indices, 2: grey and alpha, 3: colour, 4: colour and alpha):
// a bitmap has no 2-bit, 16-bit grey or 48-bit depth, nor grey with alpha.
constexpr int BitmapDepthOf(int bitsPerSample, int channels) {
    if (channels >= 4 || channels == 2) return 32;
    if (channels == 3) return 24;
    return bitsPerSample <= 1 ? 1 : bitsPerSample <= 4 ? 4 : 8;
}

// Upper bound for decoded pictures: larger headers are refused before any
// pixel memory is taken (a hostile header may claim 100000 × 100000).
inline constexpr qint64 kMaxPixels = qint64(1) << 28;  // 268 megapixels, 1 GiB at 32 bits
inline constexpr int kMaxEdge = 65535;

inline bool plausibleSize(qint64 width, qint64 height) {
    return width > 0 && height > 0 && width <= kMaxEdge && height <= kMaxEdge && width * height <= kMaxPixels;
}

}  // namespace qm::imaging

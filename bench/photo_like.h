#pragma once
// Pictures for benchmarks: smooth colour fields with grain, so that their
// JPEGs are the size of photos.

#include <QImage>

#include <random>

inline QImage photoLike(int width, int height, unsigned seed) {
    QImage image(width, height, QImage::Format_RGB888);
    std::mt19937 rng(seed);
    const int r0 = rng() & 0xFF, g0 = rng() & 0xFF, b0 = rng() & 0xFF;
    for (int y = 0; y < height; ++y) {
        uchar *row = image.scanLine(y);
        for (int x = 0; x < width; ++x) {
            const int grain = int(rng() & 15);
            row[3 * x] = uchar((r0 + x * 255 / width + grain) & 0xFF);
            row[3 * x + 1] = uchar((g0 + y * 255 / height + grain) & 0xFF);
            row[3 * x + 2] = uchar((b0 + (x + y) * 128 / (width + height) + grain) & 0xFF);
        }
    }
    return image;
}

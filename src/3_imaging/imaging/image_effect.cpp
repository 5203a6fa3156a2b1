#include "imaging/image_effect.h"

#include "imaging/pixels/bitmap.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace qm::imaging {
namespace {

inline uint8_t clamp8(int64_t v) {
    return static_cast<uint8_t>(std::clamp<int64_t>(v, 0, 255));
}

// Bytes per pixel of the formats the in-place operations accept; 0 for others.
int pixelBytes(const QImage &image) {
    return is24(image) ? 3 : is32(image) ? 4 : 0;
}

// Runs `perPixel(uchar *bgr)` over every pixel's blue, green and red bytes.
template <class PerPixel>
void forEachPixel(QImage &image, int bytesPerPixel, PerPixel perPixel) {
    const int w = image.width();
    for (int y = 0; y < image.height(); ++y) {
        uchar *p = image.scanLine(y);
        for (int x = 0; x < w; ++x, p += bytesPerPixel) perPixel(p);
    }
}

// The "through a copy" group: a 24-bit copy is processed and becomes the target.
template <class Process>
void throughCopy(QImage &target, Process process) {
    QImage copy = to24(target);
    copy.detach();
    if (copy.isNull()) return;  // no memory: the target stays as it was
    process(copy);
    target = copy;
}

// A quarter turn: destination (dx(x, y), dy(x, y)) of each source pixel, size h × w.
template <class Place>
void quarterTurn(QImage &image, Place place) {
    const int bpp = pixelBytes(image);
    if (!bpp) return;
    const int w = image.width();
    const int h = image.height();
    QImage turned(h, w, image.format());
    if (turned.isNull()) return;
    // Tiles keep both the rows read and the rows written in the cache.
    constexpr int kTile = 64;
    for (int ty = 0; ty < h; ty += kTile)
        for (int tx = 0; tx < w; tx += kTile)
            for (int y = ty; y < std::min(h, ty + kTile); ++y) {
                const uchar *src = image.constScanLine(y);
                for (int x = tx; x < std::min(w, tx + kTile); ++x) {
                    const auto [dx, dy] = place(x, y, w, h);
                    std::copy_n(src + x * bpp, bpp, turned.scanLine(dy) + dx * bpp);
                }
            }
    image = turned;
}

}  // namespace

void TZekImageEffect::Sepia(int amount) {
    if (!hasTarget()) return;
    throughCopy(*TargetBitmap, [amount](QImage &image) {
        forEachPixel(image, 3, [amount](uchar *p) {
            const double sum = 0.289 * p[0] + 0.586 * p[1] + 0.114 * p[2];
            const int y = clamp8(static_cast<int64_t>(std::nearbyint(sum)));
            p[0] = clamp8(y - amount);
            p[1] = static_cast<uint8_t>(y);
            p[2] = clamp8(y + amount);
        });
    });
}

void TZekImageEffect::Negative() {
    if (!hasTarget()) return;
    throughCopy(*TargetBitmap, [](QImage &image) {
        forEachPixel(image, 3, [](uchar *p) {
            p[0] = static_cast<uint8_t>(255 - p[0]);
            p[1] = static_cast<uint8_t>(255 - p[1]);
            p[2] = static_cast<uint8_t>(255 - p[2]);
        });
    });
}

void TZekImageEffect::GizaMosaic(int streak) {
    if (!hasTarget() || TargetBitmap->width() <= 5 || TargetBitmap->height() <= 5) return;
    // Streaks longer than the picture is wide change nothing more.
    streak = std::min(streak, TargetBitmap->width());
    throughCopy(*TargetBitmap, [streak](QImage &out) {
        const QImage in = out.copy();  // corners are read from the unchanged picture
        if (in.isNull()) return;
        const int w = out.width();
        const int h = out.height();
        for (int i = 0; i < h / 5; ++i) {
            for (int j = 0; j < w / 5; ++j) {
                const uchar *c = in.constScanLine(5 * i) + 5 * j * 3;
                for (int k = 1; k <= 5; ++k) {
                    uchar *row = out.scanLine(std::min(5 * i + k, h - 1));
                    for (int l = 1; l <= streak; ++l) std::copy_n(c, 3, row + std::min(5 * j + k + l, w - 1) * 3);
                }
            }
        }
    });
}

void TZekImageEffect::Mosaic(int blockWidth, int blockHeight) {
    if (!hasTarget() || blockWidth < 1 || blockHeight < 1) return;
    QImage &image = *TargetBitmap;
    const int bpp = pixelBytes(image);
    if (!bpp) return;
    std::vector<int> sourceColumn(static_cast<size_t>(image.width()));
    for (int x = 0; x < image.width(); ++x) sourceColumn[size_t(x)] = blockWidth * (x / blockWidth) * bpp;
    // Every source pixel is the first of its block, so working in place from
    // the top is safe. Rows step by the block height (the same as the width
    // for every caller), which keeps the source row inside the picture.
    for (int y = 0; y < image.height(); ++y) {
        const int sourceY = blockHeight * (y / blockHeight);
        const uchar *src = image.constScanLine(sourceY);
        uchar *dst = image.scanLine(y);
        for (int x = 0; x < image.width(); ++x) std::copy_n(src + sourceColumn[size_t(x)], bpp, dst + x * bpp);
    }
}

void TZekImageEffect::Monochrome() {
    if (!hasTarget()) return;
    const int bpp = pixelBytes(*TargetBitmap);
    if (!bpp) return;
    forEachPixel(*TargetBitmap, bpp, [](uchar *p) {
        const auto grey = static_cast<uint8_t>((77 * p[0] + 150 * p[1] + 29 * p[2]) >> 8);
        p[0] = p[1] = p[2] = grey;
    });
}

void TZekImageEffect::Blur(int radius) {
    if (!hasTarget() || radius < 1) return;
    QImage &image = *TargetBitmap;
    const int bpp = pixelBytes(image);
    if (!bpp) return;
    const int w = image.width();
    const int h = image.height();
    const int r = std::min(radius, std::max(w, h));  // a larger window covers nothing more
    // In place: pixels already written (rows above, pixels to the left) enter
    // later windows with their new values. Column sums over the window's rows
    // and a running window sum are kept in step with every write, so each
    // pixel costs the same whatever the radius. Sums are 32-bit, which keeps
    // the average right for any radius.
    std::vector<uint32_t> column(static_cast<size_t>(w) * 3, 0);
    const bool exactReciprocal = r <= 127;
    auto addRow = [&](int y, int sign) {
        const uchar *p = image.constScanLine(y);
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c) column[size_t(x) * 3 + c] += static_cast<uint32_t>(sign * p[x * bpp + c]);
    };
    for (int y = 0; y <= std::min(r, h - 1); ++y) addRow(y, +1);

    for (int y = 0; y < h; ++y) {
        const uint32_t rows = static_cast<uint32_t>(std::min(h - 1, y + r) - std::max(0, y - r) + 1);
        uint32_t window[3] = {0, 0, 0};
        for (int x = 0; x <= std::min(r, w - 1); ++x)
            for (int c = 0; c < 3; ++c) window[c] += column[size_t(x) * 3 + c];
        uchar *line = image.scanLine(y);
        uint32_t lastCount = 0;
        uint64_t reciprocal = 0;
        for (int x = 0; x < w; ++x) {
            const uint32_t count = static_cast<uint32_t>(std::min(w - 1, x + r) - std::max(0, x - r) + 1) * rows;
            if (count != lastCount) {
                lastCount = count;
                reciprocal = ((uint64_t(1) << 40) + count - 1) / count;
            }
            uchar *p = line + x * bpp;
            for (int c = 0; c < 3; ++c) {
                // sum × ceil(2^40 / count) >> 40 is the exact quotient while the
                // sum stays below 2^24 and the count below 2^16 (radius ≤ 127).
                const uint32_t value =
                    exactReciprocal ? static_cast<uint32_t>((window[c] * reciprocal) >> 40) : window[c] / count;
                const uint32_t delta = value - p[c];  // modular: adding it applies the change
                p[c] = static_cast<uint8_t>(value);
                column[size_t(x) * 3 + c] += delta;
                window[c] += delta;  // column x stays in the next pixel's window
            }
            if (x + 1 + r < w)
                for (int c = 0; c < 3; ++c) window[c] += column[size_t(x + 1 + r) * 3 + c];
            if (x - r >= 0)
                for (int c = 0; c < 3; ++c) window[c] -= column[size_t(x - r) * 3 + c];
        }
        if (y - r >= 0) addRow(y - r, -1);
        if (y + 1 + r < h) addRow(y + 1 + r, +1);
    }
}

void TZekImageEffect::Bright(int16_t amount) {
    if (!hasTarget()) return;
    const int bpp = pixelBytes(*TargetBitmap);
    if (!bpp) return;
    forEachPixel(*TargetBitmap, bpp, [amount](uchar *p) {
        for (int c = 0; c < 3; ++c) p[c] = clamp8(p[c] + amount);
    });
}

void TZekImageEffect::ScaleBrightness(double factor) {
    if (!hasTarget()) return;
    QImage &image = *TargetBitmap;
    image = to24(image);
    uint8_t table[256];
    for (int v = 0; v < 256; ++v) table[v] = clamp8(static_cast<int64_t>(std::nearbyint(factor * v)));
    forEachPixel(image, 3, [&table](uchar *p) {
        p[0] = table[p[0]];
        p[1] = table[p[1]];
        p[2] = table[p[2]];
    });
}

void TZekImageEffect::Mirror() {
    if (hasTarget()) *TargetBitmap = TargetBitmap->mirrored(true, false);
}

void TZekImageEffect::FlipTopBottom() {
    if (hasTarget()) *TargetBitmap = TargetBitmap->mirrored(false, true);
}

void TZekImageEffect::RotateRight() {
    if (!hasTarget()) return;
    quarterTurn(*TargetBitmap, [](int x, int y, int, int h) { return std::pair{h - 1 - y, x}; });
}

void TZekImageEffect::RotateLeft() {
    if (!hasTarget()) return;
    quarterTurn(*TargetBitmap, [](int x, int y, int w, int) { return std::pair{y, w - 1 - x}; });
}

QImage RotateByAngle(const QImage &source, double degrees, int32_t background) {
    const QImage src = to32(source);
    const int w = src.width();
    const int h = src.height();
    const double c = std::cos(degrees * std::numbers::pi / 180);
    const double s = std::sin(degrees * std::numbers::pi / 180);
    const int width = static_cast<int>(std::nearbyint(std::fabs(w * c) + std::fabs(h * s))) + 1;
    const int height = static_cast<int>(std::nearbyint(std::fabs(w * s) + std::fabs(h * c))) + 1;
    const int cx = width / 2;
    const int cy = height / 2;
    const QRgb fill = qRgb(background & 0xFF, (background >> 8) & 0xFF, (background >> 16) & 0xFF);
    QImage out(width, height, kFormat32);
    if (out.isNull()) return out;
    // The source point advances by (c, −s) along a row and by (s, c) per row.
    double rowX = w / 2.0 + c * (0 - cx) + s * (0 - cy);
    double rowY = h / 2.0 - s * (0 - cx) + c * (0 - cy);
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(out.scanLine(y));
        double sx = rowX;
        double sy = rowY;
        for (int x = 0; x < width; ++x) {
            const double px = std::nearbyint(sx);
            const double py = std::nearbyint(sy);
            const bool inside = px >= 0 && py >= 0 && px < w && py < h;
            line[x] = inside ? reinterpret_cast<const QRgb *>(src.constScanLine(int(py)))[int(px)] : fill;
            sx += c;
            sy -= s;
        }
        rowX += s;
        rowY += c;
    }
    return out;
}

}  // namespace qm::imaging

/*
 * Encodes a picture as a single-frame GIF in memory. Both input paths end in the same form, one
 * index byte per pixel without row padding plus a 256-entry colour map, which giflib then writes
 * through writeToBuffer into a QByteArray. No transparency is written.
 */
#include "imaging/codecs/gif_encoder.h"

#include <gif_lib.h>

#include <memory>
#include <vector>

namespace qm::imaging {
namespace {

int writeToBuffer(GifFileType *gif, const GifByteType *data, int length) {
    static_cast<QByteArray *>(gif->UserData)->append(reinterpret_cast<const char *>(data), length);
    return length;
}

struct MapDeleter {
    void operator()(ColorMapObject *map) const { GifFreeMapObject(map); }
};

}  // namespace

QByteArray EncodeGif(const QImage &source) {
    // GIF stores width and height in 16 bits each.
    if (source.isNull() || source.width() > 65535 || source.height() > 65535) return {};
    const int w = source.width(), h = source.height();
    std::vector<GifPixelType> indices(size_t(w) * size_t(h));
    std::unique_ptr<ColorMapObject, MapDeleter> map;
    if (source.format() == QImage::Format_Indexed8 && source.colorCount() <= 256) {
        // giflib wants a power of two as map size, so a shorter palette is padded with black to
        // 256 entries.
        map.reset(GifMakeMapObject(256, nullptr));
        if (!map) return {};
        for (int i = 0; i < 256; ++i) {
            const QRgb c = i < source.colorCount() ? source.color(i) : qRgb(0, 0, 0);
            map->Colors[i] = {GifByteType(qRed(c)), GifByteType(qGreen(c)), GifByteType(qBlue(c))};
        }
        // Copied row by row because QImage pads its scan lines to four bytes, while the index
        // buffer is packed.
        for (int y = 0; y < h; ++y) std::copy_n(source.constScanLine(y), w, indices.data() + size_t(y) * w);
    } else {
        // The quantiser takes red, green and blue as separate planes, so the interleaved pixels
        // are split first; alpha is dropped here.
        const QImage rgb = source.convertToFormat(QImage::Format_RGB888);
        std::vector<GifByteType> r(indices.size()), g(indices.size()), b(indices.size());
        for (int y = 0; y < h; ++y) {
            const uchar *p = rgb.constScanLine(y);
            for (int x = 0; x < w; ++x) {
                const size_t i = size_t(y) * w + x;
                r[i] = p[3 * x];
                g[i] = p[3 * x + 1];
                b[i] = p[3 * x + 2];
            }
        }
        map.reset(GifMakeMapObject(256, nullptr));
        int colours = 256;
        if (!map || GifQuantizeBuffer(unsigned(w), unsigned(h), &colours, r.data(), g.data(), b.data(), indices.data(),
                                      map->Colors) == GIF_ERROR)
            return {};
    }
    QByteArray out;
    int status = 0;
    GifFileType *gif = EGifOpen(&out, writeToBuffer, &status);
    if (!gif) return {};
    // The chain stops at the first failed call; giflib copies the colour map, so ours is still
    // freed by its own deleter.
    const bool ok = EGifPutScreenDesc(gif, w, h, 8, 0, map.get()) != GIF_ERROR &&
                    EGifPutImageDesc(gif, 0, 0, w, h, false, nullptr) != GIF_ERROR && [&] {
                        for (int y = 0; y < h; ++y)
                            if (EGifPutLine(gif, indices.data() + size_t(y) * w, w) == GIF_ERROR) return false;
                        return true;
                    }();
    // Closing writes the trailer and frees the handle, so it runs even after a failure and its
    // result counts too.
    const bool closed = EGifCloseFile(gif, &status) != GIF_ERROR;
    return ok && closed ? out : QByteArray();
}

}  // namespace qm::imaging

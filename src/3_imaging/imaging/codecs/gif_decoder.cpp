/*
 * Walks the GIF's records through giflib until the first image descriptor and paints that image
 * onto a canvas of the screen's size. giflib pulls its input through readFromMemory, whose
 * position lives in a MemoryReader on DecodeGif's stack. An extension met on the way may name a
 * transparent index, which then affects both the colour table and the initial fill. The caller's
 * output is set after the last row has been read, so a failure leaves it untouched.
 */
#include "imaging/codecs/gif_decoder.h"

#include "imaging/pixels/memory_budget.h"

#include <gif_lib.h>

#include <cstring>
#include <memory>
#include <vector>

namespace qm::imaging {
namespace {

struct MemoryReader {
    const QByteArray *bytes;
    qsizetype position = 0;
};

// With 10 bytes left and 255 asked for, 10 are copied and returned; giflib takes a count below the
// requested length as a read error.
int readFromMemory(GifFileType *gif, GifByteType *buffer, int length) {
    auto *reader = static_cast<MemoryReader *>(gif->UserData);
    const qsizetype n = std::min<qsizetype>(length, reader->bytes->size() - reader->position);
    if (n <= 0) return 0;
    std::memcpy(buffer, reader->bytes->constData() + reader->position, size_t(n));
    reader->position += n;
    return static_cast<int>(n);
}

struct GifCloser {
    void operator()(GifFileType *gif) const {
        int ignored = 0;
        DGifCloseFile(gif, &ignored);
    }
};

// The table has 256 entries whatever the map's size, so each 8-bit index has a colour; entries
// beyond the map, or with a null map, are black. The transparent entry keeps its RGB but gets
// alpha 0.
QList<QRgb> colourTable(const ColorMapObject *map, int transparent) {
    QList<QRgb> table(256, qRgb(0, 0, 0));
    for (int i = 0; map && i < map->ColorCount && i < 256; ++i)
        table[i] = qRgb(map->Colors[i].Red, map->Colors[i].Green, map->Colors[i].Blue);
    if (transparent >= 0 && transparent < 256) table[transparent] &= 0x00FFFFFF;
    return table;
}

}  // namespace

bool DecodeGif(const QByteArray &bytes, Decoded &out, QString *error) {
    auto failWith = [error](const QString &message) {
        if (error) *error = message;
        return false;
    };
    // Declared before the GIF handle so that it is destroyed after it; giflib holds a pointer to
    // it.
    MemoryReader reader{&bytes};
    int status = 0;
    std::unique_ptr<GifFileType, GifCloser> gif(DGifOpen(&reader, readFromMemory, &status));
    if (!gif) return failWith(QStringLiteral("not a GIF file"));

    int transparent = -1;
    GifRecordType record;
    do {
        if (DGifGetRecordType(gif.get(), &record) == GIF_ERROR) return failWith(QStringLiteral("broken GIF data"));
        if (record == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType *extension = nullptr;
            if (DGifGetExtension(gif.get(), &code, &extension) == GIF_ERROR)
                return failWith(QStringLiteral("broken GIF extension"));
            // extension[0] is the sub-block's length, so the index in extension[4] is read when at
            // least four data bytes exist and bit 0 of the flags marks it as valid.
            if (code == GRAPHICS_EXT_FUNC_CODE && extension && extension[0] >= 4 && (extension[1] & 1))
                transparent = extension[4];
            // The remaining sub-blocks must be consumed, or the next record type would be read
            // from the middle of the extension.
            while (extension)
                if (DGifGetExtensionNext(gif.get(), &extension) == GIF_ERROR)
                    return failWith(QStringLiteral("broken GIF extension"));
        }
    } while (record != IMAGE_DESC_RECORD_TYPE && record != TERMINATE_RECORD_TYPE);
    if (record != IMAGE_DESC_RECORD_TYPE || DGifGetImageDesc(gif.get()) == GIF_ERROR)
        return failWith(QStringLiteral("the GIF holds no picture"));

    const GifImageDesc &frame = gif->Image;
    int screenW = gif->SWidth, screenH = gif->SHeight;
    if (!plausibleSize(screenW, screenH)) {
        screenW = frame.Width;
        screenH = frame.Height;
    }
    if (!plausibleSize(frame.Width, frame.Height) || !plausibleSize(screenW, screenH))
        return failWith(QStringLiteral("GIF size is out of range"));

    if (!ChargePicture(screenW, screenH, 1)) return failWith(QString::fromLatin1(kTooLargeForBudget));
    QImage image(screenW, screenH, QImage::Format_Indexed8);
    if (image.isNull()) return failWith(QStringLiteral("out of memory"));
    // A frame's own palette takes precedence over the screen's.
    const ColorMapObject *map = frame.ColorMap ? frame.ColorMap : gif->SColorMap;
    image.setColorTable(colourTable(map, transparent));
    image.fill(transparent >= 0 ? transparent : gif->SBackGroundColor);

    std::vector<GifPixelType> line(static_cast<size_t>(frame.Width));
    // Clips to the canvas, as a frame's offset and size may reach past it.
    auto storeRow = [&](int row) {
        const int y = frame.Top + row;
        if (y < 0 || y >= screenH) return;
        uchar *dst = image.scanLine(y);
        for (int x = 0; x < frame.Width; ++x)
            if (frame.Left + x >= 0 && frame.Left + x < screenW) dst[frame.Left + x] = line[size_t(x)];
    };
    if (frame.Interlace) {
        // Interlaced rows arrive in four passes: for a height of 10, rows 0 and 8, then 4, then 2
        // and 6, then 1, 3, 5, 7 and 9.
        static const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
        for (int pass = 0; pass < 4; ++pass)
            for (int row = start[pass]; row < frame.Height; row += step[pass]) {
                if (DGifGetLine(gif.get(), line.data(), frame.Width) == GIF_ERROR)
                    return failWith(QStringLiteral("broken GIF data"));
                storeRow(row);
            }
    } else {
        for (int row = 0; row < frame.Height; ++row) {
            if (DGifGetLine(gif.get(), line.data(), frame.Width) == GIF_ERROR)
                return failWith(QStringLiteral("broken GIF data"));
            storeRow(row);
        }
    }
    out.image = image;
    out.bitsPerPixel = 8;
    return true;
}

}  // namespace qm::imaging

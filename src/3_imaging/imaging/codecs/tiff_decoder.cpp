/*
 * Decodes a TIFF held in memory through libtiff's RGBA interface, which reads the bytes through
 * the callbacks below. DecodeTiff opens the file, checks its size and then either lets streamRows
 * hand bands of rows to a sink that accepts them, or reads the whole picture into a QImage. Both
 * paths reorder the pixels with toArgb, ask the memory budget before allocating, and close the
 * TIFF handle before returning.
 */
#include "imaging/codecs/tiff_decoder.h"

#include "imaging/pixels/memory_budget.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include <tiffio.h>

#include <mutex>

namespace qm::imaging {
namespace {

struct MemoryFile {
    const QByteArray *bytes;
    toff_t position = 0;
};

tmsize_t readProc(thandle_t h, void *buffer, tmsize_t size) {
    auto *file = static_cast<MemoryFile *>(h);
    const auto total = static_cast<toff_t>(file->bytes->size());
    // A seek may have left the position past the end; that reads as end of file, and a read
    // crossing the end is cut short.
    if (file->position >= total || size <= 0) return 0;
    const toff_t n = std::min<toff_t>(static_cast<toff_t>(size), total - file->position);
    std::memcpy(buffer, file->bytes->constData() + file->position, n);
    file->position += n;
    return static_cast<tmsize_t>(n);
}
tmsize_t writeProc(thandle_t, void *, tmsize_t) {
    return 0;
}
toff_t seekProc(thandle_t h, toff_t offset, int whence) {
    auto *file = static_cast<MemoryFile *>(h);
    const auto total = static_cast<toff_t>(file->bytes->size());
    // Offsets are unsigned, so a backward seek arrives as a wrapped value and the addition wraps
    // back to the right position.
    toff_t base = whence == SEEK_CUR ? file->position : whence == SEEK_END ? total : 0;
    file->position = base + offset;
    return file->position;
}
int closeProc(thandle_t) {
    return 0;
}
toff_t sizeProc(thandle_t h) {
    return static_cast<toff_t>(static_cast<MemoryFile *>(h)->bytes->size());
}
// Zero means no mapping, so libtiff goes through readProc.
int mapProc(thandle_t, void **, toff_t *) {
    return 0;
}
void unmapProc(thandle_t, void *, toff_t) {}

// libtiff prints warnings and errors to stderr by default; readers report
// failures as values instead.
void silenceTiff() {
    // The handlers are global to the process, and decoders may run on several threads.
    static std::once_flag once;
    std::call_once(once, [] {
        TIFFSetWarningHandler(nullptr);
        TIFFSetErrorHandler(nullptr);
    });
}

}  // namespace

bool IsTiff(const QByteArray &bytes) {
    // Both byte orders of classic TIFF (42 is '*') and BigTIFF (43 is '+'). The explicit length
    // keeps the NUL, which would otherwise end the string early.
    return bytes.startsWith(QByteArray("II*\0", 4)) || bytes.startsWith(QByteArray("MM\0*", 4)) ||
           bytes.startsWith(QByteArray("II+\0", 4)) || bytes.startsWith(QByteArray("MM\0+", 4));
}

// libtiff's pixels are A,B,G,R from the high byte down; QImage wants A,R,G,B.
static void toArgb(uint32_t *pixels, qint64 count) {
    for (qint64 i = 0; i < count; ++i) {
        const uint32_t v = pixels[i];
        // Alpha and green stay, red and blue trade places: 0xFF112233 becomes 0xFF332211.
        pixels[i] = (v & 0xFF00FF00u) | ((v & 0xFF) << 16) | ((v >> 16) & 0xFF);
    }
}

// The picture a band of rows at a time, top to bottom, into the sink.
static bool streamRows(TIFF *tif, uint32_t width, uint32_t height, PictureRowSink &sink) {
    char message[1024] = {0};
    TIFFRGBAImage image;
    if (!TIFFRGBAImageOK(tif, message) || !TIFFRGBAImageBegin(&image, tif, 0, message)) return false;
    // Set after TIFFRGBAImageBegin, which fills in a bottom-left default.
    image.req_orientation = ORIENTATION_TOPLEFT;
    // Bands of whole strips (or tile rows): a band cutting a strip would decode that strip again.
    uint32_t bandRows = 0;
    if (TIFFIsTiled(tif))
        TIFFGetField(tif, TIFFTAG_TILELENGTH, &bandRows);
    else
        TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &bandRows);
    // Without the tag the default is the largest 32-bit value, which gives one band of the full
    // height; a zero becomes 1, so the loop below always advances.
    bandRows = std::clamp<uint32_t>(bandRows, 1, height);
    if (!ChargePicture(width, bandRows, 4)) {
        TIFFRGBAImageEnd(&image);
        return false;
    }
    std::vector<uint32_t> band(size_t(width) * bandRows);
    bool ok = true;
    for (uint32_t top = 0; ok && top < height; top += bandRows) {
        // The last band may be shorter: 1000 rows in bands of 128 end with 104 rows from row 896.
        const uint32_t rows = std::min(bandRows, height - top);
        image.row_offset = static_cast<int>(top);
        image.col_offset = 0;
        ok = TIFFRGBAImageGet(&image, band.data(), width, rows) != 0;
        toArgb(band.data(), qint64(width) * rows);
        for (uint32_t r = 0; ok && r < rows; ++r) {
            const int y = static_cast<int>(top + r);
            // The sink's row needs room for width × 4 bytes, as both formats offered to it have 32
            // bits a pixel.
            std::memcpy(sink.row(y), band.data() + size_t(r) * width, size_t(width) * 4);
            sink.rowDone(y);
        }
    }
    TIFFRGBAImageEnd(&image);
    return ok;
}

bool DecodeTiff(const QByteArray &bytes, Decoded &out, QString *error, PictureRowSink *rows) {
    silenceTiff();
    auto failWith = [error](const char *message) {
        if (error) *error = QString::fromLatin1(message);
        return false;
    };
    // libtiff keeps a pointer to this, so it must live until TIFFClose.
    MemoryFile file{&bytes};
    TIFF *tif =
        TIFFClientOpen("memory", "rm", &file, readProc, writeProc, seekProc, closeProc, sizeProc, mapProc, unmapProc);
    if (!tif) return failWith("not a TIFF file");
    uint32_t width = 0, height = 0;
    uint16_t bitsPerSample = 8, samplesPerPixel = 1, extraSamples = 0;
    uint16_t *extraTypes = nullptr;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height);
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bitsPerSample);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samplesPerPixel);
    TIFFGetFieldDefaulted(tif, TIFFTAG_EXTRASAMPLES, &extraSamples, &extraTypes);
    if (!plausibleSize(width, height)) {
        TIFFClose(tif);
        return failWith("TIFF size is out of range");
    }
    const QImage::Format format = extraSamples ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    if (rows && rows->accept(static_cast<int>(width), static_cast<int>(height), format)) {
        const bool streamed = streamRows(tif, width, height, *rows);
        TIFFClose(tif);
        out.bitsPerPixel = BitmapDepthOf(bitsPerSample, samplesPerPixel);
        // failWith returns false, so the message is set only when streaming failed.
        return streamed || failWith("broken TIFF data");
    }
    if (!ChargePicture(width, height, 4)) {
        TIFFClose(tif);
        return failWith(kTooLargeForBudget);
    }
    QImage image(static_cast<int>(width), static_cast<int>(height), format);  // libtiff premultiplies
    if (image.isNull()) {
        TIFFClose(tif);
        return failWith("out of memory");
    }
    // Rows of 32-bit pixels have no padding in a QImage, so its memory serves as the one unbroken
    // raster libtiff fills.
    auto *raster = reinterpret_cast<uint32_t *>(image.bits());
    const int ok = TIFFReadRGBAImageOriented(tif, width, height, raster, ORIENTATION_TOPLEFT, 0);
    // The raster belongs to `image`, so the handle can go before the result is tested, which
    // covers both exits.
    TIFFClose(tif);
    if (!ok) return failWith("broken TIFF data");
    toArgb(raster, qint64(width) * height);
    out.image = image;
    out.bitsPerPixel = BitmapDepthOf(bitsPerSample, samplesPerPixel);
    return true;
}

}  // namespace qm::imaging

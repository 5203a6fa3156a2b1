/*
 * Decodes TIFF data held in memory into a 32-bit QImage. libtiff works on files, so a set of
 * callbacks presents the byte array to it as a read-only file with a position. The decoder checks
 * the size, then the memory budget, then allocates, and lets libtiff convert the pixels straight
 * into the image. A last pass puts the channels in QImage's order; `out` is written only after
 * everything has succeeded.
 */
#include "imaging/codecs/tiff_decoder.h"

#include "imaging/memory_budget.h"

#include <tiffio.h>

#include <cstring>
#include <mutex>

namespace qm::imaging {
namespace {

// Borrows the byte array and owns nothing, so both must outlive the TIFF handle; closeProc
// therefore has nothing to do.
struct MemoryFile {
    const QByteArray *bytes;
    toff_t position = 0;
};

tmsize_t readProc(thandle_t h, void *buffer, tmsize_t size) {
    auto *file = static_cast<MemoryFile *>(h);
    const auto total = static_cast<toff_t>(file->bytes->size());
    // Seeking may leave the position past the end; this test keeps the unsigned subtraction below
    // from wrapping round.
    if (file->position >= total || size <= 0) return 0;
    const toff_t n = std::min<toff_t>(static_cast<toff_t>(size), total - file->position);
    std::memcpy(buffer, file->bytes->constData() + file->position, n);
    file->position += n;
    return static_cast<tmsize_t>(n);
}
tmsize_t writeProc(thandle_t, void *, tmsize_t) { return 0; }
toff_t seekProc(thandle_t h, toff_t offset, int whence) {
    auto *file = static_cast<MemoryFile *>(h);
    const auto total = static_cast<toff_t>(file->bytes->size());
    toff_t base = whence == SEEK_CUR ? file->position : whence == SEEK_END ? total : 0;
    file->position = base + offset;
    return file->position;
}
int closeProc(thandle_t) { return 0; }
toff_t sizeProc(thandle_t h) { return static_cast<toff_t>(static_cast<MemoryFile *>(h)->bytes->size()); }
// Answering 0 says that mapping is not available, and the "m" in the open mode turns it off as
// well, so all data comes through readProc.
int mapProc(thandle_t, void **, toff_t *) { return 0; }
void unmapProc(thandle_t, void *, toff_t) {}

// libtiff prints warnings and errors to stderr by default; readers report
// failures as values instead.
void silenceTiff() {
    static std::once_flag once;
    std::call_once(once, [] {
        TIFFSetWarningHandler(nullptr);
        TIFFSetErrorHandler(nullptr);
    });
}

}  // namespace

bool IsTiff(const QByteArray &bytes) {
    // The marks are 42 ("*") for classic TIFF and 43 ("+") for BigTIFF, in either byte order. The
    // explicit length 4 is needed because the marks contain a NUL.
    return bytes.startsWith(QByteArray("II*\0", 4)) || bytes.startsWith(QByteArray("MM\0*", 4)) ||
           bytes.startsWith(QByteArray("II+\0", 4)) || bytes.startsWith(QByteArray("MM\0+", 4));
}

bool DecodeTiff(const QByteArray &bytes, Decoded &out, QString *error) {
    silenceTiff();
    auto failWith = [error](const char *message) {
        if (error) *error = QString::fromLatin1(message);
        return false;
    };
    MemoryFile file{&bytes};
    TIFF *tif = TIFFClientOpen("memory", "rm", &file, readProc, writeProc, seekProc, closeProc, sizeProc, mapProc,
                               unmapProc);
    if (!tif) return failWith("not a TIFF file");
    uint32_t width = 0, height = 0;
    uint16_t bitsPerSample = 8, samplesPerPixel = 1, extraSamples = 0;
    uint16_t *extraTypes = nullptr;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height);
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bitsPerSample);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samplesPerPixel);
    TIFFGetFieldDefaulted(tif, TIFFTAG_EXTRASAMPLES, &extraSamples, &extraTypes);
    // Width and height stay 0 when their tags are absent, so such files have to be caught here,
    // before anything is allocated.
    if (!plausibleSize(width, height)) {
        TIFFClose(tif);
        return failWith("TIFF size is out of range");
    }
    if (!ChargePicture(width, height, 4)) {
        TIFFClose(tif);
        return failWith(kTooLargeForBudget);
    }
    QImage image(static_cast<int>(width), static_cast<int>(height),
                 extraSamples ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);  // libtiff premultiplies
    if (image.isNull()) {
        TIFFClose(tif);
        return failWith("out of memory");
    }
    auto *raster = reinterpret_cast<uint32_t *>(image.bits());
    // Top-left orientation puts the first row first, as QImage stores it. 32-bit rows have no
    // padding, so the image serves as one continuous raster.
    const int ok = TIFFReadRGBAImageOriented(tif, width, height, raster, ORIENTATION_TOPLEFT, 0);
    TIFFClose(tif);
    if (!ok) return failWith("broken TIFF data");
    // libtiff's pixels are A,B,G,R from the high byte down; QImage wants A,R,G,B.
    for (qint64 i = 0, n = qint64(width) * height; i < n; ++i) {
        const uint32_t v = raster[i];
        // Alpha and green stay, red and blue change places: 0x80112233 becomes 0x80332211.
        raster[i] = (v & 0xFF00FF00u) | ((v & 0xFF) << 16) | ((v >> 16) & 0xFF);
    }
    out.image = image;
    // Describes the file and not the 32-bit image: three samples of 8 bits give 24.
    out.bitsPerPixel = bitsPerSample * samplesPerPixel;
    return true;
}

}  // namespace qm::imaging

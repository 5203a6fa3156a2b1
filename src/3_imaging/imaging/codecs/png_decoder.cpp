/*
 * Decodes a PNG held in memory with libpng, into 24-bit rows or 32-bit rows with alpha. DecodePng
 * checks the signature, then decode reads the header, sets the conversions and takes one of two
 * paths: rows straight into a sink that accepts them, or a whole QImage charged to the memory
 * budget first. Errors inside libpng jump back to the setjmp in decode, which frees everything and
 * returns false.
 */
#include "imaging/codecs/png_decoder.h"

#include "imaging/pixels/bitmap.h"
#include "imaging/pixels/memory_budget.h"

#include <png.h>

#include <cstring>

namespace qm::imaging {
namespace {

struct MemoryReader {
    const QByteArray *bytes;
    qsizetype position = 0;
};

void readFromMemory(png_structp png, png_bytep out, png_size_t length) {
    auto *reader = static_cast<MemoryReader *>(png_get_io_ptr(png));
    // The position never passes the end, so the subtraction cannot go negative. png_error does not
    // return, so a short buffer never reaches the copy.
    if (length > size_t(reader->bytes->size() - reader->position)) png_error(png, "unexpected end of data");
    std::memcpy(out, reader->bytes->constData() + reader->position, length);
    reader->position += static_cast<qsizetype>(length);
}

void onWarning(png_structp, png_const_charp) {}
// libpng requires that an error handler never returns. The text given to png_error is dropped
// here; decode writes its own message after the jump.
[[noreturn]] void onError(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}  // reported as a value

// Decodes without gamma correction: samples are shown as stored, as
// pictures are everywhere else in the viewer.
bool decode(const QByteArray &bytes, QImage &image, int &bitsPerPixel, char *message, PictureRowSink *sink) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, onError, onWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    MemoryReader reader{&bytes};
    png_bytep *volatile rows = nullptr;  // read again after a jump
    // Every png_error below lands here. `rows` is still null until the row table is allocated, and
    // delete[] accepts null.
    if (!info || setjmp(png_jmpbuf(png))) {
        std::snprintf(message, 128, "broken PNG data");
        delete[] rows;
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &reader, readFromMemory);
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    if (!plausibleSize(width, height)) png_error(png, "size out of range");
    const int colourType = png_get_color_type(png, info);
    const int depth = png_get_bit_depth(png, info);
    const bool alpha = (colourType & PNG_COLOR_MASK_ALPHA) || png_get_valid(png, info, PNG_INFO_tRNS);
    // Taken before the conversions below, so it describes the file's samples and not the decoded
    // rows.
    bitsPerPixel = BitmapDepthOf(depth, png_get_channels(png, info));

    png_set_expand(png);  // palette and low-depth grey to 8-bit, tRNS to alpha
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_bgr(png);
    if (!alpha) png_set_strip_alpha(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const QImage::Format format = alpha ? QImage::Format_ARGB32 : kFormat24;

    // An interlaced picture is only complete after several passes over all its rows, so the sink
    // is not even asked about one.
    if (sink && png_get_interlace_type(png, info) == PNG_INTERLACE_NONE &&
        sink->accept(static_cast<int>(width), static_cast<int>(height), format)) {
        for (png_uint_32 y = 0; y < height; ++y) {
            png_read_row(png, sink->row(static_cast<int>(y)), nullptr);
            sink->rowDone(static_cast<int>(y));
        }
        png_read_end(png, nullptr);
        png_destroy_read_struct(&png, &info, nullptr);
        return true;
    }
    // The table of row pointers is charged too: 4000 rows need 32000 bytes with 8-byte pointers.
    if (!ChargePicture(width, height, alpha ? 4 : 3) || !ChargeDecodeMemory(int64_t(height) * sizeof(png_bytep))) {
        std::snprintf(message, 128, "%s", kTooLargeForBudget);
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    image = QImage(static_cast<int>(width), static_cast<int>(height), format);
    if (image.isNull()) png_error(png, "out of memory");
    rows = new png_bytep[height];
    for (png_uint_32 y = 0; y < height; ++y) rows[y] = image.scanLine(static_cast<int>(y));
    png_read_image(png, rows);
    png_read_end(png, nullptr);
    delete[] rows;
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

}  // namespace

bool DecodePng(const QByteArray &bytes, Decoded &out, QString *error, PictureRowSink *rows) {
    if (!bytes.startsWith("\x89PNG\r\n\x1A\n")) {
        if (error) *error = QStringLiteral("not a PNG file");
        return false;
    }
    char message[128] = {0};
    QImage image;
    int bits = 24;
    if (!decode(bytes, image, bits, message, rows)) {
        if (error) *error = QString::fromLatin1(message);
        return false;
    }
    // A null image when the sink took the rows. `out` is written only on success.
    out.image = image;
    out.bitsPerPixel = bits;
    return true;
}

}  // namespace qm::imaging

/*
 * Converts between BMP files and QImage. DecodeBmp checks the headers, settles the channel masks
 * and the palette, charges the memory budget, allocates the image, and only then unpacks pixels,
 * either through decodeRle or row by row. EncodeBmp writes an uncompressed file with a 40-byte
 * header and switches to 24 bits when the palette indices do not fit the requested depth. In both
 * directions rows are padded to four bytes, and a positive height means that the bottom row is
 * stored first.
 */
#include "imaging/codecs/bmp_codec.h"

#include "imaging/pixels/memory_budget.h"

#include "imaging/codecs/byte_fields.h"
#include "imaging/pixels/bitmap.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace qm::imaging {
using namespace fields;

namespace {

// Numbers as they stand in the compression field of the file, so they must not be renumbered.
enum Compression : uint32_t { kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3, kAlphaBitFields = 6 };

// One colour channel described by a bit mask, scaled to 8 bits.
struct Channel {
    uint32_t mask = 0;
    int shift = 0;
    int bits = 0;

    // The mask 0x03E0 gives shift 5 and bits 5. An empty mask keeps bits at 0, which makes the
    // channel read as 0.
    explicit Channel(uint32_t m = 0) : mask(m) {
        if (!m) return;
        shift = std::countr_zero(m);
        bits = std::popcount(m);
    }
    uint8_t operator()(uint32_t v) const {
        if (!bits) return 0;
        const uint32_t raw = (v & mask) >> shift;
        // Shifting a 32-bit value by 32 is undefined, so a full-width mask gets its maximum
        // directly.
        const uint32_t max = bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1;
        // Adding half of max rounds to the nearest value: with 5 bits, 31 becomes 255 and 16
        // becomes (4080 + 15) / 31 = 132. The product is formed in 64 bits because a wide channel
        // times 255 would overflow 32.
        return static_cast<uint8_t>((uint64_t(raw) * 255 + max / 2) / max);
    }
};

// RLE4 and RLE8: bounded to the picture; a run past an edge is cut.
bool decodeRle(const uchar *src, qint64 size, int bits, QImage &image, bool bottomUp) {
    const int w = image.width();
    const int h = image.height();
    int x = 0, y = 0;
    // Moves x on even when the pixel is outside the picture, so a run that is too long is cut at
    // the right edge and does not wrap into the next row.
    auto put = [&](int index) {
        if (x < w && y < h) image.scanLine(bottomUp ? h - 1 - y : y)[x] = static_cast<uchar>(index);
        ++x;
    };
    qint64 i = 0;
    while (i + 1 < size) {
        const int count = src[i];
        const int value = src[i + 1];
        i += 2;
        if (count > 0) {
            // In RLE4 one byte holds two indices that alternate: count 5 with value 0x12 gives 1,
            // 2, 1, 2, 1.
            for (int k = 0; k < count; ++k) put(bits == 8 ? value : (k & 1 ? value & 0x0F : value >> 4));
            continue;
        }
        if (value == 0) {  // end of line
            x = 0;
            ++y;
        } else if (value == 1) {  // end of bitmap
            return true;
        } else if (value == 2) {  // delta
            // Pixels jumped over are not written and keep the index 0 that DecodeBmp filled in.
            if (i + 1 >= size) return false;
            x += src[i];
            y += src[i + 1];
            i += 2;
        } else {  // absolute run, padded to a 16-bit boundary
            // Five RLE4 pixels take 3 bytes, and the odd count adds one byte of padding, so i
            // advances by 4.
            const qint64 bytes = bits == 8 ? value : (value + 1) / 2;
            if (i + bytes > size) return false;
            for (int k = 0; k < value; ++k)
                put(bits == 8 ? src[i + k] : (k & 1 ? src[i + k / 2] & 0x0F : src[i + k / 2] >> 4));
            i += bytes + (bytes & 1);
        }
        // Only the escape codes change y, so the test is needed only here, not after an encoded
        // run.
        if (y >= h) return true;
    }
    return true;  // a missing end marker leaves the rest as index 0
}

}  // namespace

// Each check runs before the reads or allocations that depend on it, so keep their order. The
// image and depth in out are assigned only at the very end, after all pixels were decoded.
bool DecodeBmp(const QByteArray &bytes, Decoded &out, QString *error) {
    const auto *p = reinterpret_cast<const uchar *>(bytes.constData());
    const qint64 size = bytes.size();
    if (size < 26 || p[0] != 'B' || p[1] != 'M') return failWith(error, "not a BMP file");
    const uint32_t pixelOffset = le32(p + 10);
    const uint32_t headerSize = le32(p + 14);
    if (headerSize < 12 || 14 + qint64(headerSize) > size) return failWith(error, "BMP header runs past the end");
    // The header sizes of the Windows and OS/2 versions; anything else is not a BMP we know.
    static const uint32_t knownSizes[] = {12, 16, 40, 52, 56, 64, 108, 124};
    if (std::find(std::begin(knownSizes), std::end(knownSizes), headerSize) == std::end(knownSizes))
        return failWith(error, "unknown BMP header size");
    // The core header has 16-bit dimensions, which puts its plane count four bytes earlier than in
    // the longer headers.
    if (le16(p + (headerSize == 12 ? 22 : 26)) != 1) return failWith(error, "BMP planes must be 1");

    int64_t width, height;
    uint32_t bits, compression = kRgb, colorsUsed = 0;
    uint32_t masks[4] = {0, 0, 0, 0};
    int paletteEntryBytes = 4;
    if (headerSize == 12) {  // OS/2 1.x core header
        width = le16(p + 18);
        height = static_cast<int16_t>(le16(p + 20));
        bits = le16(p + 24);
        paletteEntryBytes = 3;
    } else {
        if (headerSize < 16) return failWith(error, "BMP header too short");
        width = static_cast<int32_t>(le32(p + 18));
        height = static_cast<int32_t>(le32(p + 22));
        bits = le16(p + 28);
        // A 16-byte header ends right after the depth, so compression stays kRgb and colorsUsed
        // stays 0.
        if (headerSize >= 20) compression = le32(p + 30);
        if (headerSize >= 36) colorsUsed = le32(p + 46);
        if (headerSize >= 52) {
            masks[0] = le32(p + 54);
            masks[1] = le32(p + 58);
            masks[2] = le32(p + 62);
        }
        if (headerSize >= 56) masks[3] = le32(p + 66);
        if (compression != kBitFields && compression != kAlphaBitFields)
            masks[3] = 0;                                                // masks count only with bit fields
        if (headerSize == 64 && compression == 3) compression = 0xFFFF;  // OS/2 Huffman, not supported
    }
    const bool bottomUp = height > 0;
    // The height is held in 64 bits, so even the lowest 32-bit value can be negated.
    height = height < 0 ? -height : height;
    if (!plausibleSize(width, height)) return failWith(error, "BMP size is out of range");
    if (bits != 1 && bits != 2 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return failWith(error, "unsupported BMP depth");

    // Masks may follow a 40-byte header instead of living in it.
    qint64 after = 14 + headerSize;
    if ((compression == kBitFields || compression == kAlphaBitFields) && headerSize < 52) {
        const int count = compression == kAlphaBitFields ? 4 : 3;
        if (after + 4 * count > size) return failWith(error, "BMP masks run past the end");
        for (int i = 0; i < count; ++i) masks[i] = le32(p + after + 4 * i);
        after += 4 * count;
    }
    const bool rle = compression == kRle8 || compression == kRle4;
    if (rle && (compression == kRle8 ? bits != 8 : bits != 4)) return failWith(error, "RLE with a wrong depth");
    if (rle && !bottomUp) return failWith(error, "top-down RLE bitmap");
    const bool fields = compression == kBitFields || compression == kAlphaBitFields;
    if (!rle && !fields && compression != kRgb) return failWith(error, "unsupported BMP compression");
    if (fields && bits != 16 && bits != 32) return failWith(error, "bit fields need 16 or 32 bits");
    if (pixelOffset >= size) return failWith(error, "BMP pixels lie beyond the end");

    const auto w = static_cast<int>(width);
    const auto h = static_cast<int>(height);
    // Charged before the image is allocated, with the bytes per pixel of the format chosen below:
    // 1 for indexed, 3 for 24 bits, 4 otherwise.
    if (!ChargePicture(w, h, bits <= 8 ? 1 : bits == 24 ? 3 : 4)) return failWith(error, kTooLargeForBudget);
    QImage image;
    if (bits <= 8) {
        image = QImage(w, h, QImage::Format_Indexed8);
        const uint32_t maxColors = 1u << bits;
        uint32_t colors = colorsUsed ? std::min(colorsUsed, maxColors) : maxColors;
        // The palette cannot reach into the pixels: if it starts at 54 and the pixels at 118,
        // there is room for 64 / 4 = 16 entries. A pixel offset before the palette gives a
        // negative room, which is clamped to no entries.
        const qint64 room = (qint64(pixelOffset) - after) / paletteEntryBytes;
        colors = static_cast<uint32_t>(std::clamp<qint64>(room, 0, colors));
        QList<QRgb> table(256, qRgb(0, 0, 0));  // indices beyond the palette show black
        for (uint32_t i = 0; i < colors; ++i) {
            const uchar *e = p + after + qint64(i) * paletteEntryBytes;
            table[qsizetype(i)] = qRgb(e[2], e[1], e[0]);
        }
        image.setColorTable(table);
        // RLE data may skip pixels or end early, so each index needs a defined value beforehand.
        image.fill(0);
    } else if (bits == 24) {
        image = QImage(w, h, kFormat24);
    } else {
        const bool alpha = fields ? masks[3] != 0 : false;
        image = QImage(w, h, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    }
    if (image.isNull()) return failWith(error, "out of memory");

    const uchar *pixels = p + pixelOffset;
    const qint64 available = size - pixelOffset;
    if (rle) {
        if (!decodeRle(pixels, available, bits, image, bottomUp)) return failWith(error, "broken RLE data");
    } else {
        // Rounds a row up to whole 32-bit units: 5 pixels of 24 bits are 120 bits, which become 16
        // bytes.
        const qint64 stride = (qint64(bits) * w + 31) / 32 * 4;
        if (stride * h > available) return failWith(error, "BMP pixel data is truncated");
        // Without bit fields, 16-bit pixels hold five bits per channel, and 32-bit pixels hold
        // eight, with blue lowest.
        if (!fields && bits == 16) masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F;
        if (!fields && bits == 32) masks[0] = 0xFF0000, masks[1] = 0xFF00, masks[2] = 0xFF;
        const Channel red(masks[0]), green(masks[1]), blue(masks[2]), alpha(masks[3]);
        for (int y = 0; y < h; ++y) {
            const uchar *row = pixels + stride * (bottomUp ? h - 1 - y : y);
            uchar *dst = image.scanLine(y);
            if (bits <= 8) {
                for (int x = 0; x < w; ++x) {
                    const int bit = x * int(bits);
                    // The leftmost pixel sits in the highest bits. With 4 bits, x = 1 starts at
                    // bit 4, so the shift is 0 and the low half of the first byte is taken.
                    dst[x] = static_cast<uchar>((row[bit / 8] >> (8 - int(bits) - bit % 8)) & ((1 << bits) - 1));
                }
            } else if (bits == 24) {
                // The bytes are taken over unchanged, so kFormat24 has to keep the blue, green,
                // red order of the file.
                std::memcpy(dst, row, size_t(w) * 3);
            } else {
                auto *line = reinterpret_cast<QRgb *>(dst);
                for (int x = 0; x < w; ++x) {
                    const uint32_t v = bits == 16 ? le16(row + 2 * x) : le32(row + 4 * x);
                    // Without an alpha mask the fourth byte of a pixel is ignored and the pixel is
                    // opaque.
                    line[x] = qRgba(red(v), green(v), blue(v), masks[3] ? alpha(v) : 255);
                }
            }
        }
    }
    out.image = image;
    out.bitsPerPixel = static_cast<int>(bits);
    return true;
}

// Depths up to 8 are written with a palette, and 24 and 32 as plain rows. The result may have a
// greater depth than requested, so read it from the header.
QByteArray EncodeBmp(const QImage &source, int bitsPerPixel) {
    const bool indexed = bitsPerPixel <= 8;
    QImage image =
        indexed ? source.convertToFormat(QImage::Format_Indexed8) : (bitsPerPixel == 32 ? to32(source) : to24(source));
    if (indexed) {  // the palette may be longer than the depth; the indices used must fit
        int highest = 0;
        for (int y = 0; y < image.height(); ++y) {
            const uchar *row = image.constScanLine(y);
            highest = std::max<int>(highest, *std::max_element(row, row + image.width()));
        }
        if (highest >= (1 << bitsPerPixel)) {
            // Converts from source again rather than from the indexed copy, which may already have
            // lost colours. At depth 4, for example, an index of 16 leads here.
            image = to24(source);
            bitsPerPixel = 24;
        }
    }
    const int w = image.width();
    const int h = image.height();
    const int paletteSize = bitsPerPixel <= 8 ? (1 << bitsPerPixel) : 0;
    const qint64 stride = (qint64(bitsPerPixel) * w + 31) / 32 * 4;
    // File header, info header and palette in turn: at 8 bits, 14 + 40 + 1024 = 1078.
    const qint64 offset = 14 + 40 + 4 * paletteSize;
    // The zero fill matters: it supplies the header fields not set below, among them the
    // compression, as well as the row padding and the fourth byte of palette entries.
    QByteArray out(offset + stride * h, '\0');
    auto *p = reinterpret_cast<uchar *>(out.data());
    auto put16 = [](uchar *at, uint32_t v) { at[0] = uchar(v), at[1] = uchar(v >> 8); };
    auto put32 = [&](uchar *at, uint32_t v) { put16(at, v), put16(at + 2, v >> 16); };
    p[0] = 'B';
    p[1] = 'M';
    put32(p + 2, static_cast<uint32_t>(out.size()));
    put32(p + 10, static_cast<uint32_t>(offset));
    put32(p + 14, 40);
    put32(p + 18, static_cast<uint32_t>(w));
    put32(p + 22, static_cast<uint32_t>(h));
    put16(p + 26, 1);
    put16(p + 28, static_cast<uint32_t>(bitsPerPixel));
    put32(p + 34, static_cast<uint32_t>(stride * h));
    put32(p + 38, 3780);  // 96 dpi
    put32(p + 42, 3780);
    put32(p + 46, static_cast<uint32_t>(paletteSize));
    for (int i = 0; i < paletteSize; ++i) {
        // The file always gets the full palette for its depth; entries the image does not have are
        // written as black.
        const QRgb c = i < image.colorCount() ? image.color(i) : qRgb(0, 0, 0);
        uchar *e = p + 54 + 4 * i;
        e[0] = uchar(qBlue(c)), e[1] = uchar(qGreen(c)), e[2] = uchar(qRed(c));
    }
    for (int y = 0; y < h; ++y) {
        const uchar *src = image.constScanLine(y);
        uchar *row = p + offset + stride * (h - 1 - y);
        if (paletteSize) {
            for (int x = 0; x < w; ++x) {
                const int bit = x * bitsPerPixel;
                // Mirrors the unpacking in DecodeBmp. Neighbouring pixels share a byte, so each is
                // merged with OR into bits that are still zero.
                row[bit / 8] = static_cast<uchar>(row[bit / 8] | (src[x] << (8 - bitsPerPixel - bit % 8)));
            }
        } else {
            std::memcpy(row, src, size_t(w) * (bitsPerPixel / 8));
        }
    }
    return out;
}

}  // namespace qm::imaging

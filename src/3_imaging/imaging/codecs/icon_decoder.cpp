/*
 * Picks one entry from an icon or cursor directory and turns it into an ARGB picture. An entry is
 * either a whole PNG, passed to DecodePng, or a headerless bitmap, which decodeDib wraps as a BMP
 * file for DecodeBmp before working out the transparency itself. DecodeAniCursor searches the RIFF
 * chunks for an embedded icon file and hands it to DecodeIcon, so both entry points share the same
 * selection and decoding.
 */
#include "imaging/codecs/icon_decoder.h"

#include "imaging/pixels/memory_budget.h"

#include "imaging/codecs/bmp_codec.h"
#include "imaging/codecs/byte_fields.h"
#include "imaging/codecs/png_decoder.h"

#include <cstdlib>

namespace qm::imaging {
using namespace fields;

namespace {

// An icon entry's DIB: a BMP without file header whose height counts the
// colour rows and the 1-bit transparency mask below them.
bool decodeDib(const QByteArray &dib, QImage &out) {
    if (dib.size() < 40) return false;
    const auto *p = reinterpret_cast<const uchar *>(dib.constData());
    const uint32_t headerSize = le32(p);
    const int32_t width = static_cast<int32_t>(le32(p + 4));
    const int32_t doubledHeight = static_cast<int32_t>(le32(p + 8));
    const uint32_t bits = le16(p + 14);
    // The stored height must be positive and even, as it covers two equally tall parts: 64 stands
    // for 32 colour rows and 32 mask rows.
    if (headerSize < 40 || headerSize > uint32_t(dib.size()) || width <= 0 || doubledHeight <= 0 || doubledHeight % 2)
        return false;
    const int height = doubledHeight / 2;
    uint32_t colors = le32(p + 32);
    // A count of 0 means a full palette, so 4 bits give 16 colours and 64 palette bytes. Deeper
    // pictures are taken to have no palette.
    if (bits <= 8 && colors == 0) colors = 1u << bits;
    if (bits > 8) colors = 0;
    const qint64 paletteBytes = qint64(colors) * 4;
    // Rows are padded to 32 bits: at 32 pixels and 4 bits a colour row takes (128 + 31) / 32 * 4 =
    // 16 bytes, and a mask row takes 4.
    const qint64 colorStride = (qint64(bits) * width + 31) / 32 * 4;
    const qint64 maskStride = (qint64(width) + 31) / 32 * 4;

    // Rebuild a BMP file of the colour rows for the BMP reader.
    QByteArray file(14, '\0');
    file[0] = 'B';
    file[1] = 'M';
    const qint64 offset = 14 + headerSize + paletteBytes;
    // Bytes 10 to 13 of the file header hold the pixel offset in little-endian order; the header
    // copy below gets the halved height the same way.
    for (int i = 0; i < 4; ++i) file[10 + i] = char((offset >> (8 * i)) & 0xFF);
    QByteArray header = dib.left(headerSize);
    for (int i = 0; i < 4; ++i) header[8 + i] = char((uint32_t(height) >> (8 * i)) & 0xFF);
    file += header + dib.mid(headerSize);
    Decoded colour;
    // The budget is charged for the 4-byte-per-pixel copy before the conversion creates it.
    if (!DecodeBmp(file, colour) || !ChargePicture(colour.image.width(), colour.image.height(), 4)) return false;
    QImage image = colour.image.convertToFormat(QImage::Format_ARGB32);

    // 32-bit entries carry alpha in their fourth byte; older ones (and
    // 32-bit entries whose alpha is all zero) use the 1-bit mask.
    bool alphaUsed = false;
    if (bits == 32) {
        for (int y = 0; y < height; ++y) {
            // Rows are stored bottom-up, so picture row y is stored row height - 1 - y. The alpha
            // is taken from the raw bytes rather than from the decoded picture.
            const uchar *row =
                reinterpret_cast<const uchar *>(file.constData()) + offset + colorStride * (height - 1 - y);
            auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = 0; x < width; ++x) {
                line[x] = (line[x] & 0x00FFFFFF) | (uint32_t(row[4 * x + 3]) << 24);
                alphaUsed = alphaUsed || row[4 * x + 3] != 0;
            }
        }
    }
    const qint64 maskOffset = headerSize + paletteBytes + colorStride * height;
    // Runs if no alpha byte was set and the entry is long enough to hold the whole mask; otherwise
    // the pixels keep their present alpha.
    if (!alphaUsed && maskOffset + maskStride * height <= dib.size()) {
        for (int y = 0; y < height; ++y) {
            const uchar *mask = p + maskOffset + maskStride * (height - 1 - y);
            auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = 0; x < width; ++x)
                line[x] = (mask[x / 8] & (0x80 >> (x % 8))) ? (line[x] & 0x00FFFFFF) : (line[x] | 0xFF000000);
        }
    }
    out = image;
    return true;
}

}  // namespace

bool DecodeIcon(const QByteArray &bytes, Decoded &out, QString *error) {
    const auto *p = reinterpret_cast<const uchar *>(bytes.constData());
    if (bytes.size() < 6 || le16(p) != 0 || (le16(p + 2) != 1 && le16(p + 2) != 2))
        return failWith(error, "not an icon file");
    const uint32_t count = le16(p + 4);
    if (count == 0 || 6 + qint64(count) * 16 > bytes.size()) return failWith(error, "icon directory runs past the end");
    int best = -1;
    long bestScore = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const uchar *e = p + 6 + 16 * i;
        // The width is one byte, in which 0 stands for 256.
        const int w = e[0] ? e[0] : 256;
        // In cursors this field holds the hotspot's row instead of a bit depth, so their entries
        // are ranked by width alone.
        const int bitCount = bytes.at(2) == 1 ? int(le16(e + 6)) : 0;
        // The lowest score wins and depth merely breaks ties in width: 32 pixels at 32 bits score
        // -32, at 8 bits -8, while 48 pixels at 32 bits score 15968. Equal scores keep the earlier
        // entry.
        const long score = std::labs(w - 32) * 1000 - bitCount;
        if (best < 0 || score < bestScore) {
            best = static_cast<int>(i);
            bestScore = score;
        }
    }
    const uchar *e = p + 6 + 16 * best;
    const uint32_t size = le32(e + 8), offset = le32(e + 12);
    // Checking the offset first keeps the subtraction from wrapping, and comparing this way avoids
    // a 32-bit overflow of offset + size.
    if (offset >= uint32_t(bytes.size()) || size > uint32_t(bytes.size()) - offset)
        return failWith(error, "icon entry runs past the end");
    const QByteArray data = bytes.mid(offset, size);
    Decoded decoded;
    if (data.startsWith("\x89PNG")) {
        if (!DecodePng(data, decoded, error) || !ChargePicture(decoded.image.width(), decoded.image.height(), 4))
            return false;
        out.image = decoded.image.convertToFormat(QImage::Format_ARGB32);
    } else if (!decodeDib(data, out.image)) {
        return failWith(error, "broken icon entry");
    }
    out.bitsPerPixel = 32;
    return true;
}

bool DecodeAniCursor(const QByteArray &bytes, Decoded &out, QString *error) {
    // RIFF "ACON": the first "icon" chunk (inside a "fram" list) is an icon file.
    if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "ACON")
        return failWith(error, "not an animated cursor");
    const auto *p = reinterpret_cast<const uchar *>(bytes.constData());
    qint64 i = 12;
    while (i + 8 <= bytes.size()) {
        const QByteArray id = bytes.mid(i, 4);
        // Held in 64 bits so that adding a chunk size near 4 GiB to the position cannot overflow.
        const qint64 size = le32(p + i + 4);
        if (id == "LIST") {
            i += 12;  // descend into the list: "LIST", size, list type
            continue;
        }
        if (size > bytes.size() - i - 8) return failWith(error, "cursor chunk runs past the end");
        if (id == "icon") return DecodeIcon(bytes.mid(i + 8, size), out, error);
        // Chunks are padded to an even length: 5 data bytes advance the position by 8 + 5 + 1 =
        // 14.
        i += 8 + size + (size & 1);
    }
    return failWith(error, "the cursor holds no frame");
}

}  // namespace qm::imaging

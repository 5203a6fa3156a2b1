/*
 * Serialises lists of TIFF entries into an Exif block in either byte order. The entry makers
 * encode a value in the writer's byte order, and block() computes where each directory lies, links
 * the second from the first and writes both. inJpeg() wraps the result for a JPEG file. Entries
 * must come from a writer of the same byte order, because block() copies their value bytes
 * unchanged.
 */
#include "explorer/tiff_block.h"

namespace qm::test {

QByteArray TiffBlockWriter::u16(uint32_t v) const {
    QByteArray b(2, '\0');
    b[bigEndian_ ? 0 : 1] = char((v >> 8) & 0xFF);
    b[bigEndian_ ? 1 : 0] = char(v & 0xFF);
    return b;
}

QByteArray TiffBlockWriter::u32(uint32_t v) const {
    // The halves swap along with the bytes inside them: 0x12345678 is 12 34 56 78 in big-endian
    // order and 78 56 34 12 otherwise.
    return bigEndian_ ? u16(v >> 16) + u16(v & 0xFFFF) : u16(v & 0xFFFF) + u16(v >> 16);
}

TiffEntry TiffBlockWriter::ascii(uint16_t tag, const QByteArray &text) const {
    // The closing NUL is part of the value and of its count, so "abc" counts 4 and still fits
    // inline.
    QByteArray value = text + '\0';
    return {tag, 2, uint32_t(value.size()), value};
}
TiffEntry TiffBlockWriter::shortValue(uint16_t tag, uint16_t value) const {
    return {tag, 3, 1, u16(value)};
}
TiffEntry TiffBlockWriter::longValue(uint16_t tag, uint32_t value) const {
    return {tag, 4, 1, u32(value)};
}
TiffEntry TiffBlockWriter::rational(uint16_t tag, uint32_t numerator, uint32_t denominator) const {
    return {tag, 5, 1, u32(numerator) + u32(denominator)};
}
TiffEntry TiffBlockWriter::undefined(uint16_t tag, const QByteArray &bytes) const {
    return {tag, 7, uint32_t(bytes.size()), bytes};
}

QByteArray TiffBlockWriter::block() const {
    // Header, then IFD0 with its values, then the Exif IFD with its values.
    QList<TiffEntry> first = ifd0;
    const bool linkExif = !exifIfd.isEmpty();
    if (linkExif) first.push_back(longValue(0x8769, 0));  // patched below
    const auto directorySize = [](const QList<TiffEntry> &entries) {
        // Entry count, 12 bytes per entry, next-directory offset, then the long values padded to
        // even length. One entry with a 5-byte value takes 2 + 12 + 4 + 6 = 24 bytes.
        int64_t size = 2 + 12 * entries.size() + 4;
        for (const TiffEntry &e : entries)
            if (e.value.size() > 4) size += e.value.size() + (e.value.size() & 1);
        return size;
    };
    const int64_t ifd0At = 8;
    const int64_t exifAt = ifd0At + directorySize(first);
    // The link is the last entry because it was appended above. Its value stays 4 bytes long, so
    // patching it cannot move exifAt.
    if (linkExif) first.last().value = u32(uint32_t(exifAt));

    const auto write = [&](const QList<TiffEntry> &entries, int64_t at) {
        QByteArray table = u16(uint32_t(entries.size()));
        QByteArray values;
        int64_t valuesAt = at + 2 + 12 * entries.size() + 4;
        for (const TiffEntry &e : entries) {
            table += u16(e.tag) + u16(e.type) + u32(uint32_t(e.forcedCount >= 0 ? e.forcedCount : e.count));
            if (e.value.size() <= 4 && e.forcedOffset < 0) {
                table += e.value + QByteArray(4 - e.value.size(), '\0');
            } else {
                const int64_t offset = valuesAt + values.size();
                // A forced offset replaces the pointer alone; the value is still written, so the
                // entries after it keep their true offsets.
                table += u32(uint32_t(e.forcedOffset >= 0 ? e.forcedOffset : offset));
                values += e.value;
                // Keeps the next value on an even offset, and must agree with the padding counted
                // in directorySize.
                if (values.size() & 1) values += '\0';
            }
        }
        return table + u32(0) + values;
    };
    QByteArray out = (bigEndian_ ? QByteArray("MM") : QByteArray("II")) + u16(42) + u32(uint32_t(ifd0At));
    out += write(first, ifd0At);
    if (linkExif) out += write(exifIfd, exifAt);
    return out;
}

QByteArray TiffBlockWriter::inJpeg(const QByteArray &jpeg) const {
    const QByteArray payload = QByteArray("Exif\0\0", 6) + block();
    QByteArray segment("\xFF\xE1", 2);
    // The segment length counts its own two bytes but not the marker, and is big-endian whatever
    // the order inside the block.
    const int length = int(payload.size()) + 2;
    segment += char((length >> 8) & 0xFF);
    segment += char(length & 0xFF);
    return jpeg.left(2) + segment + payload + jpeg.mid(2);
}

}  // namespace qm::test

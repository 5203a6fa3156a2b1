#pragma once
// A TIFF-structured Exif block written byte by byte, so tests can put any
// tag, type, count and offset in it, absurd ones included.

#include <QByteArray>
#include <QList>

#include <cstdint>

namespace qm::test {

struct TiffEntry {
    uint16_t tag = 0;
    uint16_t type = 0;
    uint32_t count = 0;
    QByteArray value;           // laid out by the writer (inline when 4 bytes or fewer)
    int64_t forcedOffset = -1;  // written instead of the real offset when ≥ 0
    int64_t forcedCount = -1;   // written instead of `count` when ≥ 0
};

class TiffBlockWriter {
public:
    explicit TiffBlockWriter(bool bigEndian = false) : bigEndian_(bigEndian) {}

    // Entries of the first directory and of the Exif directory (linked from the first by tag 0x8769).
    QList<TiffEntry> ifd0;
    QList<TiffEntry> exifIfd;

    TiffEntry ascii(uint16_t tag, const QByteArray &text) const;
    TiffEntry shortValue(uint16_t tag, uint16_t value) const;
    TiffEntry longValue(uint16_t tag, uint32_t value) const;
    TiffEntry rational(uint16_t tag, uint32_t numerator, uint32_t denominator) const;
    TiffEntry undefined(uint16_t tag, const QByteArray &bytes) const;

    QByteArray block() const;
    // The block as the APP1 segment of `jpeg`, after its start marker.
    QByteArray inJpeg(const QByteArray &jpeg) const;

private:
    QByteArray u16(uint32_t v) const;
    QByteArray u32(uint32_t v) const;
    bool bigEndian_;
};

}  // namespace qm::test

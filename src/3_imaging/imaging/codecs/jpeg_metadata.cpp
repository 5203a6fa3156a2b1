#include "imaging/codecs/jpeg_metadata.h"

#include "imaging/codecs/exif_reader.h"
#include "imaging/codecs/jpeg_decoder.h"
#include "imaging/pixels/memory_budget.h"

#include <QTransform>

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

namespace qm::imaging {
namespace {

constexpr uchar kApp1 = 0xE1;
constexpr uchar kApp2 = 0xE2;
constexpr char kExifId[] = "Exif\0\0";  // 6 bytes with the two NULs
constexpr qsizetype kExifIdSize = 6;
constexpr char kXmpId[] = "http://ns.adobe.com/xap/1.0/";  // followed by a NUL
constexpr char kXmpExtensionId[] = "http://ns.adobe.com/xmp/extension/";
constexpr char kIccId[] = "ICC_PROFILE";  // followed by a NUL
constexpr uint16_t kOrientationTag = 0x0112;
// Cameras store the orientation as SHORT, as the standard says, or as a LONG or SLONG.
constexpr uint16_t kShortType = 3;
constexpr uint16_t kLongType = 4;
constexpr uint16_t kSignedLongType = 9;

// One marker segment: where its marker (0xFF, code) starts and its payload after the length.
struct Segment {
    uchar marker = 0;
    qsizetype start = 0;    // the 0xFF of the marker
    qsizetype payload = 0;  // the first byte after the length field
    qsizetype end = 0;      // one past the segment
};

// The segments before the first scan; stops quietly at anything malformed.
std::vector<Segment> headerSegments(const uchar *data, qsizetype size) {
    std::vector<Segment> segments;
    if (size < 4 || data[0] != 0xFF || data[1] != 0xD8) return segments;
    qsizetype at = 2;
    while (at + 4 <= size) {
        if (data[at] != 0xFF) break;
        qsizetype code = at + 1;
        while (code < size && data[code] == 0xFF) ++code;  // fill bytes
        if (code + 3 > size) break;
        const uchar marker = data[code];
        if (marker == 0xDA || marker == 0xD9) break;                 // start of scan, end of image
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {  // no length field
            at = code + 1;
            continue;
        }
        const qsizetype length = (qsizetype(data[code + 1]) << 8) | data[code + 2];
        if (length < 2 || code + 1 + length > size) break;
        segments.push_back({marker, at, code + 3, code + 1 + length});
        at = code + 1 + length;
    }
    return segments;
}

bool startsWith(const uchar *data, const Segment &segment, const char *id, qsizetype idSize) {
    return segment.end - segment.payload >= idSize && std::memcmp(data + segment.payload, id, size_t(idSize)) == 0;
}
bool isExif(const uchar *data, const Segment &s) {
    return s.marker == kApp1 && startsWith(data, s, kExifId, kExifIdSize);
}
bool isXmp(const uchar *data, const Segment &s) {
    return s.marker == kApp1 &&
           (startsWith(data, s, kXmpId, sizeof kXmpId) || startsWith(data, s, kXmpExtensionId, sizeof kXmpExtensionId));
}
bool isIcc(const uchar *data, const Segment &s) {
    return s.marker == kApp2 && startsWith(data, s, kIccId, sizeof kIccId);
}

// The TIFF structure inside an Exif segment, read with its own byte order.
class TiffBlock {
public:
    TiffBlock(uchar *data, qsizetype size) : data_(data), size_(size) {}

    // False when the header is not a TIFF header.
    bool open() {
        if (size_ < 8) return false;
        if (data_[0] == 'I' && data_[1] == 'I')
            bigEndian_ = false;
        else if (data_[0] == 'M' && data_[1] == 'M')
            bigEndian_ = true;
        else
            return false;
        return u16(2) == 42;
    }
    // The first directory's entries, when the whole directory and its link lie inside the block.
    std::optional<qsizetype> firstDirectory() const {
        const qsizetype offset = u32(4);
        if (offset < 8 || offset + 2 > size_) return std::nullopt;
        const qsizetype entries = u16(offset);
        if (offset + 2 + entries * 12 + 4 > size_) return std::nullopt;
        return offset;
    }
    qsizetype entryCount(qsizetype directory) const { return u16(directory); }
    qsizetype entry(qsizetype directory, qsizetype i) const { return directory + 2 + i * 12; }
    qsizetype nextLink(qsizetype directory) const { return entry(directory, entryCount(directory)); }

    uint32_t u16(qsizetype at) const {
        return bigEndian_ ? (uint32_t(data_[at]) << 8) | data_[at + 1] : (uint32_t(data_[at + 1]) << 8) | data_[at];
    }
    uint32_t u32(qsizetype at) const {
        return bigEndian_ ? (u16(at) << 16) | u16(at + 2) : (u16(at + 2) << 16) | u16(at);
    }
    void put16(qsizetype at, uint16_t value) {
        data_[at + (bigEndian_ ? 0 : 1)] = uchar(value >> 8);
        data_[at + (bigEndian_ ? 1 : 0)] = uchar(value & 0xFF);
    }
    void put32(qsizetype at, uint32_t value) {
        put16(at + (bigEndian_ ? 0 : 2), uint16_t(value >> 16));
        put16(at + (bigEndian_ ? 2 : 0), uint16_t(value & 0xFFFF));
    }

private:
    uchar *data_;
    qsizetype size_;
    bool bigEndian_ = false;
};

// The orientation entry of the first directory: where its value lies and in which integer type.
struct OrientationEntry {
    qsizetype field = 0;
    uint16_t type = kShortType;
};

// The orientation entry in the first directory, if there is a well-formed one.
std::optional<OrientationEntry> orientationEntry(const TiffBlock &tiff, qsizetype directory) {
    for (qsizetype i = 0; i < tiff.entryCount(directory); ++i) {
        const qsizetype entry = tiff.entry(directory, i);
        if (tiff.u16(entry) != kOrientationTag) continue;
        const uint16_t type = uint16_t(tiff.u16(entry + 2));
        if (type != kShortType && type != kLongType && type != kSignedLongType) return std::nullopt;
        if (tiff.u32(entry + 4) < 1) return std::nullopt;
        return OrientationEntry{entry + 8, type};  // one value of either size lies in the entry itself
    }
    return std::nullopt;
}

// The Exif block made to describe the upright, edited picture: orientation 1
// and no link to the thumbnail's directory. Left as it is when malformed.
void markUpright(QByteArray &segment, qsizetype tiffStart) {
    TiffBlock tiff(reinterpret_cast<uchar *>(segment.data()) + tiffStart, segment.size() - tiffStart);
    if (!tiff.open()) return;
    const auto directory = tiff.firstDirectory();
    if (!directory) return;
    if (const auto entry = orientationEntry(tiff, *directory)) {
        // In the entry's own type, so that every reader finds 1 in the whole value.
        if (entry->type == kShortType)
            tiff.put16(entry->field, 1);
        else
            tiff.put32(entry->field, 1);
    }
    tiff.put32(tiff.nextLink(*directory), 0);
}

}  // namespace

int JpegOrientation(const uchar *data, qint64 size) {
    // The Exif segment read in place: the thumbnail passes hold the file's head in memory already.
    for (const Segment &segment : headerSegments(data, qsizetype(size)))
        if (isExif(data, segment))
            return ExifBlockOrientation(data + segment.payload + kExifIdSize,
                                        segment.end - segment.payload - kExifIdSize);
    return 1;
}

QByteArray JpegExifBlock(const uchar *data, qsizetype size) {
    for (const Segment &segment : headerSegments(data, size))
        if (isExif(data, segment))
            return QByteArray(reinterpret_cast<const char *>(data + segment.payload + kExifIdSize),
                              segment.end - segment.payload - kExifIdSize);
    return {};
}

int JpegOrientation(const QByteArray &bytes) {
    return JpegOrientation(reinterpret_cast<const uchar *>(bytes.constData()), bytes.size());
}

QImage ApplyOrientation(const QImage &stored, int orientation) {
    switch (orientation) {
        case 2:
            return stored.mirrored(true, false);
        case 3:
            return stored.mirrored(true, true);
        case 4:
            return stored.mirrored(false, true);
        case 5:
            return stored.transformed(QTransform().rotate(90)).mirrored(true, false);
        case 6:
            return stored.transformed(QTransform().rotate(90));
        case 7:
            return stored.transformed(QTransform().rotate(90)).mirrored(false, true);
        case 8:
            return stored.transformed(QTransform().rotate(270));
        default:
            return stored;
    }
}

bool StandUpright(QImage &picture, int orientation) {
    if (orientation == 1) return true;
    if (!ChargePicture(picture.width(), picture.height(), std::max(1, picture.depth() / 8))) return false;
    picture = ApplyOrientation(picture, orientation);
    return true;
}

QImage DecodeJpegUpright(const QByteArray &bytes) {
    return ApplyOrientation(DecodeJpegBytes(bytes), JpegOrientation(bytes));
}

QByteArray CarryJpegMetadata(const QByteArray &source, const QByteArray &encoded) {
    const auto *from = reinterpret_cast<const uchar *>(source.constData());
    const auto *to = reinterpret_cast<const uchar *>(encoded.constData());
    const std::vector<Segment> ours = headerSegments(to, encoded.size());
    if (encoded.size() < 4 || to[0] != 0xFF || to[1] != 0xD8) return encoded;
    bool encoderWroteIcc = false;
    for (const Segment &s : ours) encoderWroteIcc = encoderWroteIcc || isIcc(to, s);

    QByteArray carried;
    for (const Segment &s : headerSegments(from, source.size())) {
        if (isExif(from, s)) {
            QByteArray segment = source.mid(s.start, s.end - s.start);
            markUpright(segment, s.payload - s.start + kExifIdSize);
            carried += segment;
        } else if (isXmp(from, s) || (isIcc(from, s) && !encoderWroteIcc)) {
            carried += source.mid(s.start, s.end - s.start);
        }
    }
    if (carried.isEmpty()) return encoded;
    // After the JFIF segment when the encoder wrote one (it must come first), else after the start.
    qsizetype insertAt = 2;
    if (!ours.empty() && ours.front().marker == 0xE0) insertAt = ours.front().end;
    return encoded.left(insertAt) + carried + encoded.mid(insertAt);
}

}  // namespace qm::imaging

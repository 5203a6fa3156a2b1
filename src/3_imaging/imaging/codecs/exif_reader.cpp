#include "imaging/codecs/exif_reader.h"

#include "base/cp932.h"
#include "base/regular_file.h"
#include "imaging/codecs/jpeg_metadata.h"

#include <exiv2/exiv2.hpp>

#include <QFileInfo>
#include <QStringDecoder>

#include <limits>
#include <mutex>

namespace qm::imaging {
namespace {

// A file Exiv2 reads whole from memory; larger pictures keep their Exif in
// their first bytes in every format a camera writes.
constexpr qint64 kMaxReadBytes = qint64(64) << 20;
constexpr int64_t kMaxTagBytes = 64 * 1024;  // nothing the pages show is longer

// Exiv2's warnings about damaged blocks would go to standard error, and its
// XMP parser must be set up once before threads may read files.
void setUpExiv2() {
    static std::once_flag once;
    std::call_once(once, [] {
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
        Exiv2::XmpParser::initialize();
    });
}

// Camera texts are ASCII, UTF-8, or CP932 from Japanese cameras.
QString textOf(std::string value) {
    while (!value.empty() && (value.back() == '\0' || value.back() == ' ')) value.pop_back();
    const auto cut = value.find('\0');
    if (cut != std::string::npos) value.resize(cut);
    const QByteArray bytes(value.data(), qsizetype(value.size()));
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8(bytes);
    return utf8.hasError() ? cp932::decode(bytes) : text;
}

bool isInteger(Exiv2::TypeId type) {
    switch (type) {
        case Exiv2::unsignedByte:
        case Exiv2::unsignedShort:
        case Exiv2::unsignedLong:
        case Exiv2::signedByte:
        case Exiv2::signedShort:
        case Exiv2::signedLong:
            return true;
        default:
            return false;
    }
}

ExifTag tagOf(const Exiv2::Exifdatum &datum, const Exiv2::ExifData &data) {
    ExifTag tag;
    tag.key = QString::fromStdString(datum.key());
    tag.type = uint16_t(datum.typeId());
    tag.count = int64_t(datum.count());
    const int64_t size = int64_t(datum.size());
    if (size <= 0 || size > kMaxTagBytes) return tag;  // an absurd value shows nothing
    // Each piece on its own: a value Exiv2 cannot turn into text leaves only that piece empty.
    try {
        tag.text = textOf(datum.toString());
    } catch (...) {
    }
    try {
        tag.printed = textOf(datum.print(&data));
    } catch (...) {
    }
    try {
        tag.bytes.resize(qsizetype(size));
        datum.copy(reinterpret_cast<Exiv2::byte *>(tag.bytes.data()), Exiv2::bigEndian);
    } catch (...) {
        tag.bytes.clear();
    }
    if (isInteger(datum.typeId()) && datum.count() >= 1) {
        try {
            tag.number = int64_t(datum.toLong(0));
        } catch (...) {
        }
    }
    if ((datum.typeId() == Exiv2::unsignedRational || datum.typeId() == Exiv2::signedRational) && datum.count() >= 1) {
        try {
            const Exiv2::Rational r = datum.toRational(0);
            tag.rational = {int64_t(r.first), int64_t(r.second)};
        } catch (...) {
        }
    }
    return tag;
}

ExifBlock blockOf(const Exiv2::ExifData &data) {
    ExifBlock block;
    for (const Exiv2::Exifdatum &datum : data) block.tags.push_back(tagOf(datum, data));
    return block;
}

}  // namespace

const ExifTag *ExifBlock::find(const char *key) const {
    const QLatin1String wanted(key);
    for (const ExifTag &tag : tags)
        if (tag.key == wanted) return &tag;
    return nullptr;
}

std::optional<ExifBlock> DecodeExifBlock(const uchar *tiff, qsizetype size) {
    if (size < 8 || size > std::numeric_limits<uint32_t>::max()) return std::nullopt;
    setUpExiv2();
    try {
        Exiv2::ExifData data;
        Exiv2::ExifParser::decode(data, tiff, uint32_t(size));
        if (data.empty()) return std::nullopt;
        return blockOf(data);
    } catch (...) {
        return std::nullopt;
    }
}

std::optional<ExifBlock> ReadFileExif(const QString &path) {
    QByteArray bytes;
    if (!ReadRegularFile(path, bytes, nullptr, kMaxReadBytes)) return std::nullopt;
    const auto *data = reinterpret_cast<const uchar *>(bytes.constData());
    const QByteArray jpegBlock = JpegExifBlock(data, bytes.size());
    if (!jpegBlock.isEmpty())
        return DecodeExifBlock(reinterpret_cast<const uchar *>(jpegBlock.constData()), jpegBlock.size());
    setUpExiv2();
    try {
        Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(data, long(bytes.size()));
        if (image.get() == nullptr) return std::nullopt;
        image->readMetadata();
        const Exiv2::ExifData &exif = image->exifData();
        if (exif.empty()) return std::nullopt;
        return blockOf(exif);
    } catch (...) {
        return std::nullopt;
    }
}

int ExifBlockOrientation(const uchar *tiff, qsizetype size) {
    if (size < 8 || size > std::numeric_limits<uint32_t>::max()) return 1;
    setUpExiv2();
    try {
        Exiv2::ExifData data;
        Exiv2::ExifParser::decode(data, tiff, uint32_t(size));
        const auto datum = data.findKey(Exiv2::ExifKey("Exif.Image.Orientation"));
        if (datum == data.end() || datum->count() < 1) return 1;
        // Cameras store it as SHORT, as the standard says, or as a LONG or SLONG.
        const Exiv2::TypeId type = datum->typeId();
        if (type != Exiv2::unsignedShort && type != Exiv2::unsignedLong && type != Exiv2::signedLong) return 1;
        const long value = datum->toLong(0);
        return value >= 1 && value <= 8 ? int(value) : 1;
    } catch (...) {
        return 1;
    }
}

}  // namespace qm::imaging

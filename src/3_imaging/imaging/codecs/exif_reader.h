#pragma once
// The one Exif reader of the program, over Exiv2: the orientation that
// stands pictures upright and the tags the explorer's Exif page shows.
// Blocks come from outside: absurd counts and offsets give missing tags,
// never a crash, and Exiv2's own warnings are kept off standard error.

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>
#include <optional>
#include <utility>

namespace qm::imaging {

// One tag as Exiv2 decoded it.
struct ExifTag {
    QString key;                    // "Exif.Image.Make", "Exif.Photo.ExifVersion"
    uint16_t type = 0;              // the TIFF type (3 SHORT, 4 LONG, 7 UNDEFINED …)
    int64_t count = 0;              // number of values
    QString text;                   // the value as text (ASCII without its NUL, numbers as written)
    QString printed;                // the value as Exiv2 prints it for people ("inch", "sRGB")
    QByteArray bytes;               // the raw value bytes (UNDEFINED versions)
    std::optional<int64_t> number;  // the first value, for integer types
    std::optional<std::pair<int64_t, int64_t>> rational;  // the first value, for RATIONAL and SRATIONAL
};

struct ExifBlock {
    QList<ExifTag> tags;
    const ExifTag *find(const char *key) const;
};

// The tags of a TIFF-structured Exif block (the APP1 payload after
// "Exif\0\0"); nullopt when it is no such block or nothing can be read.
std::optional<ExifBlock> DecodeExifBlock(const uchar *tiff, qsizetype size);

// The Exif block of any picture file Exiv2 knows (JPEG, TIFF, PNG, WebP,
// HEIF …), read from a regular file only. nullopt when there is none.
std::optional<ExifBlock> ReadFileExif(const QString &path);

// The orientation tag of a TIFF-structured block: 1 … 8, and 1 when it is
// missing, damaged, out of range or not stored as SHORT, LONG or SLONG.
int ExifBlockOrientation(const uchar *tiff, qsizetype size);

}  // namespace qm::imaging

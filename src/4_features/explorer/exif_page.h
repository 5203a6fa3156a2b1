#pragma once
// The Exif page of the explorer: the eleven texts read from a picture file
// with Exiv2 (through the imaging floor's Exif reader).

#include "explorer/property_pages.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace qm::explorer {

// The texts of the file's Exif block; nullopt when the file has no
// extension, cannot be read, or carries no Exif data. A block that breaks
// off leaves the texts read before the break; absurd counts or offsets
// give empty texts.
std::optional<ExifTexts> ReadExifPage(const QString &path);

// The same from a TIFF-structured Exif block (the APP1 payload after "Exif\0\0").
std::optional<ExifTexts> ExifPageFromBlock(const QByteArray &tiffBlock);

// "0230" → "2.30", "0100" → "1.00"; anything else is returned as it is.
QString VersionText(const QByteArray &fourDigits);

}  // namespace qm::explorer

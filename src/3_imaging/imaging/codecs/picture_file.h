#pragma once
// Reading a picture file whole, with a size limit, so that a huge or
// endless file never exhausts memory.

#include <QByteArray>
#include <QString>

namespace qm::imaging {

inline constexpr qint64 kMaxPictureFileBytes = qint64(1) << 30;

// False (with a message) when the file cannot be read, is not a regular
// file, or is larger than the limit.
bool ReadPictureFile(const QString &path, QByteArray &bytes, QString *error = nullptr);

}  // namespace qm::imaging

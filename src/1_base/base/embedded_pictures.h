#pragma once
// Files whose picture is held inside another format (an album shows its
// cover): the floor that knows the format registers a reader that finds the
// picture's JPEG bytes, and the loader asks for it by the file's format
// without knowing the format itself.

#include "base/file_kinds.h"

#include <QByteArray>
#include <QString>

namespace qm {

// The JPEG bytes of the file's picture; true with empty bytes when the file
// holds no picture, false (with a reason) when the file cannot be read.
using EmbeddedPictureReader = bool (*)(const QString &file, QByteArray &jpeg, QString *error);

// Registered at start, before other threads run.
void RegisterEmbeddedPictureReader(FileFormat format, EmbeddedPictureReader reader);
// Null when nothing was registered for the format.
EmbeddedPictureReader EmbeddedPictureReaderFor(FileFormat format);

}  // namespace qm

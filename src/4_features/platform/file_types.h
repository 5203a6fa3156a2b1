#pragma once
// The desktop's type of a file: its MIME type (shared MIME database) and
// the type's name in Japanese, as the file page shows it.

#include <QString>
#include <QStringList>

namespace qm::platform {

// The MIME type by name and, where the name says nothing, by content;
// "inode/directory" for a folder.
QString MimeTypeOf(const QString &path);

// The type's comment in Japanese (the "ja" comment of the shared MIME
// database), else its comment in the current language; empty when unknown.
QString TypeNameOfMime(const QString &mimeType);
inline QString TypeName(const QString &path) {
    return TypeNameOfMime(MimeTypeOf(path));
}

// The freedesktop icon name of the type ("image-jpeg"), falling back to its generic icon.
QString TypeIconName(const QString &mimeType);

// The folders the shared MIME database is read from ($XDG_DATA_HOME and
// $XDG_DATA_DIRS, each + "/mime"), first first.
QStringList MimeFolders();

}  // namespace qm::platform

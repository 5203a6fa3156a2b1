/*
 * Reads a whole picture file into memory in one go; the size is checked before the file is opened,
 * and `error` may be null.
 */
#include "imaging/codecs/picture_file.h"

#include <QFile>
#include <QFileInfo>

#include <new>

namespace qm::imaging {

bool ReadPictureFile(const QString &path, QByteArray &bytes, QString *error) {
    auto failWith = [error](const QString &message) {
        if (error) *error = message;
        return false;
    };
    const QFileInfo info(path);
    if (!info.isFile()) return failWith(QStringLiteral("%1 is not a file").arg(path));  // never wait on a pipe
    if (info.size() > kMaxPictureFileBytes) return failWith(QStringLiteral("%1 is too large").arg(path));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return failWith(file.errorString());
    try {
        // The cap holds here too, so a file that grows after the size check still yields at most
        // the limit.
        bytes = file.read(kMaxPictureFileBytes);
    } catch (const std::bad_alloc &) {
        return failWith(QStringLiteral("out of memory"));
    }
    return true;
}

}  // namespace qm::imaging

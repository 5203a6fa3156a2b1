#include "platform/trash.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace qm::platform {

bool MoveToTrash(const QString &path, QString *error) {
    auto failWith = [error](const QString &message) {
        if (error) *error = message;
        return false;
    };
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink()) return failWith(QStringLiteral("%1 does not exist").arg(path));
    // Without the data folder Qt reports success but moves the file into a
    // "files" folder under the current folder: the trash is made first.
    const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (dataHome.isEmpty()) return failWith(QStringLiteral("no data folder for the trash"));
    for (const char *sub : {"Trash/files", "Trash/info"})
        if (!QDir().mkpath(QDir(dataHome).filePath(QLatin1String(sub))))
            return failWith(QStringLiteral("cannot create the trash in %1").arg(dataHome));
    QString inTrash;
    if (!QFile::moveToTrash(path, &inTrash))
        return failWith(QStringLiteral("%1 could not be moved to the trash").arg(path));
    // Check that it really arrived where a trash can find it.
    if (QFileInfo::exists(path) || inTrash.isEmpty() || !QFileInfo(inTrash).exists())
        return failWith(QStringLiteral("%1 did not reach the trash").arg(path));
    return true;
}

}  // namespace qm::platform

/*
 * Splits a path into the name and extension to edit, joins the edited parts into a new path, and
 * carries out the move or copy. Both halves split at the last dot, so they fit together again.
 * Failures are reported as false with a text for the user.
 */
#include "dialogs/rename_rules.h"

#include "base/atomic_file_writer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <stdio.h>
#include <cerrno>

namespace qm::dialogs {

// "a.tar.gz" gives "a.tar", and a name whose only dot comes first gives an empty text.
QString NameForEdit(const QString &source) {
    const QString name = QFileInfo(source).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.left(dot);
}

QString ExtensionForEdit(const QString &source) {
    const QString name = QFileInfo(source).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot).remove(QLatin1Char('.'));
}

QString NewPathFor(const QString &source, const QString &name, const QString &extension) {
    // A name with a slash is taken as a path of its own, and the source's folder is not used.
    if (name.contains(QLatin1Char('/'))) return name + QLatin1Char('.') + extension;
    QString folder = QFileInfo(source).absolutePath();
    // The root folder already ends with a slash and must not get a second one.
    if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    return folder + name + QLatin1Char('.') + extension;
}

bool MoveOrCopy(const QString &source, const QString &target, bool keepSource, QString *error) {
    const bool replacing = QFileInfo::exists(target);
    if (!keepSource && !replacing) {
        // Never replaces a file that appeared meanwhile; another file system means a copy, then removal.
        const QByteArray from = QFile::encodeName(source), to = QFile::encodeName(target);
        if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0) return true;
        // errno has to be read before another call can change it, and the && order removes the
        // source only after the copy succeeded.
        if (errno == EXDEV && CopyFileAtomically(source, target) && QFile::remove(source)) return true;
        if (error) *error = QString::fromUtf16(kRenameFailed);
        return false;
    }
    // A copy is written completely beside the target before it takes the target's place.
    if (!CopyFileAtomically(source, target)) {
        if (error) *error = QString::fromUtf16(replacing ? kOverwriteFailed : kRenameFailed);
        return false;
    }
    return true;
}

}  // namespace qm::dialogs

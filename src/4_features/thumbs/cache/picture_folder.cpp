/*
 * Scans a folder one level deep and judges each entry by its name alone, so a directory named like
 * a picture is treated as one. The scans share one loop, which passes names to a callback until
 * the callback returns false; counting and collecting run to the end, while the yes-or-no test can
 * stop early.
 */
#include "thumbs/cache/picture_folder.h"

#include <QDir>
#include <QDirIterator>

namespace qm {
namespace {

constexpr QDir::Filters kEveryEntry = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;

template <class Visit>
void forEachName(const QString &folder, Visit visit) {
    QDirIterator it(folder, kEveryEntry);
    while (it.hasNext()) {
        it.next();
        if (!visit(it.fileName())) return;
    }
}

}  // namespace

bool IsCacheableFile(const QString &fileName, const SusieExtList &susieExts) {
    return IsImageFile(fileName, susieExts) || IsAlbumFile(fileName);
}

bool FolderHasPictures(const QString &folder, const SusieExtList &susieExts) {
    if (!QDir(folder).isReadable()) return false;
    bool picture = false;
    bool album = false;
    forEachName(folder, [&](const QString &name) {
        const QString lower = name.toLower();
        // Plain assignment is enough because the scan stops at the first true; album must
        // accumulate, since the scan goes on past it.
        picture = IsImageFile(lower, susieExts);
        album = album || IsAlbumFile(lower);
        return !picture;
    });
    return picture || album;
}

int CountPictureFiles(const QString &folder, const SusieExtList &susieExts) {
    int count = 0;
    forEachName(folder, [&](const QString &name) {
        if (IsImageFile(name, susieExts)) ++count;
        return true;
    });
    return count;
}

QStringList CacheableFilesOf(const QString &folder, const SusieExtList &susieExts) {
    QStringList files;
    const QDir dir(folder);
    forEachName(folder, [&](const QString &name) {
        if (IsCacheableFile(name, susieExts)) files.append(dir.filePath(name));
        return true;
    });
    return files;
}

}  // namespace qm

/*
 * Computes page moves, lists a folder's pictures and builds the recent-folder list and menu
 * captions. The functions keep no state: callers pass in the index or list and store what comes
 * back.
 */
#include "app/shell/navigation.h"

#include "base/name_order.h"

#include <QDir>
#include <QFileInfo>

namespace qm::shell {

// With 5 pictures, Next from 4 gives 0 and Previous from 0 gives 4. A count of 0 would make Last
// return -1.
int MovePageIndex(PageMove move, int index, int count) {
    switch (move) {
        case PageMove::First:
            return 0;
        case PageMove::Next:
            return index + 1 < count ? index + 1 : 0;
        case PageMove::Previous:
            return index >= 1 ? index - 1 : count - 1;
        case PageMove::Last:
            return count - 1;
    }
    return index;
}

QStringList FolderPictures(const QString &folder, const SusieExtList &susieExts) {
    QStringList pictures;
    const QDir dir(folder);
    for (const QString &name : ListFolderNames(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
        if (IsImageFile(name, susieExts)) pictures.append(dir.filePath(name));
    return pictures;
}

std::optional<QString> FindFirstPicture(const QString &folder, const SusieExtList &susieExts) {
    const QStringList pictures = FolderPictures(folder, susieExts);
    if (pictures.isEmpty()) return std::nullopt;
    return pictures.front();
}

QStringList AddRecentFolder(const QStringList &recent, const QString &path) {
    // Whether the path is a folder is judged by its lack of an extension, without asking the disk.
    const QString folder = LowerExtension(path).isEmpty() ? path : QFileInfo(path).absolutePath();
    // A known folder keeps its place; it isn't moved to the front.
    if (recent.contains(folder, Qt::CaseInsensitive)) return recent;
    QStringList updated = recent;
    updated.prepend(folder);
    while (updated.size() > kRecentFolders) updated.removeLast();
    return updated;
}

QString RecentFolderCaption(const QString &folder, int position) {
    // Avoids a doubled slash, as for the root folder "/".
    const QString shown = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    return QStringLiteral("%1 (&%2)").arg(shown).arg(position);
}

QString ExecSoftCaption(int slot, const QString &name) {
    // Both %1 markers are filled by the first arg() call, so the slot is passed once.
    return QStringLiteral("%1：%2(&%1)").arg(slot).arg(name);
}

}  // namespace qm::shell

/*
 * Lists a folder for display and reads the facts of a single entry. The listing makes one pass for
 * folders and one for files, and the facts are read afresh from the path, so neither depends on
 * the other.
 */
#include "explorer/explorer_entries.h"

#include "base/common_helpers.h"
#include "base/name_order.h"

#include <QDir>
#include <QFileInfo>

namespace qm::explorer {

QList<ExplorerEntry> ListExplorerFolder(const QString &folder, const SusieExtList &susieExts) {
    QList<ExplorerEntry> entries;
    const QDir dir(folder);
    constexpr QDir::Filters kAll = QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    // A folder named like a picture stays a Folder, as only the second pass asks IsImageFile.
    for (const QString &name : ListFolderNames(folder, QDir::Dirs | kAll))
        entries.push_back({name, dir.filePath(name), EntryKind::Folder});
    for (const QString &name : ListFolderNames(folder, QDir::Files | kAll))
        entries.push_back(
            {name, dir.filePath(name), IsImageFile(name, susieExts) ? EntryKind::Picture : EntryKind::OtherFile});
    return entries;
}

FileFacts ReadFileFacts(const QString &path) {
    FileFacts facts;
    const QFileInfo info(path);
    facts.name = info.fileName();
    facts.hidden = facts.name.startsWith(QLatin1Char('.'));
    // A missing path keeps its name and hidden flag, both taken from the text alone.
    if (!info.exists()) return facts;
    facts.exists = true;
    facts.folder = info.isDir();
    if (!facts.folder) {
        facts.size = info.size();
        facts.sizeText = FormatFileSize(facts.size);
    }
    facts.modified = info.lastModified();
    facts.created = info.birthTime();
    // One write bit of any class is enough: mode 0444 is read-only, 0464 is not.
    constexpr QFile::Permissions kWrite = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
    facts.readOnly = (info.permissions() & kWrite) == 0;
    return facts;
}

// With 12 items, row 4 gives "5/12" and a negative row, meaning no focus, gives "0/12".
QString ExplorerPageText(int focusedRow, int itemCount) {
    if (itemCount <= 0) return QStringLiteral("0/0");
    return QStringLiteral("%1/%2").arg(focusedRow < 0 ? 0 : focusedRow + 1).arg(itemCount);
}

}  // namespace qm::explorer

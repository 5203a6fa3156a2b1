/*
 * Turns a directory listing into the records of a folder page, keeping the order in which
 * ListFolderEntries returns the entries. Each entry gets its attribute bits first, because they
 * decide whether it is dropped before its name is tested.
 */
#include "thumbs/folder_listing.h"

#include "base/name_order.h"

#include <QDir>
#include <QFileInfo>

#include <array>

namespace qm {

namespace {
uint32_t attributesOf(const QFileInfo &info) {
    uint32_t attributes = 0;
    if (info.isDir())
        attributes |= kAttrDirectory;
    else
        attributes |= kAttrArchive;
    if (info.fileName().startsWith(QLatin1Char('.'))) attributes |= kAttrHidden;
    if (!info.isWritable()) attributes |= kAttrReadOnly;
    return attributes;
}
}  // namespace

std::vector<FolderEntry> ListThumbnailFolder(const QString &folder, const SusieExtList &susieExts) {
    std::vector<FolderEntry> entries;
    const QDir dir(folder);
    const QFileInfoList infos =
        ListFolderEntries(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QFileInfo &info : infos) {
        const uint32_t attributes = attributesOf(info);
        // Compares the whole value, not one bit: a writable directory with a leading dot has 0x12
        // and goes on to the name test.
        if (attributes == kAttrDirectory) continue;
        if (!IsThumbnailFile(info.fileName(), susieExts)) continue;
        entries.push_back({dir.filePath(info.fileName()), attributes, info.isDir() ? 0 : info.size(),
                           info.lastModified().toString(QStringLiteral("yyyy/MM/dd"))});
    }
    return entries;
}

}  // namespace qm

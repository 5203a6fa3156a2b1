#include "thumbs/folder_listing.h"

#include "base/name_order.h"

#include <QDir>
#include <QFileInfo>

#include <array>

namespace qm {

namespace {
uint32_t attributesOf(const QFileInfo &info) {
    uint32_t attributes = 0;
    if (info.isDir()) attributes |= kAttrDirectory;
    else attributes |= kAttrArchive;
    if (info.fileName().startsWith(QLatin1Char('.'))) attributes |= kAttrHidden;
    if (!info.isWritable()) attributes |= kAttrReadOnly;
    return attributes;
}
}  // namespace

bool IsThumbnailFile(const QString &name, const SusieExtList &susieExts) {
    static const std::array<QLatin1String, 14> kExtensions = {
        QLatin1String(".albm"), QLatin1String(".bmp"), QLatin1String(".jpg"), QLatin1String(".jpeg"),
        QLatin1String(".jpe"),  QLatin1String(".png"), QLatin1String(".gif"), QLatin1String(".psd"),
        QLatin1String(".pdd"),  QLatin1String(".tif"), QLatin1String(".tiff"), QLatin1String(".pcd"),
        QLatin1String(".ani"),  QLatin1String(".cur")};
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0) return false;
    const QString ext = name.mid(dot).toLower();
    for (const QLatin1String &known : kExtensions)
        if (ext == known) return true;
    for (const QString &entry : susieExts)
        if (entry.section(QLatin1Char('='), 0, 0) == ext) return true;
    return false;
}

std::vector<FolderEntry> ListThumbnailFolder(const QString &folder, const SusieExtList &susieExts) {
    std::vector<FolderEntry> entries;
    const QDir dir(folder);
    const QFileInfoList infos =
        ListFolderEntries(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QFileInfo &info : infos) {
        const uint32_t attributes = attributesOf(info);
        if (attributes == kAttrDirectory) continue;
        if (!IsThumbnailFile(info.fileName(), susieExts)) continue;
        entries.push_back({dir.filePath(info.fileName()), attributes, info.isDir() ? 0 : info.size(),
                           info.lastModified().toString(QStringLiteral("yyyy/MM/dd"))});
    }
    return entries;
}

}  // namespace qm

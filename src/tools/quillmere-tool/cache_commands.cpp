// cache: the thumbnail cache files of a cache folder, listed and made anew.

#include "tool_io.h"

#include "base/common_helpers.h"
#include "cachefile/cache_file.h"
#include "thumbs/cache/img_cache_ctrl.h"
#include "tool_loader.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>

namespace qm::tool {
namespace {

// Makes one row, used both for the listing and for the answer after a rebuild, so the two have the
// same keys. An unreadable cache file still gets a row, with valid set to false.
QJsonObject describeCacheFile(TZekImgCacheCtrl &ctrl, const QString &path) {
    QJsonObject row{{QStringLiteral("file"), QFileInfo(path).fileName()},
                    {QStringLiteral("size"), qint64(GetFileSizeOf(path))},
                    {QStringLiteral("sizeText"), FormatFileSize(GetFileSizeOf(path))},
                    {QStringLiteral("thumbWidth"), TZekImgCacheCtrl::ReadCacheThumbWidth(path)}};
    CacheSnapshot state;
    const bool valid = LoadCacheSnapshot(path, state) == CacheLoad::Ok;
    row.insert(QStringLiteral("valid"), valid);
    // The snapshot's contents count only after a load that returned Ok; otherwise both numbers are
    // reported as 0.
    row.insert(QStringLiteral("entries"), qint64(valid ? state.index.size() : 0));
    row.insert(QStringLiteral("appended"), qint64(valid ? state.header.count : 0));
    TZekImgCacheItem first;
    // The first entry is read separately from the snapshot, whatever valid says. Its picture's
    // path supplies the folder, which is an empty string when no entry can be read.
    row.insert(QStringLiteral("folder"),
               ctrl.ReadFirstEntry(path, first) ? QFileInfo(first.FileName).path() : QString());
    return row;
}

int listCacheFiles(const QString &folder) {
    const QDir dir(folder);
    // Without this test a missing folder would look like an empty one, as entryList returns
    // nothing for both.
    if (!dir.exists()) return fail(QStringLiteral("%1 is not a folder").arg(folder));
    TZekImgCacheCtrl ctrl;
    ctrl.CacheDir = folder;
    QJsonArray files;
    // Name filters ignore case unless QDir::CaseSensitive is set, so "A.DAT" is listed too.
    for (const QString &name : dir.entryList({QStringLiteral("*.dat")}, QDir::Files, QDir::Name))
        files.append(describeCacheFile(ctrl, dir.filePath(name)));
    printJson({{QStringLiteral("folder"), folder}, {QStringLiteral("files"), files}});
    return kOk;
}

int rebuildCacheFile(const QString &file) {
    if (!QFileInfo(file).isFile()) return fail(QStringLiteral("%1 is not a file").arg(file));
    // Declared before ctrl, which keeps a pointer to loader.util, so that it is destroyed after
    // ctrl.
    ToolLoader loader;
    TZekImgCacheCtrl ctrl;
    ctrl.CacheDir = QFileInfo(file).path();
    ctrl.ImgUtil = &loader.util;
    ctrl.SusieExts = &ToolPlugins::instance().exts;
    // The width has to be read before the rebuild; when it is not positive, the controller's own
    // ThumbWidth stays in force.
    const int width = TZekImgCacheCtrl::ReadCacheThumbWidth(file);
    if (width > 0) ctrl.ThumbWidth = width;  // the file keeps its thumbnail size
    QString error;
    if (!ctrl.RebuildCacheFile(file, &error)) return fail(error);
    // Read again from the disk, so the row shows the file as it is after the rebuild.
    printJson(describeCacheFile(ctrl, file));
    return kOk;
}

}  // namespace

int cacheCommand(const QStringList &args) {
    const QString command = args.value(0);
    const QStringList rest = args.mid(1);
    if (command == QLatin1String("ls")) {
        if (rest.size() != 1) return usage(QStringLiteral("cache ls DIR"));
        return listCacheFiles(rest[0]);
    }
    if (command == QLatin1String("rebuild")) {
        if (rest.size() != 1) return usage(QStringLiteral("cache rebuild FILE"));
        return rebuildCacheFile(rest[0]);
    }
    return usage(QStringLiteral("unknown cache command \"%1\"").arg(command));
}

}  // namespace qm::tool

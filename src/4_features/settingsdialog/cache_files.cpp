/*
 * Lists the thumbnail cache files and rebuilds or deletes them, on worker threads that report to a
 * receiver object. DescribeCacheFile makes the rows that OptimiseCacheFiles later works through,
 * and the folder found there decides each file's fate. Both workers post their results as queued
 * calls holding copies of the callbacks and a share of the stop flag, so a call may outlive its
 * worker.
 */
#include "settingsdialog/cache_files.h"

#include "base/common_helpers.h"
#include "imaging/img_util.h"
#include "thumbs/cache/img_cache_ctrl.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace qm::settingsdialog {

CacheFileRow DescribeCacheFile(const QString &path) {
    CacheFileRow row;
    row.path = path;
    row.fileName = QFileInfo(path).fileName();
    row.sizeText = FormatFileSize(GetFileSizeOf(path));
    TZekImgCacheCtrl reader;
    TZekImgCacheItem first;
    // The folder stays empty when no first entry can be read or it has no file name;
    // OptimiseCacheFiles then deletes the file.
    if (reader.ReadFirstEntry(path, first) && !first.FileName.isEmpty()) row.folder = QFileInfo(first.FileName).path();
    return row;
}

QStringList CacheFilesOf(const QString &cacheFolder) {
    const QDir dir(cacheFolder);
    QStringList files;
    // An empty path would make QDir list the current directory.
    if (cacheFolder.isEmpty()) return files;
    for (const QString &name : dir.entryList({QStringLiteral("*.dat")}, QDir::Files, QDir::Name))
        files.append(dir.filePath(name));
    return files;
}

CacheListWorker::CacheListWorker(QString cacheFolder, QObject *receiver,
                                 std::function<void(const CacheFileRow &)> onRow, std::function<void()> onDone)
    : folder_(std::move(cacheFolder)), receiver_(receiver), onRow_(std::move(onRow)), onDone_(std::move(onDone)) {}

CacheListWorker::~CacheListWorker() {
    // The thread must have ended before the members that run() uses are destroyed; wait() blocks
    // until then.
    stop();
    wait();
}

void CacheListWorker::run() {
    for (const QString &file : CacheFilesOf(folder_)) {
        if (*stop_) return;
        const CacheFileRow row = DescribeCacheFile(file);
        if (QObject *to = receiver_.data())
            QMetaObject::invokeMethod(
                to,
                [stop = stop_, onRow = onRow_, row] {
                    // Tested again on the receiver's thread, so rows already queued when stop() is
                    // called are dropped too.
                    if (!*stop) onRow(row);
                },
                Qt::QueuedConnection);
    }
    if (QObject *to = receiver_.data())
        QMetaObject::invokeMethod(
            to,
            [stop = stop_, onDone = onDone_] {
                if (!*stop && onDone) onDone();
            },
            Qt::QueuedConnection);
}

bool OptimiseCacheFiles(const QList<CacheFileRow> &rows, const OptimiseOptions &options,
                        const std::function<void(const OptimiseProgress &)> &onProgress,
                        const std::function<bool()> &stopped) {
    // The hook, loader and cache controller refer to each other and to options by pointer, so all
    // of them have to last until the loop ends.
    imaging::TZekImgLoad hook;
    hook.setSusiePluginExts(&options.susieExts);
    hook.setSusieDecode(options.susieDecode);
    imaging::TImgUtil loader;
    loader.Hook = &hook;
    TZekImgCacheCtrl cache;
    cache.ImgUtil = &loader;
    cache.SusieExts = &options.susieExts;
    cache.ThumbWidth = options.thumbWidth;
    OptimiseProgress progress;
    progress.rows = int(rows.size());
    // Fills in the picture counters while RebuildCacheFile runs; row and rows keep the values set
    // by the loop.
    cache.OnCacheUpdating = [&](TZekImgCacheCtrl &, const QString &file, const QString &, int index, int maxIndex) {
        progress.cacheFile = file;
        progress.picture = index;
        progress.pictures = maxIndex;
        if (onProgress) onProgress(progress);
    };
    for (const CacheFileRow &row : rows) {
        // Asked before each row, so a stop that comes during the last row still ends in true.
        if (stopped && stopped()) return false;
        progress.cacheFile = row.path;
        progress.picture = progress.pictures = 0;
        if (onProgress) onProgress(progress);
        // A folder that exists gets its file rebuilt. Otherwise the file is deleted unless three
        // things hold: the folder is known, keepRemovable is set and isRemovable says yes. Without
        // an isRemovable function nothing is kept.
        if (!row.folder.isEmpty() && QFileInfo(row.folder).isDir()) {
            // The controller works on the folder this row's file lies in, which may differ from
            // row to row.
            cache.CacheDir = QFileInfo(row.path).path();
            cache.RebuildCacheFile(row.path);
        } else if (row.folder.isEmpty() || !options.keepRemovable || !options.isRemovable ||
                   !options.isRemovable(row.folder)) {
            QFile::remove(row.path);
        }
        ++progress.row;
    }
    return true;
}

CacheOptimiser::CacheOptimiser(QList<CacheFileRow> rows, OptimiseOptions options, QObject *receiver,
                               std::function<void(const OptimiseProgress &)> onProgress,
                               std::function<void(bool)> onDone)
    : rows_(std::move(rows)),
      options_(std::move(options)),
      receiver_(receiver),
      onProgress_(std::move(onProgress)),
      onDone_(std::move(onDone)) {}

CacheOptimiser::~CacheOptimiser() {
    stop();
    wait();
}

void CacheOptimiser::run() {
    const auto report = [this](const OptimiseProgress &progress) {
        // The progress is copied into the queued call, because the loop goes on changing its own.
        if (QObject *to = receiver_.data())
            QMetaObject::invokeMethod(
                to,
                [stop = stop_, onProgress = onProgress_, progress] {
                    if (!*stop) onProgress(progress);
                },
                Qt::QueuedConnection);
    };
    const bool finished = OptimiseCacheFiles(rows_, options_, report, [this] { return stop_->load(); });
    if (QObject *to = receiver_.data())
        QMetaObject::invokeMethod(
            to, [onDone = onDone_, finished] { onDone(!finished); }, Qt::QueuedConnection);
}

int DeleteAllCacheFiles(const QString &cacheFolder) {
    return cacheFolder.isEmpty() ? 0 : TZekImgCacheCtrl::RemoveAllCacheFiles(cacheFolder);
}

}  // namespace qm::settingsdialog

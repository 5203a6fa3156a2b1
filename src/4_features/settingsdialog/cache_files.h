#pragma once
// The cache page's work on the cache folder: listing its cache files on a
// worker, and optimising them on another, each with a controller and a
// loader of its own; results reach the dialog as queued calls.

#include "base/file_kinds.h"
#include "imaging/zek_img_load.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>

namespace qm::settingsdialog {

struct CacheFileRow {
    QString folder;    // the folder of the file's first entry; empty when it names none
    QString fileName;  // inside the cache folder
    QString sizeText;  // FormatFileSize
    QString path;
};

// Every "*.dat" of the folder, by name, with the folder its first entry names.
CacheFileRow DescribeCacheFile(const QString &path);
QStringList CacheFilesOf(const QString &cacheFolder);

// Lists the cache folder row by row; each row is handed to `onRow` on the
// thread of `receiver`, then `onDone` there. Destroying the worker stops it
// and waits.
class CacheListWorker : public QThread {
public:
    CacheListWorker(QString cacheFolder, QObject *receiver, std::function<void(const CacheFileRow &)> onRow,
                    std::function<void()> onDone);
    ~CacheListWorker() override;
    void stop() { *stop_ = true; }

protected:
    void run() override;

private:
    QString folder_;
    QPointer<QObject> receiver_;
    std::function<void(const CacheFileRow &)> onRow_;
    std::function<void()> onDone_;
    // Shared with the calls queued to the receiver, which may run after the worker is gone.
    std::shared_ptr<std::atomic<bool>> stop_ = std::make_shared<std::atomic<bool>>(false);
};

struct OptimiseOptions {
    int thumbWidth = 100;
    SusieExtList susieExts;
    imaging::SusieDecode susieDecode;
    // Cache files of unreachable folders on removable or network drives stay.
    bool keepRemovable = true;
    std::function<bool(const QString &folder)> isRemovable;
};

struct OptimiseProgress {
    int row = 0;  // the row being worked on, from 0
    int rows = 0;
    QString cacheFile;
    int picture = 0;  // from 1
    int pictures = 0;
};

// "キャッシュファイルを最適化": each row's file made anew from its folder, or
// deleted when the folder is gone (unless it is kept as above). Progress and
// the end reach `receiver`'s thread; stop() ends it after the picture at hand.
class CacheOptimiser : public QThread {
public:
    CacheOptimiser(QList<CacheFileRow> rows, OptimiseOptions options, QObject *receiver,
                   std::function<void(const OptimiseProgress &)> onProgress, std::function<void(bool stopped)> onDone);
    ~CacheOptimiser() override;
    void stop() { *stop_ = true; }

protected:
    void run() override;

private:
    QList<CacheFileRow> rows_;
    OptimiseOptions options_;
    QPointer<QObject> receiver_;
    std::function<void(const OptimiseProgress &)> onProgress_;
    std::function<void(bool)> onDone_;
    // Shared with the calls queued to the receiver, which may run after the worker is gone.
    std::shared_ptr<std::atomic<bool>> stop_ = std::make_shared<std::atomic<bool>>(false);
};

// The same work on the calling thread (the optimiser's steps; tests use it).
// False when stopped by `stopped`.
bool OptimiseCacheFiles(const QList<CacheFileRow> &rows, const OptimiseOptions &options,
                        const std::function<void(const OptimiseProgress &)> &onProgress,
                        const std::function<bool()> &stopped);

// "全て削除": the number of cache files removed.
int DeleteAllCacheFiles(const QString &cacheFolder);

}  // namespace qm::settingsdialog

#pragma once
// The picture page's six texts: the picture loaded once on a worker thread
// (TGetImageInfoThread) for its size, depth, uncompressed size, ratio and
// load time.

#include "base/file_kinds.h"
#include "explorer/property_pages.h"

#include <QSize>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class QObject;

namespace qm {
class TZekThreadDrawCanvas;
}

namespace qm::explorer {

QString ImageSizeText(QSize size);           // "100 × 50 ドット"
QString MemorySizeText(int64_t bmpBytes);    // bytes / 1024 with thousands separators + " KB"
QString LoadTimeText(int64_t milliseconds);  // "0.047 秒", "12.300 秒"

// Loads `path` whole and gives the six texts; all empty when the file is not
// a picture (by extension) or cannot be decoded. `fileSize` is the size the
// selection handler found; `typeName` the file's type name. `stopped` is
// asked before the load.
ImageInfoTexts ComputeImageInfo(const QString &path, int64_t fileSize, const QString &typeName,
                                const SusieExtList &susieExts, const std::function<bool()> &stopped = {});

// The worker. `show` runs once on the UI thread with the six texts (empty
// ones for a non-picture) unless it was told to stop first.
class TGetImageInfoThread {
public:
    TGetImageInfoThread(QObject *uiContext, QString path, int64_t fileSize, QString typeName, SusieExtList susieExts,
                        std::function<void(const ImageInfoTexts &)> show);
    ~TGetImageInfoThread();  // stops and waits
    TGetImageInfoThread(const TGetImageInfoThread &) = delete;
    TGetImageInfoThread &operator=(const TGetImageInfoThread &) = delete;

    void start();
    void stop();  // UI thread: tells it to stop and waits
    bool stopRequested() const { return stopRequested_; }
    bool finished() const;

private:
    QString path_;
    int64_t fileSize_;
    QString typeName_;
    SusieExtList susieExts_;
    std::function<void(const ImageInfoTexts &)> show_;
    std::unique_ptr<TZekThreadDrawCanvas> thread_;
    bool stopRequested_ = false;
};

}  // namespace qm::explorer

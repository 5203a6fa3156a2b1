#pragma once
// The size of a folder with all its subfolders, in KB, measured on a worker
// thread (TGetFolderSizeThread) that shows its progress while it counts.

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class QObject;

namespace qm {
class TZekThreadDrawCanvas;
}

namespace qm::explorer {

// Sums every file's size divided by 1024 (each file truncated on its own),
// descending into subfolders whose names do not start with "." (links are
// not followed: a link to a folder above would count for ever). `stopped` is
// asked before and after every entry; once it answers true the whole call
// gives 0. `folderDone` runs after each completed folder (the subfolders
// before their parent) unless stopped. A folder that cannot be listed adds 0.
uint64_t MeasureFolderKB(const QString &folder, const std::function<bool()> &stopped,
                         const std::function<void()> &folderDone = {});

QString FolderSizeProgressText(int completedFolders);  // "読み込み中...(n)"
QString FolderSizeTotalText(uint64_t totalKB);         // "12,345 KB", "0 KB"

// The worker. `show` runs on the UI thread (`uiContext`'s) with each
// progress text and then the total text; a worker told to stop shows nothing
// more. Stopping waits for the worker while serving the calls it hands over.
class TGetFolderSizeThread {
public:
    TGetFolderSizeThread(QObject *uiContext, QString folder, std::function<void(const QString &text)> show);
    ~TGetFolderSizeThread();  // stops and waits
    TGetFolderSizeThread(const TGetFolderSizeThread &) = delete;
    TGetFolderSizeThread &operator=(const TGetFolderSizeThread &) = delete;

    void start();
    // UI thread: tells it to stop and waits until it has ended.
    void stop();
    bool stopRequested() const { return stopRequested_; }
    bool finished() const;
    uint64_t total() const { return total_; }  // valid once finished without a stop

private:
    QString folder_;
    std::function<void(const QString &)> show_;
    std::unique_ptr<TZekThreadDrawCanvas> thread_;
    bool stopRequested_ = false;
    uint64_t total_ = 0;
    int completed_ = 0;  // touched on the UI thread only
};

}  // namespace qm::explorer

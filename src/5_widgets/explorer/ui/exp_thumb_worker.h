#pragma once
// Makes the explorer list's thumbnails on a thread of its own, in the order
// they were asked for, through a thumbnail source (the cache or a direct
// read). Each result is handed to the UI thread with the folder's number, so
// a thumbnail of a folder left behind is dropped there.

#include <QImage>
#include <QMutex>
#include <QSize>
#include <QThread>
#include <QWaitCondition>

#include <deque>

namespace qm {
class ThumbnailSource;
}

namespace qm::explorer_ui {

class ExpThumbWorker : public QThread {
    Q_OBJECT
public:
    explicit ExpThumbWorker(QObject *parent = nullptr);
    // Stops and waits: the source outlives the thread.
    ~ExpThumbWorker() override;

    void setSource(ThumbnailSource *source) { source_ = source; }
    // A new folder: what was asked before is dropped; its number is handed back with each thumbnail.
    void Restart(int generation, QSize box);
    void Ask(int row, const QString &path);
    // Holds the queue (a mode change or a folder change); Resume goes on.
    void Pause();
    void Resume();
    bool paused() const;
    void Stop();

signals:
    void thumbnailMade(int generation, int row, const QImage &thumbnail);
    void passDone(int generation);

protected:
    void run() override;

private:
    struct Job {
        int row;
        QString path;
    };
    mutable QMutex mutex_;
    QWaitCondition wake_;
    std::deque<Job> jobs_;
    ThumbnailSource *source_ = nullptr;
    int generation_ = 0;
    QSize box_{100, 100};
    bool paused_ = false;
    bool stop_ = false;
};

}  // namespace qm::explorer_ui

/*
 * Works through a queue of thumbnail jobs, one at a time. Ask appends a job and starts the thread
 * if it is not running; run takes the front job under the mutex but makes the picture without it,
 * so callers are not held up. Stop drops the waiting jobs and waits for the current one.
 */
#include "explorer/ui/exp_thumb_worker.h"

#include "thumbs/thumbnail_source.h"

namespace qm::explorer_ui {

ExpThumbWorker::ExpThumbWorker(QObject *parent) : QThread(parent) {}

ExpThumbWorker::~ExpThumbWorker() {
    Stop();
}

void ExpThumbWorker::Restart(int generation, QSize box) {
    QMutexLocker lock(&mutex_);
    jobs_.clear();
    generation_ = generation;
    box_ = box;
}

void ExpThumbWorker::Ask(int row, const QString &path) {
    {
        QMutexLocker lock(&mutex_);
        jobs_.push_back({row, path});
    }
    wake_.wakeAll();
    if (!isRunning()) start(QThread::LowPriority);
}

void ExpThumbWorker::Pause() {
    QMutexLocker lock(&mutex_);
    paused_ = true;
}

void ExpThumbWorker::Resume() {
    {
        QMutexLocker lock(&mutex_);
        paused_ = false;
    }
    wake_.wakeAll();
}

bool ExpThumbWorker::paused() const {
    QMutexLocker lock(&mutex_);
    return paused_;
}

void ExpThumbWorker::Stop() {
    {
        QMutexLocker lock(&mutex_);
        stop_ = true;
        jobs_.clear();
    }
    wake_.wakeAll();
    wait();
    QMutexLocker lock(&mutex_);
    // Cleared so that a later Ask can start the thread again.
    stop_ = false;
}

void ExpThumbWorker::run() {
    for (;;) {
        Job job;
        int generation = 0;
        QSize box;
        bool ended = false;
        {
            QMutexLocker lock(&mutex_);
            while (!stop_ && (paused_ || jobs_.empty())) {
                if (!paused_ && jobs_.empty() && !ended) {
                    ended = true;
                    const int done = generation_;
                    // Unlocked so that Ask or Pause need not wait for the source. Things may
                    // change meanwhile, hence the new check of the loop's condition; `ended` keeps
                    // the pass from being reported twice before the next job.
                    lock.unlock();
                    if (source_) source_->PassDone();  // the cache writes what it made
                    emit passDone(done);
                    lock.relock();
                    continue;
                }
                wake_.wait(&mutex_);
            }
            if (stop_) break;
            job = std::move(jobs_.front());
            jobs_.pop_front();
            // Copied with the job, so a Restart during the work cannot put the new number on an
            // old picture.
            generation = generation_;
            box = box_;
        }
        if (!source_) continue;
        const ThumbPicture picture = source_->Thumbnail(0, job.path, box.width(), box.height());
        emit thumbnailMade(generation, job.row, picture.bitmap);
    }
    if (source_) source_->PassDone();
}

}  // namespace qm::explorer_ui

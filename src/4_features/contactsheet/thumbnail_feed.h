#pragma once
// The thumbnails of a run, decoded ahead on worker threads and handed out
// in list order. Workers stay a bounded number of pictures ahead of the
// sheet being drawn, so memory stays small however long the list is.

#include "imaging/picture_load.h"

#include <QImage>
#include <QStringList>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace qm::contactsheet {

class ThumbnailFeed {
public:
    // Loads `files` in order with `request` on `decoders` threads (at least one).
    ThumbnailFeed(QStringList files, imaging::LoadRequest request, int decoders);
    ~ThumbnailFeed();  // the workers finish their current load and end
    ThumbnailFeed(const ThumbnailFeed &) = delete;
    ThumbnailFeed &operator=(const ThumbnailFeed &) = delete;

    // The next file's picture (its icon when it could not be decoded, null
    // when it is missing); waits until it is made.
    QImage next();
    // The same with how the load went.
    imaging::LoadResult nextResult();

private:
    void work();

    const QStringList files_;
    const imaging::LoadRequest request_;
    const qsizetype ahead_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::optional<imaging::LoadResult>> made_;  // under mutex_
    qsizetype taken_ = 0;                                   // under mutex_: handed out so far
    qsizetype started_ = 0;                                 // under mutex_: given to a worker so far
    bool stopping_ = false;                                 // under mutex_
    std::vector<std::thread> workers_;
};

// Both cores of the machine, or as many as it has when fewer.
int DefaultDecoders();

}  // namespace qm::contactsheet

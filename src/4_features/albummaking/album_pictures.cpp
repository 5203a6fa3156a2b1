/*
 * Turns a picture file into the JPEG bytes an album stores plus a thumbnail, and runs such reads
 * on threads ahead of the album. ReadAlbumPicture shares no state; the queue calls the reader it
 * was given and parks each result in the slot of its index until take moves it out. One mutex
 * guards the slots, next_, taken_ and stopping_, and one condition variable wakes both the readers
 * and the taker.
 */
#include "albummaking/album_pictures.h"

#include "base/regular_file.h"
#include "imaging/codecs/jpeg_encoder.h"
#include "imaging/picture_load.h"

#include <QFileInfo>
#include <QImage>

#include <algorithm>

namespace qm {

namespace {

// Only shrinks, never enlarges: with an edge of 120, a 4000×3000 picture becomes 120×90, while a
// 100×80 one keeps its size.
QByteArray thumbnailOf(const QImage &image, int edge) {
    if (image.width() <= edge && image.height() <= edge) return imaging::EncodeJpeg(image);
    return imaging::EncodeJpeg(image.scaled(edge, edge, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

bool fits(QSize size, QSize page) {
    return page.isEmpty() || (size.width() <= page.width() && size.height() <= page.height());
}

// The loader's picture, or the reason it has none (it draws an icon for files it cannot read).
bool load(const QString &path, imaging::TGetType type, QSize box, imaging::LoadResult &out, QString &reason) {
    imaging::LoadRequest request;
    request.getType = type;
    request.box = box;
    out = imaging::Load(path, request);
    if (out.code == 0 && !out.icon && !out.picture.isNull()) return true;
    reason =
        QStringLiteral("%1: %2").arg(path, out.error.isEmpty() ? QStringLiteral("not a readable picture") : out.error);
    return false;
}

}  // namespace

AlbumPicture ReadAlbumPicture(const QString &path, int thumbEdge, QSize page) {
    AlbumPicture picture;
    QByteArray bytes;
    QString error;
    if (!ReadRegularFile(path, bytes, &error)) {
        // The path goes in front only when the message lacks it, so it isn't shown twice.
        picture.reason = error.contains(path) ? error : QStringLiteral("%1: %2").arg(path, error);
        return picture;
    }
    imaging::LoadResult loaded;
    if (bytes.startsWith("\xFF\xD8")) {
        // Only the thumbnail, or the page-sized copy, is decoded: the loader
        // shrinks while decoding, and the source's bytes are stored as they are.
        const QSize box = page.isEmpty() ? QSize(thumbEdge, thumbEdge) : page;
        imaging::LoadRequest request;
        request.getType = imaging::igtPreview;
        request.box = box;
        loaded = imaging::LoadJpegBytes(bytes, request);  // the file is read once
        if (loaded.code != 0 || loaded.picture.isNull()) {
            picture.reason = QStringLiteral("%1: %2").arg(path, loaded.error);
            return picture;
        }
        // The test uses the source's size, because loaded.picture may already be shrunk to the box
        // and would then seem to fit.
        picture.stored = fits(loaded.original, page) ? bytes : imaging::EncodeJpeg(loaded.picture);
    } else {
        if (!load(path, imaging::igtNormal, {}, loaded, picture.reason)) return picture;
        if (!fits(loaded.picture.size(), page))
            loaded.picture = loaded.picture.scaled(page, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        picture.stored = imaging::EncodeJpeg(loaded.picture);
    }
    picture.thumbnail = thumbnailOf(loaded.picture, thumbEdge);
    if (picture.stored.isEmpty() || picture.thumbnail.isEmpty())
        picture.reason = QStringLiteral("%1: cannot be stored as JPEG").arg(path);
    return picture;
}

AlbumPictureQueue::AlbumPictureQueue(QStringList pictures, Reader read, int jobs, int ahead)
    : pictures_(std::move(pictures)),
      read_(std::move(read)),
      ahead_(std::max(ahead, 1)),
      ready_(static_cast<size_t>(pictures_.size())) {
    // At least one thread starts even for an empty list, and it returns at once; 8 jobs for 3
    // pictures give 3 threads.
    const int count = std::clamp(jobs, 1, std::max(1, static_cast<int>(pictures_.size())));
    for (int i = 0; i < count; ++i) workers_.emplace_back([this] { work(); });
}

AlbumPictureQueue::~AlbumPictureQueue() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    for (std::thread &worker : workers_) worker.join();
}

void AlbumPictureQueue::work() {
    std::unique_lock lock(mutex_);
    while (true) {
        // With ahead_ 4 and nothing taken, indexes 0 to 3 are started and index 4 waits until
        // take(0) raises taken_.
        changed_.wait(lock, [this] { return stopping_ || next_ >= pictures_.size() || next_ < taken_ + ahead_; });
        if (stopping_ || next_ >= pictures_.size()) return;
        const int index = next_++;
        // The lock is released while reading so that readers overlap; read_ therefore runs on
        // several threads at once and must allow that.
        lock.unlock();
        AlbumPicture picture = read_(pictures_[index]);
        lock.lock();
        ready_[static_cast<size_t>(index)] = std::move(picture);
        changed_.notify_all();
    }
}

AlbumPicture AlbumPictureQueue::take(int index) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return ready_[static_cast<size_t>(index)].has_value(); });
    AlbumPicture picture = std::move(*ready_[static_cast<size_t>(index)]);
    // The emptied slot frees the picture's memory, but taking the same index again would wait for
    // ever. So would starting far ahead, since the readers stop ahead_ pictures past the last one
    // taken.
    ready_[static_cast<size_t>(index)].reset();
    taken_ = std::max(taken_, index + 1);
    changed_.notify_all();
    return picture;
}

}  // namespace qm

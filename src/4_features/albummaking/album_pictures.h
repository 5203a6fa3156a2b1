#pragma once
// One picture made ready for an album: the bytes to store and its
// thumbnail, read by the loader; and a queue that reads the next few
// pictures on worker threads while the album takes them in order.

#include <QByteArray>
#include <QSize>
#include <QString>
#include <QStringList>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace qm {

struct AlbumPicture {
    QByteArray stored;     // a JPEG source as it is, else (or when shrunk) a JPEG of quality 90
    QByteArray thumbnail;  // JPEG, upright by the source's Exif orientation
    QString reason;        // why the picture cannot be used; empty when it can
    bool ok() const { return reason.isEmpty(); }
};

// `page` not empty: a picture larger than it is shrunk to fit it.
AlbumPicture ReadAlbumPicture(const QString &path, int thumbEdge, QSize page);

class AlbumPictureQueue {
public:
    using Reader = std::function<AlbumPicture(const QString &)>;
    // Reads on `jobs` threads, never more than `ahead` pictures past the one taken last.
    AlbumPictureQueue(QStringList pictures, Reader read, int jobs, int ahead = 4);
    ~AlbumPictureQueue();  // stops the readers and waits for them
    AlbumPictureQueue(const AlbumPictureQueue &) = delete;
    AlbumPictureQueue &operator=(const AlbumPictureQueue &) = delete;

    // Picture `index`, waiting for it; indexes are taken once each, in order.
    AlbumPicture take(int index);

private:
    void work();

    const QStringList pictures_;
    const Reader read_;
    const int ahead_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::optional<AlbumPicture>> ready_;
    int next_ = 0;   // the next picture a reader starts
    int taken_ = 0;  // pictures handed out so far
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};

}  // namespace qm

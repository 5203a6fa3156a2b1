/*
 * Adds up file sizes by walking a folder tree depth first, and runs that walk on a worker that
 * reports to the UI. MeasureFolderKB opens the top folder, and measure and measureEntry then call
 * each other down the tree. The worker's termination flag is polled through the stopped callback,
 * while progress and total texts travel back through Synchronize.
 */
#include "explorer/folder_size.h"

#include "thumbs/drawing_thread.h"

#include <QFile>
#include <QLocale>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qm::explorer {
namespace {

// Reads the folder through its descriptor, so a folder renamed meanwhile is
// still the one being counted, and stat never follows a link.
struct FolderMeasure {
    const std::function<bool()> &stopped;
    const std::function<void()> &folderDone;
    bool stop = false;

    // Once true, stop stays true and the callback is not asked again, so every level of the
    // recursion unwinds.
    bool askStop() {
        if (!stop && stopped && stopped()) stop = true;
        return stop;
    }

    uint64_t measure(int parentFd, const char *name) {
        if (askStop()) return 0;
        // Opening relative to the parent's descriptor keeps the walk in the tree being counted.
        // With O_NOFOLLOW, an entry replaced by a link after it was listed fails to open and adds
        // 0.
        const int fd = openat(parentFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) return 0;
        DIR *dir = fdopendir(fd);
        if (dir == nullptr) {
            // fdopendir takes over the descriptor only on success, where closedir closes it; on
            // failure it must be closed here.
            close(fd);
            return 0;
        }
        uint64_t sum = 0;
        while (!askStop()) {
            const dirent *entry = readdir(dir);
            if (entry == nullptr) break;
            sum += measureEntry(dirfd(dir), *entry);
            if (askStop()) break;
        }
        closedir(dir);
        // A stopped folder is incomplete, so its partial sum is dropped and it is not reported as
        // done.
        if (stop) return 0;
        if (folderDone) folderDone();
        return sum;
    }

    uint64_t measureEntry(int folderFd, const dirent &entry) {
        unsigned char type = entry.d_type;
        struct stat facts {};
        // A regular file needs stat for its size, and an unknown type needs it for the type
        // itself; other types are settled by readdir alone.
        if (type == DT_UNKNOWN || type == DT_REG) {
            if (fstatat(folderFd, entry.d_name, &facts, AT_SYMLINK_NOFOLLOW) != 0) return 0;
            type = S_ISDIR(facts.st_mode) ? DT_DIR : S_ISREG(facts.st_mode) ? DT_REG : DT_LNK;
        }
        // The dot test keeps "." and ".." from recursing for ever, and skips hidden folders too.
        // Hidden files still count.
        if (type == DT_DIR) return entry.d_name[0] == '.' ? 0 : measure(folderFd, entry.d_name);
        // Truncated per file: two files of 1535 bytes add 1 + 1 = 2 KB, and one of 1023 bytes adds
        // 0.
        if (type == DT_REG) return uint64_t(facts.st_size) / 1024;
        return 0;  // links, devices, FIFOs and sockets count nothing
    }
};

}  // namespace

uint64_t MeasureFolderKB(const QString &folder, const std::function<bool()> &stopped,
                         const std::function<void()> &folderDone) {
    FolderMeasure run{stopped, folderDone};
    const QByteArray path = QFile::encodeName(folder);
    // Without O_NOFOLLOW here, a top folder given as a link is followed, unlike links met inside
    // it.
    const int fd = open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return 0;
    const uint64_t sum = run.measure(fd, ".");
    close(fd);
    return run.stop ? 0 : sum;
}

QString FolderSizeProgressText(int completedFolders) {
    return QStringLiteral("読み込み中...(%1)").arg(completedFolders);
}

QString FolderSizeTotalText(uint64_t totalKB) {
    return QLocale(QLocale::English).toString(qulonglong(totalKB)) + QStringLiteral(" KB");
}

TGetFolderSizeThread::TGetFolderSizeThread(QObject *uiContext, QString folder,
                                           std::function<void(const QString &)> show)
    : folder_(std::move(folder)), show_(std::move(show)), thread_(std::make_unique<TZekThreadDrawCanvas>(uiContext)) {}

// The worker's lambdas use this object's members, so the thread has to end before they are
// destroyed.
TGetFolderSizeThread::~TGetFolderSizeThread() {
    stop();
}

void TGetFolderSizeThread::start() {
    thread_->start([this](TZekThreadDrawCanvas &worker) {
        const auto stopped = [&worker] { return worker.Terminated(); };
        // Each completed folder shows its count; the count lives on the UI thread.
        const auto folderDone = [this, &worker] {
            worker.Synchronize([this] { show_(FolderSizeProgressText(++completed_)); });
        };
        const uint64_t total = MeasureFolderKB(folder_, stopped, folderDone);
        // A total of 0 may mean a stop or an empty folder, so the flag is asked again before
        // showing it.
        if (worker.Terminated()) return;
        worker.Synchronize([this, total] {
            total_ = total;
            show_(FolderSizeTotalText(total));
        });
    });
}

void TGetFolderSizeThread::stop() {
    stopRequested_ = true;
    thread_->stop();
}

bool TGetFolderSizeThread::finished() const {
    return thread_->finished();
}

}  // namespace qm::explorer

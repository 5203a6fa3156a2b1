/*
 * Writes a file so that its target name shows either the old content or the complete new one.
 * Bytes go through a buffer into a temporary file in the target's folder, which is synced, closed
 * and then renamed into place. The order is open, any number of appends and patches, then one of
 * the two commits; a step that fails deletes the temporary file and blocks further writing until
 * the next open. The free functions at the end run this sequence for a byte array or a copied
 * file.
 */
#include "base/atomic_file_writer.h"

#include "base/regular_file.h"
#include "base/safe_file_name.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>  // renameat2
#include <cstring>

namespace qm {
namespace {

constexpr qsizetype kBufferSize = 256 * 1024;

// The mode a new file gets from open(…, 0666): the process's umask applied.
// Read from /proc so that the umask is never changed, even for a moment.
mode_t newFileMode() {
    // Used when the status file cannot be opened or has no Umask line; it gives 0666 & ~022 =
    // 0644.
    mode_t mask = 022;
    if (FILE *status = std::fopen("/proc/self/status", "re")) {
        char line[256];
        while (std::fgets(line, sizeof line, status))
            if (std::strncmp(line, "Umask:", 6) == 0) mask = static_cast<mode_t>(std::strtoul(line + 6, nullptr, 8));
        std::fclose(status);
    }
    return 0666 & ~mask;
}

void syncFolder(const QByteArray &folder) {
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);  // the rename is durable once its folder is; failure here cannot be undone
    ::close(fd);
}

// Free names are tried up to this many; a folder holding all of them is as good as full.
constexpr int kMostNumberedNames = 100000;

// 0 when `from` now has the name `to`, which nothing had; else the errno
// (EEXIST: the name is taken). Where the file system cannot rename without
// replacing, a hard link does the same; where it has no links either, the
// name is looked at first (a file made in between could still be replaced).
int renameWithoutReplacing(const QByteArray &from, const QByteArray &to) {
    // Only the three errno values tested next mean that this kind of rename is unsupported here;
    // any other, EEXIST included, is the final answer.
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return errno;
    if (::link(from.constData(), to.constData()) == 0) {
        ::unlink(from.constData());
        return 0;
    }
    if (errno == EEXIST) return EEXIST;
    // lstat does not follow links, so even a dangling symbolic link counts as a taken name.
    struct stat taken {};
    if (::lstat(to.constData(), &taken) == 0) return EEXIST;
    return ::rename(from.constData(), to.constData()) == 0 ? 0 : errno;
}

}  // namespace

AtomicFileWriter::AtomicFileWriter(QString target) : target_(std::move(target)) {}

AtomicFileWriter::~AtomicFileWriter() {
    cancel();
}

// Records the error text before cleaning up, and cancel() leaves both it and failed_ alone, so the
// first cause survives until the next open(). An error of 0 means there is no system error text to
// append. The constant false lets callers return the call directly.
bool AtomicFileWriter::failWith(const QString &what, int error) {
    failed_ = true;
    error_ = error ? QStringLiteral("%1: %2").arg(what, QString::fromLocal8Bit(std::strerror(error))) : what;
    cancel();
    return false;
}

bool AtomicFileWriter::open() {
    // Drops an unfinished earlier attempt, so one writer can be opened again.
    cancel();
    failed_ = false;
    size_ = 0;
    error_.clear();
    const QFileInfo info(target_);
    if (info.fileName().isEmpty()) return failWith(QStringLiteral("%1: no file name").arg(target_), 0);
    // A short name of our own, so a target name of the longest allowed length still fits.
    QByteArray pattern = QFile::encodeName(info.absolutePath()) + "/.quillmere-XXXXXX";
    // The temporary file shares the target's folder because rename cannot cross file systems.
    // mkostemp replaces the X characters in place, so pattern holds the real name only after this
    // call.
    fd_ = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd_ < 0) return failWith(QStringLiteral("cannot create a file in %1").arg(info.absolutePath()), errno);
    temporary_ = pattern;
    // Keep the permissions of the file being replaced (never of a link's target); new files follow the umask.
    struct stat old {};
    const QByteArray native = QFile::encodeName(info.absoluteFilePath());
    // mkostemp creates the file with mode 0600, so the wanted mode has to be set explicitly.
    const mode_t mode =
        ::lstat(native.constData(), &old) == 0 && S_ISREG(old.st_mode) ? (old.st_mode & 07777) : newFileMode();
    ::fchmod(fd_, mode);
    buffer_.reserve(kBufferSize);
    return true;
}

bool AtomicFileWriter::flushBuffer() {
    const char *data = buffer_.constData();
    qsizetype left = buffer_.size();
    while (left > 0) {
        const ssize_t written = ::write(fd_, data, static_cast<size_t>(left));
        if (written < 0 && errno == EINTR) continue;
        // A write that returns 0 sets no errno, so it is reported as a full disk; otherwise the
        // loop could spin for ever.
        if (written <= 0) return failWith(QStringLiteral("cannot write %1").arg(target_), written < 0 ? errno : ENOSPC);
        data += written;
        left -= written;
    }
    buffer_.clear();
    return true;
}

bool AtomicFileWriter::write(const char *data, int64_t size) {
    if (fd_ < 0 || failed_) return false;
    if (size < 0) return failWith(QStringLiteral("cannot write %1: negative size").arg(target_), 0);
    // Counts bytes as accepted, whether still buffered or already on disk; writeAt() checks its
    // range against this total.
    size_ += size;
    while (size > 0) {
        // Takes no more than the buffer has room for. With 200 KiB buffered, a 100 KiB write adds
        // 56 KiB, flushes the full 256 KiB and leaves 44 KiB buffered.
        const qsizetype take = static_cast<qsizetype>(std::min<int64_t>(size, kBufferSize - buffer_.size()));
        buffer_.append(data, take);
        data += take;
        size -= take;
        if (buffer_.size() >= kBufferSize && !flushBuffer()) return false;
    }
    return true;
}

bool AtomicFileWriter::writeAt(int64_t offset, const QByteArray &bytes) {
    if (fd_ < 0 || failed_) return false;
    if (offset < 0 || offset + bytes.size() > size_)
        return failWith(QStringLiteral("cannot write %1: outside what was written").arg(target_), 0);
    // The range may still lie in the buffer, and a later flush would put the old bytes over the
    // patch. pwrite leaves the file position alone, so later appends continue at the end.
    if (!flushBuffer()) return false;
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::pwrite(fd_, bytes.constData() + done, static_cast<size_t>(bytes.size() - done),
                                         static_cast<off_t>(offset + done));
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return failWith(QStringLiteral("cannot write %1").arg(target_), written < 0 ? errno : ENOSPC);
        done += written;
    }
    return true;
}

bool AtomicFileWriter::finishWriting() {
    if (fd_ < 0 || failed_) {
        // Keeps an earlier failure's text; the general one is only for a writer that was not open.
        if (error_.isEmpty()) error_ = QStringLiteral("cannot write %1: not open").arg(target_);
        return false;
    }
    if (!flushBuffer()) return false;
    // The data must reach the disk before the rename, or a crash could leave the new name on
    // incomplete content.
    if (::fsync(fd_) != 0) return failWith(QStringLiteral("cannot write %1").arg(target_), errno);
    const int fd = fd_;
    // Forgotten before closing, because Linux releases the descriptor even when close reports an
    // error, and cancel() would otherwise close the same number again.
    fd_ = -1;
    if (::close(fd) != 0) return failWith(QStringLiteral("cannot write %1").arg(target_), errno);
    return true;
}

bool AtomicFileWriter::commit() {
    if (!finishWriting()) return false;
    // isDir() follows symbolic links, so a link to a folder is refused too, where rename would
    // replace the link itself.
    if (QFileInfo(target_).isDir()) return failWith(QStringLiteral("%1: is a folder").arg(target_), 0);
    const QByteArray target = QFile::encodeName(QFileInfo(target_).absoluteFilePath());
    if (::rename(temporary_.constData(), target.constData()) != 0)
        return failWith(QStringLiteral("cannot replace %1").arg(target_), errno);
    // The temporary name is gone now; clearing it keeps the destructor from unlinking it.
    temporary_.clear();
    syncFolder(QFile::encodeName(QFileInfo(target_).absolutePath()));
    return true;
}

bool AtomicFileWriter::commitUnderFreeName() {
    if (!finishWriting()) return false;
    const QFileInfo info(target_);
    const QDir folder = info.absoluteDir();
    for (int n = 1; n <= kMostNumberedNames; ++n) {
        const QString candidate = folder.filePath(n == 1 ? info.fileName() : NumberedFileName(info.fileName(), n));
        const int error = renameWithoutReplacing(temporary_, QFile::encodeName(candidate));
        // Only a taken name moves on to the next number; any other error would end the attempt.
        if (error == EEXIST) continue;
        if (error != 0) return failWith(QStringLiteral("cannot create %1").arg(candidate), error);
        // Callers learn the name actually used from the target.
        target_ = candidate;
        temporary_.clear();
        syncFolder(QFile::encodeName(folder.absolutePath()));
        return true;
    }
    return failWith(QStringLiteral("no free name for %1").arg(target_), 0);
}

void AtomicFileWriter::cancel() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!temporary_.isEmpty()) ::unlink(temporary_.constData());
    temporary_.clear();
    buffer_.clear();
}

bool WriteFileAtomically(const QString &path, const QByteArray &bytes, QString *error) {
    AtomicFileWriter writer(path);
    if (writer.open() && writer.write(bytes) && writer.commit()) return true;
    if (error) *error = writer.errorString();
    return false;
}

QString WriteNewFileAtomically(const QString &path, const QByteArray &bytes, QString *error) {
    AtomicFileWriter writer(path);
    if (writer.open() && writer.write(bytes) && writer.commitUnderFreeName()) return writer.target();
    if (error) *error = writer.errorString();
    return {};
}

bool CopyFileAtomically(const QString &source, const QString &target, QString *error) {
    const auto in = OpenRegularFile(source, error);
    if (!in) return false;
    AtomicFileWriter writer(target);
    if (!writer.open()) {
        if (error) *error = writer.errorString();
        return false;
    }
    QByteArray piece(static_cast<qsizetype>(kBufferSize), Qt::Uninitialized);
    for (;;) {
        const qint64 got = in->read(piece.data(), piece.size());
        if (got < 0) {
            if (error) *error = QStringLiteral("cannot read %1: %2").arg(source, in->errorString());
            return false;
        }
        if (got == 0) break;
        // A failed write also leads to commit(), which refuses and keeps the write's own error
        // text for the caller.
        if (!writer.write(piece.constData(), got)) break;
    }
    if (writer.commit()) return true;
    if (error) *error = writer.errorString();
    return false;
}

}  // namespace qm

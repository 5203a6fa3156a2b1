/*
 * Opens a path, checks through the open descriptor that it is a regular file, and builds reading
 * on that. OpenRegularFileDescriptor does the check, OpenRegularFile wraps its descriptor in a
 * QFile, and ReadRegularFile reads that QFile into memory, so a refusal by kind is worded in one
 * place. The error pointer may be null throughout.
 */
#include "base/regular_file.h"

#include "base/huge_pages.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <new>

namespace qm {
namespace {

bool failWith(QString *error, const QString &message) {
    if (error) *error = message;
    return false;
}

QString kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return QStringLiteral("a folder");
    if (S_ISFIFO(mode)) return QStringLiteral("a pipe");
    if (S_ISSOCK(mode)) return QStringLiteral("a socket");
    if (S_ISCHR(mode) || S_ISBLK(mode)) return QStringLiteral("a device");
    return QStringLiteral("not a regular file");
}

}  // namespace

int OpenRegularFileDescriptor(const QString &path, QString *error) {
    // Non-blocking, so that opening a FIFO returns at once and fstat can refuse it.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        failWith(error, QStringLiteral("cannot open %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno))));
        return -1;
    }
    struct stat info {};
    // Asking the descriptor rather than the path makes sure the file checked is the one later
    // read, even if the path is replaced meanwhile.
    const bool known = ::fstat(fd, &info) == 0;
    if (!known || !S_ISREG(info.st_mode)) {
        const QString kind = known ? kindOf(info.st_mode) : QStringLiteral("not readable");
        ::close(fd);
        failWith(error, QStringLiteral("cannot read %1: %2, not a regular file").arg(path, kind));
        return -1;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    // O_NONBLOCK served only the open; the other status flags are kept.
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

std::unique_ptr<QFile> OpenRegularFile(const QString &path, QString *error) {
    const int fd = OpenRegularFileDescriptor(path, error);
    if (fd < 0) return nullptr;
    auto file = std::make_unique<QFile>();
    if (!file->open(fd, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        failWith(error, QStringLiteral("cannot open %1: %2").arg(path, file->errorString()));
        return nullptr;
    }
    return file;
}

bool ReadRegularFile(const QString &path, QByteArray &bytes, QString *error, qint64 limit) {
    const auto file = OpenRegularFile(path, error);
    if (!file) return false;
    const qint64 size = file->size();
    // Tested before the buffer is sized, so a file over the limit costs no memory.
    if (size > limit) return failWith(error, QStringLiteral("%1 is too large").arg(path));
    try {
        bytes.resize(static_cast<qsizetype>(size));
        AdviseHugePages(bytes.data(), size_t(size));  // before the read first touches it
    } catch (const std::bad_alloc &) {
        return failWith(error, QStringLiteral("%1: out of memory").arg(path));
    }
    qint64 done = 0;
    // One read may return less than asked, so it goes on from `done` until the size taken at the
    // start; bytes added to the file later are not read.
    while (done < size) {
        const qint64 got = file->read(bytes.data() + done, size - done);
        if (got < 0) return failWith(error, QStringLiteral("cannot read %1: %2").arg(path, file->errorString()));
        if (got == 0) break;  // the file shrank while it was read
        done += got;
    }
    // Cuts off the part of the buffer that a shrunken file never filled.
    bytes.truncate(static_cast<qsizetype>(done));
    return true;
}

bool IsRegularFile(const QString &path) {
    struct stat info {};
    // stat() follows links, and a path that cannot be examined counts as not regular.
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace qm

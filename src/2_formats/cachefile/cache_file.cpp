/*
 * Reads, checks and extends thumbnail cache files. A CacheSnapshot carries header, size and index
 * between calls: load() or reset() fills it, append() advances it, and unchangedSince() tells
 * whether it still describes the file. Loading through a ByteSource and loading through the locked
 * QFile both end in parseSnapshot, so they accept the same files. Changes go through a
 * LockedCacheFile, whose factories return it only once its lock is held; CacheFolderLock does the
 * same for the folder as a whole.
 */
#include "cachefile/cache_file.h"

#include "stream/byte_source.h"
#include "stream/component_writer.h"

#include <QDir>
#include <QThread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <unistd.h>
#include <cerrno>
#include <cstring>

namespace qm {
namespace {

// Far more than any folder needs; a larger index is taken as damage rather
// than read into memory.
constexpr int64_t kMaxIndexBytes = int64_t(256) << 20;

// Checked by hand because Qt's number parsing also takes signs and surrounding spaces, which a
// header field must not hold.
bool allDigits(QByteArrayView bytes) {
    for (char c : bytes)
        if (c < '0' || c > '9') return false;
    return !bytes.isEmpty();
}

// digits(160, 5) gives "00160". A wider value is not cut and would shift the fields after it, so
// callers pass non-negative values that fit.
QByteArray digits(int64_t value, int width) {
    return QByteArray::number(value).rightJustified(width, '0');
}

QByteArray encodeIndex(const CacheIndex &index) {
    TZekImgCacheItemPosition record;
    record.ItemPosition = index.lines();
    return stream::WriteComponent(record);
}

// `out` is assigned only after the last check, so a damaged file leaves the caller's snapshot as
// it was.
CacheLoad parseSnapshot(QByteArrayView headerBytes, int64_t fileSize, const QByteArray &indexBytes,
                        CacheSnapshot &out) {
    const auto header = ParseCacheHeader(headerBytes);
    if (!header) return CacheLoad::Damaged;
    stream::MemorySource source(indexBytes);
    TZekImgCacheItemPosition record;
    if (!stream::ReadComponent(source, record) || source.remaining() != 0) return CacheLoad::Damaged;
    auto index = CacheIndex::fromLines(record.ItemPosition, kCacheHeaderSize, header->indexOffset);
    // Fewer names than the count is normal: append() counts each entry, but a name appended again
    // replaces its index line. Three entries under two names give count 3 and index size 2.
    if (!index || index->size() > header->count) return CacheLoad::Damaged;
    out = {*header, fileSize, std::move(*index)};
    return CacheLoad::Ok;
}

// Tested before the index is read, so a damaged header cannot ask for a huge read. Offset 35 is
// the empty cache, with the index right behind the header; an offset equal to the file size leaves
// no index and fails.
bool plausibleIndexOffset(int64_t indexOffset, int64_t fileSize) {
    return indexOffset >= kCacheHeaderSize && indexOffset < fileSize && fileSize - indexOffset <= kMaxIndexBytes;
}

}  // namespace

// Width 160, 2 entries and index offset 4096 become "00160", "0000000002" and
// "00000000000000004096", joined without separators.
QByteArray EncodeCacheHeader(const CacheHeader &header) {
    return digits(header.thumbWidth, 5) + digits(header.count, 10) + digits(header.indexOffset, 20);
}

std::optional<CacheHeader> ParseCacheHeader(QByteArrayView bytes) {
    if (bytes.size() != kCacheHeaderSize || !allDigits(bytes)) return std::nullopt;
    bool ok = false;
    CacheHeader header;
    // Five digits always fit an int and ten always fit 64 bits, so only the `ok` of the last
    // conversion matters.
    header.thumbWidth = bytes.first(5).toInt(&ok);
    header.count = bytes.sliced(5, 10).toLongLong(&ok);
    // Twenty digits can exceed 64 bits; such an offset lies beyond any file.
    header.indexOffset = bytes.sliced(15, 20).toLongLong(&ok);
    // The header is still returned; -1 lies below kCacheHeaderSize, so plausibleIndexOffset turns
    // it down.
    if (!ok) header.indexOffset = -1;
    return header;
}

CacheLoad LoadCacheSnapshot(stream::ByteSource &source, CacheSnapshot &out) {
    QByteArray headerBytes;
    if (!source.seek(0) || !source.readBytes(kCacheHeaderSize, headerBytes)) return CacheLoad::Damaged;
    const auto header = ParseCacheHeader(headerBytes);
    if (!header || !plausibleIndexOffset(header->indexOffset, source.size())) return CacheLoad::Damaged;
    QByteArray indexBytes;
    if (!source.seek(header->indexOffset) || !source.readBytes(source.remaining(), indexBytes))
        return CacheLoad::Damaged;
    return parseSnapshot(headerBytes, source.size(), indexBytes, out);
}

CacheLoad LoadCacheSnapshot(const QString &path, CacheSnapshot &out) {
    const auto source = stream::FileSource::open(path);
    // A file that is there but cannot be opened counts as Damaged; only an absent one is Missing.
    if (!source) return QFile::exists(path) ? CacheLoad::Damaged : CacheLoad::Missing;
    return LoadCacheSnapshot(*source, out);
}

bool ReadCacheEntry(stream::ByteSource &source, int64_t offset, int64_t indexOffset, TZekImgCacheItem &entry,
                    stream::ReadMode mode) {
    // `indexOffset` must come from the same file state as `offset`: it bounds the start here and
    // the end below. An entry ending exactly at the index is the last one and passes.
    if (offset < kCacheHeaderSize || offset >= indexOffset || !source.seek(offset)) return false;
    return stream::ReadComponent(source, entry, mode) && source.position() <= indexOffset;
}

// LockedCacheFile

std::unique_ptr<LockedCacheFile> LockedCacheFile::open(const QString &path) {
    std::unique_ptr<LockedCacheFile> file(new LockedCacheFile);
    // Non-blocking open and a type check: a FIFO or device under a cache name is no cache file.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW);
    if (fd < 0) return nullptr;
    struct stat info {};
    // Clearing the flags with F_SETFL ends the non-blocking mode, which was needed only for the
    // open itself.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || ::fcntl(fd, F_SETFL, 0) != 0) {
        ::close(fd);
        return nullptr;
    }
    file->path_ = path;
    // Once this succeeds the QFile owns the descriptor, so a failed lock() below needs no close;
    // until then each failing path closes it by hand.
    if (!file->file_.open(fd, QIODevice::ReadWrite | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return nullptr;
    }
    if (!file->lock()) return nullptr;
    return file;
}

std::unique_ptr<LockedCacheFile> LockedCacheFile::createNew(const QString &folder, int thumbWidth,
                                                            const QDateTime &when, CacheSnapshot &state,
                                                            QString *error) {
    const QString stem = QStringLiteral("cache_") + when.toString(QStringLiteral("yyyyMMddhhmmss"));
    const auto failed = [error](const QString &why) {
        if (error) *error = why;
        return nullptr;
    };
    // A taken name leads to the next number, up to "_1000"; any other refusal ends the search at
    // once.
    for (int n = 1; n <= 1000; ++n) {
        const QString name = stem + (n == 1 ? QString() : QStringLiteral("_%1").arg(n)) + QStringLiteral(".dat");
        std::unique_ptr<LockedCacheFile> file(new LockedCacheFile);
        file->path_ = QDir(folder).filePath(name);
        file->file_.setFileName(file->path_);
        // NewOnly: two processes never take the same name.
        if (file->file_.open(QIODevice::ReadWrite | QIODevice::NewOnly | QIODevice::Unbuffered)) {
            // A file created here but not locked or filled is removed again, so no half-made cache
            // stays in the folder. lock() sets no error_, hence the separate text for it.
            if (file->lock() && file->reset(thumbWidth, state)) return file;
            const QString why = file->error_.isEmpty() ? QStringLiteral("cannot lock %1").arg(name) : file->error_;
            file->file_.remove();
            return failed(why);
        }
        if (!QFile::exists(file->file_.fileName()))  // the folder refuses new files
            return failed(
                QStringLiteral("cannot create %1: %2").arg(file->file_.fileName(), file->file_.errorString()));
    }
    return failed(QStringLiteral("no free cache file name in %1").arg(folder));
}

LockedCacheFile::~LockedCacheFile() {
    // An flock belongs to the open file description, so unlocking explicitly frees it even if a
    // forked child still holds a copy of the descriptor.
    if (file_.isOpen()) flock(file_.handle(), LOCK_UN);
}

// A bounded wait: a second viewer holding the lock for long (stopped, or on
// a hung share) must not stall the thumbnails; without the lock the file is
// only read, never changed.
bool LockedCacheFile::lock() {
    for (int attempt = 0; attempt < kLockAttempts; ++attempt) {
        if (flock(file_.handle(), LOCK_EX | LOCK_NB) == 0) return true;
        // Only a lock held elsewhere or an interrupting signal is worth another try; other errors
        // would not pass by waiting.
        if (errno != EWOULDBLOCK && errno != EINTR) return false;
        QThread::msleep(kLockRetryMs);
    }
    return false;
}

// Takes the error number as a value, read right after the failing call, before another call can
// change errno. Returns false so that callers can chain it with ||.
bool LockedCacheFile::failWith(int error) {
    error_ = QStringLiteral("cannot write %1: %2").arg(path_, QString::fromLocal8Bit(std::strerror(error)));
    return false;
}

// Written by the descriptor, so that the reason of a refusal (a full disk) is known.
bool LockedCacheFile::writeAt(int64_t offset, const QByteArray &bytes) {
    // pwrite may store only part: if 600 of 1000 bytes go out, the next turn writes the other 400
    // at offset + 600.
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t written =
            ::pwrite(file_.handle(), bytes.constData() + done, size_t(bytes.size() - done), off_t(offset + done));
        if (written < 0 && errno == EINTR) continue;
        // A result of 0 sets no errno, so it is reported as a full disk instead of looping
        // forever.
        if (written <= 0) return failWith(written < 0 ? errno : ENOSPC);
        done += written;
    }
    return true;
}

bool LockedCacheFile::resizeTo(int64_t size) {
    return ::ftruncate(file_.handle(), off_t(size)) == 0 || failWith(errno);
}

// append() relies on this between body and header: without it the header could reach the disk
// before the entries it names.
bool LockedCacheFile::syncData() {
    return fdatasync(file_.handle()) == 0 || failWith(errno);
}

CacheLoad LockedCacheFile::load(CacheSnapshot &out) {
    const int64_t size = file_.size();
    if (!file_.seek(0)) return CacheLoad::Damaged;
    const QByteArray headerBytes = file_.read(kCacheHeaderSize);
    const auto header = ParseCacheHeader(headerBytes);
    if (!header || !plausibleIndexOffset(header->indexOffset, size) || !file_.seek(header->indexOffset))
        return CacheLoad::Damaged;
    const QByteArray indexBytes = file_.read(size - header->indexOffset);
    // A short read would hand a cut index to the parser, so it counts as damage here.
    if (indexBytes.size() != size - header->indexOffset) return CacheLoad::Damaged;
    return parseSnapshot(headerBytes, size, indexBytes, out);
}

bool LockedCacheFile::reset(int thumbWidth, CacheSnapshot &state) {
    CacheSnapshot fresh;
    fresh.header = {thumbWidth, 0, kCacheHeaderSize};
    const QByteArray bytes = EncodeCacheHeader(fresh.header) + encodeIndex(fresh.index);
    fresh.fileSize = bytes.size();
    // Emptying the file first leaves nothing of the old content behind the new index, where it
    // would fail the end-of-file check in parseSnapshot. `state` changes only after both steps
    // succeed.
    if (!resizeTo(0) || !writeAt(0, bytes)) return false;
    state = std::move(fresh);
    return true;
}

// Each batch appended raises the count, so another process's append shows without reading the
// index. A snapshot marked with size -1 matches no file.
bool LockedCacheFile::unchangedSince(const CacheSnapshot &known) {
    if (!file_.seek(0)) return false;
    const auto header = ParseCacheHeader(file_.read(kCacheHeaderSize));
    return header && known.sameFile(*header, file_.size());
}

bool LockedCacheFile::append(const std::vector<EncodedEntry> &entries, CacheSnapshot &state) {
    if (entries.empty()) return true;
    const int64_t start = state.header.indexOffset;
    QByteArray body;
    for (const EncodedEntry &entry : entries) {
        // Recorded before the bytes are added, so body.size() is this entry's distance from
        // `start`. With the old index at 1000, entries of 300 and 200 bytes get offsets 1000 and
        // 1300, and the new index starts at 1500.
        state.index.set(entry.pictureName, start + body.size());
        body += entry.stream;
    }
    state.header.count += static_cast<int64_t>(entries.size());
    state.header.indexOffset = start + body.size();
    body += encodeIndex(state.index);
    state.fileSize = start + body.size();
    // What the old header names, put back should the batch not reach the disk
    // whole (a full disk): the file then stays as it was instead of damaged.
    const int64_t oldSize = file_.size();
    const QByteArray oldTail = file_.seek(start) ? file_.read(oldSize - start) : QByteArray();
    // Entries and index first, on disk before the header names them.
    bool written = writeAt(start, body) && resizeTo(state.fileSize) && syncData();
    if (written) written = writeAt(0, EncodeCacheHeader(state.header));
    if (!written) {
        const QString why = error_;  // the putting back must not hide the reason
        // The old tail goes back only if it was read in full; a partial copy would not restore the
        // index.
        if (oldTail.size() == oldSize - start && writeAt(start, oldTail)) resizeTo(oldSize);
        error_ = why;
        // Count, offset and index were already advanced above, so `state` no longer describes the
        // file; -1 makes unchangedSince() fail until it is loaded again.
        state.fileSize = -1;
    }
    return written;
}

// CacheFolderLock

std::unique_ptr<CacheFolderLock> CacheFolderLock::acquire(const QString &cacheDir) {
    // A folder that cannot be opened (making the file then says why) or a file
    // system without locks: nothing to wait for, so the lock holds nothing.
    const auto holdingNothing = [] { return std::unique_ptr<CacheFolderLock>(new CacheFolderLock(-1)); };
    const int fd = ::open(QFile::encodeName(cacheDir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return holdingNothing();
    for (int attempt = 0; attempt < LockedCacheFile::kLockAttempts; ++attempt) {
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) return std::unique_ptr<CacheFolderLock>(new CacheFolderLock(fd));
        // An error other than a busy lock means locking does not work here, so the caller gets an
        // object holding nothing, not null.
        if (errno != EWOULDBLOCK && errno != EINTR) {
            ::close(fd);
            return holdingNothing();
        }
        QThread::msleep(LockedCacheFile::kLockRetryMs);
    }
    ::close(fd);
    // Null is returned only here, after the lock stayed busy through every attempt.
    return nullptr;
}

CacheFolderLock::~CacheFolderLock() {
    if (fd_ >= 0) ::close(fd_);  // the lock goes with the descriptor
}

}  // namespace qm

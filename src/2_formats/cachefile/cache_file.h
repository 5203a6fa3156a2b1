#pragma once
// The thumbnail cache file: a 35-byte header of ASCII digits (thumbnail
// edge, entry count, index offset), the entries as component streams from
// offset 35, and the entry index as the last stream of the file.
//
// Appends write the new entries over the old index, the new index after
// them, and the header last, so that a crash at any moment leaves either
// the former file or one whose header points at something that is not an
// index: such a file is detected and started afresh, never trusted.

#include "cachefile/cache_index.h"
#include "cachefile/cache_records.h"
#include "stream/component_reader.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace qm {

inline constexpr int64_t kCacheHeaderSize = 35;

struct CacheHeader {
    int32_t thumbWidth = 0;
    int64_t count = 0;
    int64_t indexOffset = kCacheHeaderSize;
    bool operator==(const CacheHeader &) const = default;
};

QByteArray EncodeCacheHeader(const CacheHeader &header);
// Nothing unless all 35 bytes are digits.
std::optional<CacheHeader> ParseCacheHeader(QByteArrayView bytes);

// The header and index of a cache file as last read or written, with the
// file size then, so that a change by another process shows.
struct CacheSnapshot {
    CacheHeader header;
    int64_t fileSize = 0;
    CacheIndex index;

    bool sameFile(const CacheHeader &h, int64_t size) const { return header == h && fileSize == size; }
};

enum class CacheLoad { Ok, Missing, Damaged };

// Reads and checks header and index: the index must parse, end the file,
// hold no more names than the count and name only offsets among the entries.
CacheLoad LoadCacheSnapshot(stream::ByteSource &source, CacheSnapshot &out);
CacheLoad LoadCacheSnapshot(const QString &path, CacheSnapshot &out);

// The entry at `offset`; false when it does not parse or runs into the index.
bool ReadCacheEntry(stream::ByteSource &source, int64_t offset, int64_t indexOffset, TZekImgCacheItem &entry,
                    stream::ReadMode mode = stream::ReadMode::Full);

// A picture's entry ready to be appended.
struct EncodedEntry {
    QString pictureName;  // without its folder
    QByteArray stream;
};

// A cache file opened for changing, holding the exclusive lock (flock) for
// as long as it lives: a second viewer process may work on the same file.
class LockedCacheFile {
public:
    // Null when the file cannot be opened for writing (missing, read-only).
    static std::unique_ptr<LockedCacheFile> open(const QString &path);
    // A new file "cache_" + yyyyMMddhhmmss + ".dat" in `folder`, made unique
    // with "_2", "_3" … when that name is taken; it holds a header and an
    // empty index. Null when nothing can be created there.
    // `error` says why when nothing could be made.
    static std::unique_ptr<LockedCacheFile> createNew(const QString &folder, int thumbWidth, const QDateTime &when,
                                                      CacheSnapshot &state, QString *error = nullptr);
    ~LockedCacheFile();

    const QString &path() const { return path_; }
    CacheLoad load(CacheSnapshot &out);
    // Replaces everything with a header and an empty index.
    bool reset(int thumbWidth, CacheSnapshot &state);
    // True when header and size are still those of `known`: nobody changed
    // the file since, and its index need not be read again.
    bool unchangedSince(const CacheSnapshot &known);
    // Appends after the entries of `state` (which must be the file as it is
    // now) and updates it. On failure the file keeps its former header and
    // `state` is marked unknown (file size -1), to be read again.
    bool append(const std::vector<EncodedEntry> &entries, CacheSnapshot &state);
    // Why the last reset or append failed ("No space left on device", …).
    const QString &errorString() const { return error_; }

    static constexpr int kLockAttempts = 200;  // × kLockRetryMs: two seconds at most
    static constexpr int kLockRetryMs = 10;

private:
    LockedCacheFile() = default;
    bool lock();
    bool writeAt(int64_t offset, const QByteArray &bytes);
    bool resizeTo(int64_t size);
    bool syncData();
    bool failWith(int error);

    QString path_;
    QFile file_;
    QString error_;
};

// The cache folder itself locked (flock) while a process looks for a
// folder's cache file and makes a new one, until that file names its folder
// (its first entry): a second process opening the same never-cached folder
// meanwhile waits, then finds the file and uses it, so the two make one file.
class CacheFolderLock {
public:
    // Waits as long as LockedCacheFile does; null when another process holds
    // the lock longer. Where the folder cannot be locked at all (a file system
    // without locks) the object holds nothing and the caller goes on unlocked.
    static std::unique_ptr<CacheFolderLock> acquire(const QString &cacheDir);
    ~CacheFolderLock();
    CacheFolderLock(const CacheFolderLock &) = delete;
    CacheFolderLock &operator=(const CacheFolderLock &) = delete;

private:
    explicit CacheFolderLock(int fd) : fd_(fd) {}
    int fd_;
};

}  // namespace qm

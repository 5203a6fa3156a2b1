/*
 * Reads packed member sizes from a ZIP file without unpacking anything. It finds the end record in
 * the file's tail, takes the directory's size and position from it, then walks the directory
 * records in memory. Failure before the walk gives an empty result, while a bad record ends the
 * walk and keeps the sizes already found.
 */
#include "explorer/zip_directory.h"

#include "base/cp932.h"
#include "base/regular_file.h"

#include <QFile>

#include <algorithm>

namespace qm::explorer {
namespace {

constexpr qint64 kEndRecordBytes = 22;
constexpr qint64 kMaxCommentBytes = 0xFFFF;
constexpr qint64 kMaxDirectoryBytes = qint64(64) << 20;
constexpr qint64 kDirectoryRecordBytes = 46;

// Little-endian, without a range check: the caller must make sure that the bytes at `at` exist.
uint32_t u16(const QByteArray &b, qint64 at) {
    return uint32_t(uchar(b[at])) | (uint32_t(uchar(b[at + 1])) << 8);
}
uint32_t u32(const QByteArray &b, qint64 at) {
    return u16(b, at) | (u16(b, at + 2) << 16);
}

}  // namespace

QHash<QString, int64_t> ZipPackedSizes(const QString &zipPath) {
    QHash<QString, int64_t> sizes;
    const auto file = OpenRegularFile(zipPath);
    if (!file) return sizes;
    const qint64 fileSize = file->size();
    if (fileSize < kEndRecordBytes) return sizes;
    // The end record is the last thing in the file but for its comment.
    const qint64 tailStart = std::max<qint64>(0, fileSize - kEndRecordBytes - kMaxCommentBytes);
    if (!file->seek(tailStart)) return sizes;
    const QByteArray tail = file->read(fileSize - tailStart);
    qint64 end = -1;
    // Searching backwards finds the signature nearest the end of the file. A tail shorter than 22
    // bytes skips the loop and leaves end at -1.
    for (qint64 at = tail.size() - kEndRecordBytes; at >= 0; --at) {
        if (tail[at] == 'P' && tail[at + 1] == 'K' && tail[at + 2] == 5 && tail[at + 3] == 6) {
            end = at;
            break;
        }
    }
    if (end < 0) return sizes;
    const qint64 directoryBytes = u32(tail, end + 12);
    const qint64 directoryAt = u32(tail, end + 16);
    // The directory must end no later than the end record starts. Both values are 32-bit numbers
    // held in 64 bits, so their sum cannot overflow.
    if (directoryBytes > kMaxDirectoryBytes || directoryAt + directoryBytes > tailStart + end) return sizes;
    if (!file->seek(directoryAt)) return sizes;
    const QByteArray directory = file->read(directoryBytes);
    if (directory.size() != directoryBytes) return sizes;
    for (qint64 at = 0; at + kDirectoryRecordBytes <= directory.size();) {
        if (u32(directory, at) != 0x02014b50) break;
        const uint32_t flags = u16(directory, at + 8);
        const uint32_t packed = u32(directory, at + 20);
        const qint64 nameBytes = u16(directory, at + 28);
        // Name, extra field and comment follow the fixed part: lengths 8, 0 and 0 put the next
        // record 54 bytes on.
        const qint64 next = at + kDirectoryRecordBytes + nameBytes + u16(directory, at + 30) + u16(directory, at + 32);
        if (next > directory.size()) break;
        const QByteArray name = directory.mid(at + kDirectoryRecordBytes, nameBytes);
        // A name that occurs twice keeps the size of its later record.
        if (packed != 0xFFFFFFFF)
            sizes.insert((flags & 0x800) ? QString::fromUtf8(name) : cp932::decode(name), int64_t(packed));
        at = next;
    }
    return sizes;
}

}  // namespace qm::explorer

// The controller's work on whole cache files: finding which file belongs to
// which folder, and making a file anew.

#include "stream/byte_source.h"

#include "base/regular_file.h"
#include "thumbs/cache/img_cache_ctrl.h"
#include "thumbs/cache/picture_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace qm {

int TZekImgCacheCtrl::ReadCacheThumbWidth(const QString &file) {
    const auto in = OpenRegularFile(file);
    if (!in) return 0;
    const QByteArray digits = in->read(5);
    bool ok = digits.size() == 5;
    for (char c : digits) ok = ok && c >= '0' && c <= '9';
    return ok ? digits.toInt() : 0;
}

void TZekImgCacheCtrl::ScanCacheFiles() {
    Flush();  // a new file is found only once it holds an entry
    FolderIndex.clear();
    const QDir dir(CacheDir);
    for (const QString &name : dir.entryList({QStringLiteral("*.dat")}, QDir::Files, QDir::Name)) {
        const QString folder = folderOfFirstEntry(dir.filePath(name));
        if (!folder.isEmpty())
            setFolderIndex(folder, name);
        else
            removeIfDamaged(dir.filePath(name));
    }
}

void TZekImgCacheCtrl::indexNewCacheFiles() {
    QSet<QString> indexed;
    QString name, value;
    for (const QString &line : FolderIndex)
        if (SplitIndexLine(line, name, value)) indexed.insert(value);
    const QDir dir(CacheDir);
    for (const QString &file : dir.entryList({QStringLiteral("*.dat")}, QDir::Files, QDir::Name)) {
        if (indexed.contains(file)) continue;
        const QString folder = folderOfFirstEntry(dir.filePath(file));
        if (!folder.isEmpty()) setFolderIndex(folder, file);
    }
}

int TZekImgCacheCtrl::RemoveAllCacheFiles(const QString &cacheDir) {
    const QDir dir(cacheDir);
    int removed = 0;
    for (const QString &name : dir.entryList({QStringLiteral("*.dat")}, QDir::Files, QDir::Name)) {
        // Only what reads as a cache file: the folder may be one the user shares with other files.
        const auto in = OpenRegularFile(dir.filePath(name));
        if (!in || !ParseCacheHeader(in->read(kCacheHeaderSize))) continue;
        if (QFile::remove(dir.filePath(name))) ++removed;
    }
    return removed;
}

QString TZekImgCacheCtrl::folderOfFirstEntry(const QString &file) {
    const auto source = stream::FileSource::open(file);
    QByteArray bytes;
    if (!source || !source->readBytes(kCacheHeaderSize, bytes)) return {};
    const auto header = ParseCacheHeader(bytes);
    if (!header || header->count < 1) return {};  // no entry yet: nothing names its folder
    TZekImgCacheItem first;
    if (!ReadCacheEntry(*source, kCacheHeaderSize, header->indexOffset, first, stream::ReadMode::SkipPictures))
        return {};
    return first.FileName.isEmpty() ? QString() : QFileInfo(first.FileName).path();
}

void TZekImgCacheCtrl::removeIfDamaged(const QString &file) {
    // Decided under the lock: unlocked, a file another process is appending
    // to can look damaged for a moment.
    const auto locked = LockedCacheFile::open(file);
    CacheSnapshot state;
    if (!locked) return;
    const CacheLoad load = locked->load(state);
    // Once anything was appended, an entry begins at offset 35.
    if (load == CacheLoad::Damaged || (state.header.count > 0 && folderOfFirstEntry(file).isEmpty()))
        QFile::remove(file);
}

bool TZekImgCacheCtrl::ReadFirstEntry(const QString &file, TZekImgCacheItem &entry) {
    const auto source = stream::FileSource::open(file);
    CacheSnapshot state;
    if (!source || LoadCacheSnapshot(*source, state) != CacheLoad::Ok) return false;
    const int64_t offset = state.index.firstOffset();
    return offset > 0 && ReadCacheEntry(*source, offset, state.header.indexOffset, entry);
}

bool TZekImgCacheCtrl::RebuildCacheFile(const QString &file, QString *error) {
    Flush();
    const auto failed = [error](const QString &why) {
        if (error) *error = why;
        return false;
    };
    TZekImgCacheItem first;
    if (!ReadFirstEntry(file, first)) {
        // Unlocked, a file another process is appending to can look damaged
        // for a moment: removed only when it still is under the lock.
        removeIfDamaged(file);
        return failed(QStringLiteral("%1: no readable first entry names its folder; the file was removed").arg(file));
    }
    const QString folder = QFileInfo(first.FileName).path();
    const int pictureCount = CountPictureFiles(folder);
    {
        const auto locked = LockedCacheFile::open(file);
        if (!locked) return failed(QStringLiteral("%1 cannot be opened for writing").arg(file));
        CacheSnapshot fresh;
        if (!locked->reset(ThumbWidth, fresh)) return failed(locked->errorString());
    }
    // Written in batches, each under the lock, so a second viewer process
    // using the file meanwhile waits for one batch at most.
    std::vector<TZekImgCacheItem> batch;
    QString writeError;  // the first batch the disk refused
    auto writeBatch = [&] {
        std::vector<TZekImgCacheItem *> entries;
        for (TZekImgCacheItem &entry : batch) entries.push_back(&entry);
        QString why;
        if (!appendBatch(file, ThumbWidth, entries, nullptr, why) && writeError.isEmpty()) writeError = why;
        batch.clear();
    };
    int index = 0;
    for (const QString &picture : CacheableFilesOf(folder, susieExts())) {
        ++index;
        if (OnCacheUpdating) OnCacheUpdating(*this, file, picture, index, pictureCount);
        TZekImgCacheItem entry;
        QImage thumbnail;
        if (makeEntry(picture, ThumbWidth, entry, thumbnail)) batch.push_back(std::move(entry));
        if (batch.size() >= kMaxPendingEntries) writeBatch();
    }
    writeBatch();
    return writeError.isEmpty() || failed(writeError);
}

}  // namespace qm

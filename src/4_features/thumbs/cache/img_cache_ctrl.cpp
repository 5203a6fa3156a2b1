#include "thumbs/cache/img_cache_ctrl.h"

#include "base/common_helpers.h"
#include "cachefile/cache_index.h"
#include "imaging/img_util.h"
#include "imaging/resize.h"
#include "stream/byte_source.h"
#include "stream/component_writer.h"
#include "thumbs/cache/cache_entry_maker.h"
#include "thumbs/cache/picture_folder.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace qm {

TZekImgCacheCtrl::~TZekImgCacheCtrl() {
    Flush();
}

const SusieExtList &TZekImgCacheCtrl::susieExts() const {
    static const SusieExtList none;
    return SusieExts ? *SusieExts : none;
}

bool TZekImgCacheCtrl::FolderHasPictures(const QString &folder) const {
    return qm::FolderHasPictures(folder, susieExts());
}

int TZekImgCacheCtrl::CountPictureFiles(const QString &folder) const {
    return qm::CountPictureFiles(folder, susieExts());
}

bool TZekImgCacheCtrl::isNoCacheFolder(const QString &folder) const {
    for (const QString &dir : NoCacheDirList)
        if (!dir.isEmpty() && IsSameOrSubFolder(dir, folder)) return true;
    return false;
}

bool TZekImgCacheCtrl::LoadWithoutCache(QImage &bitmap, const QString &path, int boxEdge) {
    if (!ImgUtil || !IsCacheableFile(path, susieExts())) return false;
    const imaging::TGetType previousType = ImgUtil->GetType;
    ImgUtil->GetType = imaging::igtPreview;
    ImgUtil->LoadFile(path, boxEdge, boxEdge);
    ImgUtil->GetType = previousType;
    bitmap = ImgUtil->Bitmap;
    return false;
}

bool TZekImgCacheCtrl::GetThumbnail(QImage &bitmap, const QString &givenPath, TZekImgCacheInfo &info, int boxEdge) {
    info = TZekImgCacheInfo();
    ThumbnailPlan plan = FindThumbnail(givenPath);
    switch (plan.step) {
        case ThumbnailPlan::NoPictures:
            return false;
        case ThumbnailPlan::ReadDirectly:
            LoadWithoutCache(bitmap, plan.path, boxEdge);
            return false;
        case ThumbnailPlan::Make:
            if (!makeEntry(plan.path, plan.edge, plan.entry, plan.thumbnail)) return false;
            KeepThumbnail(plan, plan.entry, plan.thumbnail);
            break;
        case ThumbnailPlan::Found:
            break;
    }
    return HandOutThumbnail(plan.entry, plan.thumbnail, plan.edge, boxEdge, bitmap, info);
}

TZekImgCacheCtrl::ThumbnailPlan TZekImgCacheCtrl::FindThumbnail(const QString &givenPath) {
    ThumbnailPlan plan;
    // Entries are keyed by path: a relative or unclean one would mix folders of the same relative name.
    plan.path = QDir::cleanPath(QFileInfo(givenPath).absoluteFilePath());
    const QString folder = QFileInfo(plan.path).path();
    if (isNoCacheFolder(folder)) {
        plan.step = ThumbnailPlan::ReadDirectly;
        return plan;
    }
    if (!folderOpened_ || folder != openedFolder_ || ThumbWidth != openedWidth_) OpenFolderCache(folder);
    if (!openedHasPictures_) return plan;
    plan.edge = openedWidth_;
    // Without a usable cache file the thumbnail is still made, just not kept.
    const bool found = !currentCacheFile_.isEmpty() && lookupEntry(plan.path, plan.entry, plan.thumbnail);
    plan.step = found ? ThumbnailPlan::Found : ThumbnailPlan::Make;
    plan.cacheFile = currentCacheFile_;  // the lookup may have given the file up
    return plan;
}

void TZekImgCacheCtrl::KeepThumbnail(const ThumbnailPlan &plan, const TZekImgCacheItem &entry,
                                     const QImage &thumbnail) {
    // A folder or size changed meanwhile has a cache file of its own.
    if (plan.cacheFile.isEmpty() || plan.cacheFile != currentCacheFile_ || plan.edge != openedWidth_) return;
    addPending(entry, thumbnail);
    // A new file names its folder with its first entry: written at once, so that
    // another process waiting to open the same folder can find the file and use it.
    if (creating_) Flush();
}

bool TZekImgCacheCtrl::HandOutThumbnail(const TZekImgCacheItem &entry, const QImage &thumbnail, int edge, int boxEdge,
                                        QImage &bitmap, TZekImgCacheInfo &info) {
    info.FileSize = entry.FileSize;
    info.CreateDate = entry.CreateDate;
    const QSize original = ParseSizeText(entry.ImageInfo);
    info.OrgWidth = original.width();
    info.OrgHeight = original.height();
    bitmap = thumbnail;
    if (boxEdge != edge) imaging::ShrinkToFit(bitmap, boxEdge, boxEdge);
    return bitmap.width() > 0;
}

bool TZekImgCacheCtrl::makeEntry(const QString &path, int edge, TZekImgCacheItem &entry, QImage &thumbnail) {
    return ImgUtil && MakeCacheEntry(*ImgUtil, path, edge, entry, thumbnail);
}

// The entry kept for the picture, from the batch not yet written or from the file; false when
// there is none that matches the file as it is now.
bool TZekImgCacheCtrl::lookupEntry(const QString &path, TZekImgCacheItem &entry, QImage &thumbnail) {
    const QString name = QFileInfo(path).fileName();
    const auto pending = pendingByName_.constFind(name);
    if (pending != pendingByName_.constEnd()) {
        const PendingEntry &made = pending_[*pending];
        if (!EntryMatchesFile(made.entry, path)) return false;
        entry = made.entry;
        thumbnail = made.thumbnail;
        return true;
    }
    std::unique_ptr<stream::FileSource> file;
    const int64_t offset = syncedOffsetOf(name, file);
    if (offset <= 0 || !readStoredEntry(*file, offset, entry) || !EntryMatchesFile(entry, path)) return false;
    thumbnail = DecodeCacheImage(entry);
    return !thumbnail.isNull();
}

void TZekImgCacheCtrl::addPending(const TZekImgCacheItem &entry, const QImage &thumbnail) {
    const QString name = QFileInfo(entry.FileName).fileName();
    const auto known = pendingByName_.constFind(name);
    if (known != pendingByName_.constEnd()) {
        pending_[*known] = {entry, thumbnail};
    } else {
        pendingByName_.insert(name, pending_.size());
        pending_.push_back({entry, thumbnail});
    }
    if (pending_.size() >= kMaxPendingEntries) Flush();
}

int64_t TZekImgCacheCtrl::syncedOffsetOf(const QString &pictureName, std::unique_ptr<stream::FileSource> &file) {
    // The header and size tell whether the file is still the one in memory. The same opening
    // then reads the entry: a hit opens the file once.
    file = stream::FileSource::open(currentCacheFile_);
    QByteArray header;
    if (!file) {
        stopCaching();
        return -1;
    }
    const auto seen = file->readBytes(kCacheHeaderSize, header) ? ParseCacheHeader(header) : std::nullopt;
    if (!seen || !snapshot_.sameFile(*seen, file->size())) {
        if (!reloadUnderLock(false)) return -1;
        // Changed meanwhile: the entry is read from the file as it was reloaded, not as it was opened.
        file = stream::FileSource::open(currentCacheFile_);
        if (!file) return -1;  // a passing failure (no file handle left): nothing says the file is damaged
    }
    return snapshot_.index.offsetOf(pictureName);
}

bool TZekImgCacheCtrl::readStoredEntry(stream::FileSource &file, int64_t offset, TZekImgCacheItem &entry) {
    if (ReadCacheEntry(file, offset, snapshot_.header.indexOffset, entry)) return true;
    reloadUnderLock(true);
    return false;
}

bool TZekImgCacheCtrl::reloadUnderLock(bool entryDamaged) {
    auto locked = LockedCacheFile::open(currentCacheFile_);
    if (!locked) {
        // A file that may not be changed (a read-only disk) is still read, never repaired.
        CacheSnapshot state;
        if (LoadCacheSnapshot(currentCacheFile_, state) != CacheLoad::Ok || state.header.thumbWidth != openedWidth_) {
            stopCaching();
            return false;
        }
        snapshot_ = std::move(state);
        return true;
    }
    CacheSnapshot state;
    const bool loaded = locked->load(state) == CacheLoad::Ok;
    // An entry that fails in a file nobody changed meanwhile is damage too.
    if (!loaded || (entryDamaged && state.sameFile(snapshot_.header, snapshot_.fileSize))) {
        if (!locked->reset(openedWidth_, state)) {
            stopCaching();
            return false;
        }
    }
    if (state.header.thumbWidth != openedWidth_) {  // another process took the file for another size
        stopCaching();
        return false;
    }
    snapshot_ = std::move(state);
    return true;
}

void TZekImgCacheCtrl::stopCaching() {
    creating_.reset();
    currentCacheFile_.clear();
    snapshot_ = CacheSnapshot();
    pending_.clear();
    pendingByName_.clear();
}

void TZekImgCacheCtrl::Flush() {
    // The cache folder is let go once this batch is written, whatever became of it.
    const std::unique_ptr<CacheFolderLock> creating = std::move(creating_);
    if (pending_.empty()) return;
    std::vector<PendingEntry> batch;
    batch.swap(pending_);
    pendingByName_.clear();
    if (currentCacheFile_.isEmpty()) return;
    std::vector<TZekImgCacheItem *> entries;
    entries.reserve(batch.size());
    for (PendingEntry &made : batch) entries.push_back(&made.entry);
    QString why;
    if (!appendBatch(currentCacheFile_, openedWidth_, entries, &snapshot_, why) && !why.isEmpty())
        noteWriteFailure(currentFolder_, why);
}

void TZekImgCacheCtrl::noteWriteFailure(const QString &folder, const QString &why) {
    if (reportedFolders_.contains(folder)) return;
    reportedFolders_.insert(folder);
    if (OnCacheWriteFailed) OnCacheWriteFailed(folder, why);
}

bool TZekImgCacheCtrl::enoughSpaceToAppend() const {
    // A file system that cannot tell its free space is not taken for full.
    const auto space = DriveSpaceOf(CacheDir);
    return !space || space->freeMB >= MinDriveSpace;
}

QString TZekImgCacheCtrl::lowSpaceReason() const {
    return QStringLiteral("less than %1 MB free on the disk of %2").arg(MinDriveSpace).arg(CacheDir);
}

bool TZekImgCacheCtrl::appendBatch(const QString &file, int thumbWidth, const std::vector<TZekImgCacheItem *> &entries,
                                   CacheSnapshot *state, QString &why) {
    if (entries.empty()) return false;
    if (!enoughSpaceToAppend()) {
        why = lowSpaceReason();
        return false;
    }
    auto locked = LockedCacheFile::open(file);
    if (!locked) return false;
    CacheSnapshot now;
    if (state && locked->unchangedSince(*state))
        now = std::move(*state);  // the index in memory is the file's
    else if (locked->load(now) != CacheLoad::Ok && !locked->reset(thumbWidth, now)) {
        why = locked->errorString();
        return false;
    }
    bool appended = false;
    if (now.header.thumbWidth == thumbWidth) {
        std::vector<EncodedEntry> encoded;
        encoded.reserve(entries.size());
        for (TZekImgCacheItem *entry : entries)
            encoded.push_back({QFileInfo(entry->FileName).fileName(), stream::WriteComponent(*entry)});
        appended = locked->append(encoded, now);
        if (!appended) why = locked->errorString();
    }
    if (state) {
        *state = std::move(now);
        if (!appended) state->fileSize = -1;  // unknown: the next lookup reads the file again
    }
    return appended;
}

void TZekImgCacheCtrl::OpenFolderCache(const QString &folder) {
    Flush();
    currentCacheFile_.clear();
    snapshot_ = CacheSnapshot();
    folderOpened_ = true;
    openedFolder_ = folder;
    openedWidth_ = ThumbWidth;
    openedHasPictures_ = FolderHasPictures(folder);
    if (!openedHasPictures_ || ThumbWidth < 1 || ThumbWidth > 99999) return;  // the header holds five digits
    currentFolder_ = folder;
    if (FolderIndex.isEmpty()) ScanCacheFiles();

    const auto knownFile = [&] {
        const QString name = folderIndexValue(folder);
        return name.isEmpty() ? QString() : QDir(CacheDir).filePath(name);
    };
    QString known = knownFile();
    if (known.isEmpty() || ReadCacheThumbWidth(known) != ThumbWidth) {
        // None to use: looked for again holding the cache folder, where another
        // process may be making this folder's file right now.
        auto creating = CacheFolderLock::acquire(CacheDir);
        if (!creating) return;  // held elsewhere for long: this visit's thumbnails are not kept
        indexNewCacheFiles();
        known = knownFile();
        if (known.isEmpty() || ReadCacheThumbWidth(known) != ThumbWidth) {
            if (!known.isEmpty()) QFile::remove(known);  // made for another size, or no cache file at all
            createCacheFile(folder, std::move(creating));
            return;
        }
    }
    currentCacheFile_ = known;
    snapshot_.fileSize = -1;  // the index is read at the first lookup
}

void TZekImgCacheCtrl::createCacheFile(const QString &folder, std::unique_ptr<CacheFolderLock> creating) {
    if (const auto space = DriveSpaceOf(CacheDir); space && space->freeMB <= MinDriveSpace) {
        noteWriteFailure(folder, lowSpaceReason());
        return;
    }
    CacheSnapshot fresh;
    QString why;
    const auto created = LockedCacheFile::createNew(CacheDir, ThumbWidth, QDateTime::currentDateTime(), fresh, &why);
    if (!created) {
        noteWriteFailure(folder, why);
        return;
    }
    currentCacheFile_ = created->path();
    snapshot_ = std::move(fresh);
    setFolderIndex(folder, QFileInfo(currentCacheFile_).fileName());
    creating_ = std::move(creating);  // until the first entry names the folder
}

void TZekImgCacheCtrl::CloseFolderCache() {
    Flush();
    currentCacheFile_.clear();
    snapshot_ = CacheSnapshot();
    folderOpened_ = false;
}

QString TZekImgCacheCtrl::folderIndexValue(const QString &folder) const {
    return ValueOfLine(FolderIndex, folder);
}

void TZekImgCacheCtrl::setFolderIndex(const QString &folder, const QString &fileName) {
    QString name, value;
    for (QString &line : FolderIndex) {
        if (SplitIndexLine(line, name, value) && name == folder) {
            line = folder + QLatin1Char('=') + fileName;
            return;
        }
    }
    FolderIndex.append(folder + QLatin1Char('=') + fileName);
}

}  // namespace qm

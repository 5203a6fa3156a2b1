#pragma once
// The thumbnail cache: one cache file per folder in the cache folder,
// holding each picture's thumbnail, image size and time stamp. A cached
// thumbnail is handed out while the picture's time stamp is unchanged;
// otherwise the thumbnail is made and appended.
//
// While a folder is current its index stays in memory; new entries are
// written in batches (Flush). Before the memory is trusted the file's header
// is compared with what was last seen, so that another viewer process
// working on the same file is noticed. A damaged file is started afresh.
// Not for use by two threads at once: callers that decode on several threads
// take the steps of GetThumbnail apart (FindThumbnail, MakeCacheEntry with a
// loader of their own, KeepThumbnail) and serialise only the first and last.

#include "base/common_helpers.h"
#include "base/file_kinds.h"
#include "cachefile/cache_file.h"
#include "cachefile/cache_records.h"

#include <QHash>
#include <QImage>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace qm {

namespace imaging {
class TImgUtil;
}
namespace stream {
class FileSource;
}

class TZekImgCacheCtrl;
// Progress of RebuildCacheFile: index counts from 1; maxIndex counts pictures, not albums.
using TZekImgCacheUpdateProgress = std::function<void(TZekImgCacheCtrl &sender, const QString &cacheFileName,
                                                      const QString &imageFile, int index, int maxIndex)>;

class TZekImgCacheCtrl {
public:
    TZekImgCacheCtrl() = default;
    ~TZekImgCacheCtrl();  // writes the pending entries
    TZekImgCacheCtrl(const TZekImgCacheCtrl &) = delete;
    TZekImgCacheCtrl &operator=(const TZekImgCacheCtrl &) = delete;

    QString CacheDir;                         // without a trailing "/"
    imaging::TImgUtil *ImgUtil = nullptr;     // not owned
    const SusieExtList *SusieExts = nullptr;  // not owned: the loader's plug-in extensions
    int32_t ThumbWidth = 100;
    QStringList NoCacheDirList;  // never cached, with their subfolders
    int32_t MinDriveSpace = 1;   // megabytes
    // Asks how much room the cache folder's file system has; tests stand in a disk of their own.
    std::function<std::optional<DriveSpace>(const QString &path)> DriveSpaceOf = GetDriveSpaceMB;
    TZekImgCacheUpdateProgress OnCacheUpdating;
    // Told when thumbnails cannot be kept because the cache file cannot be
    // written (a full disk; the file itself stays as it was): once per folder
    // for as long as the controller lives.
    std::function<void(const QString &folder, const QString &reason)> OnCacheWriteFailed;
    QStringList FolderIndex;  // "folder=cache file name"

    const QString &CurrentCacheFile() const { return currentCacheFile_; }
    const QString &CurrentFolder() const { return currentFolder_; }

    // The thumbnail fitted into boxEdge × boxEdge, with the picture's facts.
    // False with the bitmap made directly (info zero) for a folder that is
    // never cached; false with the bitmap untouched for a folder without
    // pictures. On a full or read-only cache disk the thumbnail is made and
    // handed out without being stored.
    bool GetThumbnail(QImage &bitmap, const QString &path, TZekImgCacheInfo &info, int boxEdge);
    // What FindThumbnail found for a picture, and what is left to do.
    struct ThumbnailPlan {
        enum Step {
            NoPictures,    // a folder without pictures: nothing to hand out
            ReadDirectly,  // a folder never cached: the picture read straight into the box
            Make,          // make the entry (MakeCacheEntry) and hand it to KeepThumbnail
            Found,         // `entry` and `thumbnail` are ready
        };
        Step step = NoPictures;
        QString path;       // clean and absolute
        int edge = 0;       // the thumbnail size of the cache file
        QString cacheFile;  // where a made entry goes; empty: it is handed out and not kept
        TZekImgCacheItem entry;
        QImage thumbnail;
    };
    ThumbnailPlan FindThumbnail(const QString &path);
    // Takes a made entry into the batch for the plan's cache file, if that file is still current.
    void KeepThumbnail(const ThumbnailPlan &plan, const TZekImgCacheItem &entry, const QImage &thumbnail);
    // The bitmap and facts handed out for an entry whose thumbnail was made at `edge`: shrunk
    // to boxEdge when that is another size. False when the thumbnail is empty.
    static bool HandOutThumbnail(const TZekImgCacheItem &entry, const QImage &thumbnail, int edge, int boxEdge,
                                 QImage &bitmap, TZekImgCacheInfo &info);
    // Reads a picture or album straight into the box; always false.
    bool LoadWithoutCache(QImage &bitmap, const QString &path, int boxEdge);

    void OpenFolderCache(const QString &folder);
    void CloseFolderCache();
    // Writes the entries made since the last write; also done when the batch
    // is full, when the folder changes, on CloseFolderCache and on destruction.
    void Flush();
    void ScanCacheFiles();
    // Removes every cache file of `cacheDir` (thumbnails made by rules since changed); the
    // number removed. Other files of the folder stay.
    static int RemoveAllCacheFiles(const QString &cacheDir);
    bool ReadFirstEntry(const QString &file, TZekImgCacheItem &entry);
    // Makes the file anew from its folder's pictures; false with the reason
    // when its first entry cannot be read to name the folder (the file is
    // removed) or when the thumbnails cannot be written into it.
    bool RebuildCacheFile(const QString &file, QString *error = nullptr);

    bool FolderHasPictures(const QString &folder) const;
    int CountPictureFiles(const QString &folder) const;
    static int ReadCacheThumbWidth(const QString &file);  // 0 when the header is no number

    static constexpr int kMaxPendingEntries = 64;

private:
    struct PendingEntry {
        TZekImgCacheItem entry;
        QImage thumbnail;
    };

    const SusieExtList &susieExts() const;
    bool isNoCacheFolder(const QString &folder) const;
    bool lookupEntry(const QString &path, TZekImgCacheItem &entry, QImage &thumbnail);
    bool makeEntry(const QString &path, int edge, TZekImgCacheItem &entry, QImage &thumbnail);
    void addPending(const TZekImgCacheItem &entry, const QImage &thumbnail);
    // The picture's entry offset in the index, read again first when the
    // file is no longer the one in memory; -1 when there is none. `file`
    // is left open on the file as the index says, for reading the entry.
    int64_t syncedOffsetOf(const QString &pictureName, std::unique_ptr<stream::FileSource> &file);
    bool readStoredEntry(stream::FileSource &file, int64_t offset, TZekImgCacheItem &entry);
    // Reads the index again holding the lock; a damaged file is started
    // afresh. False when the file can no longer be used (caching stops).
    // A file that cannot be opened for writing is read without the lock.
    bool reloadUnderLock(bool entryDamaged);
    void stopCaching();
    bool enoughSpaceToAppend() const;
    // False with `why` when the disk refused the entries (too little room, a
    // failed write); without when the file could not be had (locked, gone).
    bool appendBatch(const QString &file, int thumbWidth, const std::vector<TZekImgCacheItem *> &entries,
                     CacheSnapshot *state, QString &why);
    QString lowSpaceReason() const;
    void noteWriteFailure(const QString &folder, const QString &why);
    // Adds to FolderIndex the cache files other processes made since it was
    // built (read under the cache folder's lock).
    void indexNewCacheFiles();
    void createCacheFile(const QString &folder, std::unique_ptr<CacheFolderLock> creating);
    // The folder named by the file's first entry; empty when there is none.
    static QString folderOfFirstEntry(const QString &file);
    static void removeIfDamaged(const QString &file);
    void setFolderIndex(const QString &folder, const QString &fileName);
    QString folderIndexValue(const QString &folder) const;

    QString currentCacheFile_;
    QString currentFolder_;
    // The folder the last open decision was taken for, with its thumbnail
    // size; a picture of another folder or another size opens anew.
    QString openedFolder_;
    int openedWidth_ = 0;
    bool folderOpened_ = false;
    bool openedHasPictures_ = false;
    CacheSnapshot snapshot_;  // of currentCacheFile_
    std::vector<PendingEntry> pending_;
    QHash<QString, size_t> pendingByName_;
    // Held from making a new cache file until its first entry names its folder.
    std::unique_ptr<CacheFolderLock> creating_;
    QSet<QString> reportedFolders_;
};

}  // namespace qm

#pragma once
// An album file (".albm") in memory: header, slot layouts, text boxes,
// music, cover and pictures, the pictures read up front or on demand.

#include "album/album_records.h"
#include "stream/component_reader.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <cstdint>
#include <vector>

namespace qm {

class TQuillmereAlbum {
public:
    TQuillmereAlbumInfo AlbumInfo;
    TQuillmereCoverItem AlbumCover;
    TQuillmereAlbumItemList AlbumItems;
    TQuillmereDetailData DetailData;
    TQuillmereImageSettingList ImageSettings;
    TQuillmereTextItemList TextItems;
    TQuillmereBgmInfo BgmInfo;

    // After loading: where item 0 starts when items were not read up front.
    // After an item read: where that item starts.
    int64_t StreamPosition = 0;
    // Highest item index located by walking; -1 after loading.
    int ReadedMaxIndex = -1;

    // 0 on success; -1 when the version is not "1.1" or anything fails.
    // With readBgmAndCover false only the header, layouts, text boxes and
    // DetailData are read; readItems must then be false.
    int LoadAlbum(const QString &fileName, bool readItems, bool readBgmAndCover);

    // Fills `item` with item `index`. 0 on success, 1 when index is not an
    // item of the album, -1 when reading fails. A `position` above 0 is used
    // as the item's start; 0 asks for it to be located and returned.
    // `mode` PictureHeads keeps only the head of a large picture (its size
    // can still be read), for thumbnail pages.
    int ReadAlbumItem(int index, TQuillmereAlbumItem &item, int64_t &position,
                      stream::ReadMode mode = stream::ReadMode::Full);

    // Locates where every item up to `index` starts, so later reads need not
    // walk: for an album object of its own on a background thread. False
    // when reading fails or `cancel` was set.
    bool LocateItems(int index, const std::atomic<bool> &cancel);
    const std::vector<int64_t> &itemPositions() const { return ItemPositions; }
    // Takes over the item starts another object located in the same file
    // (they must begin with the ones known here).
    void AdoptItemPositions(const std::vector<int64_t> &positions);

    // A copy of the music bytes (implicitly shared, so cheap until written to).
    QByteArray BgmDataStream() const { return BgmData; }

    // Why the last load or item read failed (for tools and tests).
    const QString &lastError() const { return lastError_; }
    // True when the last LoadAlbum failed because the album is of another version
    // (its header was read); false when it failed for damage or could not be read.
    bool unsupportedVersion() const { return unsupportedVersion_; }

private:
    void reset();
    bool locateThrough(stream::ByteSource &src, int index, const std::atomic<bool> *cancel);
    int failWith(const QString &message);

    QString SourceFileName;
    std::vector<int64_t> ItemPositions;
    QByteArray BgmData;
    int64_t DetailDataOffset = 0;
    int64_t itemsStart_ = 0;
    QString lastError_;
    bool unsupportedVersion_ = false;
    bool itemsReadable_ = false;  // the last load read the music and cover, so items can be located
};

}  // namespace qm

#pragma once
// The streamed records of a thumbnail cache file and the facts handed out
// with a cached thumbnail.

#include "stream/property.h"

#include <QSize>

namespace qm {

// One cache entry: a picture file's thumbnail and what it was made from.
class TZekImgCacheItem final : public stream::Component {
public:
    QString FileName;    // full path of the picture file
    QString TimeStamp;   // its last-write time, "YYYY/MM/DD HH:NN:SS"
    QString CreateDate;  // never streamed: always empty in files
    QString ImageInfo;   // the picture's size, "W x H px"
    QString CacheInfo;   // the thumbnail's size, "W x H px"
    int32_t FileSize = 0;
    stream::PictureData CacheImg;  // the thumbnail as JPEG data

    const char *className() const override { return "TZekImgCacheItem"; }
    void listProperties(stream::PropertyList &out) override;
};

// The entry index: "picture file name=byte offset" lines.
class TZekImgCacheItemPosition final : public stream::Component {
public:
    QStringList ItemPosition;

    const char *className() const override { return "TZekImgCacheItemPosition"; }
    void listProperties(stream::PropertyList &out) override;
};

// Returned with a cached thumbnail.
struct TZekImgCacheInfo {
    int32_t FileSize = 0;
    int32_t OrgWidth = 0;
    int32_t OrgHeight = 0;
    QString CreateDate;
};

// "640 x 480 px".
QString SizeText(int width, int height);
// The width before " x " and the height after it up to the next blank;
// each 0 when it is not a number.
QSize ParseSizeText(const QString &text);

}  // namespace qm

#pragma once
// Making a cache entry: the picture read through the loader into the
// thumbnail box, its facts, and the thumbnail as JPEG data.

#include "thumbs/cache/cache_records.h"

#include <QImage>

namespace qm {

namespace imaging {
class TImgUtil;
}

// False when the loader gave no bitmap (the file is gone); `thumbnail`
// receives the loader's bitmap, which the caller may hand out at once.
bool MakeCacheEntry(imaging::TImgUtil &loader, const QString &path, int edge, TZekImgCacheItem &entry,
                    QImage &thumbnail);

// The picture of an entry; null when its JPEG data does not decode.
QImage DecodeCacheImage(const TZekImgCacheItem &entry);

}  // namespace qm

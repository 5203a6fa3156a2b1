#pragma once
// Making a cache entry: the picture read through the loader into the
// thumbnail box, its facts, and the thumbnail as JPEG data.

#include "cachefile/cache_records.h"

#include <QImage>

namespace qm {

namespace imaging {
class TImgUtil;
}

// False when the loader gave no bitmap (the file is gone); `thumbnail`
// receives the loader's bitmap, which the caller may hand out at once.
bool MakeCacheEntry(imaging::TImgUtil &loader, const QString &path, int edge, TZekImgCacheItem &entry,
                    QImage &thumbnail);

// True when the entry was made from the file now at `path`: the same path,
// time stamp and size (a file replaced within the same second, or copied
// with its time kept, differs in size at least).
bool EntryMatchesFile(const TZekImgCacheItem &entry, const QString &path);

// The picture of an entry; null when its JPEG data does not decode.
QImage DecodeCacheImage(const TZekImgCacheItem &entry);

}  // namespace qm

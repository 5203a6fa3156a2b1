#include "thumbs/cache/cache_entry_maker.h"

#include "base/common_helpers.h"
#include "imaging/codecs/jpeg_decoder.h"
#include "imaging/codecs/jpeg_encoder.h"
#include "imaging/img_util.h"
#include "imaging/pixels/memory_budget.h"

#include <limits>

namespace qm {

namespace {
// The stored field holds 32 bits; larger files are stored as its largest value.
int32_t storedFileSize(int64_t size) {
    return static_cast<int32_t>(std::min<int64_t>(size, std::numeric_limits<int32_t>::max()));
}
}  // namespace

bool EntryMatchesFile(const TZekImgCacheItem &entry, const QString &path) {
    if (entry.FileName != path) return false;
    const QFileInfo file(path);  // one look at the file for both facts
    return file.exists() && entry.TimeStamp == FileTimeStampText(file) && entry.FileSize == storedFileSize(file.size());
}

bool MakeCacheEntry(imaging::TImgUtil &loader, const QString &path, int edge, TZekImgCacheItem &entry,
                    QImage &thumbnail) {
    // The time stamp before the read: a picture changed meanwhile is made again next time.
    const QString stamp = FileTimeStampText(path);
    const int64_t size = GetFileSizeOf(path);
    const imaging::TGetType previousType = loader.GetType;
    loader.GetType = imaging::igtPreview;
    const int loaded = loader.LoadFile(path, edge, edge);
    loader.GetType = previousType;
    // A load refused because its pass ended gave the file's icon: not the picture's thumbnail.
    if (loader.Bitmap.isNull() || (loaded != 0 && imaging::DecodeCancelRequested())) return false;
    QByteArray jpeg = imaging::EncodeJpeg(loader.Bitmap);
    if (jpeg.isEmpty()) return false;

    entry = TZekImgCacheItem();
    entry.FileName = path;
    entry.TimeStamp = stamp;
    entry.FileSize = storedFileSize(size);
    entry.ImageInfo = SizeText(loader.OrgWidth, loader.OrgHeight);
    entry.CacheInfo = SizeText(loader.Bitmap.width(), loader.Bitmap.height());
    entry.CacheImg.kind = stream::PictureData::Kind::Jpeg;
    entry.CacheImg.bytes = std::move(jpeg);
    thumbnail = loader.Bitmap;
    return true;
}

QImage DecodeCacheImage(const TZekImgCacheItem &entry) {
    return imaging::DecodeJpegBytes(entry.CacheImg.bytes);
}

}  // namespace qm

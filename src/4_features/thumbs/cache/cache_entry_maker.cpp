#include "thumbs/cache/cache_entry_maker.h"

#include "base/common_helpers.h"
#include "imaging/codecs/jpeg_decoder.h"
#include "imaging/codecs/jpeg_encoder.h"
#include "imaging/img_util.h"
#include "imaging/pixels/memory_budget.h"
#include "imaging/plugins/susie_host.h"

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
    const uint64_t droppedHelpers = imaging::PluginHelperDropsOnThisThread();
    const int loaded = loader.LoadFile(path, edge, edge);
    loader.GetType = previousType;
    // A load refused because its pass ended, or one whose plug-in helper was
    // dropped on the way, gave the file's icon for a reason that is not the
    // file's: not its thumbnail.
    if (loader.Bitmap.isNull()) return false;
    if (loaded != 0 && (imaging::DecodeCancelRequested() || imaging::PluginHelperDropsOnThisThread() != droppedHelpers))
        return false;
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

/*
 * Delivers thumbnails from the cache where possible and from the picture files otherwise. Each
 * decoder number has its own loader and hook, so different numbers can work at the same time, but
 * one number must not be used by two threads at once. A request asks the shared cache for a plan
 * under the mutex, decodes without it, and takes it again to store a new entry. PassDone flushes
 * the cache.
 */
#include "thumbs/thumbnail_source.h"

#include "imaging/pixels/memory_budget.h"
#include "imaging/resize.h"
#include "thumbs/cache/cache_entry_maker.h"
#include "thumbs/cache/img_cache_ctrl.h"

namespace qm {

ThumbnailSource::ThumbnailSource() {
    for (auto &decoder : decoders_) {
        decoder = std::make_unique<Decoder>();
        // Each loader points at the hook beside it in the same heap object, so the two live and
        // stay together.
        decoder->loader.Hook = &decoder->hook;
        decoder->loader.GetType = imaging::igtPreview;
    }
}

ThumbnailSource::~ThumbnailSource() = default;

void ThumbnailSource::setSusie(const SusieExtList *exts, const imaging::SusieDecode &decode) {
    // No lock is taken here, so this must not run while a decoder is loading.
    for (auto &decoder : decoders_) {
        decoder->hook.setSusiePluginExts(exts);
        decoder->hook.setSusieDecode(decode);
    }
}

void ThumbnailSource::setCache(TZekImgCacheCtrl *cache, bool enabled) {
    std::lock_guard lock(cacheMutex_);
    cache_ = cache;
    cacheEnabled_ = enabled;
}

ThumbPicture ThumbnailSource::readDirectly(Decoder &decoder, const QString &file, int width, int height) {
    imaging::TImgUtil &loader = decoder.loader;
    loader.LoadFile(file, width, height);
    return {loader.Bitmap, loader.OrgWidth, loader.OrgHeight, loader.BitsPerPixel};
}

ThumbPicture ThumbnailSource::Thumbnail(int decoderNo, const QString &file, int width, int height) {
    Decoder &decoder = *decoders_[decoderNo];
    TZekImgCacheCtrl::ThumbnailPlan plan;
    {
        // Held just for the lookup; the plan is a local variable that the steps below work from.
        std::lock_guard lock(cacheMutex_);
        if (!cache_ || !cacheEnabled_)
            plan.step = TZekImgCacheCtrl::ThumbnailPlan::ReadDirectly;
        else
            plan = cache_->FindThumbnail(file);
    }
    switch (plan.step) {
        case TZekImgCacheCtrl::ThumbnailPlan::NoPictures:
        case TZekImgCacheCtrl::ThumbnailPlan::ReadDirectly:
            return readDirectly(decoder, file, width, height);
        case TZekImgCacheCtrl::ThumbnailPlan::Make:
            // Outside the lock: the other decoder asks the cache meanwhile.
            if (!MakeCacheEntry(decoder.loader, plan.path, plan.edge, plan.entry, plan.thumbnail)) {
                // A load refused because the pass ended makes nothing more; a file that does not
                // decode is read directly, which gives its icon.
                if (imaging::DecodeCancelRequested()) return {};
                return readDirectly(decoder, file, width, height);
            }
            {
                std::lock_guard lock(cacheMutex_);
                // Tested again because setCache may have cleared the pointer while the lock was
                // free.
                if (cache_) cache_->KeepThumbnail(plan, plan.entry, plan.thumbnail);
            }
            break;
        case TZekImgCacheCtrl::ThumbnailPlan::Found:
            break;
    }
    ThumbPicture picture;
    TZekImgCacheInfo info;
    TZekImgCacheCtrl::HandOutThumbnail(plan.entry, plan.thumbnail, plan.edge, plan.edge, picture.bitmap, info);
    // Cached thumbnails are sized by the plan's edge, not by this request. One that is too large
    // is shrunk, while a smaller one is returned as it is.
    if (picture.bitmap.width() > width || picture.bitmap.height() > height)
        imaging::ShrinkToFit(picture.bitmap, width, height);
    // The size of the original comes from the cache record, as the bitmap holds just the
    // thumbnail.
    picture.orgWidth = info.OrgWidth;
    picture.orgHeight = info.OrgHeight;
    // Describes the thumbnail bitmap rather than the file: any depth other than 32 is reported as
    // 24, whereas a direct read passes on the loader's own value.
    picture.bitsPerPixel = picture.bitmap.depth() == 32 ? 32 : 24;
    return picture;
}

void ThumbnailSource::PassDone() {
    std::lock_guard lock(cacheMutex_);
    if (cache_) cache_->Flush();
}

}  // namespace qm

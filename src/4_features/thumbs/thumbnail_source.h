#pragma once
// Where a folder page's drawing pass gets its thumbnails: the thumbnail
// cache when it is on for the folder, otherwise the picture read straight
// into the cell's box. Each of the pass's decoders has a loader of its own
// here, so the cells of a page decode at once; the cache, which is not for
// two threads at once, is asked and told under a lock, and the pictures it
// keeps are made outside it.

#include "base/file_kinds.h"
#include "imaging/img_util.h"
#include "imaging/zek_img_load.h"

#include <QImage>
#include <QString>

#include <memory>
#include <mutex>

namespace qm {

class TZekImgCacheCtrl;

struct ThumbPicture {
    QImage bitmap;  // null when nothing could be made
    int orgWidth = 0;
    int orgHeight = 0;
    int bitsPerPixel = 24;
};

class ThumbnailSource {
public:
    // A pass decodes on this many threads at once, each under its own number:
    // the pass thread, which also waits while the UI thread draws each cell,
    // and two helpers, which keep both cores of a two-core machine busy then.
    static constexpr int kDecoders = 3;

    ThumbnailSource();
    virtual ~ThumbnailSource();
    ThumbnailSource(const ThumbnailSource &) = delete;
    ThumbnailSource &operator=(const ThumbnailSource &) = delete;

    // The plug-in formats for every decoder; `decode` runs on the decoders' threads.
    void setSusie(const SusieExtList *exts, const imaging::SusieDecode &decode);
    // The cache asked while `enabled` (not owned); none: every picture is read directly.
    void setCache(TZekImgCacheCtrl *cache, bool enabled);

    // The thumbnail of `file` fitted into width × height, made by decoder
    // `decoder` (0 … kDecoders − 1); each decoder serves one thread at a time,
    // different decoders serve threads at once.
    virtual ThumbPicture Thumbnail(int decoder, const QString &file, int width, int height);
    // The pass has ended: what the cache made is written.
    virtual void PassDone();

private:
    struct Decoder {
        imaging::TZekImgLoad hook;
        imaging::TImgUtil loader;
    };
    ThumbPicture readDirectly(Decoder &decoder, const QString &file, int width, int height);

    std::unique_ptr<Decoder> decoders_[kDecoders];
    std::mutex cacheMutex_;  // over the cache and the two fields below
    TZekImgCacheCtrl *cache_ = nullptr;
    bool cacheEnabled_ = false;
};

}  // namespace qm

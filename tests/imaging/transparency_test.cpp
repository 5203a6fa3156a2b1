// Transparent pixels show the background behind the picture, never the
// colour stored under them: in thumbnails, fitted pictures and the cache.

#include "imaging/img_util.h"
#include "imaging/zek_img_load.h"
#include "support/test_support.h"
#include "thumbs/cache/cache_entry_maker.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

using namespace imaging;

// Allows a difference of up to 11 in each channel and ignores alpha. The grey of 128 stored in
// alpha.bmp is 127 away from white, so it cannot pass as background.
bool near(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) < 12 && std::abs(qGreen(a) - qGreen(b)) < 12 &&
           std::abs(qBlue(a) - qBlue(b)) < 12;
}

TEST(Transparency, ThumbnailsAndTheCacheShowTheBackground) {
    test::Sandbox box;
    const struct {
        const char *name;
        QByteArray bytes;
    } pictures[] = {
        {"green.gif", test::transparentGreenGif(40, 30)},
        {"alpha.bmp", test::alphaBmp(40, 30, qRgba(128, 128, 128, 0))},
    };
    for (const auto &p : pictures) {
        const QString path = box.write(QString::fromLatin1(p.name), p.bytes);
        for (const int edge : {20, 100}) {  // shrunk, and fitting as it is
            // A new hook and loader for each edge, so no state carries over. At 20 the 40 x 30
            // picture must be scaled, which would mix hidden colours into the result if the
            // background were not put in first.
            TZekImgLoad hook;
            TImgUtil loader;
            loader.Hook = &hook;
            loader.GetType = igtPreview;
            ASSERT_EQ(loader.LoadFile(path, edge, edge), 0) << p.name;
            const QImage &shown = loader.Bitmap;
            EXPECT_TRUE(near(shown.pixel(shown.width() / 2, shown.height() / 2), qRgb(255, 255, 255)))
                << p.name << " at " << edge << ": " << std::hex << shown.pixel(shown.width() / 2, shown.height() / 2);
        }
        TZekImgLoad hook;
        TImgUtil loader;
        loader.Hook = &hook;
        TZekImgCacheItem entry;
        QImage thumbnail;
        ASSERT_TRUE(MakeCacheEntry(loader, path, 100, entry, thumbnail)) << p.name;
        // Decodes the stored entry instead of looking at the thumbnail returned beside it, so the
        // check covers what a later read of the cache would show.
        const QImage cached = DecodeCacheImage(entry);
        EXPECT_TRUE(near(cached.pixel(cached.width() / 2, cached.height() / 2), qRgb(255, 255, 255))) << p.name;
    }
}

}  // namespace
}  // namespace qm

// The thumbnail source of folder passes: the cache when it is on, the
// picture read directly otherwise, and two decoders asking at once.

#include "thumbs/thumbnail_source.h"
#include "thumbs/cache_fixture.h"

#include <thread>

namespace qm {
namespace {

using test::looksLike;

// Adds nothing to the cache fixture; it gives the suite its own name.
class ThumbSource : public test::CacheFixture {};

// Caching needs a controller, the enabled switch and a folder that is not excluded. The cases take
// away one of these at a time, and the thumbnail has to come out the same each time.
TEST_F(ThumbSource, CacheOnlyWhereItIsOnAndTheFolderIsCached) {
    const QString picture = writePicture(QStringLiteral("p.jpg"), qRgb(40, 160, 40), {320, 240});
    const struct {
        const char *name;
        bool withCache, enabled, neverCachedFolder;
        int entries;  // in the cache folder's one file afterwards; -1: no file
    } cases[] = {
        {"cache on", true, true, false, 1},
        {"cache off", true, false, false, -1},
        {"no cache", false, true, false, -1},
        {"never-cached folder", true, true, true, -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Files left by the case before would spoil the check for an empty cache folder and the
        // entry count.
        for (const QString &file : cacheFiles()) QFile::remove(file);
        auto ctrl = makeCtrl(100);
        if (c.neverCachedFolder) ctrl->NoCacheDirList = {pictureDir()};
        // Declared after ctrl and so destroyed before it, as the source is handed only a bare
        // pointer.
        ThumbnailSource source;
        source.setCache(c.withCache ? ctrl.get() : nullptr, c.enabled);
        // The remainder keeps the decoder number below kDecoders.
        for (int round = 0; round < 2; ++round) {  // the second round is served by the cache when it is on
            const ThumbPicture made = source.Thumbnail(round % ThumbnailSource::kDecoders, picture, 100, 100);
            // 320 × 240 fitted into 100 × 100 keeps its shape: 240 * 100 / 320 = 75.
            EXPECT_EQ(made.bitmap.size(), QSize(100, 75));
            EXPECT_TRUE(looksLike(made.bitmap, qRgb(40, 160, 40)));
            // The size of the original, not of the thumbnail, and it has to survive the way
            // through the cache.
            EXPECT_EQ(QSize(made.orgWidth, made.orgHeight), QSize(320, 240));
            EXPECT_EQ(made.bitsPerPixel, 24);
            source.PassDone();
        }
        const QStringList files = cacheFiles();
        if (c.entries < 0) {
            EXPECT_TRUE(files.isEmpty());
            continue;
        }
        CacheSnapshot state;
        ASSERT_EQ(files.size(), 1);
        ASSERT_TRUE(isConsistent(files.front(), &state));
        EXPECT_EQ(state.header.count, c.entries);  // made once, then found
    }
}

TEST_F(ThumbSource, TwoDecodersAtOnceKeepTheCacheWhole) {
    constexpr int kPictures = 12;
    QStringList pictures;
    // The pictures differ in colour, so a thumbnail that ends up under the wrong index or is mixed
    // up between threads is noticed.
    for (int i = 0; i < kPictures; ++i)
        pictures.append(writePicture(QStringLiteral("p%1.jpg").arg(i, 2, 10, QLatin1Char('0')),
                                     qRgb(20 * i, 200 - 10 * i, 90), {96, 72}));
    auto ctrl = makeCtrl(48);
    ThumbnailSource source;
    source.setCache(ctrl.get(), true);
    for (int round = 0; round < 2; ++round) {  // made, then found
        // Sized before the threads start: they write to different elements and the vector never
        // grows, so no lock is needed here.
        std::vector<ThumbPicture> made(kPictures);
        std::vector<std::thread> decoders;
        for (int d = 0; d < ThumbnailSource::kDecoders; ++d)
            decoders.emplace_back([&, d] {
                // Shares the pictures out in turn; with two decoders, one takes 0, 2, 4 and so on,
                // the other 1, 3, 5.
                for (int i = d; i < kPictures; i += ThumbnailSource::kDecoders)
                    made[i] = source.Thumbnail(d, pictures[i], 48, 48);
            });
        // The pass may end, and the results may be read, only after both threads are done.
        for (std::thread &decoder : decoders) decoder.join();
        source.PassDone();
        for (int i = 0; i < kPictures; ++i) {
            EXPECT_TRUE(looksLike(made[i].bitmap, qRgb(20 * i, 200 - 10 * i, 90))) << round << " " << i;
            EXPECT_EQ(made[i].orgWidth, 96);
        }
        CacheSnapshot state;
        ASSERT_TRUE(isConsistent(onlyCacheFile(), &state));
        // Still twelve after the second round, so pictures found in the cache were not added
        // again.
        EXPECT_EQ(state.header.count, kPictures);
        EXPECT_EQ(state.index.size(), kPictures);
    }
}

}  // namespace
}  // namespace qm

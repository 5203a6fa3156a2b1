// The thumbnail cache's corners: two processes opening a never-cached folder
// at once, and a disk that refuses the cache's writes.

#include "thumbs/cache/cache_entry_maker.h"
#include "thumbs/cache_fixture.h"

#include <QFileInfo>
#include <QThread>

#include <thread>

namespace qm {
namespace {

using test::looksLike;

class CacheCorners : public test::CacheFixture {};

// The descriptors of this process open on `folder`, as /proc lists them.
int descriptorsOn(const QString &folder) {
    const QString target = QFileInfo(folder).canonicalFilePath();
    int count = 0;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QFileInfo &fd : fds.entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
        count += fd.symLinkTarget() == target ? 1 : 0;
    return count;
}

// Two processes open a never-cached folder at the same moment: the second
// waits while the first makes the cache file and uses that file.
TEST_F(CacheCorners, TwoControllersOpeningANeverCachedFolderMakeOneFile) {
    const QString a = writePicture(QStringLiteral("a.jpg"), qRgb(200, 40, 40));
    const QString b = writePicture(QStringLiteral("b.jpg"), qRgb(40, 200, 40));
    auto first = makeCtrl();
    auto second = makeCtrl();
    TZekImgCacheCtrl::ThumbnailPlan plan = first->FindThumbnail(a);
    ASSERT_EQ(plan.step, TZekImgCacheCtrl::ThumbnailPlan::Make);
    ASSERT_EQ(cacheFiles().size(), 1);  // made, but nothing in it names its folder yet

    imaging::TImgUtil secondLoader;
    second->ImgUtil = &secondLoader;
    QImage secondThumbnail;
    std::thread other([&] {
        TZekImgCacheInfo info;
        second->GetThumbnail(secondThumbnail, b, info, 100);
    });
    // Until the second is seen waiting for the cache folder (a descriptor on it
    // besides the first's lock, held over several looks), or for a while.
    for (int steady = 0, looks = 0; steady < 5 && looks < 500; ++looks) {
        steady = descriptorsOn(cacheDir()) >= 2 ? steady + 1 : 0;
        QThread::msleep(10);
    }
    ASSERT_TRUE(MakeCacheEntry(loader, plan.path, plan.edge, plan.entry, plan.thumbnail));
    first->KeepThumbnail(plan, plan.entry, plan.thumbnail);  // the first entry is written and the folder let go
    other.join();

    EXPECT_TRUE(looksLike(secondThumbnail, qRgb(40, 200, 40)));
    EXPECT_EQ(second->CurrentCacheFile(), first->CurrentCacheFile());
    second->Flush();
    CacheSnapshot state;
    ASSERT_TRUE(isConsistent(onlyCacheFile(), &state));
    EXPECT_EQ(state.index.size(), 2);
}

// A cache write the disk refuses leaves the file as it was; the thumbnails are
// still handed out, and each folder's failure is told once.
TEST_F(CacheCorners, CacheWriteFailuresAreToldOncePerFolder) {
    QStringList cached, fresh;
    for (int i = 0; i < 3; ++i) cached.append(writePicture(QStringLiteral("a/p%1.jpg").arg(i), qRgb(60 * i, 90, 90)));
    for (int i = 0; i < 3; ++i) fresh.append(writePicture(QStringLiteral("b/p%1.jpg").arg(i), qRgb(90, 60 * i, 90)));
    thumbnail(*makeCtrl(), cached[0]);
    const QString cachedFile = onlyCacheFile();
    const QByteArray before = test::readFile(cachedFile);
    ASSERT_GT(before.size(), 1024);
    const int status = test::runWithFileSizeLimit(1024, [&] {
        auto ctrl = makeCtrl();
        QStringList told;
        ctrl->OnCacheWriteFailed = [&](const QString &folder, const QString &reason) {
            told.append(QFileInfo(folder).fileName() + QLatin1Char(':') +
                        (reason.contains(QLatin1String("File too large")) ? QStringLiteral("full") : reason));
        };
        bool shown = true;
        for (const QStringList *folder : {&cached, &fresh})
            for (int pass = 0; pass < 2; ++pass) {
                for (const QString &picture : *folder) {
                    QImage bitmap;
                    TZekImgCacheInfo info;
                    shown = ctrl->GetThumbnail(bitmap, picture, info, 100) && bitmap.width() == 100 && shown;
                }
                ctrl->Flush();
            }
        ctrl.reset();
        return shown && told == QStringList{QStringLiteral("a:full"), QStringLiteral("b:full")};
    });
    EXPECT_EQ(status, 0) << "the thumbnails were not all shown, or the failures not told once per folder";
    EXPECT_EQ(test::readFile(cachedFile), before);
    for (const QString &file : cacheFiles()) EXPECT_TRUE(isConsistent(file)) << file.toStdString();
}

}  // namespace
}  // namespace qm

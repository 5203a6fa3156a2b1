// The cache page against a fixture cache folder: the list fills on its
// worker, and the delete buttons act at once.

#include "imaging/img_util.h"
#include "settingsdialog/dialog_fixture.h"
#include "settingsdialog/list_rules.h"
#include "thumbs/cache/img_cache_ctrl.h"

#include <QDir>
#include <QFileInfo>

namespace qm::settingsdialog::test {
namespace {

using qm::test::acceptNextBox;

// Prepares the cache folder on disk before the dialog opens, since the page reads it from there,
// and drives the page through its named controls.
class CachePage : public DialogFixture {
protected:
    // One cache file per folder, each for a folder with one picture.
    QStringList makeCacheFiles(const QStringList &folders) {
        // Declared before the controller, which keeps a plain pointer to it, so the loader is
        // destroyed last.
        imaging::TImgUtil loader;
        TZekImgCacheCtrl ctrl;
        ctrl.CacheDir = box.path(QStringLiteral("cache"));
        QDir().mkpath(ctrl.CacheDir);
        ctrl.ImgUtil = &loader;
        QStringList files;
        for (const QString &folder : folders) {
            const QString picture = box.write(folder + QStringLiteral("/p.jpg"), qm::test::makeJpeg(64, 48));
            QImage bitmap;
            TZekImgCacheInfo info;
            ctrl.GetThumbnail(bitmap, picture, info, 100);
            // One controller serves all the folders in turn. Flushing inside the loop puts each
            // folder's file on disk before the next picture moves the controller on.
            ctrl.Flush();
            files.append(ctrl.CurrentCacheFile());
        }
        return files;
    }
    QTreeWidget *list() const { return control<QTreeWidget>("lstCacheFiles"); }
    void waitForRows(int rows) {
        // Waits for at least this many rows, so tests that need an exact number check it
        // afterwards.
        waitFor([&] { return list()->topLevelItemCount() >= rows; });
    }
};

TEST_F(CachePage, ListsEveryCacheFileWithFolderNameAndSize) {
    const QStringList files = makeCacheFiles({QStringLiteral("pics/a"), QStringLiteral("pics/b")});
    loadSettings();
    open(15);
    waitForRows(2);
    ASSERT_EQ(list()->topLevelItemCount(), 2);
    // Rows come in the order of the folders, a before b; the columns are folder, file name and
    // size.
    EXPECT_EQ(list()->topLevelItem(0)->text(0), box.path(QStringLiteral("pics/a")));
    EXPECT_EQ(list()->topLevelItem(0)->text(1), QFileInfo(files[0]).fileName());
    EXPECT_EQ(list()->topLevelItem(0)->text(2), FormatFileSize(QFileInfo(files[0]).size()));
}

TEST_F(CachePage, DeleteOneAndDeleteAllActAtOnce) {
    const QStringList files =
        makeCacheFiles({QStringLiteral("pics/a"), QStringLiteral("pics/b"), QStringLiteral("pics/c")});
    loadSettings();
    open(15);
    waitForRows(3);
    // The delete button works on the current row, here the one for pics/b, so files[1] has to go
    // and its neighbours stay.
    list()->setCurrentItem(list()->topLevelItem(1));
    click("btnCacheDelete");
    EXPECT_FALSE(QFileInfo::exists(files[1]));
    EXPECT_EQ(list()->topLevelItemCount(), 2);
    QString asked;
    // Set up before the click, because the question box holds up click() until something answers
    // it.
    acceptNextBox(&asked);
    click("btnCacheDeleteAll");
    EXPECT_EQ(asked, message::kDeleteAllCacheFiles);
    EXPECT_FALSE(QFileInfo::exists(files[0]) || QFileInfo::exists(files[2]));
    // The condition is never true, so this runs events for the whole time limit; rows that still
    // arrive late would then show up in the count below.
    waitFor([] { return false; }, 200);
    EXPECT_EQ(list()->topLevelItemCount(), 0);
    // Cancel drops changed settings but cannot bring back files already deleted.
    click("btnCancel");  // the deletions stay
    EXPECT_FALSE(QFileInfo::exists(files[0]));
}

TEST_F(CachePage, OptimiseRebuildsAndSaysSo) {
    const QStringList files = makeCacheFiles({QStringLiteral("pics/a"), QStringLiteral("pics/gone")});
    QDir(box.path(QStringLiteral("pics/gone"))).removeRecursively();
    loadSettings();
    open(15);
    waitForRows(2);
    QString asked, done;
    acceptNextBox(&asked);
    // Two boxes appear: the question during the click, and the closing message only when the work
    // is done. Both answers are arranged beforehand, and the text in done doubles as the signal
    // that the run has ended.
    qm::test::acceptBoxWhenShown(&done, 10000);
    click("btnCacheOptimise");
    waitFor([&] { return !done.isEmpty(); });
    EXPECT_EQ(asked, message::kOptimiseCache);
    EXPECT_EQ(done, message::kCacheOptimised);
    EXPECT_TRUE(QFileInfo::exists(files[0]));
    EXPECT_FALSE(QFileInfo::exists(files[1]));  // a folder on this fixed disk that is gone
    waitForRows(1);
    EXPECT_EQ(list()->topLevelItemCount(), 1);
}

}  // namespace
}  // namespace qm::settingsdialog::test

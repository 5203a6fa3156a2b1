/*
 * Checks folder measuring and picture information, first as plain functions and then through their
 * worker threads. The plain tests build small trees and pictures in a sandbox and compare exact
 * totals and texts. The thread tests need the event loop to run, because results are handed over
 * on the thread of the context object; waitUntil() provides that. Stopping is tested both through
 * a callback and through the workers' stop().
 */
#include "explorer/folder_size.h"
#include "explorer/image_info.h"
#include "support/test_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>

namespace qm::explorer {
namespace {

// Runs the event loop while polling, since a worker that hands its texts to this thread would
// otherwise get no answer. The loop gives up after 10,000 rounds of at least 1 ms, so a hang
// becomes a failed expectation.
void waitUntil(const std::function<bool()> &done) {
    for (int i = 0; i < 10000 && !done(); ++i) {
        QCoreApplication::processEvents();
        QThread::msleep(1);
    }
    // Delivers whatever was posted between the last round and the moment the condition became
    // true.
    QCoreApplication::processEvents();
}

TEST(FolderSize, EachFileTruncatedOnItsOwnAndDotFoldersSkipped) {
    test::Sandbox box;
    for (int i = 0; i < 3; ++i) box.write(QStringLiteral("small/f%1").arg(i), QByteArray(1000, 'x'));
    box.write("tree/a.bin", QByteArray(5000, 'x'));             // 4 KB
    box.write("tree/sub/b.bin", QByteArray(2048, 'x'));         // 2 KB
    box.write("tree/.cache/big.bin", QByteArray(100000, 'x'));  // not counted
    box.write("tree/.hidden-file", QByteArray(3072, 'x'));      // 3 KB: hidden files count
    QDir().mkpath(box.path("empty"));
    ASSERT_TRUE(QFile::link(box.path("tree"), box.path("tree/sub/loop")));  // not followed
    // Three files of 1,000 bytes give 0 each. Truncating their sum instead would give 3,000 /
    // 1,024 = 2, so this case tells the two methods apart.
    EXPECT_EQ(MeasureFolderKB(box.path("small"), {}), 0u);
    int folders = 0;
    // 4 + 2 + 3 = 9: 5,000 bytes truncate to 4 KB, and the 100,000 bytes in the dot folder add
    // nothing. Following the link would count the tree again.
    EXPECT_EQ(MeasureFolderKB(box.path("tree"), {}, [&] { ++folders; }), 9u);
    EXPECT_EQ(folders, 2);  // sub, then tree itself
    EXPECT_EQ(MeasureFolderKB(box.path("empty"), {}), 0u);
    EXPECT_EQ(MeasureFolderKB(box.path("missing"), {}), 0u);
}

TEST(FolderSize, AStopGivesZero) {
    test::Sandbox box;
    for (int i = 0; i < 20; ++i) box.write(QStringLiteral("f/x%1").arg(i), QByteArray(4096, 'x'));
    int asked = 0;
    // The callback answers true from its sixth call on. The files hold 80 KB in all, so 0 shows
    // that a partial sum is dropped; the limit of 7 below leaves room for one more question on the
    // way out.
    EXPECT_EQ(MeasureFolderKB(box.path("f"), [&] { return ++asked > 5; }), 0u);
    EXPECT_LE(asked, 7);  // it stops asking at once
}

TEST(FolderSize, Texts) {
    EXPECT_EQ(FolderSizeProgressText(3), "読み込み中...(3)");
    EXPECT_EQ(FolderSizeTotalText(12345), "12,345 KB");
    EXPECT_EQ(FolderSizeTotalText(0), "0 KB");
}

TEST(FolderSizeThread, ShowsProgressThenTheTotalOnTheUiThread) {
    test::Sandbox box;
    box.write("t/a/x.bin", QByteArray(2048, 'x'));
    box.write("t/b/y.bin", QByteArray(1024, 'x'));
    QObject context;
    QStringList shown;
    bool onUi = true;
    TGetFolderSizeThread worker(&context, box.path("t"), [&](const QString &text) {
        shown << text;
        onUi = onUi && QThread::currentThread() == context.thread();
    });
    worker.start();
    waitUntil([&] { return worker.finished(); });
    // One progress text for each of a, b and t itself, then the total of 2 + 1 KB. The order of a
    // and b does not show in the texts.
    EXPECT_EQ(shown, (QStringList{"読み込み中...(1)", "読み込み中...(2)", "読み込み中...(3)", "3 KB"}));
    EXPECT_TRUE(onUi);
    EXPECT_EQ(worker.total(), 3u);
}

TEST(FolderSizeThread, StoppedWorkerShowsNothingMore) {
    test::Sandbox box;
    for (int i = 0; i < 200; ++i) box.write(QStringLiteral("t/d%1/x.bin").arg(i), QByteArray(1024, 'x'));
    QObject context;
    QStringList shown;
    TGetFolderSizeThread worker(&context, box.path("t"), [&](const QString &text) { shown << text; });
    worker.start();
    // How much has been shown by now depends on timing, so the test checks that nothing is added
    // after stop() returns and that the total never appears.
    worker.stop();  // at once, while it may be waiting on a progress step
    EXPECT_TRUE(worker.finished());
    EXPECT_TRUE(worker.stopRequested());
    const qsizetype after = shown.size();
    QCoreApplication::processEvents();
    EXPECT_EQ(shown.size(), after);
    EXPECT_FALSE(shown.contains("200 KB"));
}

TEST(ImageInfo, Texts) {
    EXPECT_EQ(ImageSizeText({100, 50}), "100 × 50 ドット");
    // Rounded to the nearest KB, unlike the folder sizes: 15,054 / 1,024 is 14.7 and gives 15,
    // while 511 falls just short of half and gives 0.
    EXPECT_EQ(MemorySizeText(15054), "15 KB");
    EXPECT_EQ(MemorySizeText(1024 * 1500), "1,500 KB");
    EXPECT_EQ(MemorySizeText(511), "0 KB");
    EXPECT_EQ(LoadTimeText(47), "0.047 秒");
    EXPECT_EQ(LoadTimeText(12300), "12.300 秒");
}

TEST(ImageInfo, APictureAndOtherEntries) {
    test::Sandbox box;
    const QByteArray jpeg = test::makeJpeg(100, 50);
    const QString photo = box.write("photo.jpg", jpeg);
    const ImageInfoTexts texts = ComputeImageInfo(photo, jpeg.size(), "JPEG 画像", {});
    EXPECT_EQ(texts.size, "100 × 50 ドット");
    EXPECT_EQ(texts.kind, "JPEG 画像");
    EXPECT_EQ(texts.colour, "Ｔｒｕｅ Ｃｏｌｏｒ (24bit)");
    // 100 × 50 pixels of 3 bytes plus 54 bytes of bitmap headers make 15,054 bytes. Rows of 300
    // bytes need no padding.
    EXPECT_EQ(texts.memory, "15 KB");
    EXPECT_TRUE(texts.ratio.endsWith(" ％"));
    EXPECT_TRUE(texts.time.endsWith(" 秒"));
    // A 100 × 50 picture of 2,000 bytes: 15,054 / 2,000.
    EXPECT_EQ(ComputeImageInfo(photo, 2000, "", {}).ratio, "7.527 ％");

    const QString bmp = box.write("red.bmp", test::readFile(test::testDataPath("bmpsuite/g/rgb24.bmp")));
    EXPECT_EQ(ComputeImageInfo(bmp, QFileInfo(bmp).size(), "", {}).ratio, "無圧縮");

    // Entries that are not readable pictures give wholly empty texts, not partly filled ones. The
    // same holds for a folder with a picture's suffix and for a stop request.
    EXPECT_EQ(ComputeImageInfo(box.write("notes.txt", "text"), 4, "", {}), ImageInfoTexts{});
    EXPECT_EQ(ComputeImageInfo(box.write("broken.jpg", "not a jpeg"), 10, "", {}), ImageInfoTexts{});
    QDir().mkpath(box.path("folder.jpg"));
    EXPECT_EQ(ComputeImageInfo(box.path("folder.jpg"), 0, "", {}), ImageInfoTexts{});
    EXPECT_EQ(ComputeImageInfo(photo, jpeg.size(), "", {}, [] { return true; }), ImageInfoTexts{});
}

TEST(ImageInfoThread, HandsTheTextsOverOnce) {
    test::Sandbox box;
    const QByteArray jpeg = test::makeJpeg(40, 30);
    const QString photo = box.write("p.jpg", jpeg);
    QObject context;
    int calls = 0;
    ImageInfoTexts got;
    TGetImageInfoThread worker(&context, photo, jpeg.size(), "JPEG", {}, [&](const ImageInfoTexts &texts) {
        ++calls;
        got = texts;
    });
    worker.start();
    waitUntil([&] { return worker.finished(); });
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(got.size, "40 × 30 ドット");

    int stoppedCalls = 0;
    TGetImageInfoThread stopped(&context, photo, jpeg.size(), "JPEG", {},
                                [&](const ImageInfoTexts &) { ++stoppedCalls; });
    stopped.start();
    stopped.stop();
    QCoreApplication::processEvents();
    // The worker may have handed its texts over before stop() took effect, so one call is allowed
    // but not required.
    EXPECT_LE(stoppedCalls, 1);
    EXPECT_TRUE(stopped.finished());
}

}  // namespace
}  // namespace qm::explorer

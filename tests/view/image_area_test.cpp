#include "album/album_writer.h"
#include "albummaking/album_builder.h"
#include "imaging/codecs/bmp_codec.h"
#include "imaging/codecs/jpeg_decoder.h"
#include "imaging/codecs/jpeg_metadata.h"
#include "imaging/pixels/bitmap.h"
#include "imaging/pixels/memory_budget.h"
#include "support/test_support.h"
#include "view/ui/zek_image_area.h"

#include <QBuffer>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace qm::view {
namespace {

QByteArray bmp(int w, int h) {
    return imaging::EncodeBmp(test::noiseImage(w, h, unsigned(w + h), imaging::kFormat24), 24);
}

struct Area {
    QScrollArea box;
    TZekImageArea *area = new TZekImageArea(&box);
    Area() {
        box.resize(800, 700);
        box.setFrameShape(QFrame::NoFrame);
    }
    // Pictures are decoded on loading threads; these wait until the picture is shown.
    void load(const QString &file) {
        area->LoadImage(file);
        area->WaitUntilShown();
    }
    bool showAlbum(const QString &file, int index) {
        const bool opened = area->ShowAlbum(file, index, -1);
        area->WaitUntilShown();
        return opened;
    }
    void page(int index) {
        area->setImageIndex(index);
        area->WaitUntilShown();
    }
};

TEST(ImageArea, FittingLargeAndSmallPictures) {
    test::Sandbox sandbox;
    Area a;
    a.area->setViewMode(avmFitWindow);
    a.load(sandbox.write(QStringLiteral("big.bmp"), bmp(1600, 1200)));
    EXPECT_EQ(a.area->size(), QSize(800, 600));
    EXPECT_EQ(a.area->DisplayBitmap().size(), QSize(800, 600));
    EXPECT_EQ(a.area->Zoom(), 50);
    a.load(sandbox.write(QStringLiteral("small.bmp"), bmp(400, 300)));
    EXPECT_EQ(a.area->size(), QSize(800, 600));
    EXPECT_EQ(a.area->DisplayBitmap().size(), QSize(400, 300));  // drawn stretched
    EXPECT_EQ(a.area->Zoom(), 100);
    a.area->setViewMode(avmNomal);
    a.area->setZoom(50);
    EXPECT_EQ(a.area->size(), QSize(200, 150));
    EXPECT_EQ(a.area->DisplayBitmap().size(), QSize(200, 150));  // shrunk once by area averaging
    a.area->setZoom(200);
    EXPECT_EQ(a.area->size(), QSize(800, 600));
    EXPECT_EQ(a.area->DisplayBitmap().size(), QSize(400, 300));
}

// Fit, zoom and 100 % count the screen's device pixels (the test runs again with QT_SCALE_FACTOR=2):
// a 1600 × 1200 picture fits 800 × 700 device pixels at 50 %, at 100 % one picture pixel is one
// screen pixel, and the copies made for the screen carry its ratio so they are not enlarged again.
TEST(ImageAreaOnScreen, FitAndZoomCountTheScreensPixels) {
    test::Sandbox sandbox;
    Area a;
    const double ratio = a.area->devicePixelRatioF();
    if (qEnvironmentVariable("QT_SCALE_FACTOR") == QLatin1String("2")) ASSERT_EQ(ratio, 2.0);
    a.box.resize(ToWindowUnits(QSize(800, 700), ratio));
    a.area->setViewMode(avmFitWindow);
    a.load(sandbox.write(QStringLiteral("big.bmp"), bmp(1600, 1200)));
    EXPECT_EQ(a.area->ShownSize(), QSize(800, 600));
    EXPECT_EQ(a.area->size(), ToWindowUnits(QSize(800, 600), ratio));
    EXPECT_EQ(a.area->DisplayBitmap().size(), QSize(800, 600));
    EXPECT_EQ(a.area->DisplayBitmap().devicePixelRatio(), ratio);
    EXPECT_EQ(a.area->Zoom(), 50);

    const QImage picture = test::noiseImage(121, 81, 7, imaging::kFormat24);
    a.area->setViewMode(avmNomal);
    a.load(sandbox.write(QStringLiteral("odd.bmp"), imaging::EncodeBmp(picture, 24)));
    EXPECT_EQ(a.area->Zoom(), 100);
    EXPECT_EQ(a.area->ShownSize(), QSize(121, 81));
    EXPECT_EQ(a.area->size(), ToWindowUnits(QSize(121, 81), ratio));
    EXPECT_EQ(a.area->PictureSizeOnScreen(), ToWindowUnits(QSize(121, 81), ratio));
    const QImage onScreen = a.area->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_GE(onScreen.width(), 121);
    ASSERT_GE(onScreen.height(), 81);
    EXPECT_TRUE(onScreen.copy(0, 0, 121, 81) == picture.convertToFormat(QImage::Format_RGB32))
        << "the screen shows the picture's own pixels";
    a.area->setZoom(50);
    EXPECT_EQ(a.area->ShownSize(), QSize(60, 40));
    EXPECT_EQ(a.area->DisplayBitmap().size(), QSize(59, 40));  // shrunk to fit with the floor rule
    EXPECT_EQ(a.area->DisplayBitmap().devicePixelRatio(), ratio);
}

// Transparent pixels show the area's background colour, fitted or not.
TEST(ImageArea, TransparentPixelsShowTheBackColour) {
    test::Sandbox sandbox;
    const QColor back(10, 20, 200);
    for (const auto &[name, bytes] : {std::pair{"green.gif", test::transparentGreenGif(1600, 1200)},
                                      std::pair{"alpha.bmp", test::alphaBmp(1600, 1200, qRgba(128, 128, 128, 0))}}) {
        for (const TZekImgAreaViewMode mode : {avmFitWindow, avmNomal}) {
            Area a;
            a.area->setBackColor(back);
            a.area->setViewMode(mode);
            a.load(sandbox.write(QString::fromLatin1(name), bytes));
            const QImage shown = a.area->DisplayBitmap();
            EXPECT_EQ(QColor(shown.pixel(shown.width() / 2, shown.height() / 2)), back) << name << " mode " << mode;
        }
    }
}

TEST(ImageArea, FittedCopyIsKeptForTheSameSizeAndRemadeAfterAnEdit) {
    test::Sandbox sandbox;
    Area a;
    a.area->setViewMode(avmFitWindow);
    a.load(sandbox.write(QStringLiteral("big.bmp"), bmp(1600, 1200)));
    const QImage shown = a.area->DisplayBitmap();
    a.area->RefreshView();  // the window lays out again at the same size
    EXPECT_EQ(a.area->DisplayBitmap().cacheKey(), shown.cacheKey());

    a.area->editor().mirror();
    a.area->pictureChanged();
    const QImage mirrored = a.area->DisplayBitmap();
    ASSERT_EQ(mirrored.size(), shown.size());
    EXPECT_EQ(mirrored.pixel(0, 0), shown.pixel(shown.width() - 1, 0));
    EXPECT_NE(mirrored.cacheKey(), shown.cacheKey());
}

TEST(ImageArea, LargeJpegShowsAQuickCopyUntilTheWholePictureIsNeededOrLoaded) {
    test::Sandbox sandbox;
    const QString big = sandbox.write(QStringLiteral("big.jpg"), test::makeJpeg(2400, 1800));
    const QString small = sandbox.write(QStringLiteral("small.jpg"), test::makeJpeg(300, 200));
    Area a;
    a.area->setViewMode(avmFitWindow);

    a.load(big);
    ASSERT_TRUE(a.area->ShowsQuickCopy());
    EXPECT_EQ(a.area->PictureSize(), QSize(2400, 1800));
    const int quickZoom = a.area->Zoom();
    EXPECT_EQ(a.area->DisplayBitmap().size(), QSize(800, 600));
    // Editing, saving and zooming take the whole picture first.
    EXPECT_EQ(a.area->editor().picture().size(), QSize(2400, 1800));
    EXPECT_FALSE(a.area->ShowsQuickCopy());
    EXPECT_EQ(a.area->Zoom(), quickZoom);  // the whole picture's zoom, also for the quick copy
    EXPECT_EQ(a.area->DisplayBitmap().size(), QSize(800, 600));

    a.load(big);
    ASSERT_TRUE(a.area->ShowsQuickCopy());
    a.box.show();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !a.area->ShowsQuickCopy(); }));  // once a loading thread has it

    a.load(small);  // decoded whole at once
    EXPECT_FALSE(a.area->ShowsQuickCopy());
    a.area->setViewMode(avmNomal);
    a.load(big);
    EXPECT_FALSE(a.area->ShowsQuickCopy());  // only fitted pictures start from a quick copy
}

// A quick copy whose whole picture cannot be loaded (here: beyond the memory budget) stays on
// screen, but is never saved in the picture's place.
TEST(ImageArea, AQuickCopyWithoutItsWholePictureIsNeverSaved) {
    test::Sandbox sandbox;
    const QString big = sandbox.write(QStringLiteral("big.jpg"), test::makeJpeg(3000, 2000));
    const QByteArray before = test::readFile(big);
    imaging::SetMemoryBudget(16 << 20);
    Area a;
    a.area->setViewMode(avmFitWindow);
    a.load(big);
    ASSERT_TRUE(a.area->ShowsQuickCopy());
    QString error;
    EXPECT_EQ(a.area->SaveImage(big, &error), SaveResult::WriteFailed);
    imaging::SetMemoryBudget(imaging::kDefaultMemoryBudgetBytes);
    EXPECT_TRUE(error.contains(QLatin1String(imaging::kTooLargeForBudget))) << error.toStdString();
    EXPECT_EQ(test::readFile(big), before);
    EXPECT_FALSE(a.area->DisplayBitmap().isNull());
}

TEST(ImageArea, PagingThroughTheFolder) {
    test::Sandbox sandbox;
    for (const char *name : {"a.bmp", "b.bmp", "c.bmp"}) sandbox.write(QString::fromLatin1(name), bmp(8, 8));
    sandbox.write(QStringLiteral("notes.txt"), "x");
    Area a;
    a.area->setTargetDir(sandbox.path(QString()));
    EXPECT_EQ(a.area->MaxPageNo(), 3);
    a.page(2);
    EXPECT_EQ(a.area->ImageIndex(), 2);
    EXPECT_EQ(a.area->FileName(), a.area->DirFileList()[2]);
}

// The next and the previous picture are loaded ahead: a page move to one shows it at once. A file
// changed since, or a picture of another folder, is loaded afresh.
TEST(ImageArea, NeighboursAreLoadedAheadAndShownAtOnce) {
    test::Sandbox sandbox;
    for (const auto &[name, edge] : {std::pair{"a.bmp", 8}, std::pair{"b.bmp", 16}, std::pair{"c.bmp", 24}})
        sandbox.write(QString::fromLatin1(name), bmp(edge, edge));
    Area a;
    a.area->setTargetDir(sandbox.path(QString()));
    a.page(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return a.area->NeighboursReady() == 2; }));
    QSignalSpy shown(a.area, &TZekImageArea::pictureShown);
    a.area->setImageIndex(2);
    EXPECT_FALSE(a.area->Loading());
    EXPECT_EQ(shown.count(), 1);
    EXPECT_EQ(a.area->ImageBitmap().size(), QSize(24, 24));
    // Paging goes round, so the last picture's neighbours are b and a.
    ASSERT_TRUE(QTest::qWaitFor([&] { return a.area->NeighboursReady() == 2; }));
    a.area->setImageIndex(0);
    EXPECT_FALSE(a.area->Loading());
    EXPECT_EQ(a.area->ImageBitmap().size(), QSize(8, 8));
    a.page(2);

    sandbox.write(QStringLiteral("b.bmp"), bmp(30, 30));
    a.page(1);
    EXPECT_EQ(a.area->ImageBitmap().size(), QSize(30, 30));

    a.area->setTargetDir(sandbox.path(QString()));  // the same names, listed anew
    EXPECT_EQ(a.area->NeighboursReady(), 0);
    a.area->setImageIndex(0);  // and the area goes while loads still run
}

TEST(ImageArea, MarkedRectangleEditsAndSaving) {
    test::Sandbox sandbox;
    Area a;
    a.box.show();
    a.area->setEnableSelectRect(true);
    a.area->setDragMode(admRect);
    a.load(sandbox.write(QStringLiteral("p.bmp"), bmp(100, 60)));
    const QImage before = a.area->ImageBitmap();
    QTest::mouseClick(a.area, Qt::LeftButton, {}, QPoint(5, 5));  // a click without moving marks nothing
    EXPECT_TRUE(a.area->GetSelectRect().isEmpty());
    QTest::mousePress(a.area, Qt::LeftButton, {}, QPoint(30, 20));
    QTest::mouseMove(a.area, QPoint(10, 10));
    QTest::mouseRelease(a.area, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(a.area->GetSelectRect(), QRect(10, 10, 20, 10));
    a.area->setEnableSelectRect(false);  // a rectangle not drawn does not act either
    EXPECT_TRUE(a.area->GetSelectRect().isEmpty());
    a.area->setEnableSelectRect(true);
    a.area->editor().applyFilter([](auto &e) { e.Negative(); }, a.area->GetSelectRect(), a.area->Zoom());
    a.area->pictureChanged();
    EXPECT_TRUE(a.area->CanImageRollback());
    EXPECT_NE(a.area->ImageBitmap().pixel(15, 15), before.pixel(15, 15));
    EXPECT_EQ(a.area->ImageBitmap().pixel(50, 50), before.pixel(50, 50));
    const QString out = sandbox.path(QStringLiteral("edited.PNG"));
    ASSERT_EQ(a.area->SaveImage(out), SaveResult::Saved);
    EXPECT_EQ(QImage(out).convertToFormat(imaging::kFormat24).pixel(15, 15), a.area->ImageBitmap().pixel(15, 15));
}

// A photo taken on its side shows upright; saved over itself as JPEG it keeps its Exif, XMP and
// ICC data, now saying "upright", so that it shows the same way again.
TEST(ImageArea, SidewaysPhotoShowsUprightAndKeepsItsMetadataWhenSaved) {
    test::Sandbox sandbox;
    Area a;
    const QString file = sandbox.write(QStringLiteral("side.jpg"), test::orientedPhoto(QSize(120, 60), 8));
    a.load(file);
    EXPECT_EQ(a.area->ImageBitmap().size(), QSize(60, 120));
    ASSERT_EQ(a.area->SaveImage(file), SaveResult::Saved);
    const QByteArray saved = test::readFile(file);
    EXPECT_EQ(imaging::JpegOrientation(saved), 1);
    EXPECT_TRUE(saved.contains(test::kTestXmpPacket));
    EXPECT_TRUE(saved.contains(test::kTestIccProfile));
    a.load(file);
    EXPECT_EQ(a.area->ImageBitmap().size(), QSize(60, 120));
    // Saved under another format nothing is carried, and a JPEG made from a BMP has none to carry.
    const QString png = sandbox.path(QStringLiteral("side.png"));
    ASSERT_EQ(a.area->SaveImage(png), SaveResult::Saved);
    EXPECT_FALSE(test::readFile(png).contains(test::kTestXmpPacket));
}

// An album made from a photo taken on its side keeps the photo's own bytes and shows it upright,
// with an upright thumbnail.
TEST(ImageArea, AlbumPicturesFromSidewaysPhotosShowUpright) {
    test::Sandbox sandbox;
    const QString photo = sandbox.write(QStringLiteral("side.jpg"), test::orientedPhoto(QSize(120, 60), 6));
    AlbumBuildOptions options;
    options.thumbSize = 40;
    const QString file = sandbox.path(QStringLiteral("side.albm"));
    QString error;
    ASSERT_TRUE(BuildAlbum({photo}, options, file, &error)) << error.toStdString();
    TQuillmereAlbum album;
    ASSERT_EQ(album.LoadAlbum(file, false, true), 0);
    TQuillmereAlbumItem item;
    int64_t at = 0;
    ASSERT_EQ(album.ReadAlbumItem(0, item, at), 0);
    EXPECT_EQ(item.JpgImage.bytes, test::readFile(photo));
    EXPECT_EQ(imaging::DecodeJpegBytes(item.ThumbImage.bytes).size(), QSize(20, 40));
    Area a;
    ASSERT_TRUE(a.showAlbum(file, 0));
    EXPECT_EQ(a.area->ImageBitmap().size(), QSize(60, 120));
    EXPECT_EQ(QSize(a.area->ImageInfo().Width, a.area->ImageInfo().Height), QSize(60, 120));
}

// After a mouse-up the area shows its default cursor, not the one of the drag nor its parent's.
TEST(ImageArea, MouseUpRestoresTheDefaultCursor) {
    test::Sandbox sandbox;
    Area a;
    a.box.show();
    a.load(sandbox.write(QStringLiteral("p.bmp"), bmp(100, 60)));
    EXPECT_EQ(a.area->DefaultCursor().shape(), Qt::ArrowCursor);

    // Rectangle mode: the cross while marking and after it.
    a.area->setEnableSelectRect(true);
    a.area->setDragMode(admRect);
    a.area->setDefaultCursor(Qt::CrossCursor);
    EXPECT_EQ(a.area->cursor().shape(), Qt::CrossCursor);
    QTest::mousePress(a.area, Qt::LeftButton, {}, QPoint(30, 20));
    QTest::mouseMove(a.area, QPoint(10, 10));
    QTest::mouseRelease(a.area, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(a.area->cursor().shape(), Qt::CrossCursor);
    QTest::mouseClick(a.area, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(a.area->cursor().shape(), Qt::CrossCursor);

    // Scrolling: the pointing hand while the button is down, then the default again.
    a.area->setEnableSelectRect(false);
    a.area->setDragMode(admScroll);
    a.area->setDefaultCursor(Qt::ArrowCursor);
    QTest::mousePress(a.area, Qt::LeftButton, {}, QPoint(30, 20));
    EXPECT_EQ(a.area->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseRelease(a.area, Qt::LeftButton, {}, QPoint(30, 20));
    EXPECT_EQ(a.area->cursor().shape(), Qt::ArrowCursor);
    a.area->setDefaultCursor(Qt::CrossCursor);  // a default that is not the parent's
    QTest::mouseClick(a.area, Qt::RightButton, {}, QPoint(5, 5));
    EXPECT_EQ(a.area->cursor().shape(), Qt::CrossCursor);
}

TEST(ImageArea, AlbumItemsWithComments) {
    test::Sandbox sandbox;
    TQuillmereAlbum album;
    test::fillAlbum(album, 3);
    album.DetailData.ImageCommentList = QStringList{QStringLiteral("1=二枚目のコメント")};
    const QString file = sandbox.path(QStringLiteral("a.albm"));
    ASSERT_TRUE(WriteAlbum(file, album, {}));
    Area a;
    ASSERT_TRUE(a.showAlbum(file, 1));
    EXPECT_EQ(a.area->MaxPageNo(), 3);
    EXPECT_EQ(a.area->ImageInfo().Comment, QStringLiteral("二枚目のコメント"));
    EXPECT_EQ(a.area->ImageInfo().Width, 17);
    ASSERT_TRUE(QTest::qWaitFor([&] { return a.area->NeighboursReady() == 2; }));
    a.area->setImageIndex(2);  // loaded ahead: shown at once
    EXPECT_FALSE(a.area->Loading());
    EXPECT_EQ(a.area->FileName(), QStringLiteral("photo_2.jpg"));
    EXPECT_EQ(a.area->ImageInfo().Width, 18);
    EXPECT_FALSE(a.area->ShowAlbum(sandbox.write(QStringLiteral("bad.albm"), "x"), 0, -1));
}

// A two-frame animated GIF of 3 × 2 pixels, 100 ms a frame.
QByteArray twoFrameGif() {
    return test::makeGif(3, 2, {qRgb(0, 0, 0), qRgb(255, 255, 255)},
                         {{{0, 1, 0, 0, 1, 0}, 10, -1}, {{1, 0, 1, 1, 0, 1}, 10, -1}});
}

TEST(ImageArea, TwoFrameGifPlaysAtItsOwnSize) {
    test::Sandbox sandbox;
    const QString file = sandbox.write(QStringLiteral("anim.gif"), twoFrameGif());
    Area a;
    a.area->setZoom(300);
    a.load(file);
    ASSERT_TRUE(a.area->isAnimating());
    EXPECT_EQ(a.area->size(), QSize(3, 2));
    EXPECT_EQ(a.area->Zoom(), 100);
    a.load(sandbox.write(QStringLiteral("still.bmp"), bmp(5, 5)));
    EXPECT_FALSE(a.area->isAnimating());
}

}  // namespace
}  // namespace qm::view

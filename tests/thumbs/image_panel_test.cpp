// The thumbnail panel on the offscreen platform: folder pages and album
// pages drawn by the drawing thread, paging, hints, clicks, bad albums.

#include "thumbs/ui/zek_image_panel.h"

#include "album/album_writer.h"
#include "albummaking/album_builder.h"
#include "base/scramble.h"
#include "imaging/codecs/bmp_codec.h"
#include "imaging/pixels/bitmap.h"
#include "imaging/pixels/memory_budget.h"
#include "stream/component_writer.h"
#include "support/modal_boxes.h"
#include "support/test_support.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHelpEvent>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QToolTip>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <limits>
#include <mutex>

namespace qm {
namespace {

// Pictures of one flat colour each, so a cell's pixels tell which picture it shows.
QColor colourOf(int i) {
    return QColor::fromHsv((i * 37) % 360, 200, 220);
}

struct PictureFolder {
    test::Sandbox box;
    explicit PictureFolder(int count) {
        for (int i = 0; i < count; ++i) {
            QImage image(40, 30, QImage::Format_RGB888);
            image.fill(colourOf(i));
            image.save(box.path(QStringLiteral("p%1.png").arg(i, 2, 10, QLatin1Char('0'))), "PNG");
        }
    }
};

// Paints now (which starts the pass) and waits for the drawing thread.
void drawPage(TZekImagePanel &panel) {
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&panel));
    panel.repaint();
    for (int i = 0; i < 5000 && panel.drawing(); ++i) {
        QApplication::processEvents();
        QThread::msleep(1);
    }
    QApplication::processEvents();
}

std::unique_ptr<TZekImagePanel> folderPanel(const QString &folder) {
    auto panel = std::make_unique<TZekImagePanel>();
    panel->resize(300, 200);  // 90 × 90 cells with margins 5: 3 × 2 a page
    panel->show();
    panel->LoadPath(folder);
    drawPage(*panel);
    return panel;
}

int loadedCount(const TZekImagePanel &panel) {
    int loaded = 0;
    for (int i = 0; i < panel.Items().Count(); ++i) loaded += panel.Items().Items(i)->Loaded ? 1 : 0;
    return loaded;
}

TEST(ImagePanel, FolderPagesDrawOnlyTheirCells) {
    PictureFolder folder(14);
    auto panel = folderPanel(folder.box.path({}));
    ASSERT_EQ(panel->Items().Count(), 14);
    EXPECT_EQ(panel->PageItemCount(), 6);
    EXPECT_EQ(panel->PageCount(), 3);
    EXPECT_EQ(panel->PageNo(), 1);
    EXPECT_EQ(loadedCount(*panel), 6);  // never more pictures than the page needs
    const TZekThumbItem *first = panel->Items().Items(0);
    EXPECT_EQ(first->ImageArea, QRect(5, 5, 90, 90));
    EXPECT_EQ(panel->Items().Items(4)->ImageArea, QRect(105, 105, 90, 90));
    // The cell's centre shows its own picture's colour.
    const int index = QFileInfo(first->FileName).baseName().mid(1).toInt();
    EXPECT_EQ(panel->PageBitmap().pixelColor(50, 50).rgb(), colourOf(index).rgb());

    ASSERT_TRUE(panel->NextPage());
    drawPage(*panel);
    EXPECT_EQ(panel->TopIndex(), 6);
    EXPECT_EQ(panel->Items().Items(6)->ImageArea, QRect(5, 5, 90, 90));
    EXPECT_EQ(loadedCount(*panel), 12);
    ASSERT_TRUE(panel->LastPage());
    drawPage(*panel);
    EXPECT_EQ(panel->TopIndex(), 12);
    EXPECT_EQ(loadedCount(*panel), 14);
    EXPECT_FALSE(panel->NextPage());
}

TEST(ImagePanel, HintHoverAndDoubleClick) {
    PictureFolder folder(3);
    auto panel = folderPanel(folder.box.path({}));
    TZekThumbItem *item = panel->Items().Items(1);
    const QPoint centre = item->ImageArea.center();
    QTest::mouseMove(panel.get(), centre);
    QApplication::processEvents();
    EXPECT_TRUE(panel->toolTip().startsWith(QStringLiteral("ファイル名 ： ") + QFileInfo(item->FileName).fileName()));
    EXPECT_TRUE(panel->toolTip().contains(QStringLiteral("イメージサイズ ： 40 x 30 px")));
    EXPECT_EQ(item->effectState(), esHover);
    QTest::mouseMove(panel.get(), panel->Items().Items(2)->ImageArea.center());
    EXPECT_EQ(item->effectState(), esLeave);
    EXPECT_EQ(panel->Items().Items(2)->effectState(), esHover);

    QSignalSpy clicks(panel.get(), &TZekImagePanel::ThumbDblClick);
    QTest::mouseDClick(panel.get(), Qt::LeftButton, {}, centre);
    ASSERT_EQ(clicks.size(), 1);
    EXPECT_EQ(clicks[0][0].value<TZekThumbItem *>(), item);
    QTest::mouseDClick(panel.get(), Qt::LeftButton, {}, QPoint(5, 50));  // on the edge: no cell
    EXPECT_EQ(clicks.size(), 1);
}

// A hint names a cell of its page: paging or another folder takes it off the screen.
TEST(ImagePanel, AHintLeavesWithItsPage) {
    PictureFolder folder(14);
    auto panel = folderPanel(folder.box.path({}));
    const std::function<bool()> moves[] = {[&] { return panel->NextPage(); }, [&] { return panel->LastPage(); },
                                           [&] { return panel->FirstPage(); },
                                           [&] {
                                               panel->LoadPath(folder.box.path({}));
                                               return true;
                                           }};
    for (const auto &move : moves) {
        drawPage(*panel);
        const QPoint centre = panel->Items().Items(panel->TopIndex())->ImageArea.center();
        QTest::mouseMove(panel.get(), centre + QPoint(1, 0));
        QTest::mouseMove(panel.get(), centre);
        QHelpEvent hover(QEvent::ToolTip, centre, panel->mapToGlobal(centre));
        QApplication::sendEvent(panel.get(), &hover);
        ASSERT_TRUE(QToolTip::isVisible());
        ASSERT_TRUE(move());
        EXPECT_TRUE(panel->toolTip().isEmpty());
        // A hint fades out within a third of a second; left alone it would stay ten seconds.
        QElapsedTimer waited;
        waited.start();
        while (QToolTip::isVisible() && waited.elapsed() < 3000) QTest::qWait(20);
        EXPECT_FALSE(QToolTip::isVisible());
    }
}

// Thumbnails are read and drawn in the screen's device pixels (the test runs again with
// QT_SCALE_FACTOR=2): a cell of 90 × 90 window units holds 180 × 180 pixels there and lands on the
// page pixel for pixel, while the cells keep their places in window units.
TEST(ImagePanelOnScreen, ThumbnailsAreDrawnInTheScreensPixels) {
    test::Sandbox box;
    for (int i = 0; i < 2; ++i)
        box.write(QStringLiteral("p%1.bmp").arg(i),
                  imaging::EncodeBmp(test::noiseImage(400, 300, unsigned(i), imaging::kFormat24), 24));
    auto panel = folderPanel(box.path({}));
    const double ratio = panel->devicePixelRatioF();
    if (qEnvironmentVariable("QT_SCALE_FACTOR") == QLatin1String("2")) ASSERT_EQ(ratio, 2.0);
    const QImage &page = panel->PageBitmap();
    EXPECT_EQ(page.size(), panel->size() * ratio);
    EXPECT_EQ(page.devicePixelRatio(), ratio);
    for (int i = 0; i < 2; ++i) {
        const TZekThumbItem *item = panel->Items().Items(i);
        ASSERT_TRUE(item->Loaded);
        EXPECT_EQ(item->ImageArea, QRect(5 + 100 * i, 5, 90, 90));
        EXPECT_EQ(item->Picture.width(), qRound(90 * ratio));
        EXPECT_EQ(item->CellBitmap.size(), QSize(90, 90) * ratio);
        EXPECT_EQ(item->CellBitmap.devicePixelRatio(), ratio);
        const QRect onPage(item->ImageArea.topLeft() * ratio, item->CellBitmap.size());
        EXPECT_TRUE(page.copy(onPage).convertToFormat(QImage::Format_RGB32) ==
                    item->CellBitmap.convertToFormat(QImage::Format_RGB32))
            << "cell " << i << " lands on the page pixel for pixel";
    }
}

// Stands in for the cache: a black 20 × 20 thumbnail of a 640 × 480 picture for
// every file. It can hold its first two asks until both are running at once,
// and hold asks from a given one on until their pass is told to end.
class FakeSource : public ThumbnailSource {
public:
    bool pairUp = false;
    int holdFrom = std::numeric_limits<int>::max();
    std::atomic<int> asked{0}, running{0}, mostAtOnce{0};
    std::atomic<bool> guardFired{false};  // a hold that nothing ended: a failure, not a hang
    std::mutex mutex;
    QStringList files;

    ThumbPicture Thumbnail(int, const QString &file, int, int) override {
        const int n = asked++;
        const int now = ++running;
        for (int most = mostAtOnce; now > most && !mostAtOnce.compare_exchange_weak(most, now);) {
        }
        {
            std::lock_guard lock(mutex);
            files << file;
        }
        if (pairUp && n < 2) holdUntil([&] { return mostAtOnce >= 2; });
        if (n >= holdFrom) holdUntil([] { return imaging::DecodeCancelRequested(); });
        --running;
        ThumbPicture picture{QImage(20, 20, QImage::Format_RGB888), 640, 480, 24};
        picture.bitmap.fill(Qt::black);
        return picture;
    }

private:
    void holdUntil(const std::function<bool()> &done) {
        for (int i = 0; i < 10000 && !done(); ++i) QThread::msleep(1);
        if (!done()) guardFired = true;
    }
};

// Counts the steps handed to the panel's thread (each a queued call to the panel).
class HandOverCounter : public QObject {
public:
    explicit HandOverCounter(QObject *panel) { panel->installEventFilter(this); }
    int count = 0;
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::MetaCall) ++count;
        return false;
    }
};

TEST(ImagePanel, ASourceSuppliesReadyPicturesOnSeveralDecodersOnePerCell) {
    PictureFolder folder(8);
    FakeSource source;
    source.pairUp = true;
    TZekImagePanel panel;
    panel.SetThumbnailSource(&source);
    panel.resize(300, 200);
    panel.show();
    HandOverCounter handOvers(&panel);
    QSignalSpy pages(&panel, &TZekImagePanel::PageDrawn);
    panel.LoadPath(folder.box.path({}));
    drawPage(panel);
    EXPECT_FALSE(source.guardFired);
    EXPECT_GE(source.mostAtOnce.load(), 2);  // the page decodes on several threads
    EXPECT_EQ(source.asked.load(), 6);
    QStringList pageFiles;
    for (int i = 0; i < 6; ++i) pageFiles << panel.Items().Items(i)->FileName;
    source.files.sort();
    EXPECT_EQ(source.files, pageFiles);
    EXPECT_EQ(handOvers.count, 6);  // one hand-over for each cell, none to learn what to load
    EXPECT_EQ(pages.size(), 1);
    EXPECT_EQ(loadedCount(panel), 6);
    EXPECT_EQ(panel.Items().Items(0)->OrgWidth, 640);
    EXPECT_EQ(panel.Items().Items(5)->ImageArea, QRect(205, 105, 90, 90));
    EXPECT_EQ(panel.PageBitmap().pixelColor(50, 50).rgb(), QColor(Qt::black).rgb());

    panel.update();
    panel.LoadPath(folder.box.path({}));  // a new listing: nothing loaded
    drawPage(panel);
    EXPECT_EQ(source.asked.load(), 12);
    handOvers.count = 0;
    panel.resize(301, 200);  // drawn again over loaded cells: nothing is read
    drawPage(panel);
    EXPECT_EQ(source.asked.load(), 12);
    EXPECT_EQ(handOvers.count, 6);
    EXPECT_EQ(pages.size(), 3);
}

TEST(ImagePanel, StoppingWhileEveryDecoderIsBusyLeavesNoCellHalfSet) {
    PictureFolder folder(8);
    FakeSource source;
    source.holdFrom = 2;  // cells 0 and 1 come at once; the next ones hold every decoder
    TZekImagePanel panel;
    panel.SetThumbnailSource(&source);
    panel.resize(300, 200);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    panel.LoadPath(folder.box.path({}));
    panel.repaint();
    constexpr int decoders = ThumbnailSource::kDecoders;
    for (int i = 0; i < 10000 && !(source.running == decoders && loadedCount(panel) == 2); ++i) {
        QApplication::processEvents();
        QThread::msleep(1);
    }
    ASSERT_EQ(source.running.load(), decoders);
    ASSERT_EQ(loadedCount(panel), 2);
    panel.StopDrawing();  // the held decodes hear the stop and end; nothing after them starts
    EXPECT_FALSE(panel.drawing());
    EXPECT_FALSE(source.guardFired);
    EXPECT_EQ(source.asked.load(), 2 + decoders);
    for (int i = 0; i < 6; ++i) {
        const TZekThumbItem *item = panel.Items().Items(i);
        const bool set = i < 2;
        EXPECT_EQ(item->Loaded, set) << i;
        EXPECT_EQ(item->CellBitmap.isNull(), !set) << i;
        EXPECT_EQ(item->ImageArea.isEmpty(), !set) << i;
        EXPECT_EQ(item->OrgWidth, set ? 640 : 0) << i;
    }
    QApplication::processEvents();  // late queued calls find nothing to do
    EXPECT_EQ(loadedCount(panel), 2);

    source.holdFrom = std::numeric_limits<int>::max();
    drawPage(panel);  // the page left half drawn is drawn again: only its missing cells are read
    EXPECT_EQ(loadedCount(panel), 6);
    EXPECT_EQ(source.asked.load(), 2 + decoders + 4);
}

TEST(ImagePanel, EmptyFolderAndNarrowPanelHaveNoPages) {
    test::Sandbox empty;
    auto panel = folderPanel(empty.path({}));
    EXPECT_EQ(panel->PageCount(), 0);
    EXPECT_EQ(panel->PageNo(), 0);
    PictureFolder folder(3);
    panel->resize(80, 200);
    panel->LoadPath(folder.box.path({}));
    drawPage(*panel);
    EXPECT_EQ(panel->PageItemCount(), 0);
    EXPECT_EQ(panel->PageCount(), 0);
    EXPECT_EQ(loadedCount(*panel), 0);
}

TEST(ImagePanel, LoadingAnotherFolderStopsTheRunningPass) {
    PictureFolder big(60), small(2);
    TZekImagePanel panel;
    panel.resize(1000, 1000);
    panel.show();
    panel.LoadPath(big.box.path({}));
    panel.repaint();  // the pass starts; its worker soon waits for this thread, which is busy here
    QThread::msleep(20);
    QElapsedTimer clock;
    clock.start();
    panel.LoadPath(small.box.path({}));
    EXPECT_LT(clock.elapsed(), 1000);
    EXPECT_FALSE(panel.drawing());
    drawPage(panel);
    EXPECT_EQ(loadedCount(panel), 2);
}

struct AlbumFixture {
    test::Sandbox box;
    QString album;
    explicit AlbumFixture(int pictures, bool cover) {
        QStringList files;
        for (int i = 0; i < pictures; ++i)
            files << box.write(QStringLiteral("a%1.jpg").arg(i), test::makeJpeg(64, 48, i * 40));
        AlbumBuildOptions options;
        options.name = QStringLiteral("旅行");
        options.thumbSize = 60;
        if (cover) {
            options.coverPicture = files.front();
            options.coverText = QStringLiteral("表紙の言葉");
        }
        options.comments[1] = QStringLiteral("二枚目");
        options.texts = {QStringLiteral("ページの文字")};
        album = box.path(QStringLiteral("trip.albm"));
        QString error;
        EXPECT_TRUE(BuildAlbum(files, options, album, &error)) << error.toStdString();
    }
};

std::unique_ptr<TZekImagePanel> albumPanel(const QString &album) {
    auto panel = std::make_unique<TZekImagePanel>();
    panel->resize(800, 600);
    panel->show();
    panel->LoadPath(album);
    drawPage(*panel);
    return panel;
}

TEST(ImagePanel, AlbumCoverPageThenPicturePages) {
    AlbumFixture fixture(70, true);
    auto panel = albumPanel(fixture.album);
    ASSERT_EQ(panel->ViewMode(), vmAlbum);
    ASSERT_EQ(panel->Items().Count(), 70);
    const int perPage = panel->PageItemCount();
    ASSERT_GT(perPage, 0);
    ASSERT_LT(perPage, 70);
    EXPECT_EQ(panel->PageCount(), (70 + perPage - 1) / perPage + 1);
    EXPECT_EQ(loadedCount(*panel), 0);  // the cover page has no cells
    EXPECT_FALSE(panel->CoverTextArea().isEmpty());
    // Where every item starts is found in the background, for jumps to far pages.
    for (int i = 0; i < 2000 && panel->Album().itemPositions().size() < 70; ++i) {
        QApplication::processEvents();
        QThread::msleep(1);
    }
    EXPECT_EQ(panel->Album().itemPositions().size(), 70u);

    ASSERT_TRUE(panel->NextPage());
    drawPage(*panel);
    EXPECT_EQ(panel->TopIndex(), 0);
    EXPECT_EQ(loadedCount(*panel), perPage);
    const TZekThumbItem *second = panel->Items().Items(1);
    EXPECT_EQ(second->FileName, QStringLiteral("a1.jpg"));
    EXPECT_EQ(second->Comment, QStringLiteral("二枚目"));
    EXPECT_EQ(QSize(second->OrgWidth, second->OrgHeight), QSize(64, 48));
    EXPECT_TRUE(second->FitToPicture);
    EXPECT_GT(second->AlbumPosition, 0);
    EXPECT_FALSE(second->ImageArea.isEmpty());

    ASSERT_TRUE(panel->NextPage());
    drawPage(*panel);
    EXPECT_FALSE(panel->Items().Items(0)->Loaded);  // the page left holds no bitmaps
    EXPECT_TRUE(panel->Items().Items(0)->CellBitmap.isNull());
    EXPECT_EQ(loadedCount(*panel), std::min(perPage, 70 - perPage));
    ASSERT_TRUE(panel->PrevPage());
    ASSERT_TRUE(panel->PrevPage());
    EXPECT_EQ(panel->PageNo(), 1);
    EXPECT_EQ(panel->TopIndex(), 0);
}

// The hand over the cover text and over caption boxes promises a double-click: only when one is handled.
TEST(ImagePanel, HandCursorOverCoverTextAndCaptionsOnlyWithADoubleClickHandler) {
    AlbumFixture fixture(3, true);
    auto panel = albumPanel(fixture.album);
    const auto cursorAt = [&panel](const QPoint &point) {
        QTest::mouseMove(panel.get(), QPoint(1, 1));
        QTest::mouseMove(panel.get(), point);
        return panel->cursor().shape();
    };
    const QPoint coverText = panel->CoverTextArea().center();
    ASSERT_FALSE(panel->CoverTextArea().isEmpty());
    EXPECT_EQ(cursorAt(coverText), Qt::ArrowCursor);
    int coverClicks = 0;
    const auto coverHandler = QObject::connect(panel.get(), &TZekImagePanel::CoverTextDblClick, [&] { ++coverClicks; });
    EXPECT_EQ(cursorAt(coverText), Qt::PointingHandCursor);
    QTest::mouseDClick(panel.get(), Qt::LeftButton, {}, coverText);
    EXPECT_EQ(coverClicks, 1);
    QObject::disconnect(coverHandler);
    EXPECT_EQ(cursorAt(coverText), Qt::ArrowCursor);

    ASSERT_TRUE(panel->NextPage());
    drawPage(*panel);
    const TZekThumbItem *item = panel->Items().Items(1);
    ASSERT_FALSE(item->CaptionArea.isEmpty());
    const QPoint caption = item->CaptionArea.center();
    ASSERT_EQ(panel->cellAt(caption), nullptr);
    EXPECT_EQ(cursorAt(caption), Qt::ArrowCursor);
    QObject::connect(panel.get(), &TZekImagePanel::CommentDblClick, [](TZekThumbItem *) {});
    EXPECT_EQ(cursorAt(caption), Qt::PointingHandCursor);
    EXPECT_EQ(cursorAt(item->ImageArea.center()), Qt::PointingHandCursor);  // a cell: its own double-click
}

// A photo taken on its side is shown upright, and its hint gives that size.
TEST(ImagePanel, AlbumCellHintsGiveTheUprightSize) {
    test::Sandbox box;
    QStringList files;
    for (int orientation = 1; orientation <= 8; ++orientation)
        files << box.write(QStringLiteral("o%1.jpg").arg(orientation), test::orientedPhoto(QSize(64, 48), orientation));
    AlbumBuildOptions options;
    options.thumbSize = 60;
    const QString album = box.path(QStringLiteral("sides.albm"));
    QString error;
    ASSERT_TRUE(BuildAlbum(files, options, album, &error)) << error.toStdString();
    auto panel = albumPanel(album);
    ASSERT_EQ(loadedCount(*panel), 8);
    for (int i = 0; i < 8; ++i) {
        const TZekThumbItem *item = panel->Items().Items(i);
        const QSize upright = i + 1 >= 5 ? QSize(48, 64) : QSize(64, 48);
        EXPECT_EQ(QSize(item->OrgWidth, item->OrgHeight), upright) << "orientation " << i + 1;
        QTest::mouseMove(panel.get(), item->ImageArea.center());
        EXPECT_TRUE(panel->toolTip().contains(
            QStringLiteral("イメージサイズ ： %1 x %2 px").arg(upright.width()).arg(upright.height())))
            << "orientation " << i + 1 << ": " << panel->toolTip().toStdString();
    }
}

TEST(ImagePanel, AlbumWithoutCoverShowsPicturesOnPageOne) {
    AlbumFixture fixture(3, false);
    auto panel = albumPanel(fixture.album);
    EXPECT_EQ(panel->PageCount(), 1);
    EXPECT_EQ(loadedCount(*panel), 3);
    drawPage(*panel);  // drawn again without leaving: the same pictures
    EXPECT_EQ(loadedCount(*panel), 3);
}

TEST(ImagePanel, UnreadableAlbumSaysWhyAndThePanelStaysUsable) {
    test::Sandbox box;
    TQuillmereAlbum whole;
    test::fillAlbum(whole, 3);
    const QString good = box.path(QStringLiteral("good.albm"));
    ASSERT_TRUE(WriteAlbum(good, whole, {}));
    TQuillmereAlbumInfo older;
    older.Version = QStringLiteral("1.0");
    QByteArray olderBytes("Quillmere Album 1.0");
    olderBytes.resize(100, '\0');
    olderBytes += stream::WriteComponentRecord(older, kAlbumKeyText) + QByteArray(15, '0');
    const QString damaged =
        QStringLiteral("アルバムファイルを読み込めません。ファイルが破損している可能性があります。");
    const struct {
        const char *name;
        QByteArray bytes;
        QString message;
    } cases[] = {
        {"garbage.albm", QByteArray("not an album at all", 19), damaged},
        {"cut.albm", test::readFile(good).left(300), damaged},
        {"older.albm", olderBytes, QStringLiteral("このアルバムファイルはサポートされていないバージョンです。")},
    };
    TZekImagePanel panel;
    panel.resize(300, 200);
    panel.show();
    for (const auto &c : cases) {
        QString message;
        test::acceptNextBox(&message);
        panel.LoadPath(box.write(QString::fromLatin1(c.name), c.bytes));
        EXPECT_EQ(message, c.message) << c.name;
    }
    EXPECT_EQ(panel.PageNo(), 0);
    EXPECT_EQ(panel.PageCount(), 0);
    drawPage(panel);
    PictureFolder folder(2);
    panel.LoadPath(folder.box.path({}));
    drawPage(panel);
    EXPECT_EQ(loadedCount(panel), 2);
}

}  // namespace
}  // namespace qm

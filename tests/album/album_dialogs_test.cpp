/*
 * Drives the music settings dialog and the item extraction dialog through their own widgets, and
 * checks ExtractedFileName directly. The music tests pass lambdas in place of a player, so clicks
 * and volume changes show up in local variables. The extraction dialog tests write a small album
 * into a sandbox and open the dialog on that file; extracted pictures are compared with the album
 * still in memory. Extract() waits in message boxes, so their answers are armed before it is
 * called.
 */
#include "album/ui/album_item_extract_dialog.h"
#include "album/ui/bgm_setting_dialog.h"
#include "albummaking/item_extraction.h"

#include "album/album_writer.h"
#include "support/modal_boxes.h"
#include "support/test_support.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace qm {
namespace {

TEST(BgmDialog, AlbumWithoutMusic) {
    TQuillmereBgmInfo info;
    // Empty braces supply no player callbacks, so the dialog has to open without them.
    TfrmBgmSetting dialog(info, {});
    EXPECT_EQ(dialog.findChild<QLabel *>(QStringLiteral("lblFileName"))->text(),
              QStringLiteral("このアルバムにはＢＧＭが設定されていません。"));
    EXPECT_EQ(dialog.volumeBar()->value(), 50);
    EXPECT_FALSE(dialog.playButton()->isEnabled());
}

// The bar shows a tenth of the stored volume: 800 gives 80, and moving the bar to 35 stores 350.
// The new value must reach both the callback and the caller's info, which the dialog changes in
// place.
TEST(BgmDialog, VolumeFollowsTheTrackBarAndPlayStops) {
    TQuillmereBgmInfo info;
    info.BgmFileName = QStringLiteral("song.mp3");
    info.BgmFileSize = 2048;
    info.Volume = 800;
    bool playing = true;
    int volume = -1, stops = 0;
    // The callbacks are, in order: is it playing, play, stop, set volume. Stopping also clears the
    // flag, so a later query gets a consistent answer.
    TfrmBgmSetting dialog(info, {[&] { return playing; }, [&] { playing = true; },
                                 [&] {
                                     ++stops;
                                     playing = false;
                                 },
                                 [&](int v) { volume = v; }});
    EXPECT_EQ(dialog.volumeBar()->value(), 80);
    EXPECT_EQ(dialog.playButton()->text(), QStringLiteral("BGMを停止する"));
    dialog.volumeBar()->setValue(35);
    EXPECT_EQ(volume, 350);
    EXPECT_EQ(info.Volume, 350);
    dialog.playButton()->click();
    EXPECT_EQ(stops, 1);
    // A dialog's result starts as Rejected, so this shows that the click also accepted the dialog.
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

// Enter moves on to the next control, on a button too: it neither presses the button nor closes the dialog.
TEST(BgmDialog, EnterMovesToTheNextControlAlsoOnAButton) {
    // Qt reports the main Return key and the keypad Enter as different keys, so both are tried.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        SCOPED_TRACE(key == Qt::Key_Return ? "Return" : "Enter");
        TQuillmereBgmInfo info;
        info.BgmFileName = QStringLiteral("song.mp3");
        info.BgmFileSize = 2048;
        int plays = 0;
        // Reports that nothing is playing, so a press of the play button would start the music and
        // be counted in plays.
        TfrmBgmSetting dialog(info, {[] { return false; }, [&] { ++plays; }, {}, {}});
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        auto *close = dialog.findChild<QPushButton *>(QStringLiteral("btnClose"));
        ASSERT_NE(close, nullptr);
        dialog.volumeBar()->setFocus();
        QTest::keyClick(dialog.volumeBar(), key);
        EXPECT_EQ(dialog.focusWidget(), dialog.playButton());
        QTest::keyClick(dialog.playButton(), key);
        EXPECT_EQ(plays, 0);
        EXPECT_EQ(dialog.focusWidget(), close);
        // Were Enter to press this button, the dialog would close; instead the focus wraps round
        // to the volume bar.
        QTest::keyClick(close, key);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.focusWidget(), dialog.volumeBar());  // round again
        QTest::keyClick(dialog.volumeBar(), Qt::Key_Escape);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_EQ(plays, 0);
    }
}

// Folder parts are dropped for both slash styles. When no usable name is left, as with "..",
// "dir/" or an empty string, the name is built from the item's index plus one: index 3 gives
// image_4.jpg.
TEST(AlbumExtraction, FileNamesNeverLeaveTheFolder) {
    struct Case {
        const char *stored;
        const char *saved;
    };
    for (const Case &c :
         {Case{"photo.jpg", "photo.jpg"}, Case{"../../etc/passwd", "passwd"}, Case{"C:\\pics\\a.jpg", "a.jpg"},
          Case{"/abs/b.jpg", "b.jpg"}, Case{"..", "image_4.jpg"}, Case{"dir/", "image_4.jpg"}, Case{"", "image_4.jpg"}})
        EXPECT_EQ(ExtractedFileName(QString::fromUtf8(c.stored), 3), QString::fromUtf8(c.saved)) << c.stored;
}

TEST(AlbumExtraction, WritesTheCheckedItemsUnchanged) {
    test::Sandbox box;
    TQuillmereAlbum album;
    test::fillAlbum(album, 5);
    const QString file = box.path(QStringLiteral("five.albm"));
    ASSERT_TRUE(WriteAlbum(file, album, {}));
    QDir().mkpath(box.path(QStringLiteral("out")));
    TfrmAlbumItemExp dialog(file);
    ASSERT_EQ(dialog.list()->topLevelItemCount(), 5);
    // Unchecks indexes 1 and 3, which leaves 0, 2 and 4 to be written.
    dialog.list()->topLevelItem(1)->setCheckState(0, Qt::Unchecked);
    dialog.list()->topLevelItem(3)->setCheckState(0, Qt::Unchecked);
    dialog.folderEdit()->setText(box.path(QStringLiteral("out")));
    dialog.openWhenDone()->setChecked(false);
    QString done;
    test::acceptNextBox();  // the question
    // Extract() blocks in its boxes, so the second answer is armed from a timer that fires in the
    // event loop running meanwhile. Arming it after the call would be too late.
    QTimer::singleShot(50, [&] { test::acceptNextBox(&done); });
    dialog.Extract();
    EXPECT_EQ(done, QStringLiteral("保存が完了しました。"));
    QStringList written = QDir(box.path(QStringLiteral("out"))).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(written, (QStringList{"photo_0.jpg", "photo_2.jpg", "photo_4.jpg"}));
    // Comparing raw bytes shows that the stored JPEG is copied rather than encoded again.
    EXPECT_EQ(test::readFile(box.path(QStringLiteral("out/photo_2.jpg"))), album.AlbumItems[2]->JpgImage.bytes);
    EXPECT_EQ(test::readFile(box.path(QStringLiteral("out/photo_0.jpg"))), album.AlbumItems[0]->JpgImage.bytes);
}

// A file of the same name in the folder, or an earlier item's, is kept: the
// item goes under a free name and the completion message says which.
TEST(AlbumExtraction, TakenNamesAreKeptAndTheMessageListsTheRenamedItems) {
    // Two clashes are set up: item 0 meets a file already on disk, and items 1 and 2 share one
    // name. The first becomes photo_0_2.jpg; of the pair, the earlier keeps dup.jpg and the later
    // becomes dup_2.jpg.
    test::Sandbox box;
    TQuillmereAlbum album;
    test::fillAlbum(album, 3);
    album.AlbumItems[1]->FileName = QStringLiteral("dup.jpg");
    album.AlbumItems[2]->FileName = QStringLiteral("dup.jpg");
    const QString file = box.path(QStringLiteral("three.albm"));
    ASSERT_TRUE(WriteAlbum(file, album, {}));
    box.write(QStringLiteral("out/photo_0.jpg"), "mine");
    TfrmAlbumItemExp dialog(file);
    dialog.folderEdit()->setText(box.path(QStringLiteral("out")));
    dialog.openWhenDone()->setChecked(false);
    QString done;
    test::acceptNextBox();
    QTimer::singleShot(50, [&] { test::acceptNextBox(&done); });
    dialog.Extract();
    EXPECT_EQ(box.read(QStringLiteral("out/photo_0.jpg")), QByteArray("mine"));
    EXPECT_EQ(box.read(QStringLiteral("out/photo_0_2.jpg")), album.AlbumItems[0]->JpgImage.bytes);
    EXPECT_EQ(box.read(QStringLiteral("out/dup.jpg")), album.AlbumItems[1]->JpgImage.bytes);
    EXPECT_EQ(box.read(QStringLiteral("out/dup_2.jpg")), album.AlbumItems[2]->JpgImage.bytes);
    // Checks just the start, because the list of renamed items follows the usual completion text.
    EXPECT_TRUE(done.startsWith(QStringLiteral("保存が完了しました。"))) << done.toStdString();
    EXPECT_TRUE(done.contains(QStringLiteral("photo_0.jpg → photo_0_2.jpg"))) << done.toStdString();
    EXPECT_TRUE(done.contains(QStringLiteral("dup.jpg → dup_2.jpg"))) << done.toStdString();
}

// Names, comments and sizes are read whole, at scale factors 1 and 2 (the test runs again with
// QT_SCALE_FACTOR=2 on a 2560 x 1600 screen): every column is as wide as its texts and the list
// shows every column.
TEST(AlbumExtraction, ColumnsShowTheirWholeTexts) {
    test::Sandbox box;
    TQuillmereAlbum album;
    test::fillAlbum(album, 3);
    // Puts one long text into each kind of column: a name, a comment and a size.
    album.AlbumItems[0]->FileName = QStringLiteral("海辺の家族写真_2023_001.jpg");
    album.AlbumItems[1]->ImageComment = QStringLiteral("夕焼けの浜辺で花火をしました");
    album.AlbumItems[2]->FileSize = 1234567890;
    const QString file = box.path(QStringLiteral("long.albm"));
    ASSERT_TRUE(WriteAlbum(file, album, {}));
    TfrmAlbumItemExp dialog(file);
    dialog.show();
    // Lets the pending show and layout events run, so the widths measured below are those of the
    // displayed list.
    QApplication::processEvents();
    QTreeWidget *list = dialog.list();
    ASSERT_EQ(list->topLevelItemCount(), 3);
    int columns = 0;
    for (int column = 0; column < list->columnCount(); ++column) {
        const int width = list->header()->sectionSize(column);
        // The view's own measure of its texts, the check box beside the name included.
        EXPECT_GE(width, static_cast<QAbstractItemView *>(list)->sizeHintForColumn(column)) << column;
        // The column title has to fit as well as the cells.
        EXPECT_GE(width, list->header()->sectionSizeHint(column)) << column;
        for (int row = 0; row < list->topLevelItemCount(); ++row) {
            const QString text = list->topLevelItem(row)->text(column);
            // Strictly greater, since a column exactly as wide as its text would leave no room for
            // cell margins.
            EXPECT_GT(width, list->fontMetrics().horizontalAdvance(text)) << text.toStdString();
        }
        columns += width;
    }
    // The widths together must fit the visible area, so no column is reached by scrolling
    // sideways.
    EXPECT_LE(columns, list->viewport()->width());
}

// The folder field is left as the dialog opens it. One box is armed, and it must be the refusal,
// so the folder is checked before the question is asked.
TEST(AlbumExtraction, EmptyFolderIsRefused) {
    test::Sandbox box;
    TQuillmereAlbum album;
    test::fillAlbum(album, 1);
    const QString file = box.path(QStringLiteral("one.albm"));
    ASSERT_TRUE(WriteAlbum(file, album, {}));
    TfrmAlbumItemExp dialog(file);
    QString message;
    test::acceptNextBox(&message);
    dialog.Extract();
    EXPECT_EQ(message, QStringLiteral("保存先フォルダが設定されていません。"));
}

}  // namespace
}  // namespace qm

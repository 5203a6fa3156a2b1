#include "album/ui/album_item_extract_dialog.h"
#include "album/ui/bgm_setting_dialog.h"
#include "albummaking/item_extraction.h"

#include "album/album_writer.h"
#include "support/modal_boxes.h"
#include "support/test_support.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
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
    TfrmBgmSetting dialog(info, {});
    EXPECT_EQ(dialog.findChild<QLabel *>(QStringLiteral("lblFileName"))->text(),
              QStringLiteral("このアルバムにはＢＧＭが設定されていません。"));
    EXPECT_EQ(dialog.volumeBar()->value(), 50);
    EXPECT_FALSE(dialog.playButton()->isEnabled());
}

TEST(BgmDialog, VolumeFollowsTheTrackBarAndPlayStops) {
    TQuillmereBgmInfo info;
    info.BgmFileName = QStringLiteral("song.mp3");
    info.BgmFileSize = 2048;
    info.Volume = 800;
    bool playing = true;
    int volume = -1, stops = 0;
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
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

// Enter moves on to the next control, on a button too: it neither presses the button nor closes the dialog.
TEST(BgmDialog, EnterMovesToTheNextControlAlsoOnAButton) {
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        SCOPED_TRACE(key == Qt::Key_Return ? "Return" : "Enter");
        TQuillmereBgmInfo info;
        info.BgmFileName = QStringLiteral("song.mp3");
        info.BgmFileSize = 2048;
        int plays = 0;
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
        QTest::keyClick(close, key);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.focusWidget(), dialog.volumeBar());  // round again
        QTest::keyClick(dialog.volumeBar(), Qt::Key_Escape);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_EQ(plays, 0);
    }
}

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
    box.write(QStringLiteral("out/photo_0.jpg"), "old");  // replaced without a question
    TfrmAlbumItemExp dialog(file);
    ASSERT_EQ(dialog.list()->topLevelItemCount(), 5);
    dialog.list()->topLevelItem(1)->setCheckState(0, Qt::Unchecked);
    dialog.list()->topLevelItem(3)->setCheckState(0, Qt::Unchecked);
    dialog.folderEdit()->setText(box.path(QStringLiteral("out")));
    dialog.openWhenDone()->setChecked(false);
    QString done;
    test::acceptNextBox();  // the question
    QTimer::singleShot(50, [&] { test::acceptNextBox(&done); });
    dialog.Extract();
    QStringList written = QDir(box.path(QStringLiteral("out"))).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(written, (QStringList{"photo_0.jpg", "photo_2.jpg", "photo_4.jpg"}));
    EXPECT_EQ(test::readFile(box.path(QStringLiteral("out/photo_2.jpg"))), album.AlbumItems[2]->JpgImage.bytes);
    EXPECT_EQ(test::readFile(box.path(QStringLiteral("out/photo_0.jpg"))), album.AlbumItems[0]->JpgImage.bytes);
}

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

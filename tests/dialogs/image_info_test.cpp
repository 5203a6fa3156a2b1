#include "album/album_writer.h"
#include "dialogs/image_facts.h"
#include "dialogs/ui/image_info_dialog.h"
#include "imaging/codecs/bmp_codec.h"
#include "imaging/pixels/bitmap.h"
#include "support/test_support.h"

#include <QApplication>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace qm::dialogs {
namespace {

TEST(ImageFacts, NamesRatiosAndDates) {
    EXPECT_EQ(FormatNameFor(QStringLiteral("IMG_0001.JPG")), QStringLiteral("JPEG フォーマット"));
    EXPECT_EQ(FormatNameFor(QStringLiteral("a.pdd")), QStringLiteral("Photo Shop イメージファイル"));
    EXPECT_EQ(FormatNameFor(QStringLiteral("a.mag")), QString());
    EXPECT_EQ(DepthName(24), QStringLiteral("Ｔｒｕｅ Ｃｏｌｏｒ (24bit)"));
    EXPECT_EQ(DepthName(2), QString());
    EXPECT_EQ(CompressionRatioText(921654, 61440, false), QStringLiteral("15.001 ％"));
    EXPECT_EQ(CompressionRatioText(3000, 1000, false), QStringLiteral("3 ％"));
    EXPECT_EQ(CompressionRatioText(1, 2000, false), QStringLiteral("0.001 ％"));  // 0.0005 rounds away from zero
    EXPECT_EQ(CompressionRatioText(100, 100, true), QStringLiteral("無圧縮"));
    const QDateTime when(QDate(2024, 2, 29), QTime(13, 5, 9));  // a Thursday
    EXPECT_EQ(FileDateText(when), QStringLiteral("2024年02月29日(木) 13:05:08"));
}

// The uncompressed size is what the picture takes as a BMP file, palette and row padding included.
TEST(ImageFacts, UncompressedSizeIsThatOfTheBmpFile) {
    for (const int depth : {1, 4, 8, 24})
        for (const QSize size : {QSize(1, 1), QSize(3, 2), QSize(33, 7), QSize(640, 480)}) {
            QImage picture = test::noiseImage(size.width(), size.height(), 3, imaging::kFormat24);
            if (depth <= 8) {  // as many colours as the depth has
                picture = picture.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
                QList<QRgb> palette(1 << depth, qRgb(0, 0, 0));
                picture.setColorTable(palette);
                picture.fill(0);
            }
            EXPECT_EQ(UncompressedBmpBytes(size, depth), imaging::EncodeBmp(picture, depth).size())
                << depth << " bits " << size.width() << "x" << size.height();
        }
    EXPECT_EQ(UncompressedBmpBytes(QSize(10, 10), 32), UncompressedBmpBytes(QSize(10, 10), 24));  // shown at 24
}

TEST(ImageInfoDialog, PictureAndAlbumPages) {
    test::Sandbox box;
    QImage picture(640, 480, imaging::kFormat24);
    picture.fill(Qt::gray);
    const QString bmp = box.write(QStringLiteral("gray.bmp"), imaging::EncodeBmp(picture, 24));
    TFrmImageInfo info(bmp, {QSize(640, 480), 24, true});
    EXPECT_FALSE(info.showsAlbum());
    EXPECT_EQ(info.windowTitle(), QStringLiteral("Quillmere Viewer - 　イメージ情報"));
    EXPECT_EQ(info.field(QStringLiteral("イメージサイズ")), QStringLiteral("640 x 480 ﾄﾞｯﾄ"));
    EXPECT_EQ(info.field(QStringLiteral("圧縮形式")), QStringLiteral("Bitmap (無圧縮)"));
    EXPECT_EQ(info.field(QStringLiteral("圧縮率")), QStringLiteral("無圧縮"));
    EXPECT_EQ(info.field(QStringLiteral("非圧縮サイズ")), QStringLiteral("900 KB"));
    EXPECT_EQ(info.field(QStringLiteral("色数")), QStringLiteral("Ｔｒｕｅ Ｃｏｌｏｒ (24bit)"));

    TQuillmereAlbum album;
    test::fillAlbum(album, 2);
    album.AlbumInfo.Author = QStringLiteral("作者");
    const QString file = box.path(QStringLiteral("a.albm"));
    ASSERT_TRUE(WriteAlbum(file, album, {}));
    TFrmImageInfo albumInfo(file, {});
    EXPECT_TRUE(albumInfo.showsAlbum());
    EXPECT_EQ(albumInfo.field(QStringLiteral("イメージ数")), QStringLiteral("2 枚"));
    EXPECT_EQ(albumInfo.field(QStringLiteral("作成者")), QStringLiteral("作者"));
    EXPECT_EQ(albumInfo.field(QStringLiteral("BGMタイトル")), QString());
    EXPECT_FALSE(albumInfo.bgmStored());
}

// Every field shows its whole text and the title fits, at scale factors 1 and 2
// (the same test runs again with QT_SCALE_FACTOR=2).
TEST(ImageInfoDialog, NoTextIsCut) {
    test::Sandbox box;
    QImage picture(640, 428, imaging::kFormat24);
    picture.fill(Qt::gray);
    const QString bmp =
        box.write(QStringLiteral("a rather long file name of a picture.bmp"), imaging::EncodeBmp(picture, 24));
    TFrmImageInfo info(bmp, {QSize(640, 428), 24, true});
    info.show();
    QApplication::processEvents();
    for (const QLineEdit *edit : info.findChildren<QLineEdit *>()) {
        const int text = edit->fontMetrics().horizontalAdvance(edit->text());
        EXPECT_GE(edit->contentsRect().width() - edit->textMargins().left() - edit->textMargins().right(), text)
            << edit->text().toStdString();
    }
    QFont bold = QApplication::font();
    bold.setBold(true);
    EXPECT_GT(info.width(), QFontMetrics(bold).horizontalAdvance(info.windowTitle()));
}

}  // namespace
}  // namespace qm::dialogs

/*
 * Checks the texts of the image information dialog at two levels. The ImageFacts tests call the
 * plain functions for format names, depths, ratios, dates and uncompressed sizes. The
 * ImageInfoDialog tests write files into a sandbox or take PNG fixtures, hand a path and the
 * picture's facts to TFrmImageInfo and read its fields back by their Japanese captions. Test BMPs
 * come from imaging::EncodeBmp, whose output length is also what the uncompressed sizes are
 * compared with, so a change in the encoder's layout shows up here.
 */
#include "album/album_writer.h"
#include "dialogs/image_facts.h"
#include "dialogs/ui/image_info_dialog.h"
#include "imaging/codecs/bmp_codec.h"
#include "imaging/picture_load.h"
#include "imaging/pixels/bitmap.h"
#include "support/test_support.h"

#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace qm::dialogs {
namespace {

TEST(ImageFacts, NamesRatiosAndDates) {
    EXPECT_EQ(FormatNameFor(QStringLiteral("IMG_0001.JPG")), QStringLiteral("JPEG フォーマット"));
    EXPECT_EQ(FormatNameFor(QStringLiteral("a.pdd")), QStringLiteral("Photo Shop イメージファイル"));
    // An extension without a format name gives an empty text, as does the depth 2 below. Comparing
    // with QString() accepts a null and an empty string alike.
    EXPECT_EQ(FormatNameFor(QStringLiteral("a.mag")), QString());
    EXPECT_EQ(DepthName(24), QStringLiteral("Ｔｒｕｅ Ｃｏｌｏｒ (24bit)"));
    EXPECT_EQ(DepthName(2), QString());
    // The figure is the uncompressed size divided by the file's size, with at most three decimals:
    // 921654 / 61440 = 15.00088 becomes 15.001, and 3000 / 1000 stays a plain 3. With true as the
    // third argument the word 無圧縮 replaces the number.
    EXPECT_EQ(CompressionRatioText(921654, 61440, false), QStringLiteral("15.001 ％"));
    EXPECT_EQ(CompressionRatioText(15054, 2000, false), QStringLiteral("7.527 ％"));
    EXPECT_EQ(CompressionRatioText(3000, 1000, false), QStringLiteral("3 ％"));
    EXPECT_EQ(CompressionRatioText(1, 2000, false), QStringLiteral("0.001 ％"));  // 0.0005 rounds away from zero
    EXPECT_EQ(CompressionRatioText(100, 100, true), QStringLiteral("無圧縮"));
    const QDateTime when(QDate(2024, 2, 29), QTime(13, 5, 9));  // a Thursday
    // The second 9 is expected as 8, so the time in the text is not simply the one passed in.
    EXPECT_EQ(FileDateText(when), QStringLiteral("2024年02月29日(木) 13:05:08"));
}

// The uncompressed size is what the picture takes as a BMP file, palette and row padding included.
TEST(ImageFacts, UncompressedSizeIsThatOfTheBmpFile) {
    // The odd widths bring in row padding to four bytes: 33 pixels at 1 bit need 5 bytes but take
    // 8, so 33 x 7 is 54 header bytes + 8 of palette + 56 of rows = 118.
    for (const int depth : {1, 4, 8, 24, 32})
        for (const QSize size : {QSize(1, 1), QSize(3, 2), QSize(33, 7), QSize(640, 480)}) {
            QImage picture = test::noiseImage(size.width(), size.height(), 3, imaging::kFormat24);
            if (depth <= 8) {  // as many colours as the depth has
                picture = picture.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
                QList<QRgb> palette(1 << depth, qRgb(0, 0, 0));
                picture.setColorTable(palette);
                // The conversion above may have left indices up to 255, which a table of 2 or 16
                // colours does not have. Index 0 exists at each depth, and the picture's content
                // does not affect the size.
                picture.fill(0);
            }
            EXPECT_EQ(UncompressedBmpBytes(size, depth), imaging::EncodeBmp(picture, depth).size())
                << depth << " bits " << size.width() << "x" << size.height();
        }
    // 100 pixels take 300 bytes, already a multiple of four, so 50 rows make 15000 and the headers
    // add 54.
    EXPECT_EQ(UncompressedBmpBytes(QSize(100, 50), 24), 15054);
}

// A 32 × 32 BMP of `bits` bits made here (two colours for the indexed depths).
QByteArray bmpOfDepth(int bits) {
    QImage picture = test::noiseImage(32, 32, 9, imaging::kFormat24);
    if (bits <= 8) {
        // A checkerboard of indices 0 and 1 fits the 1-bit depth as well as the others. As 4 and 8
        // bits also use just two colours, the depth the loader reports cannot come from counting
        // the colours in use.
        picture = QImage(32, 32, QImage::Format_Indexed8);
        picture.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) picture.setPixel(x, y, uint((x + y) % 2));
    }
    return imaging::EncodeBmp(picture, bits);
}

// Depths, uncompressed sizes and ratios of pictures as the loader decodes them: 16-bit samples
// come out at the depths a Windows bitmap has, and a BMP keeps its own depth.
TEST(ImageInfoDialog, DepthsAndSizesOfDecodedPictures) {
    test::Sandbox box;
    const auto png = [](const char *name) {
        return test::testDataPath(QStringLiteral("pngsuite/%1.png").arg(QLatin1String(name)));
    };
    // The depth is part of the name because all five files are written while the table is built,
    // before the first is loaded.
    const auto bmp = [&box](int bits) { return box.write(QStringLiteral("depth%1.bmp").arg(bits), bmpOfDepth(bits)); };
    const QString trueColour = QStringLiteral("Ｔｒｕｅ Ｃｏｌｏｒ (24bit)");
    const QString best = QStringLiteral("最高画質 Ｔｒｕｅ Ｃｏｌｏｒ (32bit)");
    const QString colours256 = QStringLiteral("２５６色(8bit)");
    // The byte counts are headers + palette + padded rows for 32 x 32: at 4 bits 54 + 64 + 512 =
    // 630, at 24 bits 54 + 3072 = 3126. From 1024 bytes on the text is in KB, 3126 / 1024 = 3.05
    // giving 3. The PNG ratios depend on the fixtures' own file sizes: 3126 / 302 = 10.351, so
    // replacing a fixture changes its ratio.
    const struct {
        QString file;
        QString depth;
        int64_t bytes;
        QString size;
        QString ratio;
    } cases[] = {
        {png("basn2c16"), trueColour, 3126, QStringLiteral("3 KB"), QStringLiteral("10.351 ％")},
        {png("basn6a16"), best, 4150, QStringLiteral("4 KB"), QStringLiteral("1.208 ％")},
        {png("basn0g16"), colours256, 2102, QStringLiteral("2 KB"), QStringLiteral("12.587 ％")},
        {bmp(1), QStringLiteral("モノクロカラー(1bit)"), 190, QStringLiteral("190 Byte"), QStringLiteral("無圧縮")},
        {bmp(4), QStringLiteral("１６色(4bit)"), 630, QStringLiteral("630 Byte"), QStringLiteral("無圧縮")},
        {bmp(8), colours256, 2102, QStringLiteral("2 KB"), QStringLiteral("無圧縮")},
        {bmp(24), trueColour, 3126, QStringLiteral("3 KB"), QStringLiteral("無圧縮")},
        {bmp(32), best, 4150, QStringLiteral("4 KB"), QStringLiteral("無圧縮")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QFileInfo(c.file).fileName().toStdString());
        const imaging::LoadResult loaded = imaging::Load(c.file, {});
        ASSERT_EQ(loaded.code, 0);
        // The facts come from the loader's result, not from the table, so a wrong size, depth or
        // kind from Load shows up in the fields below. The last one, true for a bitmap, is what
        // turns the ratio into 無圧縮.
        const PictureFacts facts{loaded.original, loaded.bitsPerPixel, loaded.kind == imaging::fkBitmap};
        EXPECT_EQ(UncompressedBmpBytes(facts.size, facts.bitsPerPixel), c.bytes);
        const TFrmImageInfo info(c.file, facts);
        EXPECT_EQ(info.field(QStringLiteral("イメージサイズ")), QStringLiteral("32 x 32 ﾄﾞｯﾄ"));
        EXPECT_EQ(info.field(QStringLiteral("色数")), c.depth);
        EXPECT_EQ(info.field(QStringLiteral("非圧縮サイズ")), c.size);
        EXPECT_EQ(info.field(QStringLiteral("圧縮率")), c.ratio);
    }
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
    // 640 x 480 x 3 + 54 = 921654 bytes, which is 900.05 KB and is shown without decimals.
    EXPECT_EQ(info.field(QStringLiteral("非圧縮サイズ")), QStringLiteral("900 KB"));
    EXPECT_EQ(info.field(QStringLiteral("色数")), QStringLiteral("Ｔｒｕｅ Ｃｏｌｏｒ (24bit)"));

    TQuillmereAlbum album;
    test::fillAlbum(album, 2);
    album.AlbumInfo.Author = QStringLiteral("作者");
    const QString file = box.path(QStringLiteral("a.albm"));
    ASSERT_TRUE(WriteAlbum(file, album, {}));
    // An album needs no picture facts; with the default ones the dialog has to take its page and
    // fields from the album file itself.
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
    // The fields get their final widths from the layout, which has run only once the dialog is
    // shown and the pending events are handled; measured earlier, the widths would mean nothing.
    info.show();
    QApplication::processEvents();
    for (const QLineEdit *edit : info.findChildren<QLineEdit *>()) {
        // The text's width in the field's own font must fit between the text margins inside the
        // frame. A field that had to scroll would fail here, as the long file name is meant to
        // provoke.
        const int text = edit->fontMetrics().horizontalAdvance(edit->text());
        EXPECT_GE(edit->contentsRect().width() - edit->textMargins().left() - edit->textMargins().right(), text)
            << edit->text().toStdString();
    }
    // The title bar is drawn by the platform, so its text is estimated with the application font
    // in bold, and the dialog must be wider than that.
    QFont bold = QApplication::font();
    bold.setBold(true);
    EXPECT_GT(info.width(), QFontMetrics(bold).horizontalAdvance(info.windowTitle()));
}

}  // namespace
}  // namespace qm::dialogs

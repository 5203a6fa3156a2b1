/*
 * Loads real files from a sandbox folder through the picture loader and checks the return code,
 * the detected kind, the original size and the resulting bitmap. The tests build their files in
 * memory, write them out and load them with a mode and a box size. A return of 0 means the load
 * went through, even when only an icon or an empty bitmap results; 1 is a missing file, and larger
 * values are content that could not be read. One loader serves all the loads of a test, so each
 * load must replace what the previous one left.
 */
#include "imaging/img_util.h"
#include "album/album_writer.h"
#include "base/embedded_pictures.h"
#include "imaging/codecs/bmp_codec.h"
#include "imaging/codecs/jpeg_decoder.h"
#include "imaging/pixels/bitmap.h"
#include "imaging/resize.h"
#include "imaging/zek_img_load.h"
#include "support/test_support.h"

#include <QBuffer>
#include <QDir>

#include <gtest/gtest.h>

namespace qm::imaging {
namespace {

QByteArray bmpOf(int w, int h) {
    QImage image(w, h, kFormat24);
    image.fill(QColor(10, 20, 30));
    return EncodeBmp(image, 24);
}

// The buffer writes straight into the byte array, so the PNG is complete once save returns.
QByteArray pngOf(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(qRgb(200, 100, 50));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

class Loader : public ::testing::Test {
protected:
    // The hook is a member declared after the loader, yet its address can be handed over here
    // because all members are constructed before this body runs.
    Loader() { util.Hook = &hook; }
    int load(const QString &file, TGetType type, int bw, int bh) {
        // The mode is state of the loader, not an argument of LoadFile, so it has to be set before
        // each load; otherwise the mode of the previous load would still apply.
        util.GetType = type;
        return util.LoadFile(file, bw, bh);
    }
    test::Sandbox box;
    TImgUtil util;
    TZekImgLoad hook;
};

TEST_F(Loader, ScalingModes) {
    const struct {
        int w, h;
        TGetType type;
        int bw, bh;
        QSize expected;
    } cases[] = {
        {1000, 500, igtPreview, 200, 200, {200, 100}}, {100, 50, igtPreview, 200, 200, {100, 50}},
        {100, 50, igtStretch, 200, 200, {200, 100}},   {50, 100, igtStretch, 300, 200, {100, 200}},
        {90, 100, igtStretch, 95, 400, {95, 105}},     {70, 40, igtFit, 300, 100, {300, 100}},
        {640, 480, igtNormal, 0, 0, {640, 480}},
    };
    // Preview only shrinks, so 100 × 50 keeps its size, while stretch also enlarges and keeps the
    // proportions. Fit takes the box exactly, whatever the shape. Fractions are cut off: 90 × 100
    // in a 95-wide box gives a height of 100 * 95 / 90 = 105.6, so 105.
    for (const auto &c : cases) {
        const QString file = box.write(QStringLiteral("p.bmp"), bmpOf(c.w, c.h));
        ASSERT_EQ(load(file, c.type, c.bw, c.bh), 0);
        EXPECT_EQ(util.Bitmap.size(), c.expected) << c.w << "x" << c.h << " mode " << c.type;
        // The original width stays that of the file, even when the bitmap has been scaled.
        EXPECT_EQ(util.OrgWidth, c.w);
        EXPECT_EQ(util.FileKind, fkBitmap);
    }
}

TEST_F(Loader, JpegIsDecodedAtTheLargestCoveringScale) {
    const QString file = box.write(QStringLiteral("photo.jpg"), test::makeJpeg(3000, 2000));
    ASSERT_EQ(load(file, igtPreview, 160, 160), 0);
    EXPECT_EQ(util.FileKind, fkJpeg);
    EXPECT_EQ(util.OrgWidth, 3000);
    EXPECT_EQ(util.OrgHeight, 2000);
    // The height is 250 * 160 / 375 = 106.7, cut to 106. The original size checked above is still
    // the full 3000 × 2000, not that of the reduced decode.
    EXPECT_EQ(util.Bitmap.size(), QSize(160, 106));    // 1/8: 375 × 250, then fitted
    ASSERT_EQ(load(file, igtPreview, 3000, 2000), 0);  // the box is the picture: no step
    EXPECT_EQ(util.Bitmap.size(), QSize(3000, 2000));
    ASSERT_EQ(load(file, igtNormal, 0, 0), 0);
    EXPECT_EQ(util.Bitmap.size(), QSize(3000, 2000));
}

TEST_F(Loader, ShrinkingWhileDecodingMatchesDecodingThenShrinking) {
    const QString file = box.write(QStringLiteral("photo.jpg"), test::makeJpeg(1203, 797, 5));
    // The three boxes ask for different amounts of shrinking, and the odd picture size leaves
    // remainders when it is divided. The comparison is pixel for pixel, so a change to the
    // resampling must reach both paths.
    for (const QSize target : {QSize(160, 160), QSize(600, 500), QSize(1000, 1000)}) {
        ASSERT_EQ(load(file, igtPreview, target.width(), target.height()), 0);
        const QImage streamed = util.Bitmap;
        // The same steps by hand: the scaled decode, then the resampling.
        Decoded decoded;
        const QByteArray bytes = test::readFile(file);
        const int d = JpegScaleFor(QSize(1203, 797), target);
        ASSERT_TRUE(DecodeJpeg(reinterpret_cast<const uchar *>(bytes.constData()), bytes.size(), d, true, decoded));
        QImage whole = decoded.image;
        const QSize size = FitInBox(whole.width(), whole.height(), target.width(), target.height());
        ResizeBitmap(whole, size.width(), size.height());
        EXPECT_EQ(streamed, whole) << target.width();
    }
    ASSERT_EQ(load(file, igtStretch, 2400, 2400), 0);  // enlarging takes the whole-picture path
    // 797 * 2400 / 1203 = 1590.02, so the height is 1590.
    EXPECT_EQ(util.Bitmap.size(), QSize(2400, 1590));
}

TEST_F(Loader, MissingFilesUnknownKindsAndFolders) {
    EXPECT_EQ(load(box.path(QStringLiteral("none.jpg")), igtPreview, 100, 100), 1);
    EXPECT_TRUE(util.Bitmap.isNull() || util.Bitmap.width() == 0);
    const QString unknown = box.write(QStringLiteral("notes.xyz"), "hello");
    // An unknown extension is not an error: the load returns 0 and supplies a 32 × 32 picture in
    // place of the content.
    EXPECT_EQ(load(unknown, igtPreview, 100, 100), 0);
    EXPECT_EQ(util.FileKind, fkUnknown);
    EXPECT_EQ(util.Bitmap.size(), QSize(32, 32));
    EXPECT_EQ(util.Bitmap.format(), kFormat24);
    // An empty name gives the path of the sandbox folder itself.
    EXPECT_EQ(load(box.path(QString()), igtPreview, 100, 100), 0);
    EXPECT_EQ(util.FileKind, fkFolder);
}

TEST_F(Loader, BrokenPicturesShowTheirIconAndFail) {
    const QByteArray jpeg = test::makeJpeg(64, 64);
    const struct {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"cut.jpg", jpeg.left(jpeg.size() / 3)},
        {"noise.jpg", QByteArray(500, '\x42')},
        {"cut.png", pngOf(30, 30).left(60)},
        {"huge.bmp", bmpOf(4, 4).replace(18, 8, QByteArray("\xA0\x86\x01\x00\xA0\x86\x01\x00", 8))},  // 100000 × 100000
        {"empty.bmp", QByteArray()},
        {"noise.gif", QByteArray("GIF89a") + QByteArray(40, '\x01')},
    };
    for (const auto &c : cases) {
        const QString file = box.write(QString::fromLatin1(c.name), c.bytes);
        // These files exist, so the code must be above 1, which separates unreadable content from
        // a missing file. The bitmap is still filled with an icon, so a caller has to look at the
        // return code to notice the failure.
        EXPECT_GT(load(file, igtPreview, 100, 100), 1) << c.name;
        EXPECT_EQ(util.Bitmap.size(), QSize(32, 32)) << c.name;
    }
}

TEST_F(Loader, HookedFormatsAndContentTesting) {
    const QString png = box.write(QStringLiteral("a.png"), pngOf(40, 20));
    ASSERT_EQ(load(png, igtNormal, 0, 0), 0);
    EXPECT_EQ(util.FileKind, fkHooked);
    EXPECT_EQ(util.Bitmap.size(), QSize(40, 20));
    // A ".tif" holding a PNG is read by its content; one holding nothing known stays empty.
    const QString disguised = box.write(QStringLiteral("b.tif"), pngOf(12, 8));
    ASSERT_EQ(load(disguised, igtNormal, 0, 0), 0);
    EXPECT_EQ(util.Bitmap.size(), QSize(12, 8));
    const QString unknown = box.write(QStringLiteral("c.tif"), QByteArray(100, 'z'));
    EXPECT_EQ(load(unknown, igtPreview, 50, 50), 0);
    // The previous load left a 12 × 8 bitmap, so a null one also shows that the old picture was
    // dropped, although the call returns 0.
    EXPECT_TRUE(util.Bitmap.isNull());
    // ".jpe" is declined by the hook and not mapped by the loader.
    const QString jpe = box.write(QStringLiteral("d.jpe"), test::makeJpeg(8, 8));
    EXPECT_EQ(load(jpe, igtPreview, 50, 50), 0);
    EXPECT_EQ(util.FileKind, fkUnknown);
}

TEST_F(Loader, AlbumShowsItsCover) {
    TQuillmereAlbum album;
    test::fillAlbum(album, 1);
    album.AlbumCover.Image.JpgImage.bytes = test::makeJpeg(80, 60);
    album.AlbumCover.Image.ThumbImage.bytes = test::makeJpeg(40, 30);
    const QString file = box.path(QStringLiteral("a.albm"));
    ASSERT_TRUE(WriteAlbum(file, album, {}));
    ASSERT_EQ(load(file, igtNormal, 0, 0), 0);
    // The two cover pictures have different sizes, so the size alone tells which one was used.
    EXPECT_EQ(util.Bitmap.size(), QSize(40, 30));  // the thumbnail when there is one
    album.AlbumCover.Image.ThumbImage.bytes.clear();
    ASSERT_TRUE(WriteAlbum(file, album, {}));
    ASSERT_EQ(load(file, igtNormal, 0, 0), 0);
    EXPECT_EQ(util.Bitmap.size(), QSize(80, 60));
    const QString bad = box.write(QStringLiteral("bad.albm"), QByteArray(300, 'x'));
    EXPECT_GT(load(bad, igtPreview, 50, 50), 1);
    // The loader knows album covers only through the reader the album format registered.
    const EmbeddedPictureReader registered = EmbeddedPictureReaderFor(FileFormat::Album);
    RegisterEmbeddedPictureReader(FileFormat::Album, nullptr);
    // The same file loaded correctly just before, so this failure comes from the missing reader.
    // An ASSERT here would leave the test on failure and skip the line that restores the reader.
    EXPECT_GT(load(file, igtNormal, 0, 0), 1);
    RegisterEmbeddedPictureReader(FileFormat::Album, registered);
}

TEST_F(Loader, IconsShowTheirOwnPicture) {
    // A 16 × 16 32-bit icon built by hand.
    QByteArray dib(40, '\0');
    auto put32 = [&](QByteArray &b, int at, uint32_t v) {
        // Stores the value low byte first: 1128 (0x468) becomes 68 04 00 00. The array must
        // already reach to at + 4, since indexing does not extend it.
        for (int i = 0; i < 4; ++i) b[at + i] = char(v >> (8 * i));
    };
    put32(dib, 0, 40);
    put32(dib, 4, 16);
    // An icon's bitmap header counts the colour rows and the mask rows together, so 16 visible
    // rows are given as 32.
    put32(dib, 8, 32);
    dib[12] = 1;
    dib[14] = 32;
    for (int i = 0; i < 16 * 16; ++i) dib += QByteArray("\x00\x00\xFF\xFF", 4);  // opaque red
    // A mask row holds 16 bits, which is 2 bytes padded to 4, so the mask takes 64 bytes. The
    // whole block is 40 + 1024 + 64 = 1128 bytes, the size entered below.
    dib += QByteArray(16 * 4, '\0');                                             // mask
    QByteArray ico("\x00\x00\x01\x00\x01\x00", 6);
    QByteArray entry(16, '\0');
    entry[0] = 16;
    entry[1] = 16;
    entry[6] = 32;
    put32(entry, 8, uint32_t(dib.size()));
    // The picture data starts after the 6-byte file header and this single 16-byte entry, at 6 +
    // 16 = 22. The parts must therefore be joined in exactly that order.
    put32(entry, 12, 22);
    ico += entry + dib;
    const QString file = box.write(QStringLiteral("red.ico"), ico);
    ASSERT_EQ(load(file, igtPreview, 100, 100), 0);
    EXPECT_EQ(util.FileKind, fkIcon);
    // The 100 × 100 box does not enlarge the icon in preview mode.
    EXPECT_EQ(util.Bitmap.size(), QSize(16, 16));
    EXPECT_EQ(util.Bitmap.pixel(3, 3), qRgb(255, 0, 0));
    // A cursor is the same file with type 2; the hook leaves it to the loader.
    QByteArray cursor = ico;
    cursor[2] = 2;
    ASSERT_EQ(load(box.write(QStringLiteral("red.cur"), cursor), igtPreview, 100, 100), 0);
    EXPECT_EQ(util.FileKind, fkCursor);
    EXPECT_EQ(util.Bitmap.pixel(3, 3), qRgb(255, 0, 0));
}

TEST_F(Loader, AviFramePositionIgnoresValuesOutOfRange) {
    util.setAviFramePos(40);
    util.setAviFramePos(150);
    util.setAviFramePos(-1);
    // Both 150 and -1 leave the earlier 40 in place; they are neither clamped to a limit nor reset
    // to 0.
    EXPECT_EQ(util.aviFramePos(), 40);
}

}  // namespace
}  // namespace qm::imaging

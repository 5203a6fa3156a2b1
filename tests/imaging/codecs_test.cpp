// Decoders against public picture suites: good files decode to what an
// independent reader (Qt's own) sees; damaged files fail cleanly.

#include "imaging/codecs/bmp_codec.h"
#include "imaging/codecs/gif_decoder.h"
#include "imaging/codecs/jpeg_decoder.h"
#include "imaging/codecs/png_decoder.h"
#include "imaging/codecs/tiff_decoder.h"
#include "imaging/pixels/bitmap.h"
#include "support/test_support.h"

#include <QBuffer>
#include <QDir>
#include <QImageReader>

#include <cstdlib>

#include <gtest/gtest.h>

namespace qm::imaging {
namespace {

// Sorted by name, so failures come in a stable order. A missing folder gives an empty list, over
// which a loop passes without testing anything; callers that need files count what they compared.
QStringList suiteFiles(const QString &folder, const QString &pattern = QStringLiteral("*")) {
    QStringList files;
    const QDir dir(test::testDataPath(folder));
    for (const QString &name : dir.entryList({pattern}, QDir::Files, QDir::Name)) files.append(dir.filePath(name));
    return files;
}

// Same colours at every pixel (within `tolerance` per channel), alpha ignored where `ignoreAlpha`.
::testing::AssertionResult samePixels(const QImage &ours, const QImage &reference, bool ignoreAlpha = true,
                                      int tolerance = 0) {
    if (ours.size() != reference.size()) return ::testing::AssertionFailure() << "size differs";
    // One common format lets palette, 24-bit and 32-bit images be compared by colour, whatever
    // their storage.
    const QImage a = ours.convertToFormat(QImage::Format_ARGB32);
    const QImage b = reference.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            QRgb pa = a.pixel(x, y), pb = b.pixel(x, y);
            // Both sides are made opaque, so the alpha test below always holds. Without this,
            // alpha must match exactly, as the tolerance covers just the colour channels.
            if (ignoreAlpha) pa |= 0xFF000000, pb |= 0xFF000000;
            const bool close = std::abs(qRed(pa) - qRed(pb)) <= tolerance &&
                               std::abs(qGreen(pa) - qGreen(pb)) <= tolerance &&
                               std::abs(qBlue(pa) - qBlue(pb)) <= tolerance && qAlpha(pa) == qAlpha(pb);
            if (!close)
                return ::testing::AssertionFailure()
                       << "pixel " << x << "," << y << std::hex << " " << pa << " vs " << pb;
        }
    return ::testing::AssertionSuccess();
}

// Every file must decode, even those the reference reader cannot open. For 16-bit files the
// tolerance is 7 because a full 5-bit sample of 31 becomes 255 when scaled and 248 when shifted.
TEST(BmpCodec, GoodSuiteFilesMatchAnIndependentReader) {
    int compared = 0;
    for (const QString &path : suiteFiles(QStringLiteral("bmpsuite/g"))) {
        Decoded decoded;
        QString error;
        ASSERT_TRUE(DecodeBmp(test::readFile(path), decoded, &error))
            << path.toStdString() << ": " << error.toStdString();
        QImageReader reader(path);
        const QImage reference = reader.read();
        if (reference.isNull()) continue;  // a variant the independent reader lacks
        // 5- and 6-bit samples: we scale them to the full 0..255 range, the other reader shifts them.
        EXPECT_TRUE(samePixels(decoded.image, reference, true, decoded.bitsPerPixel == 16 ? 7 : 0))
            << path.toStdString();
        ++compared;
    }
    // Guards against a missing suite or a reference reader that refuses nearly everything, either
    // of which would leave the loop with nothing to compare.
    EXPECT_GT(compared, 20);
}

// The depth reported is the one stored in the file, not that of the decoded image; run-length
// coding does not change it, so pal4rle still gives 4.
TEST(BmpCodec, KeepsTheFilesDepth) {
    const struct {
        const char *file;
        int bits;
    } cases[] = {{"g/pal1.bmp", 1},   {"g/pal4.bmp", 4},   {"g/pal4rle.bmp", 4}, {"g/pal8.bmp", 8},
                 {"g/rgb16.bmp", 16}, {"g/rgb24.bmp", 24}, {"g/rgb32.bmp", 32},  {"g/pal8os2.bmp", 8}};
    for (const auto &c : cases) {
        Decoded decoded;
        ASSERT_TRUE(
            DecodeBmp(test::readFile(test::testDataPath(QStringLiteral("bmpsuite/") + QLatin1String(c.file))), decoded))
            << c.file;
        EXPECT_EQ(decoded.bitsPerPixel, c.bits) << c.file;
        EXPECT_EQ(decoded.image.size(), QSize(127, 64)) << c.file;
    }
}

TEST(BmpCodec, BadAndQuestionableFilesNeverCrash) {
    for (const QString &folder : {QStringLiteral("bmpsuite/b"), QStringLiteral("bmpsuite/q")})
        for (const QString &path : suiteFiles(folder)) {
            Decoded decoded;
            DecodeBmp(test::readFile(path), decoded);  // either answer, but no crash
        }
    // These six must be refused outright, whereas the loop above accepts either answer for the
    // rest of both folders.
    for (const char *bad :
         {"badbitcount.bmp", "badheadersize.bmp", "badplanes.bmp", "badwidth.bmp", "reallybig.bmp", "shortfile.bmp"}) {
        Decoded decoded;
        EXPECT_FALSE(
            DecodeBmp(test::readFile(test::testDataPath(QStringLiteral("bmpsuite/b/") + QLatin1String(bad))), decoded))
            << bad;
    }
}

TEST(BmpCodec, EveryTruncationOfAFileIsSafe) {
    const QByteArray full = test::readFile(test::testDataPath(QStringLiteral("bmpsuite/g/pal8rle.bmp")));
    // Starts with an empty file and cuts at every seventh byte, so the cuts fall in the headers,
    // the palette and the run-length data. The answer is not checked; the test passes if decoding
    // returns.
    for (qsizetype n = 0; n < full.size(); n += 7) {
        Decoded decoded;
        DecodeBmp(full.left(n), decoded);
    }
}

// Decodes, encodes at the same depth and decodes again. Pixels and depth are compared, not bytes,
// so the written file may be laid out differently from the original, and alpha is ignored.
TEST(BmpCodec, WritesEachDepthReadably) {
    for (const char *file : {"g/pal1.bmp", "g/pal4.bmp", "g/pal8.bmp", "g/rgb24.bmp", "g/rgb32.bmp"}) {
        Decoded decoded;
        ASSERT_TRUE(
            DecodeBmp(test::readFile(test::testDataPath(QStringLiteral("bmpsuite/") + QLatin1String(file))), decoded));
        const QByteArray written = EncodeBmp(decoded.image, decoded.bitsPerPixel);
        Decoded again;
        ASSERT_TRUE(DecodeBmp(written, again)) << file;
        EXPECT_EQ(again.bitsPerPixel, decoded.bitsPerPixel) << file;
        EXPECT_TRUE(samePixels(again.image, decoded.image)) << file;
    }
}

TEST(PngDecoder, SuiteMatchesAnIndependentReaderAndDamagedFilesFail) {
    int good = 0;
    for (const QString &path : suiteFiles(QStringLiteral("pngsuite"), QStringLiteral("*.png"))) {
        const QString name = QFileInfo(path).fileName();
        Decoded decoded;
        const bool ok = DecodePng(test::readFile(path), decoded);
        // In this suite a leading x marks a deliberately corrupt file, so success there is the
        // failure.
        if (name.startsWith(QLatin1Char('x'))) {
            EXPECT_FALSE(ok) << name.toStdString();
            continue;
        }
        ASSERT_TRUE(ok) << name.toStdString();
        // Gamma and 16-bit samples are reduced differently by readers; compare the plain 8-bit files.
        if (name.startsWith(QLatin1String("basn")) && !name.contains(QLatin1String("16"))) {
            // Alpha is compared when our image has an alpha channel, and ignored when it has none.
            EXPECT_TRUE(samePixels(decoded.image, QImage(path), !decoded.image.hasAlphaChannel()))
                << name.toStdString();
            ++good;
        }
    }
    // Ensures that the name filter and the suite folder still yield files to compare.
    EXPECT_GT(good, 8);
}

// A picture's depth is one a Windows bitmap has: 16-bit samples come out as 8, grey with alpha as 32.
TEST(PngDecoder, DepthIsThatOfAWindowsBitmap) {
    // Windows bitmaps have no 2-bit depth, so 2-bit grey and palette pictures move up to 4. Grey
    // with alpha needs four channels and becomes 32, whether its samples have 8 or 16 bits.
    const struct {
        const char *file;
        int bits;
    } cases[] = {{"basn0g01", 1},  {"basn0g02", 4},  {"basn0g04", 4},  {"basn0g08", 8},  {"basn0g16", 8},
                 {"basn2c08", 24}, {"basn2c16", 24}, {"basn3p01", 1},  {"basn3p02", 4},  {"basn3p04", 4},
                 {"basn3p08", 8},  {"basn4a08", 32}, {"basn4a16", 32}, {"basn6a08", 32}, {"basn6a16", 32}};
    for (const auto &c : cases) {
        Decoded decoded;
        ASSERT_TRUE(DecodePng(
            test::readFile(test::testDataPath(QStringLiteral("pngsuite/%1.png").arg(QLatin1String(c.file)))), decoded))
            << c.file;
        EXPECT_EQ(decoded.bitsPerPixel, c.bits) << c.file;
    }
}

// An uncompressed 4 × 2 TIFF of `samples` samples of `bits` bits each (grey or RGB, the last
// sample alpha when there are 2 or 4), all zero.
QByteArray plainTiff(uint16_t bits, uint16_t samples) {
    // The length is given because the signature ends in a NUL, which a plain string conversion
    // would cut off.
    QByteArray t("II*\0", 4);
    auto u16 = [&](uint32_t v) { t.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF)); };
    auto u32 = [&](uint32_t v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    };
    // Layout: 8 header bytes, pixels, the list of sample depths, then the directory. Three samples
    // of 8 bits give 24 pixel bytes, the list at 32 and the directory at 38.
    const uint32_t pixelBytes = 4 * 2 * samples * bits / 8, bitsAt = 8 + pixelBytes, ifd = bitsAt + 2 * samples;
    u32(ifd);
    t.append(QByteArray(int(pixelBytes), '\0'));
    for (int i = 0; i < samples; ++i) u16(bits);
    const bool alpha = samples == 2 || samples == 4;
    // The directory's entry count must equal the number of entry() calls below; the alpha entry is
    // the tenth.
    u16(alpha ? 10 : 9);
    // The value is written as 32 little-endian bits, so a single 16-bit value lands in the first
    // two bytes, where readers expect it. Two depths of 8 are packed as 0x00080008, and three or
    // more are replaced by the offset of their list.
    auto entry = [&](uint16_t tag, uint16_t type, uint32_t n, uint32_t value) {
        u16(tag);
        u16(type);
        u32(n);
        u32(value);
    };
    entry(256, 3, 1, 4);
    entry(257, 3, 1, 2);
    // Up to two values fit in the entry itself.
    entry(258, 3, samples, samples == 1 ? bits : samples == 2 ? bits | uint32_t(bits) << 16 : bitsAt);
    entry(259, 3, 1, 1);
    entry(262, 3, 1, samples >= 3 ? 2 : 1);
    // The one strip starts right after the header and holds both rows, so its length is that of
    // all the pixels.
    entry(273, 4, 1, 8);
    entry(277, 3, 1, samples);
    entry(278, 3, 1, 2);
    entry(279, 4, 1, pixelBytes);
    if (alpha) entry(338, 3, 1, 2);  // unassociated alpha
    // An offset of zero ends the chain of directories.
    u32(0);
    return t;
}

TEST(TiffDecoder, DepthIsThatOfAWindowsBitmap) {
    // As for PNG, 16-bit samples count as 8, and grey with alpha becomes 32; the alpha of the
    // two-sample case comes from the extra entry plainTiff() adds.
    const struct {
        uint16_t bits, samples;
        int depth;
    } cases[] = {{8, 1, 8}, {16, 1, 8}, {8, 2, 32}, {8, 3, 24}, {16, 3, 24}, {16, 4, 32}};
    for (const auto &c : cases) {
        Decoded decoded;
        ASSERT_TRUE(DecodeTiff(plainTiff(c.bits, c.samples), decoded)) << c.bits << " x " << c.samples;
        EXPECT_EQ(decoded.image.size(), QSize(4, 2));
        EXPECT_EQ(decoded.bitsPerPixel, c.depth) << c.bits << " x " << c.samples;
    }
}

QByteArray encoded(const QImage &image, const char *format) {
    return test::encodedAs(image, format);
}

TEST(JpegDecoder, ScalesAndReportsTheFullSize) {
    const QByteArray jpeg = test::makeJpeg(300, 200);
    JpegHeader header;
    ASSERT_TRUE(ReadJpegHeader(reinterpret_cast<const uchar *>(jpeg.constData()), jpeg.size(), header));
    EXPECT_EQ(header.size, QSize(300, 200));
    for (const int d : {1, 2, 4, 8}) {
        Decoded decoded;
        ASSERT_TRUE(DecodeJpeg(reinterpret_cast<const uchar *>(jpeg.constData()), jpeg.size(), d, true, decoded));
        // Scaled sides round up: at 1/8 the width is (300 + 7) / 8 = 38 where plain division gives
        // 37, and the height is exactly 25.
        EXPECT_EQ(decoded.image.size(), QSize((300 + d - 1) / d, (200 + d - 1) / d)) << d;
        EXPECT_EQ(decoded.image.format(), kFormat24);
    }
    // In these cases the scaled picture still covers the box on both sides. At 1/8 it is 375 ×
    // 250, enough for 160; for 600, a quarter would be 750 × 500 and too low, so the answer is 2;
    // for 1600 × 1200 even half is too small.
    EXPECT_EQ(JpegScaleFor(QSize(3000, 2000), QSize(160, 160)), 8);
    EXPECT_EQ(JpegScaleFor(QSize(3000, 2000), QSize(600, 600)), 2);
    EXPECT_EQ(JpegScaleFor(QSize(3000, 2000), QSize(1600, 1200)), 1);
    for (qsizetype n = 0; n < jpeg.size(); n += 13) {  // truncated data: an answer, never a crash
        Decoded decoded;
        DecodeJpeg(reinterpret_cast<const uchar *>(jpeg.constData()), n, 2, true, decoded);
    }
}

TEST(GifAndTiffDecoders, ReadWhatQtWritesAndRefuseDamage) {
    // The steps keep the samples within a byte, at most 220 red and 192 green, and make
    // neighbouring pixels differ, so a shifted row or swapped channels would show.
    QImage picture(23, 17, QImage::Format_RGB32);
    for (int y = 0; y < 17; ++y)
        for (int x = 0; x < 23; ++x) picture.setPixel(x, y, qRgb(x * 10, y * 12, 128));
    const QByteArray tiff = [&] {
        // Qt has no TIFF writer here; a minimal uncompressed RGB TIFF by hand.
        QByteArray t("II*\0", 4);
        auto u16 = [&](uint16_t v) { t.append(char(v & 0xFF)).append(char(v >> 8)); };
        auto u32 = [&](uint32_t v) {
            u16(uint16_t(v));
            u16(uint16_t(v >> 16));
        };
        // The directory follows the pixels at 8 + 1,173 = 1181. The count of 9 must match the
        // entries written below, and the damage step further down relies on it too.
        const uint32_t pixels = 8, count = 9, ifd = pixels + 23 * 17 * 3;
        u32(ifd);
        // TIFF rows are packed without padding, 69 bytes each, in the order red, green, blue.
        for (int y = 0; y < 17; ++y)
            for (int x = 0; x < 23; ++x) t.append(char(x * 10)).append(char(y * 12)).append(char(128));
        u16(uint16_t(count));
        auto entry = [&](uint16_t tag, uint16_t type, uint32_t n, uint32_t value) {
            u16(tag);
            u16(type);
            u32(n);
            u32(value);
        };
        entry(256, 3, 1, 23);
        entry(257, 3, 1, 17);
        entry(258, 3, 1, 8);  // 8 bits: one value fits
        entry(259, 3, 1, 1);
        entry(262, 3, 1, 2);
        entry(273, 4, 1, pixels);
        entry(277, 3, 1, 3);
        entry(278, 3, 1, 17);
        entry(279, 4, 1, 23 * 17 * 3);
        u32(0);
        return t;
    }();
    Decoded decoded;
    ASSERT_TRUE(IsTiff(tiff));
    ASSERT_TRUE(DecodeTiff(tiff, decoded));
    // Compared with the picture the bytes were made from, so no second TIFF reader is needed.
    EXPECT_TRUE(samePixels(decoded.image, picture));
    // The header survives in 20 bytes, but it points to a directory at 1181, far past the end.
    EXPECT_FALSE(DecodeTiff(tiff.left(20), decoded));
    QByteArray huge = tiff;
    // Counting back from the end: 4 bytes for the next-directory offset and 9 entries of 12 bytes
    // lead to the first entry, the width, whose value starts 8 bytes in. With both low bytes set
    // the width is 65535, which would need over 3 million bytes where the strip has 1,173.
    huge[huge.size() - 4 - 9 * 12 + 8] = char(0xFF);  // width 0xFF17...: far too large
    huge[huge.size() - 4 - 9 * 12 + 9] = char(0xFF);
    EXPECT_FALSE(DecodeTiff(huge, decoded));

    const QByteArray gif = encoded(picture.convertToFormat(QImage::Format_Indexed8), "GIF");
    if (!gif.isEmpty()) {  // Qt writes GIF only with its plug-in
        ASSERT_TRUE(DecodeGif(gif, decoded));
        // The reference is Qt's reading of the same GIF rather than the picture itself, because
        // the reduction to a palette may already have changed colours.
        EXPECT_TRUE(samePixels(decoded.image, QImage::fromData(gif)));
        for (qsizetype n = 0; n < gif.size(); n += 5) DecodeGif(gif.left(n), decoded);
    }
    // The signature is followed by a screen size of 65535 × 65535, and the data ends there, so
    // decoding must fail.
    EXPECT_FALSE(DecodeGif(QByteArray("GIF89a\xFF\xFF\xFF\xFF", 10), decoded));
}

}  // namespace
}  // namespace qm::imaging

// The decoding memory budget: small files claiming huge pictures are refused
// with their reason before memory is taken; loads share the budget and wait.

#include "imaging/pixels/memory_budget.h"
#include "imaging/img_util.h"
#include "imaging/pixels/bitmap.h"
#include "imaging/plugins/susie_host.h"
#include "imaging/resize.h"
#include "imaging/zek_img_load.h"
#include "support/test_support.h"

#include <QBuffer>
#include <QtEndian>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <utility>
#include <vector>

namespace qm {
namespace {

using namespace imaging;

constexpr int64_t kMiB = int64_t(1) << 20;

class MemoryBudgetTest : public ::testing::Test {
protected:
    void SetUp() override { SetMemoryBudget(16 * kMiB); }
    void TearDown() override { SetMemoryBudget(kDefaultMemoryBudgetBytes); }
    test::Sandbox box;
};

QByteArray encoded(const QImage &image, const char *format) {
    return test::encodedAs(image, format);
}

// A real small JPEG whose frame header claims edge × edge pixels.
QByteArray jpegClaiming(int edge) {
    QByteArray jpeg = test::makeJpeg(64, 64);
    const qsizetype sof = jpeg.indexOf("\xFF\xC0");
    qToBigEndian<quint16>(quint16(edge), jpeg.data() + sof + 5);
    qToBigEndian<quint16>(quint16(edge), jpeg.data() + sof + 7);
    return jpeg;
}

QByteArray gifWithScreen(int edge) {
    QByteArray gif("GIF89a");
    gif += char(edge & 0xFF), gif += char(edge >> 8), gif += char(edge & 0xFF), gif += char(edge >> 8);
    gif += QByteArray("\x80\x00\x00\x00\x00\x00\xff\xff\xff", 9);
    gif += QByteArray(",\0\0\0\0\x01\0\x01\0\0\x02\x02\x44\x01\0;", 17);
    return gif;
}

QByteArray rle8Bmp(int edge) {
    QByteArray bmp = encoded(QImage(4, 4, QImage::Format_Indexed8), "BMP");
    // Header fields rewritten: size, RLE8 compression and an end-of-bitmap mark as the pixels.
    const quint32 offset = qFromLittleEndian<quint32>(bmp.constData() + 10);
    bmp.truncate(offset);
    bmp += QByteArray("\x00\x01", 2);
    qToLittleEndian<qint32>(edge, bmp.data() + 18);
    qToLittleEndian<qint32>(edge, bmp.data() + 22);
    qToLittleEndian<quint16>(8, bmp.data() + 28);
    qToLittleEndian<quint32>(1, bmp.data() + 30);
    qToLittleEndian<quint32>(2, bmp.data() + 34);
    return bmp;
}

// An uncompressed RGBA TIFF of `picture` in strips of `rowsPerStrip` rows;
// `claimedHeight` (when larger) makes the header claim more rows than it holds.
QByteArray tiffOf(const QImage &picture, quint32 rowsPerStrip, quint32 claimedHeight = 0) {
    const QImage rgba = picture.convertToFormat(QImage::Format_RGBA8888);
    const quint32 width = quint32(rgba.width()), height = std::max<quint32>(quint32(rgba.height()), claimedHeight);
    const quint32 strips = (height + rowsPerStrip - 1) / rowsPerStrip;
    QByteArray pixels;
    for (int y = 0; y < rgba.height(); ++y)
        pixels.append(reinterpret_cast<const char *>(rgba.constScanLine(y)), width * 4);
    struct Entry {
        quint16 tag, type;
        quint32 count, value;
    };
    std::vector<Entry> entries{{256, 4, 1, width},  {257, 4, 1, height}, {258, 3, 1, 8}, {259, 3, 1, 1},
                               {262, 3, 1, 2},      {273, 4, strips, 0}, {277, 3, 1, 4}, {278, 4, 1, rowsPerStrip},
                               {279, 4, strips, 0}, {338, 3, 1, 2}};
    const quint32 ifdEnd = 8 + 2 + 12 * quint32(entries.size()) + 4;
    const quint32 offsetsAt = ifdEnd, countsAt = ifdEnd + 4 * strips, pixelsAt = ifdEnd + 8 * strips;
    QByteArray tiff("II*\0\x08\0\0\0", 8);
    auto put16 = [&](quint32 v) { tiff += char(v & 0xFF), tiff += char((v >> 8) & 0xFF); };
    auto put32 = [&](quint32 v) { put16(v & 0xFFFF), put16(v >> 16); };
    put16(quint32(entries.size()));
    for (const Entry &e : entries) {
        put16(e.tag), put16(e.type), put32(e.count);
        if (e.tag == 273)
            put32(strips == 1 ? pixelsAt : offsetsAt);
        else if (e.tag == 279)
            put32(strips == 1 ? quint32(pixels.size()) : countsAt);
        else if (e.type == 3)
            put16(e.value), put16(0);
        else
            put32(e.value);
    }
    put32(0);
    const quint32 stripBytes = width * 4 * rowsPerStrip;
    for (quint32 i = 0; i < strips; ++i) put32(pixelsAt + i * stripBytes);
    for (quint32 i = 0; i < strips; ++i)
        put32(std::min<quint32>(stripBytes, std::max<qsizetype>(0, pixels.size() - qsizetype(i) * stripBytes)));
    if (strips == 1) tiff.truncate(ifdEnd);
    return tiff + pixels;
}

TEST_F(MemoryBudgetTest, PicturesOverTheBudgetAreRefusedWithTheReason) {
    QImage large(2600, 2600, QImage::Format_ARGB32);  // 27 MB decoded
    large.fill(qRgba(10, 200, 30, 128));
    const struct {
        const char *name;
        QByteArray bytes;
        TGetType mode;
    } cases[] = {
        {"claim.jpg", jpegClaiming(8000), igtNormal},
        {"large.png", encoded(large, "PNG"), igtNormal},
        {"screen.gif", gifWithScreen(8000), igtPreview},
        {"rle8.bmp", rle8Bmp(8000), igtPreview},
        {"large.tif", tiffOf(QImage(3000, 1, QImage::Format_RGB32), 8, 3000), igtNormal},
    };
    for (const auto &c : cases) {
        const QString path = box.write(QString::fromLatin1(c.name), c.bytes);
        TZekImgLoad hook;
        TImgUtil loader;
        loader.Hook = &hook;
        loader.GetType = c.mode;
        EXPECT_NE(loader.LoadFile(path, 640, 480), 0) << c.name;
        EXPECT_EQ(loader.lastError(), QString::fromLatin1(kTooLargeForBudget)) << c.name;
        EXPECT_FALSE(loader.Bitmap.isNull()) << c.name << ": the icon stands in";
        EXPECT_EQ(MemoryBudgetInUse(), 0) << c.name << ": everything given back";
    }
}

// Fitted views and thumbnails take the rows shrunk as they are decoded: a
// picture too large to hold whole still shows, exactly as a whole decode
// and resize would show it.
TEST_F(MemoryBudgetTest, LargeHonestPicturesShowFittedAsAWholeDecodeWould) {
    QImage picture = test::noiseImage(1500, 2200, 7, QImage::Format_ARGB32);  // 13 MB whole, 17 MB with its copy
    const struct {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"noise.png", encoded(picture, "PNG")},
        {"noise.tif", tiffOf(picture, 16)},
        {"opaque.png", encoded(picture.convertToFormat(QImage::Format_RGB888), "PNG")},
    };
    for (const auto &c : cases) {
        const QString path = box.write(QString::fromLatin1(c.name), c.bytes);
        TZekImgLoad hook;
        TImgUtil loader;
        loader.Hook = &hook;
        loader.GetType = igtPreview;
        ASSERT_EQ(loader.LoadFile(path, 300, 300), 0) << c.name << ": " << loader.lastError().toStdString();
        EXPECT_EQ(loader.OrgWidth, 1500) << c.name;
        EXPECT_EQ(loader.OrgHeight, 2200) << c.name;
        EXPECT_EQ(loader.Bitmap.size(), QSize(204, 300)) << c.name;

        SetMemoryBudget(kDefaultMemoryBudgetBytes);  // the whole picture, resized
        QImage whole;
        int bits = 0;
        ASSERT_EQ(DecodeByContent(c.bytes, whole, bits), ContentResult::Decoded) << c.name;
        whole = FlattenOver(whole, Qt::white);
        ResizeBitmap(whole, 204, 300);
        EXPECT_EQ(loader.Bitmap, whole) << c.name;
        SetMemoryBudget(16 * kMiB);
    }
}

// A plug-in's bitmap is put together as a BMP file before it is decoded: that
// copy is charged with the picture, so an honest large picture held twice
// over does not slip past the budget.
TEST_F(MemoryBudgetTest, APluginBitmapIsChargedWithItsCopy) {
    const auto convert = [](int width, int height, DecodeBudgetScope &scope, QString &error) {
        SpiBitmapInfoHeader header{};
        header.biSize = sizeof header;
        header.biWidth = width;
        header.biHeight = height;
        header.biPlanes = 1;
        header.biBitCount = 24;
        header.biCompression = SPI_BI_RGB;
        const std::vector<uint8_t> bits(size_t((width * 3 + 3) / 4 * 4) * size_t(height), 0x80);
        QImage image;
        const bool converted =
            ConvertPluginBitmap(&header, sizeof header, bits.data(), int64_t(bits.size()), image, &error);
        return std::pair{converted && image.size() == QSize(width, height), scope.charged()};
    };
    {
        DecodeBudgetScope scope;
        QString error;
        const auto [converted, charged] = convert(1000, 1000, scope, error);  // 3 MB, twice
        EXPECT_TRUE(converted) << error.toStdString();
        EXPECT_GE(charged, 2 * 3000 * 1000);
    }
    {
        DecodeBudgetScope scope;
        QString error;
        EXPECT_FALSE(convert(2000, 1500, scope, error).first);  // 9 MB, twice: beyond 16 MiB
        EXPECT_EQ(error, QString::fromLatin1(kTooLargeForBudget));
    }
    EXPECT_EQ(MemoryBudgetInUse(), 0);
}

TEST_F(MemoryBudgetTest, AFittedJpegIsDecodedSmallAndShows) {
    const QString path = box.write(QStringLiteral("claim.jpg"), jpegClaiming(8000));
    TImgUtil loader;
    loader.GetType = igtPreview;
    ASSERT_EQ(loader.LoadFile(path, 640, 480), 0) << loader.lastError().toStdString();
    EXPECT_EQ(loader.Bitmap.size(), QSize(480, 480));
    EXPECT_EQ(loader.OrgWidth, 8000);
}

TEST_F(MemoryBudgetTest, LoadsShareTheBudgetAndWaitForEachOther) {
    std::atomic<bool> holding{false}, release{false}, secondDone{false};
    std::thread first([&] {
        DecodeBudgetScope scope;
        ASSERT_TRUE(ChargeDecodeMemory(10 * kMiB));
        holding = true;
        while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    while (!holding) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::thread second([&] {
        DecodeBudgetScope scope;
        EXPECT_TRUE(ChargeDecodeMemory(10 * kMiB));  // waits until the first load ends
        secondDone = true;
    });
    {
        DecodeBudgetScope scope;
        EXPECT_FALSE(ChargeDecodeMemory(17 * kMiB));  // could never fit: refused at once
        EXPECT_TRUE(scope.refused());
    }
    {
        DecodeBudgetScope scope;
        ASSERT_TRUE(ChargeDecodeMemory(1 * kMiB));
        EXPECT_FALSE(ChargeDecodeMemory(10 * kMiB));  // a load holding memory never waits
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(secondDone);
    release = true;
    first.join();
    second.join();
    EXPECT_TRUE(secondDone);
    EXPECT_EQ(MemoryBudgetInUse(), 0);
}

// A load whose pass was told to end: it does not start, and one already
// waiting for memory held elsewhere gives up when told.
TEST_F(MemoryBudgetTest, ALoadNoLongerWantedNeitherStartsNorWaits) {
    std::atomic<bool> cancelled{true};
    {
        const DecodeCancelScope noLongerWanted(cancelled);
        DecodeBudgetScope scope;
        EXPECT_TRUE(DecodeCancelRequested());
        EXPECT_FALSE(ChargeDecodeMemory(1 * kMiB));  // room enough, but not wanted
        EXPECT_TRUE(scope.refused());
    }
    EXPECT_FALSE(DecodeCancelRequested());  // the scope ended with its load

    cancelled = false;
    std::atomic<bool> holding{false}, release{false};
    std::thread holder([&] {
        DecodeBudgetScope scope;
        ASSERT_TRUE(ChargeDecodeMemory(16 * kMiB));
        holding = true;
        while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    while (!holding) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    bool charged = true;
    std::thread waiter([&] {
        const DecodeCancelScope noLongerWanted(cancelled);
        DecodeBudgetScope scope;
        charged = ChargeDecodeMemory(1 * kMiB);  // waits: the budget is held
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));  // most likely waiting by now
    cancelled = true;
    WakeDecodesWaitingForMemory();
    waiter.join();  // hangs when the waiting load does not hear it
    EXPECT_FALSE(charged);
    release = true;
    holder.join();
    EXPECT_EQ(MemoryBudgetInUse(), 0);
}

}  // namespace
}  // namespace qm

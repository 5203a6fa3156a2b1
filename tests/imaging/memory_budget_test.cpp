// The decoding memory budget: small files claiming huge pictures are refused
// with their reason before memory is taken; loads share the budget and wait.

#include "imaging/img_util.h"
#include "imaging/memory_budget.h"
#include "imaging/zek_img_load.h"
#include "support/test_support.h"

#include <QBuffer>
#include <QtEndian>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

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
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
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

// An uncompressed RGBA TIFF header claiming width × height, with one short strip.
QByteArray tiffClaiming(quint32 width, quint32 height) {
    const struct {
        quint16 tag, type;
        quint32 value;
    } entries[] = {{256, 4, width}, {257, 4, height}, {258, 3, 8},  {259, 3, 1},  {262, 3, 2},
                   {273, 4, 0},     {277, 3, 4},      {278, 4, height}, {279, 4, 64}, {338, 3, 2}};
    const quint32 dataAt = 8 + 2 + 12 * std::size(entries) + 4;
    QByteArray tiff("II*\0", 4);
    tiff += QByteArray(4, 0);
    qToLittleEndian<quint32>(8, tiff.data() + 4);
    QByteArray field(12, 0);
    tiff += char(std::size(entries)), tiff += char(0);
    for (const auto &e : entries) {
        qToLittleEndian<quint16>(e.tag, field.data());
        qToLittleEndian<quint16>(e.type, field.data() + 2);
        qToLittleEndian<quint32>(1, field.data() + 4);
        const quint32 value = e.tag == 273 ? dataAt : e.value;
        if (e.type == 3) qToLittleEndian<quint32>(value & 0xFFFF, field.data() + 8);
        else qToLittleEndian<quint32>(value, field.data() + 8);
        tiff += field;
    }
    tiff += QByteArray(4, 0) + QByteArray(64, 0);
    return tiff;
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
        {"large.png", encoded(large, "PNG"), igtPreview},
        {"screen.gif", gifWithScreen(8000), igtPreview},
        {"rle8.bmp", rle8Bmp(8000), igtPreview},
        {"large.tif", tiffClaiming(3000, 3000), igtPreview},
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

}  // namespace
}  // namespace qm

// The codec modules loaded on demand: Photoshop pictures through
// ImageMagick and video frames through FFmpeg, on small files made here.

#include "imaging/img_util.h"
#include "imaging/modules/optional_modules.h"
#include "imaging/zek_img_load.h"
#include "support/test_support.h"

#include <string>

#include <gtest/gtest.h>

namespace qm::imaging {
namespace {

void be16(QByteArray &b, uint32_t v) { b.append(char(v >> 8)).append(char(v & 0xFF)); }
void be32(QByteArray &b, uint32_t v) { be16(b, v >> 16); be16(b, v & 0xFFFF); }
void le16(QByteArray &b, uint32_t v) { b.append(char(v & 0xFF)).append(char(v >> 8)); }
void le32(QByteArray &b, uint32_t v) { le16(b, v & 0xFFFF); le16(b, v >> 16); }

// A flat RGB Photoshop file: raw planar channels.
QByteArray photoshop(int w, int h, QRgb colour) {
    QByteArray b("8BPS");
    be16(b, 1);
    b.append(QByteArray(6, '\0'));
    be16(b, 3);
    be32(b, uint32_t(h));
    be32(b, uint32_t(w));
    be16(b, 8);
    be16(b, 3);  // RGB
    be32(b, 0);
    be32(b, 0);
    be32(b, 0);
    be16(b, 0);  // raw data
    for (int channel : {qRed(colour), qGreen(colour), qBlue(colour)}) b.append(QByteArray(w * h, char(channel)));
    return b;
}

// An uncompressed AVI whose frame i is filled with grey level 40 × i.
QByteArray video(int w, int h, int frames) {
    const int frameBytes = w * 3 * h;  // widths here keep rows 4-byte aligned
    auto chunk = [](const char *id, const QByteArray &data) {
        QByteArray c(id, 4);
        le32(c, uint32_t(data.size()));
        c += data;
        if (data.size() & 1) c.append('\0');
        return c;
    };
    auto list = [&](const char *type, const QByteArray &data) { return chunk("LIST", QByteArray(type, 4) + data); };
    QByteArray avih;
    for (uint32_t v : {40000u, uint32_t(frameBytes * 25), 0u, 0x10u, uint32_t(frames), 0u, 1u, uint32_t(frameBytes),
                       uint32_t(w), uint32_t(h), 0u, 0u, 0u, 0u})
        le32(avih, v);
    QByteArray strh("vidsDIB ", 8);
    for (uint32_t v : {0u, 0u, 0u, 1u, 25u, 0u, uint32_t(frames), uint32_t(frameBytes), 0xFFFFFFFFu, 0u}) le32(strh, v);
    le32(strh, 0);
    le32(strh, 0);
    QByteArray strf;
    for (uint32_t v : {40u, uint32_t(w), uint32_t(h)}) le32(strf, v);
    le16(strf, 1);
    le16(strf, 24);
    for (uint32_t v : {0u, uint32_t(frameBytes), 0u, 0u, 0u, 0u}) le32(strf, v);
    const QByteArray hdrl = list("hdrl", chunk("avih", avih) + list("strl", chunk("strh", strh) + chunk("strf", strf)));
    QByteArray movi;
    QByteArray index;
    for (int i = 0; i < frames; ++i) {
        le32(index, 0);  // filled below
        const QByteArray frame(frameBytes, char(40 * i));
        index.chop(4);
        index += QByteArray("00db", 4);
        le32(index, 0x10);
        le32(index, uint32_t(4 + movi.size()));
        le32(index, uint32_t(frameBytes));
        movi += chunk("00db", frame);
    }
    const QByteArray body = QByteArray("AVI ") + hdrl + list("movi", movi) + chunk("idx1", index);
    QByteArray riff("RIFF");
    le32(riff, uint32_t(body.size()));
    return riff + body;
}

TEST(Modules, PhotoshopPicturesComeThroughImageMagick) {
    test::Sandbox box;
    const QString file = box.write(QStringLiteral("flat.psd"), photoshop(9, 5, qRgb(200, 100, 50)));
    Decoded decoded;
    QString error;
    ASSERT_EQ(MagickFormatOf(test::readFile(file)), std::string("PSD"));
    ASSERT_TRUE(DecodeWithMagick(test::readFile(file), "PSD", decoded, &error)) << error.toStdString();
    EXPECT_EQ(decoded.image.size(), QSize(9, 5));
    EXPECT_EQ(decoded.image.pixel(4, 2) | 0xFF000000, qRgb(200, 100, 50));

    TImgUtil util;
    TZekImgLoad hook;
    util.Hook = &hook;
    util.GetType = igtNormal;
    const QString pdd = box.write(QStringLiteral("flat.pdd"), photoshop(9, 5, qRgb(200, 100, 50)));
    ASSERT_EQ(util.LoadFile(pdd, 0, 0), 0);
    EXPECT_EQ(util.FileKind, fkHooked);
    EXPECT_EQ(util.Bitmap.size(), QSize(9, 5));

    QByteArray cut = photoshop(9, 5, qRgb(1, 2, 3));
    cut.truncate(40);
    EXPECT_FALSE(DecodeWithMagick(cut, "PSD", decoded));
    EXPECT_GT(util.LoadFile(box.write(QStringLiteral("cut.psd"), cut), 0, 0), 1);  // recognised but broken: the icon
}

TEST(Modules, VideoFramesAreTakenAtAPercentageOfTheLength) {
    test::Sandbox box;
    const QString file = box.write(QStringLiteral("clip.avi"), video(16, 8, 5));
    Decoded decoded;
    QString error;
    ASSERT_TRUE(DecodeVideoFrame(file, 0, decoded, &error)) << error.toStdString();
    EXPECT_EQ(decoded.image.size(), QSize(16, 8));
    EXPECT_EQ(qRed(decoded.image.pixel(3, 3)), 0);
    ASSERT_TRUE(DecodeVideoFrame(file, 60, decoded, &error)) << error.toStdString();  // frame 60 × 5 div 100 = 3
    EXPECT_EQ(qRed(decoded.image.pixel(3, 3)), 120);

    TImgUtil util;
    util.GetType = igtPreview;
    ASSERT_EQ(util.LoadFile(file, 8, 8), 0);
    EXPECT_EQ(util.FileKind, fkAvi);
    EXPECT_EQ(util.OrgWidth, 16);
    EXPECT_EQ(util.Bitmap.size(), QSize(8, 4));
    const QString broken = box.write(QStringLiteral("broken.avi"), QByteArray("RIFF\x10\x00\x00\x00" "AVI LIST", 16));
    EXPECT_GT(util.LoadFile(broken, 8, 8), 1);
}

}  // namespace
}  // namespace qm::imaging

// The codec modules loaded on demand: Photoshop pictures through
// ImageMagick and video frames through FFmpeg, on small files made here.

#include "imaging/img_util.h"
#include "imaging/modules/optional_modules.h"
#include "imaging/pixels/bitmap.h"
#include "imaging/pixels/memory_budget.h"
#include "imaging/zek_img_load.h"
#include "support/test_support.h"

#include <QtEndian>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace qm::imaging {
namespace {

// Appends the low 16 bits of v, high byte first. The cast to char keeps eight bits, so anything
// above bit 15 is dropped; be32 relies on passing each half separately.
void be16(QByteArray &b, uint32_t v) {
    b.append(char(v >> 8)).append(char(v & 0xFF));
}
void be32(QByteArray &b, uint32_t v) {
    be16(b, v >> 16);
    be16(b, v & 0xFFFF);
}
// The low byte goes first here. RIFF and metafile fields are little-endian, while the Photoshop
// header above needs the big-endian pair.
void le16(QByteArray &b, uint32_t v) {
    b.append(char(v & 0xFF)).append(char(v >> 8));
}
void le32(QByteArray &b, uint32_t v) {
    le16(b, v & 0xFFFF);
    le16(b, v >> 16);
}

// A flat RGB Photoshop file: raw planar channels.
QByteArray photoshop(int w, int h, QRgb colour) {
    // The fixed header takes 26 bytes. Three empty sections of four length bytes each bring it to
    // 38, and the compression word to 40, so the first sample lies at byte 40. The height is
    // stored before the width.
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
    // Planar means all w × h red samples, then all green, then all blue. A flat colour lets one
    // repeated byte fill each plane.
    for (int channel : {qRed(colour), qGreen(colour), qBlue(colour)}) b.append(QByteArray(w * h, char(channel)));
    return b;
}

// An AVI whose header claims w × h, with `frames` stored under `chunkId` and
// compressed as `compression` (a FOURCC, 0 for uncompressed) at `bitCount`.
QByteArray avi(int w, int h, const char *handler, uint32_t compression, uint16_t bitCount, const char *chunkId,
               const std::vector<QByteArray> &frames) {
    uint32_t largest = 0;
    for (const QByteArray &frame : frames) largest = std::max(largest, uint32_t(frame.size()));
    const uint32_t count = uint32_t(frames.size());
    // RIFF chunks start on even offsets. Data of odd length gets one zero byte behind it, which
    // the stored size does not count.
    auto chunk = [](const char *id, const QByteArray &data) {
        QByteArray c(id, 4);
        le32(c, uint32_t(data.size()));
        c += data;
        if (data.size() & 1) c.append('\0');
        return c;
    };
    auto list = [&](const char *type, const QByteArray &data) { return chunk("LIST", QByteArray(type, 4) + data); };
    QByteArray avih;
    // The main header: 40000 microseconds a frame is 25 frames a second, which agrees with scale 1
    // and rate 25 in the stream header below. The flag 0x10 announces the index written at the
    // end.
    for (uint32_t v :
         {40000u, largest * 25, 0u, 0x10u, count, 0u, 1u, largest, uint32_t(w), uint32_t(h), 0u, 0u, 0u, 0u})
        le32(avih, v);
    QByteArray strh = QByteArray("vids", 4) + QByteArray(handler, 4);
    for (uint32_t v : {0u, 0u, 0u, 1u, 25u, 0u, count, largest, 0xFFFFFFFFu, 0u}) le32(strh, v);
    le32(strh, 0);
    le32(strh, 0);
    QByteArray strf;
    // This is a 40-byte bitmap header: three 32-bit fields, two 16-bit ones, then six of 32 bits.
    // The positive height means rows stored bottom up.
    for (uint32_t v : {40u, uint32_t(w), uint32_t(h)}) le32(strf, v);
    le16(strf, 1);
    le16(strf, bitCount);
    for (uint32_t v : {compression, largest, 0u, 0u, 0u, 0u}) le32(strf, v);
    const QByteArray hdrl = list("hdrl", chunk("avih", avih) + list("strl", chunk("strh", strh) + chunk("strf", strf)));
    QByteArray movi;
    QByteArray index;
    for (const QByteArray &frame : frames) {
        index += QByteArray(chunkId, 4);
        le32(index, 0x10);
        // Offsets count from the list's type word "movi", so the first frame is at 4. This must be
        // taken before the frame is appended. With 16 × 8 frames of 384 bytes, each chunk takes
        // 392 and the second offset is 396.
        le32(index, uint32_t(4 + movi.size()));
        le32(index, uint32_t(frame.size()));
        movi += chunk(chunkId, frame);
    }
    const QByteArray body = QByteArray("AVI ") + hdrl + list("movi", movi) + chunk("idx1", index);
    QByteArray riff("RIFF");
    // The outer size leaves out the "RIFF" word and itself but counts "AVI ", which is why that
    // word belongs to body.
    le32(riff, uint32_t(body.size()));
    return riff + body;
}

// An uncompressed AVI whose frame i is filled with grey level 40 × i.
QByteArray video(int w, int h, int frames) {
    std::vector<QByteArray> pictures;
    // No row padding is added, so w × 3 must be a multiple of 4, as 16 × 3 = 48 is. The level must
    // fit a byte, which holds up to i = 6.
    for (int i = 0; i < frames; ++i) pictures.emplace_back(w * 3 * h, char(40 * i));  // widths keep rows aligned
    return avi(w, h, "DIB ", 0, 24, "00db", pictures);
}

// A Motion JPEG AVI of one real 64 × 64 frame; the header and the frame's
// own JPEG header each claim their size.
QByteArray motionJpeg(int headerEdge, int frameEdge) {
    QByteArray jpeg = test::makeJpeg(64, 64);
    // The marker FF C0 is followed by two length bytes and one precision byte, so the height is at
    // +5 and the width at +7. The compressed data still holds 64 × 64 pixels; just the claim
    // changes.
    const qsizetype sof = jpeg.indexOf("\xFF\xC0");
    qToBigEndian<quint16>(quint16(frameEdge), jpeg.data() + sof + 5);
    qToBigEndian<quint16>(quint16(frameEdge), jpeg.data() + sof + 7);
    // Written little-endian, 0x47504A4D gives the bytes 4D 4A 50 47, the letters MJPG, matching
    // the handler.
    return avi(headerEdge, headerEdge, "MJPG", 0x47504A4D, 24, "00dc", {jpeg});
}

TEST(Modules, PhotoshopPicturesComeThroughImageMagick) {
    test::Sandbox box;
    const QString file = box.write(QStringLiteral("flat.psd"), photoshop(9, 5, qRgb(200, 100, 50)));
    Decoded decoded;
    QString error;
    ASSERT_EQ(MagickFormatOf(test::readFile(file)), std::string("PSD"));
    ASSERT_TRUE(DecodeWithMagick(test::readFile(file), "PSD", decoded, &error)) << error.toStdString();
    EXPECT_EQ(decoded.image.size(), QSize(9, 5));
    // The alpha bits are forced on so that the comparison is about colour alone. The three
    // channels differ, so planes read in the wrong order would show.
    EXPECT_EQ(decoded.image.pixel(4, 2) | 0xFF000000, qRgb(200, 100, 50));

    TImgUtil util;
    TZekImgLoad hook;
    util.Hook = &hook;
    util.GetType = igtNormal;
    // The same bytes under another extension now go through the loader with its hook, and FileKind
    // tells that the hook supplied the picture.
    const QString pdd = box.write(QStringLiteral("flat.pdd"), photoshop(9, 5, qRgb(200, 100, 50)));
    ASSERT_EQ(util.LoadFile(pdd, 0, 0), 0);
    EXPECT_EQ(util.FileKind, fkHooked);
    EXPECT_EQ(util.Bitmap.size(), QSize(9, 5));

    QByteArray cut = photoshop(9, 5, qRgb(1, 2, 3));
    // Forty bytes keep the complete header and the compression word but not one sample: enough to
    // recognise the format, too little to decode it.
    cut.truncate(40);
    EXPECT_FALSE(DecodeWithMagick(cut, "PSD", decoded));
    EXPECT_GT(util.LoadFile(box.write(QStringLiteral("cut.psd"), cut), 0, 0), 1);  // recognised but broken: the icon
}

// A placeable Windows metafile of `w` × `h` units at 72 units an inch: its left half
// red, its right half blue, drawn without a pen.
QByteArray metafile(int16_t w, int16_t h) {
    // Records are gathered before anything is joined, because the file header needs their total
    // length and the longest one.
    std::vector<QByteArray> records;
    const auto record = [&records](uint16_t function, std::initializer_list<uint16_t> params) {
        QByteArray r;
        // A record's size is counted in 16-bit words and includes itself: two for the size, one
        // for the function, then the parameters. The rectangle with four parameters stores 7.
        le32(r, uint32_t(3 + params.size()));
        le16(r, function);
        for (uint16_t p : params) le16(r, p);
        records.push_back(r);
    };
    const auto brush = [&record](uint32_t colorRef) {
        // The colour is split into two words, low first: red 0x000000FF gives 0x00FF and 0, blue
        // 0x00FF0000 gives 0 and 0x00FF.
        record(0x02FC, {0, uint16_t(colorRef), uint16_t(colorRef >> 16), 0});
    };
    record(0x020B, {0, 0});                      // window origin
    record(0x020C, {uint16_t(h), uint16_t(w)});  // window extent
    // Created objects take the lowest free slot: this pen gets 0 and the red brush 1, and the
    // select records name those slots. Without a null pen an outline would colour the edges of
    // both halves.
    record(0x02FA, {5, 0, 0, 0, 0});             // a null pen
    record(0x012D, {0});
    brush(0x000000FF);  // red (0x00BBGGRR)
    record(0x012D, {1});
    record(0x041B, {uint16_t(h), uint16_t(w / 2), 0, 0});  // rectangle: bottom, right, top, left
    // Deleting frees slot 1, so the blue brush lands there again and the object count of 2 in the
    // header is enough.
    record(0x01F0, {1});                                   // the brush deleted
    brush(0x00FF0000);                                     // blue
    record(0x012D, {1});
    record(0x041B, {uint16_t(h), uint16_t(w), 0, uint16_t(w / 2)});
    record(0x0000, {});  // end of file
    QByteArray body;
    uint32_t longest = 0;
    for (const QByteArray &r : records) {
        body += r;
        longest = std::max(longest, uint32_t(r.size() / 2));
    }
    QByteArray placeable;
    le32(placeable, 0x9AC6CDD7);
    for (uint16_t v : {uint16_t(0), uint16_t(0), uint16_t(0), uint16_t(w), uint16_t(h), uint16_t(72)})
        le16(placeable, v);
    le32(placeable, 0);
    uint16_t checksum = 0;
    // The checksum is the XOR of the ten words before it, so it is computed before being appended.
    // The uint8_t casts stop bytes such as 0xD7 from being sign-extended into the high half.
    for (int i = 0; i < placeable.size(); i += 2)
        checksum ^= uint16_t(uint8_t(placeable[i]) | uint8_t(placeable[i + 1]) << 8);
    le16(placeable, checksum);
    QByteArray header;
    for (uint16_t v : {1, 9, 0x0300}) le16(header, v);
    // The length is in words and covers this 9-word header and the records, but not the placeable
    // header in front.
    le32(header, uint32_t(9 + body.size() / 2));
    le16(header, 2);
    le32(header, longest);
    le16(header, 0);
    return placeable + header + body;
}

TEST(Modules, WindowsMetafilesAreDrawnOverTheBackground) {
    test::Sandbox box;
    TImgUtil util;
    util.GetType = igtNormal;
    ASSERT_EQ(util.LoadFile(box.write(QStringLiteral("halves.wmf"), metafile(100, 50)), 0, 0), 0)
        << util.lastError().toStdString();
    EXPECT_EQ(util.FileKind, fkMetafile);
    EXPECT_EQ(util.Bitmap.size(), QSize(100, 50));
    EXPECT_EQ(util.Bitmap.format(), kFormat24);
    EXPECT_EQ(util.Bitmap.pixel(20, 25), qRgb(255, 0, 0));
    EXPECT_EQ(util.Bitmap.pixel(80, 25), qRgb(0, 0, 255));
    util.GetType = igtPreview;
    // Fitting 100 × 50 into 50 × 50 keeps the proportions: the width halves, and so does the
    // height, to 25.
    ASSERT_EQ(util.LoadFile(box.path(QStringLiteral("halves.wmf")), 50, 50), 0);
    EXPECT_EQ(util.Bitmap.size(), QSize(50, 25));

    // Broken metafiles and enhanced metafiles (no Linux reader) show their icon.
    const QByteArray whole = metafile(100, 50);
    for (const auto &[name, bytes] :
         {std::pair{"cut.wmf", whole.left(30)}, std::pair{"noise.wmf", QByteArray(200, '\x5A')},
          std::pair{"drawing.emf", QByteArray("\x01\x00\x00\x00", 4) + QByteArray(80, '\0')}}) {
        // The first case keeps 30 bytes: the whole 22-byte placeable header but only 8 of the 18
        // bytes that follow.
        EXPECT_EQ(util.LoadFile(box.write(QString::fromLatin1(name), bytes), 50, 50), 2) << name;
        EXPECT_EQ(util.Bitmap.size(), QSize(32, 32)) << name;
    }
}

TEST(Modules, MetafilesBeyondTheMemoryBudgetAreRefused) {
    test::Sandbox box;
    // The budget outlives this test, so it is put back at the end. The checks between are EXPECT,
    // since a failed ASSERT would return before the restore.
    const int64_t before = MemoryBudget();
    SetMemoryBudget(int64_t(16) << 20);
    TImgUtil util;
    util.GetType = igtNormal;
    // 4000 × 3000 pixels: beyond 16 MiB, within the reader's own size limit.
    EXPECT_EQ(util.LoadFile(box.write(QStringLiteral("huge.wmf"), metafile(4000, 3000)), 0, 0), 2);
    EXPECT_EQ(util.lastError(), QString::fromLatin1(kTooLargeForBudget));
    SetMemoryBudget(before);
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
    // The literal is split because \x00 directly before "AVI" would take the A as another hex
    // digit. The explicit length of 16 keeps the zero bytes, at which a plain C string would end.
    const QString broken = box.write(QStringLiteral("broken.avi"), QByteArray("RIFF\x10\x00\x00\x00"
                                                                              "AVI LIST",
                                                                              16));
    EXPECT_GT(util.LoadFile(broken, 8, 8), 1);
}

// The video decoder is charged from the stream's header before it opens, and
// never decodes a frame larger than the header claims.
TEST(Modules, VideoFramesAreChargedBeforeTheDecoderOpens) {
    test::Sandbox box;
    {
        // The test opens its own scope around the decode so that the charge can still be read
        // after the decoder has returned.
        DecodeBudgetScope scope;
        Decoded decoded;
        QString error;
        ASSERT_TRUE(DecodeVideoFrame(box.write(QStringLiteral("honest.avi"), motionJpeg(64, 64)), 0, decoded, &error))
            << error.toStdString();
        EXPECT_EQ(decoded.image.size(), QSize(64, 64));
        EXPECT_GE(scope.charged(), 64 * 64 * 4) << "the frames and the picture are charged";
    }
    const struct {
        const char *name;
        QByteArray bytes;
        const char *reason;
    } cases[] = {
        {"claims.avi", motionJpeg(16000, 16000), kTooLargeForBudget},  // refused before anything decodes
        {"frame-larger-than-header.avi", motionJpeg(64, 16000), "no frame could be decoded"},
    };
    // In the second case the header's 64 × 64 passes the budget, and the frame's own claim of
    // 16000 makes decoding fail. The different reasons prove that each check did its own work.
    for (const auto &c : cases) {
        TImgUtil util;
        util.GetType = igtPreview;
        EXPECT_GT(util.LoadFile(box.write(QString::fromLatin1(c.name), c.bytes), 160, 160), 1) << c.name;
        EXPECT_EQ(util.lastError(), QString::fromLatin1(c.reason)) << c.name;
        EXPECT_EQ(MemoryBudgetInUse(), 0) << c.name;
    }
}

}  // namespace
}  // namespace qm::imaging

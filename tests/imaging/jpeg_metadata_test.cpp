// Photos taken on their side: the Exif orientation read from the JPEG, the
// picture stood upright wherever it is decoded, and the metadata a saved
// copy keeps.

#include "imaging/codecs/jpeg_metadata.h"
#include "imaging/codecs/jpeg_decoder.h"
#include "imaging/codecs/jpeg_encoder.h"
#include "imaging/img_util.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

namespace qm::imaging {
namespace {

using test::orientedPhoto;

// The TIFF integer types an orientation entry is found in.
constexpr uint16_t kShort = 3;
constexpr uint16_t kLong = 4;
constexpr uint16_t kSignedLong = 9;

// Where upright pixel (u, v) comes from in the stored picture of size w × h.
QPoint storedPixelOf(int orientation, int u, int v, int w, int h) {
    switch (orientation) {
        case 2:
            return {w - 1 - u, v};
        case 3:
            return {w - 1 - u, h - 1 - v};
        case 4:
            return {u, h - 1 - v};
        case 5:
            return {v, u};
        case 6:
            return {v, h - 1 - u};
        case 7:
            return {w - 1 - v, h - 1 - u};
        case 8:
            return {w - 1 - v, u};
        default:
            return {u, v};
    }
}

TEST(JpegOrientation, ReadFromTheExifBlockInBothByteOrders) {
    for (bool bigEndian : {false, true})
        for (int orientation = 1; orientation <= 8; ++orientation)
            EXPECT_EQ(JpegOrientation(orientedPhoto(QSize(16, 8), orientation, bigEndian)), orientation)
                << orientation << (bigEndian ? " MM" : " II");
}

// The orientation entry's type and four value bytes in a photo made by orientedPhoto.
struct StoredOrientation {
    uint16_t type = 0;
    QByteArray value;
};
StoredOrientation storedOrientation(const QByteArray &photo, bool bigEndian) {
    const qsizetype tiff = photo.indexOf(bigEndian ? QByteArray("MM\0*", 4) : QByteArray("II*\0", 4));
    if (tiff < 0) return {};
    const qsizetype entry = tiff + 8 + 2 + 12;  // after the maker's entry
    const auto byte = [&](qsizetype at) { return uint16_t(uchar(photo[entry + at])); };
    const uint16_t type = bigEndian ? uint16_t(byte(2) << 8 | byte(3)) : uint16_t(byte(3) << 8 | byte(2));
    return {type, photo.mid(entry + 8, 4)};
}

// The value 1 as the entry's four value bytes hold it in `type` and byte order.
QByteArray uprightValue(uint16_t type, bool bigEndian) {
    if (type == kShort) return bigEndian ? QByteArray("\0\1\0\0", 4) : QByteArray("\1\0\0\0", 4);
    return bigEndian ? QByteArray("\0\0\0\1", 4) : QByteArray("\1\0\0\0", 4);
}

// Some cameras store the orientation as a LONG or SLONG: read in either byte order, and a
// saved copy marked upright in the same type, so that it is not turned again when opened.
TEST(JpegOrientation, EveryIntegerTypeIsReadAndMarkedUprightInItsOwnType) {
    for (const uint16_t type : {kShort, kLong, kSignedLong})
        for (const bool bigEndian : {false, true}) {
            SCOPED_TRACE(testing::Message() << "type " << type << (bigEndian ? " MM" : " II"));
            const QByteArray photo = orientedPhoto(QSize(32, 16), 6, bigEndian, type);
            ASSERT_EQ(storedOrientation(photo, bigEndian).type, type);
            EXPECT_EQ(JpegOrientation(photo), 6);
            EXPECT_EQ(DecodeJpegUpright(photo).size(), QSize(16, 32));
            const QByteArray saved = CarryJpegMetadata(photo, EncodeJpeg(DecodeJpegUpright(photo)));
            const StoredOrientation marked = storedOrientation(saved, bigEndian);
            EXPECT_EQ(marked.type, type);
            EXPECT_EQ(marked.value.toHex(), uprightValue(type, bigEndian).toHex());
            EXPECT_EQ(JpegOrientation(saved), 1);
        }
}

// Anything damaged or missing means "stored upright", never a crash or a wait.
TEST(JpegOrientation, DamagedOrMissingExifMeansUpright) {
    const QByteArray plain = test::makeJpeg(16, 8);
    test::PhotoMetadata noTag;
    noTag.orientation = 0;
    const QByteArray good = orientedPhoto(QSize(16, 8), 6);
    const qsizetype tiff = good.indexOf("II*");
    ASSERT_GT(tiff, 0);
    const auto patched = [&good](qsizetype at, QByteArray bytes) {
        return QByteArray(good).replace(at, bytes.size(), bytes);
    };
    const struct {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"no Exif", plain},
        {"no orientation entry", test::withMetadata(plain, noTag)},
        {"value 9", orientedPhoto(QSize(16, 8), 9)},
        {"value 0 written", patched(tiff + 8 + 2 + 12 + 8, QByteArray("\0\0", 2))},
        {"not a TIFF header", patched(tiff, "XX")},
        {"wrong type (RATIONAL)", patched(tiff + 8 + 2 + 12 + 2, QByteArray("\5\0", 2))},
        {"SLONG -6", orientedPhoto(QSize(16, 8), -6, false, kSignedLong)},
        {"LONG with its high half set", orientedPhoto(QSize(16, 8), 0x10006, false, kLong)},
        {"directory beyond the block", patched(tiff + 4, QByteArray("\xF0\xFF\0\0", 4))},
        {"entry count beyond the block", patched(tiff + 8, QByteArray("\xFF\x7F", 2))},
        {"segment longer than the file", good.left(tiff + 12)},
        {"not a JPEG", QByteArray("GIF89a") + good.mid(6)},
        {"empty", QByteArray()},
    };
    for (const auto &c : cases) EXPECT_EQ(JpegOrientation(c.bytes), 1) << c.name;
    for (qsizetype cut = 0; cut < good.size(); cut += 7) {
        const int value = JpegOrientation(good.left(cut));
        EXPECT_TRUE(value == 1 || value == 6) << cut;
    }
}

TEST(JpegOrientation, PicturesAreTurnedAndMirroredUpright) {
    const QImage stored = test::noiseImage(5, 3, 7, QImage::Format_RGB888);
    for (int orientation = 1; orientation <= 8; ++orientation) {
        const QImage upright = ApplyOrientation(stored, orientation);
        ASSERT_EQ(upright.size(), OrientedSize(stored.size(), orientation)) << orientation;
        for (int v = 0; v < upright.height(); ++v)
            for (int u = 0; u < upright.width(); ++u)
                ASSERT_EQ(upright.pixel(u, v), stored.pixel(storedPixelOf(orientation, u, v, 5, 3)))
                    << "orientation " << orientation << " at " << u << "," << v;
    }
}

// The loader stands photos upright in every view; a fitted view fits the upright size.
TEST(JpegOrientation, LoaderGivesTheUprightPictureAndSize) {
    test::Sandbox box;
    const QString file = box.write(QStringLiteral("side.jpg"), orientedPhoto(QSize(80, 40), 6));
    TImgUtil util;
    const struct {
        TGetType type;
        QSize box;
        QSize expected;
    } cases[] = {{igtNormal, QSize(0, 0), QSize(40, 80)},
                 {igtPreview, QSize(30, 30), QSize(15, 30)},
                 {igtPreview, QSize(20, 200), QSize(20, 40)}};
    for (const auto &c : cases) {
        util.GetType = c.type;
        ASSERT_EQ(util.LoadFile(file, c.box.width(), c.box.height()), 0);
        EXPECT_EQ(util.Bitmap.size(), c.expected) << c.box.width();
        EXPECT_EQ(QSize(util.OrgWidth, util.OrgHeight), QSize(40, 80));
        // The stored left column (red) is the upright top row.
        EXPECT_GT(qRed(util.Bitmap.pixel(util.Bitmap.width() / 2, 0)), 200);
        EXPECT_GT(qBlue(util.Bitmap.pixel(util.Bitmap.width() / 2, util.Bitmap.height() - 1)), 200);
    }
    EXPECT_EQ(DecodeJpegUpright(test::readFile(file)).size(), QSize(40, 80));
}

// How often `id` occurs in `bytes`: each test segment holds its text once.
int countSegments(const QByteArray &bytes, const QByteArray &id) {
    return int(bytes.count(id));
}

TEST(JpegMetadata, SavedCopyKeepsExifXmpAndIccMarkedUprightWithoutTheThumbnail) {
    const QByteArray source = orientedPhoto(QSize(32, 16), 8, true);
    const QByteArray encoded = EncodeJpeg(DecodeJpegUpright(source));
    const QByteArray saved = CarryJpegMetadata(source, encoded);
    EXPECT_EQ(JpegOrientation(saved), 1);
    EXPECT_EQ(countSegments(saved, "Exif"), 1);
    EXPECT_EQ(countSegments(saved, test::kTestXmpPacket), 1);
    EXPECT_EQ(countSegments(saved, test::kTestIccProfile), 1);
    EXPECT_EQ(saved.indexOf("JFIF"), encoded.indexOf("JFIF"));  // the encoder's own segment stays first
    // The first directory no longer links to the thumbnail's.
    const qsizetype tiff = saved.indexOf(QByteArray("MM\0*", 4));
    ASSERT_GT(tiff, 0);
    const qsizetype link = tiff + 8 + 2 + 2 * 12;
    EXPECT_EQ(saved.mid(link, 4), QByteArray(4, '\0'));
    const QImage before = DecodeJpegBytes(encoded);
    EXPECT_EQ(DecodeJpegBytes(saved), before);
    EXPECT_EQ(DecodeJpegUpright(saved).size(), QSize(16, 32));

    EXPECT_EQ(CarryJpegMetadata(test::makeJpeg(8, 8), encoded), encoded);  // nothing to carry
    EXPECT_EQ(CarryJpegMetadata(QByteArray("not a jpeg"), encoded), encoded);
    EXPECT_EQ(CarryJpegMetadata(source, QByteArray()), QByteArray());
}

}  // namespace
}  // namespace qm::imaging

/*
 * Checks the Exif texts and orientation read from picture files and from bare TIFF blocks, and the
 * property pages built from a selected path. Blocks are put together in memory by TiffBlockWriter,
 * then handed straight to the block reader or saved in a sandbox, bare or wrapped in a JPEG, to go
 * through the path-based reader. cameraBlock and cameraTexts form a pair of input and expected
 * answer that several tests share, so a change to one needs the same change in the other. Damaged
 * blocks are made by forcing entry fields, cutting bytes off or overwriting them.
 */
#include "explorer/exif_page.h"
#include "explorer/selection_pages.h"
#include "explorer/tiff_block.h"
#include "imaging/codecs/exif_reader.h"
#include "imaging/codecs/jpeg_metadata.h"
#include "support/test_support.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace qm::explorer {
namespace {

using test::TiffBlockWriter;
using test::TiffEntry;

TiffBlockWriter cameraBlock(bool bigEndian) {
    TiffBlockWriter w(bigEndian);
    // These six entries and the link to the Exif directory make the seven that
    // DamagedBlocksNeverCrash counts on. Another tag here moves the offset computed there.
    w.ifd0 = {w.ascii(0x010E, "Harbour at dusk"), w.ascii(0x010F, "Quill Camera Co."), w.ascii(0x0110, "QC-10"),
              w.rational(0x011A, 72, 1),          w.rational(0x011B, 300, 1),          w.shortValue(0x0128, 2)};
    // Both versions are stored as four bare digits, so "2.30" and "1.00" in the expected texts are
    // the reader's formatting, not stored text.
    w.exifIfd = {w.undefined(0x9000, "0230"), w.ascii(0x9003, "2026:12:15 10:20:30"),
                 w.ascii(0x9004, "2026:12:15 10:20:31"), w.undefined(0xA000, "0100"), w.shortValue(0xA001, 1)};
    return w;
}

ExifTexts cameraTexts() {
    ExifTexts t;
    t.description = "Harbour at dusk";
    t.maker = "Quill Camera Co.";
    t.model = "QC-10";
    t.dateTaken = "2026:12:15 10:20:30";
    t.dateDigitized = "2026:12:15 10:20:31";
    t.xResolution = "72";
    t.yResolution = "300";
    t.resolutionUnit = "inch";
    // The Exif version carries a label in front of the number; the FlashPix version on the next
    // line is the number alone.
    t.exifVersion = QString::fromUtf8(kExifVersionPrefix) + "2.30";
    t.flashPixVersion = "1.00";
    t.colorSpace = "sRGB";
    return t;
}

TEST(ExifPage, ReadsTheElevenTextsInEitherByteOrder) {
    for (const bool bigEndian : {false, true}) {
        test::Sandbox box;
        const QString path = box.write("photo.jpg", cameraBlock(bigEndian).inJpeg(test::makeJpeg(16, 8)));
        const auto texts = ReadExifPage(path);
        ASSERT_TRUE(texts.has_value()) << bigEndian;
        EXPECT_EQ(*texts, cameraTexts()) << bigEndian;
    }
}

TEST(ExifPage, NoExifGivesNothing) {
    test::Sandbox box;
    EXPECT_FALSE(ReadExifPage(box.write("plain.jpg", test::makeJpeg(8, 8))));
    // This file does hold a readable Exif block. It gives nothing because its name has no
    // extension, so content alone does not make a file a picture here.
    EXPECT_FALSE(ReadExifPage(box.write("noextension", cameraBlock(false).inJpeg(test::makeJpeg(8, 8)))));
    EXPECT_FALSE(ReadExifPage(box.write("text.txt", "just text")));
    EXPECT_FALSE(ReadExifPage(box.path("missing.jpg")));
}

TEST(ExifPage, EnumerationsAndVersionsAsPeopleReadThem) {
    struct Case {
        uint16_t unit;
        uint16_t colorSpace;
        QByteArray version;
        const char *unitText;
        const char *spaceText;
        const char *versionText;
    };
    const Case cases[] = {
        {2, 1, "0230", "inch", "sRGB", "2.30"},
        {3, 0xFFFF, "0221", "cm", "Uncalibrated", "2.21"},
        {2, 1, "0100", "inch", "sRGB", "1.00"},
    };
    for (const Case &c : cases) {
        TiffBlockWriter w;
        w.ifd0 = {w.shortValue(0x0128, c.unit)};
        w.exifIfd = {w.undefined(0x9000, c.version), w.shortValue(0xA001, c.colorSpace)};
        const auto texts = ExifPageFromBlock(w.block());
        ASSERT_TRUE(texts);
        EXPECT_EQ(texts->resolutionUnit, c.unitText);
        EXPECT_EQ(texts->colorSpace, c.spaceText);
        EXPECT_EQ(texts->exifVersion, QString::fromUtf8(kExifVersionPrefix) + c.versionText);
    }
}

// Four digits split into two for the major number, without its leading zero, and two for the
// minor: "0230" gives "2.30" and "1000" gives "10.00". Text with a letter or of another length
// comes back unchanged.
TEST(ExifPage, VersionTextTable) {
    EXPECT_EQ(VersionText("0230"), "2.30");
    EXPECT_EQ(VersionText("0100"), "1.00");
    EXPECT_EQ(VersionText("1000"), "10.00");
    EXPECT_EQ(VersionText("02a0"), "02a0");
    EXPECT_EQ(VersionText("023"), "023");
}

TEST(ExifPage, FractionalAndZeroResolutions) {
    TiffBlockWriter w;
    // 143/2 must keep its fraction as 71.5. 72/0 has no value, so that field is left empty while
    // the rest of the page is still delivered.
    w.ifd0 = {w.rational(0x011A, 143, 2), w.rational(0x011B, 72, 0)};
    const auto texts = ExifPageFromBlock(w.block());
    ASSERT_TRUE(texts);
    EXPECT_EQ(texts->xResolution, "71.5");
    EXPECT_EQ(texts->yResolution, "");
}

// Hostile blocks: every one gives a documented answer (nothing, or empty
// texts where the damage is), never a crash or a hang.
TEST(ExifPage, AbsurdCountsAndOffsetsGiveEmptyFields) {
    struct Case {
        const char *what;
        int64_t count;
        int64_t offset;
    };
    // A value of -1 marks the column that a case leaves unforced.
    const Case cases[] = {
        {"count of four billion", 0xFFFFFFF0, -1},
        {"offset past the end", -1, 0x7FFFFFF0},
        {"offset into the header", -1, 2},
        {"count and offset both absurd", 0x40000000, 0xFFFFFFF0},
    };
    for (const Case &c : cases) {
        TiffBlockWriter w;
        // TIFF keeps values of up to four bytes inside the entry itself. This text is longer, so
        // the entry holds an offset and the forced offset really decides where the reader looks.
        TiffEntry make = w.ascii(0x010F, "A long maker name beyond four bytes");
        make.forcedCount = c.count;
        make.forcedOffset = c.offset;
        w.ifd0 = {make, w.ascii(0x0110, "QC-10")};
        const auto texts = ExifPageFromBlock(w.block());
        // Both answers are allowed: no page at all, or a page that lost the maker but still has
        // the model. Damage in one entry must not spread to its neighbour.
        if (texts) {
            EXPECT_NE(texts->maker, "A long maker name beyond four bytes") << c.what;
            EXPECT_EQ(texts->model, "QC-10") << c.what;
        }
    }
}

TEST(ExifPage, DamagedBlocksNeverCrash) {
    const QByteArray whole = cameraBlock(false).block();
    // IFD0 entries start at 10, 22, 34 and so on, while the cuts are multiples of 3. A cut within
    // that directory therefore falls inside an entry, not on its edge.
    for (qsizetype cut = 0; cut < whole.size(); cut += 3) {
        const auto texts = ExifPageFromBlock(whole.left(cut));
        if (texts) {
            EXPECT_LE(texts->maker.size(), 16);  // what was read before the cut, no more
        }
    }
    QByteArray wrongMagic = whole;
    // Byte 2 is the low byte of the little-endian magic number, which is 42 in a TIFF header.
    wrongMagic[2] = 43;
    EXPECT_FALSE(ExifPageFromBlock(wrongMagic));
    // IFD0 (seven entries with the Exif link) names itself as the next directory.
    QByteArray loop = whole;
    // An 8-byte header, a 2-byte entry count and seven entries of 12 bytes put the next-directory
    // offset at 94. Writing 8 there points back to the start of IFD0, and a reader that follows it
    // without a check never ends.
    const qsizetype link = 8 + 2 + 7 * 12;
    loop[link] = 8;
    const auto looped = ExifPageFromBlock(loop);
    ASSERT_TRUE(looped);
    EXPECT_EQ(looped->maker, "Quill Camera Co.");
    EXPECT_FALSE(ExifPageFromBlock(QByteArray(64, '\xFF')));
}

TEST(ExifPage, ReadsExifOfOtherPictureFormats) {
    // A TIFF file is its own Exif block: its first directory holds the camera tags.
    test::Sandbox box;
    const QString path = box.write("photo.tif", cameraBlock(false).block());
    const auto texts = ReadExifPage(path);
    ASSERT_TRUE(texts);
    EXPECT_EQ(texts->maker, "Quill Camera Co.");
}

TEST(SelectionPages, FileAndExifPagesOfOneEntry) {
    test::Sandbox box;
    const QString photo = box.write("photo.jpg", cameraBlock(false).inJpeg(test::makeJpeg(16, 8)));
    // With no desktop folders to search, no program can be found for the file, so execProgram must
    // stay empty.
    const platform::DesktopFolders noPrograms;
    const SelectionPages picture = DescribeSelection(photo, noPrograms);
    EXPECT_EQ(picture.pages.fileName, "photo.jpg");
    EXPECT_EQ(picture.pages.imageFileName, "photo.jpg");
    EXPECT_EQ(picture.pages.fileKind, "JPEG 画像");
    EXPECT_EQ(picture.mimeType, "image/jpeg");
    EXPECT_TRUE(picture.pages.execProgram.isEmpty());
    EXPECT_EQ(picture.pages.exif, cameraTexts());
    EXPECT_TRUE(picture.pages.exifVersionShown);
    EXPECT_FALSE(picture.folder);
    EXPECT_EQ(picture.fileSize, QFileInfo(photo).size());

    const SelectionPages text = DescribeSelection(box.write(".notes.txt", "abc"), noPrograms);
    EXPECT_EQ(text.pages.fileSize, "3 Byte");
    EXPECT_TRUE(text.pages.hidden);
    EXPECT_EQ(text.pages.exif.description, "Exif情報はありません。");
    EXPECT_FALSE(text.pages.exifVersionShown);

    // An empty name gives the sandbox folder itself. A folder's size is not worked out here: the
    // number is 0 and the text is empty.
    const SelectionPages folder = DescribeSelection(box.path(""), noPrograms);
    EXPECT_TRUE(folder.folder);
    EXPECT_EQ(folder.fileSize, 0);
    EXPECT_TRUE(folder.pages.fileSize.isEmpty());
}

// The orientation now comes from the same reader; the cases the old reader knew keep their answers.
TEST(ExifOrientation, TypesAndValuesTable) {
    struct Case {
        uint16_t type;
        uint32_t value;
        int expected;
    };
    // Types 3, 4 and 9 are accepted with values 1 to 8; all else falls back to 1. 0x10006 guards
    // against cutting a long down to 16 bits, which would turn it into a valid 6.
    const Case cases[] = {{3, 6, 6}, {4, 8, 8}, {9, 3, 3}, {3, 0, 1}, {3, 9, 1}, {2, 6, 1}, {5, 6, 1}, {4, 0x10006, 1}};
    for (const Case &c : cases) {
        for (const bool bigEndian : {false, true}) {
            TiffBlockWriter w(bigEndian);
            TiffEntry entry = c.type == 3 ? w.shortValue(0x0112, uint16_t(c.value)) : w.longValue(0x0112, c.value);
            entry.type = c.type;
            // Types 2 and 5 need data of their own layout, so the whole entry is replaced. The
            // explicit length keeps the NUL, where a plain literal would end at the 6.
            if (c.type == 2) entry = {0x0112, 2, 2, QByteArray("6\0", 2)};
            if (c.type == 5) entry = w.rational(0x0112, 6, 1);
            w.ifd0 = {entry};
            const QByteArray block = w.block();
            EXPECT_EQ(imaging::ExifBlockOrientation(reinterpret_cast<const uchar *>(block.constData()), block.size()),
                      c.expected)
                << "type " << c.type << " value " << c.value;
            const QByteArray jpeg = w.inJpeg(test::makeJpeg(8, 4));
            EXPECT_EQ(imaging::JpegOrientation(jpeg), c.expected);
        }
    }
}

TEST(ExifOrientation, HostileBlocksGiveOne) {
    TiffBlockWriter w;
    TiffEntry entry = w.shortValue(0x0112, 6);
    // The stored value is a valid 6, so an answer of 6 would mean that the impossible count was
    // ignored.
    entry.forcedCount = 0xFFFFFFFF;
    w.ifd0 = {entry};
    const QByteArray block = w.block();
    EXPECT_EQ(imaging::ExifBlockOrientation(reinterpret_cast<const uchar *>(block.constData()), block.size()), 1);
    for (qsizetype cut = 0; cut < block.size(); ++cut)
        EXPECT_EQ(imaging::ExifBlockOrientation(reinterpret_cast<const uchar *>(block.constData()), cut), 1) << cut;
}

}  // namespace
}  // namespace qm::explorer

/*
 * Checks the bytes the component writer produces: which tag a value gets, when a property is left
 * out, and how a record is framed and scrambled. Most tests set a few fields, write the record and
 * search the result for an exact path and value, so they do not depend on the other properties.
 * Some read the stream back to show that nothing is lost. Font size conversion and the ten-byte
 * floating-point form are tested on their own as well.
 */
#include "album/album_records.h"
#include "base/scramble.h"
#include "layout/layout_records.h"
#include "stream/component_reader.h"
#include "stream/component_writer.h"
#include "stream/extended_float.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

namespace qm {
namespace {
using namespace stream;

// The length is a single byte, so the text may have at most 255 bytes.
QByteArray shortStr(const QByteArray &s) {
    return char(s.size()) + s;
}
// Putting the path before the value ties a match to that property; a bare value could occur
// anywhere in the stream.
QByteArray prop(const QByteArray &path, const QByteArray &value) {
    return shortStr(path) + value;
}

TEST(StreamWriter, MusicRecordMatchesTheWorkedExampleToTheByte) {
    TQuillmereBgmInfo bgm;
    bgm.BgmFileName = QStringLiteral("a.mp3");
    bgm.BgmFileSize = 4096;
    bgm.Volume = 80;
    bgm.FeedIn = true;
    bgm.RepeatPlay = false;

    // The parts add up to 88: 23 for signature, class and empty component name, then 19, 15, 9, 8
    // and 12 for the properties, and 2 end bytes. 4096 is 0x1000, stored low byte first as 00 10.
    // A Boolean has no value bytes, its tag being 0x09 for true and 0x08 for false.
    const QByteArray expected = QByteArray("TPF0") + shortStr("TQuillmereBgmInfo") + '\0' +
                                prop("BgmFileName", QByteArray("\x06\x05"
                                                               "a.mp3")) +
                                prop("BgmFileSize", QByteArray("\x03\x00\x10", 3)) +
                                prop("Volume", QByteArray("\x02\x50")) + prop("FeedIn", "\x09") +
                                prop("RepeatPlay", "\x08") + QByteArray(2, '\0');
    const QByteArray stream = WriteComponent(bgm);
    EXPECT_EQ(stream.size(), 88);
    EXPECT_EQ(test::hex(stream), test::hex(expected));

    QByteArray payload = expected;
    ScrambleMemoryStream(payload, kAlbumKeyText);
    // Only the stream is scrambled. The ten-digit count in front stays readable, since it is
    // needed to know how much to take.
    EXPECT_EQ(WriteComponentRecord(bgm, kAlbumKeyText), QByteArray("0000000088") + payload);
}

TEST(StreamWriter, IntegersTakeTheSmallestTag) {
    const struct {
        // The values sit on both sides of each limit: -128 and 127 fit one byte, -129 and 32767
        // need two, 32768 needs four. The lowest value is written as a subtraction because
        // 2147483648 does not fit a 32-bit int.
        int32_t value;
        QByteArray bytes;
    } cases[] = {
        {-128, QByteArray("\x02\x80", 2)},
        {127, QByteArray("\x02\x7F", 2)},
        {-129, QByteArray("\x03\x7F\xFF", 3)},
        {32767, QByteArray("\x03\xFF\x7F", 3)},
        {32768, QByteArray("\x04\x00\x80\x00\x00", 5)},
        {-2147483647 - 1, QByteArray("\x04\x00\x00\x00\x80", 5)},
    };
    for (const auto &c : cases) {
        TZekThumbnailSettings settings;
        settings.ImageWidth = c.value;
        EXPECT_TRUE(WriteComponent(settings).contains(prop("ImageWidth", c.bytes))) << c.value;
    }
}

TEST(StreamWriter, StringsUpTo255BytesAreShortLongerOnesLong) {
    TQuillmereAlbumItem item;
    item.FileName = QString(255, QLatin1Char('x'));
    // 255 is the largest length one byte can hold, 0xFF.
    EXPECT_TRUE(WriteComponent(item).contains(prop("FileName", "\x06\xFF" + QByteArray(255, 'x'))));
    item.FileName = QString(256, QLatin1Char('x'));
    // 256 moves to tag 0x0C with a four-byte count, 00 01 00 00.
    EXPECT_TRUE(
        WriteComponent(item).contains(prop("FileName", QByteArray("\x0C\x00\x01\x00\x00", 5) + QByteArray(256, 'x'))));
    // Two-byte Shift_JIS characters count as two bytes.
    item.FileName = QString(128, QChar(0x30A2));  // ア
    // 128 characters make 256 bytes, one too many for the short form; a limit counted in
    // characters would get this wrong.
    EXPECT_TRUE(WriteComponent(item).contains(shortStr("FileName") + '\x0C'));
}

TEST(StreamWriter, TextWithoutShiftJisFormIsKeptAsUtf8) {
    TQuillmereAlbumItem item;
    item.ImageComment = QStringLiteral("海 😀");
    const QByteArray stream = WriteComponent(item);
    const QByteArray utf8 = item.ImageComment.toUtf8();
    // Tag 0x14 with a four-byte count of UTF-8 bytes: 3 + 1 + 4 = 8, so the three upper count
    // bytes are zero.
    EXPECT_TRUE(
        stream.contains(prop("ImageComment", "\x14" + QByteArray(1, char(utf8.size())) + QByteArray(3, '\0') + utf8)));
    // The tag tells the reader which encoding to use, so the text returns unchanged.
    TQuillmereAlbumItem back;
    MemorySource source(stream);
    ASSERT_TRUE(ReadComponent(source, back));
    EXPECT_EQ(back.ImageComment, item.ImageComment);
}

TEST(StreamWriter, ColoursAndCharsetsUseIdentifiersWhenTheyHaveOne) {
    TZekArea area;
    area.AreaColor = 0x0000FF;
    area.FrameColor = 0x123456;
    // The cast is needed because the value is above the signed 32-bit range; the stored number is
    // negative.
    area.FontFramingColor = static_cast<int32_t>(0xFF00000F);  // clBtnFace
    area.Font.Charset = 128;
    const QByteArray stream = WriteComponent(area);
    EXPECT_TRUE(stream.contains(prop("AreaColor",
                                     "\x07\x05"
                                     "clRed")));
    // This colour has no identifier, so it is written as a four-byte integer, low byte first.
    EXPECT_TRUE(stream.contains(prop("FrameColor", QByteArray("\x04\x56\x34\x12\x00", 5))));
    EXPECT_TRUE(stream.contains(prop("FontFramingColor",
                                     "\x07\x09"
                                     "clBtnFace")));
    EXPECT_TRUE(stream.contains(prop("Font.Charset",
                                     "\x07\x10"
                                     "SHIFTJIS_CHARSET")));
}

TEST(StreamWriter, DefinedPropertiesMatchTheWorkedExamples) {
    TQuillmereTextItem text;
    text.TextLines = QStringList{QStringLiteral("Hi"), QString()};
    text.TextArea.Font.Style = (1u << fsBold) | (1u << fsItalic);
    const QByteArray stream = WriteComponent(text);
    // The empty second line is kept as a string of length 0 (06 00), and the last zero closes the
    // list.
    EXPECT_TRUE(stream.contains(prop("TextLines.Strings", QByteArray("\x01\x06\x02"
                                                                     "Hi\x06\x00\x00",
                                                                     8))));
    EXPECT_TRUE(stream.contains(prop("TextArea.Font.Style", QByteArray("\x0B\x06"
                                                                       "fsBold\x08"
                                                                       "fsItalic\x00",
                                                                       17))));

    TQuillmereAlbumInfo info;
    info.Brightness = 1.0;
    // Tag 0x05 and ten bytes, low byte first. The exponent field of 1.0 is the bias 0x3FFF, and
    // the 0x80 is the leading 1 of the mantissa, which this format stores explicitly.
    EXPECT_TRUE(WriteComponent(info).contains(
        prop("Brightness", QByteArray("\x05\x00\x00\x00\x00\x00\x00\x00\x80\xFF\x3F", 11))));

    TQuillmereAlbumItem item;
    item.JpgImage.bytes = QByteArray("\xFF\xD8jpeg\xFF\xD9");
    // Two lengths are stored: the outer 12 covers the four size bytes and the picture, the inner 8
    // the picture alone.
    EXPECT_TRUE(WriteComponent(item).contains(
        prop("JpgImage.Data", QByteArray("\x0A\x0C\x00\x00\x00\x08\x00\x00\x00", 9) + item.JpgImage.bytes)));
}

TEST(StreamWriter, EmptyAndDefaultValuesAreNotWritten) {
    TQuillmereTextItem text;  // empty list, empty picture, Tag 0, default pitch
    const QByteArray stream = WriteComponent(text);
    // The bare name is searched for in the whole stream, so any path containing it would fail the
    // check.
    EXPECT_FALSE(stream.contains("TextLines"));
    EXPECT_FALSE(stream.contains("FrameImage"));
    EXPECT_FALSE(stream.contains("Tag"));
    EXPECT_FALSE(stream.contains("Pitch"));
    EXPECT_FALSE(stream.contains("Font.Size"));
    // Height is the stored form of the font size, so Size itself is absent.
    EXPECT_TRUE(stream.contains(shortStr("TextArea.Font.Height")));
    TQuillmereAlbumInfo info;  // Brightness 0 is not written
    EXPECT_FALSE(WriteComponent(info).contains("Brightness"));
    info.Tag = 5;
    EXPECT_TRUE(WriteComponent(info).contains(prop("Tag", "\x02\x05")));
}

TEST(StreamWriter, FontSizeFollowsHeightWithinRange) {
    FontRecord font;
    font.Height = -16;
    // Height is negative and in pixels, at 96 to 72 points: 16 * 72 / 96 = 12, and back 9 * 96 /
    // 72 = 12.
    EXPECT_EQ(font.size(), 12);
    font.setSize(9);
    EXPECT_EQ(font.Height, -12);
    TZekArea area;  // a hostile stream may carry any Size
    // The size is 0x60000000, or 1610612736. Times 96 / 72 that is 2147483648, whose negative is
    // just INT32_MIN, so the conversion needs more than 32 bits on the way.
    MemorySource source(QByteArray("TPF0\x01X\x00", 7) + char(9) + "Font.Size" + QByteArray("\x04\x00\x00\x00\x60", 5) +
                        QByteArray(2, '\0'));
    ASSERT_TRUE(ReadComponent(source, area));
    EXPECT_EQ(area.Font.Height, INT32_MIN);
}

TEST(StreamWriter, ExtendedNumbersRoundTrip) {
    for (double v : {1.0, -1.0, 0.5, 1.5, 2.0, 1e-300, 1.7976931348623157e308, 0.1, -123456.789}) {
        const auto bytes = doubleToExtended(v);
        // Exact comparison is right here: the extended form has a wider mantissa and exponent
        // range than a double, so nothing is rounded either way.
        EXPECT_EQ(extendedToDouble(bytes.data()), v) << v;
    }
}

TEST(StreamWriter, AreaRoundTripsAllProperties) {
    TZekArea area;
    area.AreaPosi = apDirect;
    area.AreaLeft = -5;
    // Beyond 32767, so this one takes the four-byte tag, while -5 above fits one byte.
    area.AreaTop = 70000;
    area.AreaWidth = 300;
    area.AreaHeight = 40;
    area.AreaColor = 0xABCDEF;
    area.AreaEffectValue = 55;
    area.AreaJustify = ajWidthHeight;
    area.AreaCentering = true;
    area.MarginLeft = 1;
    area.MarginTop = 2;
    area.MarginRight = 3;
    area.MarginBottom = 4;
    area.FrameEnable = true;
    area.FrameWidth = 6;
    area.FrameHeight = 7;
    area.FrameColor = 0xFFFFFF;
    area.FrameImage.bytes = test::makeJpeg(4, 4);
    area.EffectKind = zekGiza;
    area.Font.Name = QStringLiteral("IPAPGothic");
    area.Font.Height = -20;
    area.Font.Color = 0x00FF00;
    area.Font.Charset = 77;
    area.Font.Pitch = fpFixed;
    area.Font.Style = (1u << fsUnderline) | (1u << fsStrikeOut);
    area.FontFramingColor = 0x010203;
    area.TextJustify = tjRightJustify;
    area.TextDecoration = tdCarves;

    const QByteArray stream = WriteComponent(area);
    TZekArea back;
    MemorySource source(stream);
    ASSERT_TRUE(ReadComponent(source, back));
    EXPECT_EQ(source.position(), stream.size());
    // Writing the copy again and comparing bytes covers the written properties in one step; the
    // checks below look at a few fields directly.
    EXPECT_EQ(WriteComponent(back), stream);
    EXPECT_TRUE(back.Font == area.Font);
    EXPECT_EQ(back.FrameImage, area.FrameImage);
    EXPECT_EQ(back.AreaTop, 70000);
    EXPECT_EQ(back.TextDecoration, tdCarves);
}

}  // namespace
}  // namespace qm

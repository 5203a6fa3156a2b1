/*
 * Checks the reading of component streams: a signature, a class name, a component name, then
 * properties as a path followed by a tagged value. The helpers build such streams byte by byte, so
 * a test can hold forms the writer would not choose. Typed reads fill a record in place and report
 * a status, while the generic reader turns the stream into JSON without a record. Further tests
 * cover records framed by a count and a key, streams stored back to back, and damaged input.
 */
#include "album/album_records.h"
#include "base/scramble.h"
#include "layout/layout_records.h"
#include "stream/component_reader.h"
#include "stream/component_writer.h"
#include "stream/generic_value.h"
#include "support/test_support.h"

#include <QJsonArray>

#include <gtest/gtest.h>

namespace qm {
namespace {
using namespace stream;

// One length byte, then the text. The length must not exceed 255, or the byte would wrap and no
// longer match the text.
QByteArray shortStr(const QByteArray &s) {
    return char(s.size()) + s;
}
// The value must begin with its own type tag, such as 0x02 for a one-byte integer.
QByteArray prop(const QByteArray &path, const QByteArray &value) {
    return shortStr(path) + value;
}
// Low byte first. The unsigned cast keeps the shifts free of sign bits, so le32(-5) gives FB FF FF
// FF.
QByteArray le32(int32_t v) {
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i) b[i] = char((uint32_t(v) >> (8 * i)) & 0xFF);
    return b;
}
// A stream of the given class with these property bytes.
QByteArray streamOf(const QByteArray &properties, const QByteArray &className = "TX") {
    // The lone zero is an empty component name. The two zeros at the end close the property list
    // and the list of children.
    return "TPF0" + shortStr(className) + '\0' + properties + QByteArray(2, '\0');
}

// The source is local, so tests that check where reading stopped build their own.
ReadStatus readInto(Streamable &object, const QByteArray &bytes) {
    MemorySource source(bytes);
    return ReadComponent(source, object);
}

TEST(StreamReader, CountFieldAllowsLeadingBlanksAndZerosOnly) {
    EXPECT_EQ(parseCountField("        88"), 88);
    EXPECT_EQ(parseCountField("0000000088"), 88);
    // Once a zero has been seen, a blank may no longer follow.
    EXPECT_EQ(parseCountField("  00000 88"), -1);
    EXPECT_EQ(parseCountField("88        "), -1);
    EXPECT_EQ(parseCountField("-000000088"), -1);
    EXPECT_EQ(parseCountField("+000000088"), -1);
    // A field of blanks alone holds no number and is refused, not taken as 0.
    EXPECT_EQ(parseCountField("          "), -1);
    EXPECT_EQ(parseCountField("9999999999"), -1);  // beyond a 32-bit count
}

TEST(StreamReader, FramedRecordWithBlankPaddedCountIsRead) {
    TQuillmereBgmInfo bgm;
    bgm.BgmFileName = QStringLiteral("a.mp3");
    bgm.Volume = 80;
    QByteArray record = WriteComponentRecord(bgm, kAlbumKeyText);
    // The first ten bytes are the count and are not scrambled, so they can be replaced as plain
    // text. 88 is the true length of this stream.
    record.replace(0, 10, "        88");
    record += "trailing";
    MemorySource source(record);
    TQuillmereBgmInfo back;
    ASSERT_TRUE(ReadComponentRecord(source, back, kAlbumKeyText));
    EXPECT_EQ(back.BgmFileName, QStringLiteral("a.mp3"));
    EXPECT_EQ(back.Volume, 80);
    // 10 count bytes plus 88 stream bytes; the trailing text stays unread.
    EXPECT_EQ(source.position(), 98);

    // The same record under another key must be refused.
    QByteArray wrongKey = WriteComponentRecord(bgm, kAlbumKeyText);
    MemorySource source2(wrongKey);
    EXPECT_FALSE(ReadComponentRecord(source2, back, kThemeKeyText));
}

TEST(StreamReader, StreamsStoredBackToBackAreReadOneAfterTheOther) {
    TQuillmereAlbumItem first, second;
    first.IndexNo = 1;
    first.JpgImage.bytes = test::makeJpeg(8, 8);
    second.IndexNo = 2;
    QByteArray bytes = WriteComponent(first);
    // Taken before the second stream is appended, so it marks the end of the first.
    const qsizetype boundary = bytes.size();
    WriteComponent(bytes, second);

    MemorySource source(bytes);
    TQuillmereAlbumItem a, b;
    ASSERT_TRUE(ReadComponent(source, a));
    // Reading must stop exactly here, because the next call starts from this position.
    EXPECT_EQ(source.position(), boundary);
    ASSERT_TRUE(ReadComponent(source, b));
    EXPECT_EQ(source.position(), bytes.size());
    EXPECT_EQ(a.IndexNo, 1);
    EXPECT_EQ(b.IndexNo, 2);

    // Passing over the first stream's picture ends at the same place and keeps the old picture.
    MemorySource skipper(bytes);
    TQuillmereAlbumItem passedOver;
    passedOver.JpgImage.bytes = "old";
    ASSERT_TRUE(ReadComponent(skipper, passedOver, ReadMode::SkipPictures));
    EXPECT_EQ(skipper.position(), boundary);
    EXPECT_EQ(passedOver.JpgImage.bytes, QByteArray("old"));
    EXPECT_EQ(passedOver.IndexNo, 1);
}

TEST(StreamReader, NamesAndIdentifiersAreMatchedWithoutCase) {
    TQuillmereAlbumInfo info;
    // 0x02 0x5A is the one-byte integer 90, and 0x07 introduces an identifier. The literals are
    // split after the length byte because letters such as A would otherwise be taken as part of
    // the hex escape.
    ASSERT_TRUE(readInto(info, streamOf(prop("thumbsettings.imagewidth", "\x02\x5A") +
                                        prop("ALBUMDISPTYPE",
                                             "\x07\x07"
                                             "ADIMAGE") +
                                        prop("thumbSettings.EffectKind",
                                             "\x07\x09"
                                             "ZEKMOZAIC"))));
    EXPECT_EQ(info.ThumbSettings.ImageWidth, 90);
    EXPECT_EQ(info.AlbumDispType, adImage);
    EXPECT_EQ(info.ThumbSettings.EffectKind, zekMozaic);

    TZekArea area;
    ASSERT_TRUE(readInto(area, streamOf(prop("AreaPosi",
                                             "\x07\x08"
                                             "APDIRECT") +
                                        prop("AreaColor",
                                             "\x07\x05"
                                             "CLRED") +
                                        prop("Font.Charset",
                                             "\x07\x10"
                                             "shiftjis_charset"))));
    EXPECT_EQ(area.AreaPosi, apDirect);
    // The identifier stands for a number with red in the low byte.
    EXPECT_EQ(area.AreaColor, 0x0000FF);
    EXPECT_EQ(area.Font.Charset, 128);
}

TEST(StreamReader, UnknownSetMemberFailsTheRead) {
    TZekArea area;
    EXPECT_FALSE(readInto(area, streamOf(prop("Font.Style", QByteArray("\x0B\x06"
                                                                       "fsBold\x06"
                                                                       "fsWide\x00",
                                                                       15)))));
    // A set is tag 0x0B, then its member names, closed by an empty name: 1 + 1 + 8 + 1 = 11 bytes.
    // The explicit length keeps that closing zero.
    ASSERT_TRUE(readInto(area, streamOf(prop("Font.Style", QByteArray("\x0B\x08"
                                                                      "FSITALIC\x00",
                                                                      11)))));
    // The style is a bit mask, with the member's ordinal as its bit number.
    EXPECT_EQ(area.Font.Style, 1u << fsItalic);
}

// One property type may arrive under several tags: text as UTF-16 (0x12), UTF-8 (0x14) or a long
// string (0x0C), a Boolean as an identifier, and a floating-point number as an integer.
TEST(StreamReader, AcceptsTheAlternativeTagsOfEachType) {
    TQuillmereAlbumInfo info;
    // The count is in UTF-16 units, not bytes: 2 units take 4 bytes, low byte first.
    const QByteArray wide = le32(2) + QByteArray("\x42\x30\x44\x30", 4);  // "あい" in UTF-16
    // The count for this tag is in bytes: the two characters take 6.
    const QByteArray utf8 = QStringLiteral("作者").toUtf8();
    ASSERT_TRUE(readInto(
        info, streamOf(prop("AlbumName", "\x12" + wide) + prop("Author", "\x14" + le32(int32_t(utf8.size())) + utf8) +
                       prop("AlbumDescription", "\x0C" + le32(3) + "abc") +
                       prop("BackStretch",
                            "\x07\x04"
                            "True") +
                       prop("TitleVisible",
                            "\x07\x05"
                            "false") +
                       prop("Brightness", "\x02\x02"))));
    EXPECT_EQ(info.AlbumName, QStringLiteral("あい"));
    EXPECT_EQ(info.Author, QStringLiteral("作者"));
    EXPECT_EQ(info.AlbumDescription, QStringLiteral("abc"));
    EXPECT_TRUE(info.BackStretch);
    EXPECT_FALSE(info.TitleVisible);
    EXPECT_EQ(info.Brightness, 2.0);

    // Tag 0x13 and eight value bytes, low byte first; the 3 in the lowest byte gives the value 3.
    QByteArray int64(9, '\0');
    int64[0] = 0x13;
    int64[1] = 3;
    ASSERT_TRUE(readInto(info, streamOf(prop("Brightness", int64))));
    EXPECT_EQ(info.Brightness, 3.0);
}

TEST(StreamReader, SkipsAFlagsByteWithItsChildPosition) {
    TQuillmereBgmInfo bgm;
    // 0xF2 stands before the class name as a flags byte, and its low bits announce a child
    // position, here the integer 7. Unless both are consumed, the class name would be read from
    // the wrong place.
    const QByteArray bytes = QByteArray("TPF0\xF2\x02\x07", 7) + shortStr("TQuillmereBgmInfo") + shortStr("Music1") +
                             prop("Volume", "\x02\x09") + QByteArray(2, '\0');
    ASSERT_TRUE(readInto(bgm, bytes));
    EXPECT_EQ(bgm.Volume, 9);
    // The position is dropped, but the component name is kept.
    EXPECT_EQ(bgm.componentName, QStringLiteral("Music1"));
}

TEST(StreamReader, AbsentPropertiesKeepTheirValuesAndListsAreReplaced) {
    TQuillmereTextItem text;
    text.TextLines = QStringList{QStringLiteral("old 1"), QStringLiteral("old 2"), QStringLiteral("old 3")};
    text.TextArea.AreaWidth = 77;
    // The value is a list tag, one short string and a closing zero. The three old lines must go,
    // as a reader that only appended would leave four.
    ASSERT_TRUE(readInto(text, streamOf(prop("TextLines.Strings", QByteArray("\x01\x06\x03new\x00", 7)))));
    EXPECT_EQ(text.TextLines, QStringList{QStringLiteral("new")});
    // Neither of these two is in the stream: the width keeps what the test set, and the font name
    // keeps its initial value.
    EXPECT_EQ(text.TextArea.AreaWidth, 77);
    EXPECT_EQ(text.TextArea.Font.Name, QStringLiteral("ＭＳ Ｐゴシック"));
}

TEST(StreamReader, ValuesStoredBeforeAFailureStayStored) {
    TQuillmereBgmInfo bgm;
    // The order matters: Volume is complete before the unknown name stops the read.
    const ReadStatus status = readInto(bgm, streamOf(prop("Volume", "\x02\x07") + prop("NoSuchThing", "\x02\x01")));
    EXPECT_FALSE(status);
    EXPECT_TRUE(status.error.contains(QStringLiteral("NoSuchThing")));
    // A failed read is not rolled back. A caller that needs all or nothing must read into a fresh
    // record and keep it only on success.
    EXPECT_EQ(bgm.Volume, 7);
}

// One damaged stream; the name appears in the message when its check fails.
struct Malformed {
    const char *name;
    QByteArray bytes;
};

class MalformedStream : public ::testing::TestWithParam<Malformed> {};

// Runs once for each case below, with the same bytes given to both readers.
TEST_P(MalformedStream, FailsWithoutCrashing) {
    TQuillmereAlbumInfo info;
    EXPECT_FALSE(readInto(info, GetParam().bytes)) << GetParam().name;
    // The generic reader's status is left unchecked, since it has no record to compare with and
    // may accept what the typed reader refuses, such as an unknown property.
    MemorySource source(GetParam().bytes);
    QJsonObject json;
    ReadGenericComponent(source, &json);  // must not crash either
}

// Most cases spoil one thing in an otherwise plain stream. In "picture size beyond its data" the
// block has 6 bytes, 4 for the size and 2 for the picture, yet the size claims 5. The huge counts
// must be compared with the bytes left before memory is reserved; for wide text, doubling
// 0x7FFFFFFF would also overflow 32 bits.
INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedStream,
    ::testing::Values(
        Malformed{"empty", QByteArray()}, Malformed{"wrong signature", "TPF1" + shortStr("T") + QByteArray(3, '\0')},
        Malformed{"unknown property", streamOf(prop("Nope", "\x02\x01"))},
        Malformed{"value segment used as object", streamOf(prop("AlbumName.Length", "\x02\x01"))},
        Malformed{"object used as value", streamOf(prop("ThumbSettings", "\x02\x01"))},
        Malformed{"picture without Data", streamOf(prop("BackImage.Other", "\x0A" + le32(4) + le32(0)))},
        Malformed{"integer tag for a string", streamOf(prop("AlbumName", "\x02\x01"))},
        Malformed{"string tag for an integer", streamOf(prop("FileCount",
                                                             "\x06\x01"
                                                             "1"))},
        Malformed{"unknown enumeration member", streamOf(prop("AlbumDispType",
                                                              "\x07\x06"
                                                              "adNone"))},
        Malformed{"set tag for a Boolean", streamOf(prop("ThumbSettings.IsCover",
                                                         "\x0B\x03"
                                                         "fsX\x00"))},
        Malformed{"not a Boolean identifier", streamOf(prop("BackStretch",
                                                            "\x07\x03"
                                                            "Yes"))},
        Malformed{"unknown tag", streamOf(prop("FileCount", "\x63"))},
        Malformed{"long string beyond the end", streamOf(prop("AlbumName", "\x0C" + le32(1 << 30)))},
        Malformed{"negative long string", streamOf(prop("AlbumName", "\x0C" + le32(-5)))},
        Malformed{"wide string beyond the end", streamOf(prop("AlbumName", "\x12" + le32(0x7FFFFFFF)))},
        Malformed{"binary beyond the end", streamOf(prop("BackImage.Data", "\x0A" + le32(0x7FFFFFF0) + le32(8)))},
        Malformed{"picture size beyond its data", streamOf(prop("BackImage.Data", "\x0A" + le32(6) + le32(5) + "xy"))},
        Malformed{"picture data too short", streamOf(prop("BackImage.Data", "\x0A" + le32(2) + "xy"))},
        Malformed{"list without its end", "TPF0\x01X\x00" + prop("TextLines.Strings", "\x01\x06\x01x")},
        Malformed{"component name not an identifier",
                  "TPF0\x01X\x03"
                  "1ab" +
                      QByteArray(2, '\0')},
        Malformed{"streamed children", "TPF0\x01X\x00\x00\x05"}, Malformed{"missing end bytes", "TPF0\x01X\x00"}));

// The item mixes a two-byte text, a picture and a long string, so the cuts fall inside different
// kinds of value as well as between properties.
TEST(StreamReader, EveryTruncationOfAValidStreamFails) {
    TQuillmereAlbumItem item;
    item.FileName = QStringLiteral("写真.jpg");
    item.JpgImage.bytes = test::makeJpeg(8, 8);
    // 300 bytes do not fit a one-byte length, which forces the long string form.
    item.Text1 = QString(300, QLatin1Char('t'));
    const QByteArray full = WriteComponent(item);
    // The full length is left out because that stream is valid.
    for (qsizetype n = 0; n < full.size(); ++n) {
        TQuillmereAlbumItem back;
        MemorySource source(full.left(n));
        ASSERT_FALSE(ReadComponent(source, back)) << "cut at " << n;
        // Passing over a picture must still notice that its bytes run past the end; moving the
        // position alone would miss the cut.
        MemorySource skipper(full.left(n));
        ASSERT_FALSE(ReadComponent(skipper, back, ReadMode::SkipPictures)) << "cut at " << n;
    }
}

TEST(StreamReader, GenericReaderDescribesEveryValue) {
    TQuillmereTextItem text;
    text.TextLines = QStringList{QStringLiteral("一行目")};
    text.TextArea.Font.Style = 1u << fsBold;
    const QByteArray bytes = WriteComponent(text);
    MemorySource source(bytes);
    QJsonObject json;
    ASSERT_TRUE(ReadGenericComponent(source, &json));
    EXPECT_EQ(json.value(QStringLiteral("class")).toString(), QStringLiteral("TQuillmereTextItem"));
    // "end" is the position after the stream, which here is the whole buffer.
    EXPECT_EQ(json.value(QStringLiteral("end")).toInt(), bytes.size());
    // Without this flag the test would pass even if the loop never met the property.
    bool sawLines = false;
    for (const QJsonValue &p : json.value(QStringLiteral("properties")).toArray()) {
        const QJsonObject o = p.toObject();
        if (o.value(QStringLiteral("path")).toString() == QLatin1String("TextLines.Strings")) {
            sawLines = true;
            EXPECT_EQ(o.value(QStringLiteral("tag")).toString(), QStringLiteral("list"));
            EXPECT_EQ(o.value(QStringLiteral("value")).toArray().at(0).toString(), QStringLiteral("一行目"));
        }
    }
    EXPECT_TRUE(sawLines);
}

}  // namespace
}  // namespace qm

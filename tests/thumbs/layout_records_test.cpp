/*
 * Checks how the layout records present themselves to the streaming code: the order of their
 * property tables, what a written area looks like when read back, and how its values appear as
 * JSON. The tables are walked through properties(), the round trip goes from WriteComponent
 * through a MemorySource into ReadComponent, and toJson is judged by its resulting object. The
 * tests share no records, so their order does not matter.
 */
#include "layout/layout_records.h"
#include "stream/byte_source.h"
#include "stream/component_reader.h"
#include "stream/component_writer.h"
#include "stream/json_export.h"

#include <QJsonArray>

#include <gtest/gtest.h>

namespace qm {
namespace {
using namespace stream;

TEST(LayoutRecords, TablesListEveryPropertyInStreamOrder) {
    const auto names = [](Streamable &object) {
        QStringList list;
        for (const Property &p : object.properties()) list.append(QString::fromLatin1(p.name));
        return list;
    };
    TZekArea area;
    EXPECT_EQ(names(area).join(QLatin1Char(',')),
              QStringLiteral("AreaPosi,AreaLeft,AreaTop,AreaWidth,AreaHeight,AreaColor,AreaEffectValue,AreaJustify,"
                             "AreaCentering,MarginLeft,MarginTop,MarginRight,MarginBottom,FrameEnable,FrameWidth,"
                             "FrameHeight,FrameColor,FrameImage,EffectKind,Font,FontFramingColor,TextJustify,"
                             "TextDecoration"));
    TZekThumbnailSettings thumbs;
    // Joining the names makes one exact comparison of order, number and spelling, so EffactValue
    // has to stay spelled like this in the table.
    EXPECT_EQ(names(thumbs).join(QLatin1Char(',')),
              QStringLiteral("IsCover,ImageWidth,ImageHeight,MarginLeft,MarginTop,MarginRight,MarginBottom,"
                             "EffectKind,EffactValue"));
    TZekImageSettings image;
    EXPECT_EQ(names(image).size(), 8);
    EXPECT_EQ(names(area.Font).join(QLatin1Char(',')), QStringLiteral("Charset,Color,Height,Name,Pitch,Size,Style"));
}

TEST(LayoutRecords, AreaReadFromAPartialStreamKeepsConstructionValues) {
    TZekArea written;
    written.AreaWidth = 120;
    QByteArray bytes = WriteComponent(written);
    TZekArea read;
    // Differs from the 120 written, so the check below passes only if the stream really set the
    // width.
    read.AreaWidth = 1;
    MemorySource source(bytes);
    ASSERT_TRUE(ReadComponent(source, read));
    EXPECT_EQ(read.AreaWidth, 120);
    // Neither record sets position or font, so these must still be the values given at
    // construction.
    EXPECT_EQ(read.AreaPosi, apLeftTop);
    EXPECT_EQ(read.Font.Name, QStringLiteral("ＭＳ Ｐゴシック"));
    EXPECT_EQ(read.Font.size(), 9);
}

TEST(LayoutRecords, JsonNamesMembersAndCharsets) {
    TZekArea area;
    area.TextDecoration = tdShadow;
    area.Font.Charset = 128;
    // Style is a bit set with one bit for each style; the JSON lists the set bits by name.
    area.Font.Style = 1u << fsBold;
    const QJsonObject json = toJson(area);
    EXPECT_EQ(json.value(QStringLiteral("TextDecoration")).toString(), QStringLiteral("tdShadow"));
    const QJsonObject font = json.value(QStringLiteral("Font")).toObject();
    EXPECT_EQ(font.value(QStringLiteral("Charset")).toString(), QStringLiteral("SHIFTJIS_CHARSET"));
    EXPECT_EQ(font.value(QStringLiteral("Style")).toArray().at(0).toString(), QStringLiteral("fsBold"));
    EXPECT_EQ(font.value(QStringLiteral("Size")).toInt(), 9);
    EXPECT_EQ(json.value(QStringLiteral("FrameImage")).toObject().value(QStringLiteral("bytes")).toInt(), 0);
}

}  // namespace
}  // namespace qm

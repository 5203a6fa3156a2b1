/*
 * Checks how text and web pages become pictures. The first tests read lines straight from a memory
 * buffer; the others go through TImgUtil, where the box size and GetType decide whether the whole
 * page or a reduced one comes back.
 */
#include "imaging/text_page.h"
#include "base/cp932.h"
#include "imaging/img_util.h"
#include "support/test_support.h"

#include <QBuffer>

#include <gtest/gtest.h>

namespace qm::imaging {
namespace {

QStringList lines(const QByteArray &bytes, int maxLines, int maxChars) {
    // QBuffer takes a non-const pointer and reads from this array without owning it, so the copy
    // must outlive the buffer.
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    return ReadTextPageLines(buffer, maxLines, maxChars);
}

TEST(TextPage, LinesAreCutAfterTheBoxWidthPlusOneBytes) {
    // A width of 3 keeps 4 bytes and drops the rest of the line instead of wrapping it. The final
    // line break opens one more, empty line, if maxLines leaves room for it.
    EXPECT_EQ(lines("abcdefgh\r\nxy\n", 10, 3), (QStringList{"abcd", "xy", ""}));
    EXPECT_EQ(lines("1\n2\n3\n4\n5\n", 3, 80), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(lines(QByteArray("ab\0cd\nef", 8), 5, 80), QStringList{"ab"});  // a zero byte ends the block
}

TEST(TextPage, CharactersAreNeverSplit) {
    QByteArray sjis;
    ASSERT_TRUE(cp932::tryEncode(QStringLiteral("あいう"), sjis));    // two bytes each
    EXPECT_EQ(lines(sjis, 2, 2), QStringList{QStringLiteral("あ")});  // 3 bytes allowed: the cut い goes
    EXPECT_EQ(lines(QStringLiteral("äöü").toUtf8(), 2, 2), QStringList{QStringLiteral("ä")});  // UTF-8 too
    EXPECT_EQ(lines(sjis, 2, 10), QStringList{QStringLiteral("あいう")});
}

TEST(TextPage, LoaderDrawsAPageTwiceTheBox) {
    test::Sandbox box;
    const QString file = box.write(QStringLiteral("notes.txt"), "first line\nsecond\tline\n");
    TImgUtil util;
    util.GetType = igtNormal;
    ASSERT_EQ(util.LoadFile(file, 100, 80), 0);
    EXPECT_EQ(util.FileKind, fkText);
    EXPECT_EQ(util.Bitmap.size(), QSize(200, 160));
    EXPECT_EQ(util.OrgWidth, 200);
    bool ink = false;
    // Row 8 must cross the first line of text within 60 pixels, so a change of margin or font size
    // can fail this.
    for (int x = 0; x < 60 && !ink; ++x) ink = util.Bitmap.pixel(x, 8) != qRgb(255, 255, 255);
    EXPECT_TRUE(ink);
    util.GetType = igtPreview;
    ASSERT_EQ(util.LoadFile(file, 100, 80), 0);
    EXPECT_EQ(util.Bitmap.size(), QSize(100, 80));
}

TEST(TextPage, WebPagesAreDrawnAndFitted) {
    test::Sandbox box;
    const QString file = box.write(QStringLiteral("page.html"), "<html><body><h1>見出し</h1><p>本文</p></body></html>");
    TImgUtil util;
    util.GetType = igtPreview;
    ASSERT_EQ(util.LoadFile(file, 160, 120), 0);
    EXPECT_EQ(util.FileKind, fkHtml);
    EXPECT_EQ(util.OrgWidth, 640);
    EXPECT_EQ(util.OrgHeight, 480);
    // The 640 x 480 page is reduced four times each way.
    EXPECT_EQ(util.Bitmap.size(), QSize(160, 120));
    EXPECT_GT(util.LoadFile(file, 0, 120), 1);  // a zero box width fails
    // Images and style sheets a page names are not read: they could be anything.
    const QString hostile =
        box.write(QStringLiteral("hostile.html"),
                  "<link rel=stylesheet href=\"/dev/zero\"><img src=\"/dev/zero\"><img src=\"file:///dev/zero\">");
    // /dev/zero has no end, so a renderer that read it would not finish with 0.
    EXPECT_EQ(util.LoadFile(hostile, 160, 120), 0);
}

}  // namespace
}  // namespace qm::imaging

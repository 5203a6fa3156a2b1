/*
 * Checks the text form of a string list: items joined by commas, with quotes where an item needs
 * them. Formatting and parsing are tested as inverses, then parsing alone on looser input, then
 * lists nested as items of another list.
 */
#include "base/list_text.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

TEST(ListText, FormatsAndParsesBackTheSameItems) {
    // No items give an empty text, while one empty item gives a pair of quotes, so the two stay
    // distinct.
    const struct {
        QStringList items;
        QString text;
    } cases[] = {
        {{}, QString()},
        {{QString()}, QStringLiteral("\"\"")},
        {{QStringLiteral("zip"), QStringLiteral("lzh")}, QStringLiteral("zip,lzh")},
        {{QStringLiteral("/home/u/My Pictures"), QStringLiteral("/tmp")},
         QStringLiteral("\"/home/u/My Pictures\",/tmp")},
        {{QStringLiteral("say \"hi\""), QStringLiteral("a,b")}, QStringLiteral("\"say \"\"hi\"\"\",\"a,b\"")},
        {{QStringLiteral("a"), QString(), QStringLiteral("b")}, QStringLiteral("a,,b")},
        {{QStringLiteral("mag.spi,優先")}, QStringLiteral("\"mag.spi,優先\"")},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(formatListText(c.items), c.text);
        EXPECT_EQ(parseListText(c.text), c.items) << c.text.toStdString();
    }
}

TEST(ListText, BlanksSplitUnquotedItemsAndAreIgnoredAroundItems) {
    EXPECT_EQ(parseListText(QStringLiteral("  a b , c  ")), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(parseListText(QStringLiteral(" \"x y\" ,z")), (QStringList{"x y", "z"}));
    // A comma at the end opens one more, empty item.
    EXPECT_EQ(parseListText(QStringLiteral("a,")), (QStringList{"a", ""}));
    EXPECT_EQ(parseListText(QStringLiteral("\"unterminated")), QStringList{"unterminated"});
}

TEST(ListText, NestedListsOfPluginChoices) {
    // The inner text "b b.spi",使用 holds quotes and a comma, so the outer pass quotes it again and
    // doubles its quotes. One parse per level undoes this.
    const QString stored = formatListText({formatListText({"a.spi", "優先"}), formatListText({"b b.spi", "使用"})});
    const QStringList outer = parseListText(stored);
    ASSERT_EQ(outer.size(), 2);
    EXPECT_EQ(parseListText(outer[0]), (QStringList{"a.spi", "優先"}));
    EXPECT_EQ(parseListText(outer[1]), (QStringList{"b b.spi", "使用"}));
}

}  // namespace
}  // namespace qm

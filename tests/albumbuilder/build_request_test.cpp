/*
 * Checks with a table of inputs that `TextItemsFrom` splits a text into boxes at empty lines,
 * trims each line and drops boxes without text.
 */
#include "build_request.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

TEST(BuildRequestTexts, EmptyLinesSeparateTheTextBoxes) {
    // A CR LF pair ends a line just as LF does, so " a \r\nb" stays one box, "a\nb".
    const struct {
        const char *text;
        QStringList items;
    } cases[] = {
        {"", {}},
        {"  \n\n ", {}},
        {"one", {QStringLiteral("one")}},
        {" a \r\nb\n\n\n c\n", {QStringLiteral("a\nb"), QStringLiteral("c")}},
        {"\n\n表紙\n", {QStringLiteral("表紙")}},
    };
    for (const auto &c : cases) EXPECT_EQ(TextItemsFrom(QString::fromUtf8(c.text)), c.items) << c.text;
}

}  // namespace
}  // namespace qm

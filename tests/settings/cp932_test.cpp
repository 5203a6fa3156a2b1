#include "base/cp932.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

TEST(Cp932, RoundTripsJapaneseTextIncludingTheWaveDash) {
    const QString text = QStringLiteral("ＭＳ Ｐゴシック～サムネイルモード①");
    QByteArray bytes;
    ASSERT_TRUE(cp932::tryEncode(text, bytes));
    EXPECT_EQ(cp932::decode(bytes), text);
    // "ア" is 0x83 0x41 in code page 932.
    ASSERT_TRUE(cp932::tryEncode(QStringLiteral("ア"), bytes));
    EXPECT_EQ(bytes, QByteArray("\x83\x41"));
}

TEST(Cp932, TextWithoutAShiftJisFormIsReportedNotDropped) {
    QByteArray bytes;
    EXPECT_FALSE(cp932::tryEncode(QStringLiteral("emoji 😀"), bytes));
    EXPECT_FALSE(cp932::canEncode(QStringLiteral("한국어")));
    EXPECT_EQ(cp932::encodeLossy(QStringLiteral("a😀b")), QByteArray("a?b"));
}

TEST(Cp932, InvalidBytesDecodeToReplacementCharacters) {
    // A lead byte at the end and an undefined lead byte.
    EXPECT_EQ(cp932::decode(QByteArray("ab\x83")), QStringLiteral("ab\uFFFD"));
    EXPECT_EQ(cp932::decode(QByteArray("\xA0x")).right(1), QStringLiteral("x"));
}

}  // namespace
}  // namespace qm

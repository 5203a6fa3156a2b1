// Names from outside made safe to create in a folder the user chose.

#include "base/safe_file_name.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

TEST(SafeFileName, OutsideNamesBecomeOneHarmlessComponent) {
    struct Case {
        QString stored;
        QString safe;
    };
    const QString fallback = QStringLiteral("image_1.jpg");
    const Case cases[] = {
        {QStringLiteral("photo.jpg"), QStringLiteral("photo.jpg")},
        {QStringLiteral("写真.jpg"), QStringLiteral("写真.jpg")},
        {QString::fromUtf8("payload.desktop\0zz.jpg", 22), QStringLiteral("payload.desktopzz.jpg")},
        {QString::fromUtf8("../../home/u/.profile\0.jpg", 26), QStringLiteral("_.profile.jpg")},
        {QStringLiteral("../////../.profile"), QStringLiteral("_.profile")},
        {QStringLiteral("C:\\pics\\a.jpg"), QStringLiteral("a.jpg")},
        {QStringLiteral("a\tb\r\nc.jpg"), QStringLiteral("abc.jpg")},
        {QStringLiteral(".."), fallback},
        {QStringLiteral("dir/"), fallback},
        {QString::fromUtf8("\0\x01", 2), fallback},
        {QString(), fallback},
    };
    for (const Case &c : cases) EXPECT_EQ(SafeFileName(c.stored, fallback), c.safe) << c.stored.toStdString();
}

TEST(SafeFileName, LongNamesAreShortenedToTheByteLimitKeepingTheExtension) {
    const QString ascii = QString(400, QLatin1Char('a')) + QStringLiteral(".jpg");
    const QString wide = QString(200, QChar(0x5199)) + QStringLiteral(".jpeg");  // 3 bytes each in UTF-8
    const QString emoji = QString::fromUtf8("\xF0\x9F\x93\xB7").repeated(100) + QStringLiteral(".png");
    for (const QString &name : {ascii, wide, emoji}) {
        const QString safe = SafeFileName(name, QStringLiteral("x.jpg"));
        EXPECT_LE(safe.toUtf8().size(), kMaxFileNameBytes);
        EXPECT_GT(safe.toUtf8().size(), kMaxFileNameBytes - 4);
        EXPECT_EQ(safe.section(QLatin1Char('.'), -1), name.section(QLatin1Char('.'), -1));
        EXPECT_TRUE(name.startsWith(safe.section(QLatin1Char('.'), 0, -2)));  // whole characters only
    }
    const QString noExtension(300, QLatin1Char('b'));
    EXPECT_EQ(SafeFileName(noExtension, QStringLiteral("x")), QString(255, QLatin1Char('b')));
}

}  // namespace
}  // namespace qm

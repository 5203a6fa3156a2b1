// Names from outside made safe to create in a folder the user chose.

#include "base/safe_file_name.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

// Checks how a name from outside becomes a single path component and how a number is added to it.
// SafeFileName drops folders and control characters, guards a leading dot and uses the fallback
// when nothing usable remains. Both functions count the limit in UTF-8 bytes, not in characters,
// and cut between whole characters.
TEST(SafeFileName, OutsideNamesBecomeOneHarmlessComponent) {
    struct Case {
        QString stored;
        QString safe;
    };
    const QString fallback = QStringLiteral("image_1.jpg");
    // The explicit lengths keep the embedded NUL, which would otherwise end the string. For
    // "../../home/u/.profile\0.jpg" the last component is taken, the NUL is dropped, and the
    // leading dot gets an underscore, giving "_.profile.jpg".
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
        // A whole character may take four bytes, so up to three bytes can stay unused. With the
        // emoji, 251 bytes are left beside ".png", 62 characters fill 248 of them, and the result
        // has 252.
        EXPECT_GT(safe.toUtf8().size(), kMaxFileNameBytes - 4);
        EXPECT_EQ(safe.section(QLatin1Char('.'), -1), name.section(QLatin1Char('.'), -1));
        EXPECT_TRUE(name.startsWith(safe.section(QLatin1Char('.'), 0, -2)));  // whole characters only
    }
    const QString noExtension(300, QLatin1Char('b'));
    EXPECT_EQ(SafeFileName(noExtension, QStringLiteral("x")), QString(255, QLatin1Char('b')));
}

TEST(NumberedFileName, TheNumberGoesBeforeTheExtensionWithinTheByteLimit) {
    struct Case {
        QString name;
        int n;
        QString numbered;
    };
    const QString longExtension = QStringLiteral("a.") + QString(200, QLatin1Char('e'));
    // The base is shortened to make room for the number. With 251 letters and ".jpg" the name is
    // already at 255 bytes, so "_10" costs three letters and 248 remain. Only the last dot splits
    // the name, hence photo.tar_3.gz.
    const Case cases[] = {
        {QStringLiteral("photo.jpg"), 2, QStringLiteral("photo_2.jpg")},
        {QStringLiteral("photo.tar.gz"), 3, QStringLiteral("photo.tar_3.gz")},
        {QStringLiteral("noext"), 12, QStringLiteral("noext_12")},
        {QStringLiteral("_.profile"), 2, QStringLiteral("__2.profile")},
        {QString(255, QLatin1Char('a')), 2, QString(253, QLatin1Char('a')) + QStringLiteral("_2")},
        {QString(251, QLatin1Char('a')) + QStringLiteral(".jpg"), 10,
         QString(248, QLatin1Char('a')) + QStringLiteral("_10.jpg")},
        {QString(84, QChar(0x5199)) + QStringLiteral(".jpg"), 2,  // 252 + 4 bytes: one whole character goes
         QString(83, QChar(0x5199)) + QStringLiteral("_2.jpg")},
        {longExtension, 2, longExtension + QStringLiteral("_2")},  // an extension that long is not kept apart
    };
    for (const Case &c : cases) {
        EXPECT_EQ(NumberedFileName(c.name, c.n), c.numbered) << c.name.toStdString();
        EXPECT_LE(NumberedFileName(c.name, c.n).toUtf8().size(), kMaxFileNameBytes);
    }
}

}  // namespace
}  // namespace qm

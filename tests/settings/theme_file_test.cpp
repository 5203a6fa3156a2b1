/*
 * Checks that a theme written with WriteThemeFile comes back unchanged through ReadThemeFile and
 * ReadThemeBytes, and that damaged input is refused. A theme is an info record followed by picture
 * records, with the whole byte run scrambled by kThemeKeyText. The readers hand over records
 * through a callback as they go, so a list can hold entries although the read ends in false. The
 * tests gather those entries as Placed values and keep their files in a test::Sandbox folder.
 */
#include "settings/theme_file.h"
#include "base/scramble.h"
#include "stream/component_writer.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

QByteArray bmp(char fill) {
    // Two signature bytes plus 60 fill bytes, 62 in all; a different fill per record shows which
    // picture came back.
    return QByteArray("BM") + QByteArray(60, fill);
}

struct Placed {
    QString location;
    QByteArray image;
};

stream::ReadStatus readTheme(const QString &path, TQuilViewResourceInfo &info, QList<Placed> &placed) {
    // The callback appends to placed and never clears it, so entries add up when a test passes the
    // same list twice.
    return ReadThemeFile(path, info, [&](TQuilViewResourceFile &p) { placed.append({p.Location, p.Image.bytes}); });
}

TEST(ThemeFile, WrittenThemeReadsBackInOrder) {
    test::Sandbox box;
    TQuilViewResourceInfo info;
    info.ThemeName = QStringLiteral("夕焼け");
    info.BackColor = 0x00FFEE;
    info.ArranLeftOnly = true;
    TQuilViewResourceFile a, b;
    a.Location = QStringLiteral("B-1");
    a.Image.bytes = bmp('a');
    b.Location = QStringLiteral("E-1");
    b.Image.bytes = bmp('b');
    const QString path = box.path(QStringLiteral("sunset.dat"));
    ASSERT_TRUE(WriteThemeFile(path, info, {&a, &b}));

    TQuilViewResourceInfo back;
    QList<Placed> placed;
    ASSERT_TRUE(readTheme(path, back, placed));
    EXPECT_EQ(back.ThemeName, QStringLiteral("夕焼け"));
    // info.FileCount was not set above; the 2 comes from the two records passed to the writer.
    EXPECT_EQ(back.FileCount, 2);
    EXPECT_EQ(back.BackColor, 0x00FFEE);
    EXPECT_TRUE(back.ArranLeftOnly);
    ASSERT_EQ(placed.size(), 2);
    EXPECT_EQ(placed[0].location, QStringLiteral("B-1"));
    EXPECT_EQ(placed[1].image, bmp('b'));

    // The whole file is scrambled with the theme key.
    QByteArray raw = test::readFile(path);
    EXPECT_FALSE(raw.startsWith("TPF0"));
    // The same call scrambles and unscrambles: a second pass with the same key gives the plain
    // bytes back.
    ScrambleMemoryStream(raw, kThemeKeyText);
    EXPECT_TRUE(raw.startsWith("TPF0"));
}

TEST(ThemeFile, BytesInMemoryReadAsTheFile) {
    test::Sandbox box;
    TQuilViewResourceInfo info;
    info.ThemeName = QStringLiteral("朝");
    TQuilViewResourceFile a;
    a.Location = QStringLiteral("B-2");
    a.Image.bytes = bmp('m');
    const QString path = box.path(QStringLiteral("morning.dat"));
    ASSERT_TRUE(WriteThemeFile(path, info, {&a}));

    TQuilViewResourceInfo back;
    QList<Placed> placed;
    ASSERT_TRUE(ReadThemeBytes(test::readFile(path), back, [&](TQuilViewResourceFile &p) {
        placed.append({p.Location, p.Image.bytes});
    }));
    EXPECT_EQ(back.ThemeName, QStringLiteral("朝"));
    ASSERT_EQ(placed.size(), 1);
    EXPECT_EQ(placed[0].location, QStringLiteral("B-2"));
    EXPECT_EQ(placed[0].image, bmp('m'));

    // 40 bytes are fewer than the 62 of the picture alone, so the record cannot be complete.
    const QByteArray cut = test::readFile(path).left(40);
    EXPECT_FALSE(ReadThemeBytes(cut, back));
}

TEST(ThemeFile, RecordWithoutPictureRepeatsThePreviousOne) {
    test::Sandbox box;
    TQuilViewResourceInfo info;
    TQuilViewResourceFile withPicture, withoutPicture;
    withPicture.Location = QStringLiteral("C-1");
    withPicture.Image.bytes = bmp('c');
    // Image.bytes stays empty here, and the read gives the last picture met instead, so placed[1]
    // holds the 62 bytes of C-1.
    withoutPicture.Location = QStringLiteral("D-1");
    const QString path = box.path(QStringLiteral("t.dat"));
    ASSERT_TRUE(WriteThemeFile(path, info, {&withPicture, &withoutPicture}));
    QList<Placed> placed;
    ASSERT_TRUE(readTheme(path, info, placed));
    ASSERT_EQ(placed.size(), 2);
    EXPECT_EQ(placed[1].location, QStringLiteral("D-1"));
    EXPECT_EQ(placed[1].image, bmp('c'));
}

TEST(ThemeFile, DamagedThemesFailAfterPlacingWhatWasRead) {
    test::Sandbox box;
    TQuilViewResourceInfo info;
    info.ThemeName = QStringLiteral("ok");
    TQuilViewResourceFile a, b;
    a.Location = QStringLiteral("A-1");
    a.Image.bytes = bmp('1');
    b.Location = QStringLiteral("B-2");
    b.Image.bytes = bmp('2');
    const QString good = box.path(QStringLiteral("good.dat"));
    ASSERT_TRUE(WriteThemeFile(good, info, {&a, &b}));
    QByteArray bytes = test::readFile(good);
    // Ten bytes off the end damage only the second record: A-1 is still placed, B-2 is not, and
    // the read returns false.
    box.write(QStringLiteral("cut.dat"), bytes.left(bytes.size() - 10));
    box.write(QStringLiteral("noise.dat"), QByteArray(40, '\x55'));

    QList<Placed> placed;
    TQuilViewResourceInfo back;
    EXPECT_FALSE(readTheme(box.path(QStringLiteral("cut.dat")), back, placed));
    EXPECT_EQ(placed.size(), 1);
    EXPECT_FALSE(readTheme(box.path(QStringLiteral("noise.dat")), back, placed));
    EXPECT_FALSE(readTheme(box.path(QStringLiteral("absent.dat")), back, placed));

    // The listing shows readable themes only, by file name.
    const QList<ThemeListEntry> themes = ListThemes(box.path(QString()));
    ASSERT_EQ(themes.size(), 2);
    EXPECT_EQ(themes[0].fileName, QStringLiteral("cut.dat"));  // its info record is intact
    EXPECT_EQ(themes[1].themeName, QStringLiteral("ok"));
}

TEST(ThemeFile, HugeFileCountStopsAtTheEndOfTheData) {
    test::Sandbox box;
    TQuilViewResourceInfo info;
    info.FileCount = 2147483647;
    // Writing the info record by itself keeps the false count. The data ends straight after it, so
    // the reader has to fail on the absent first record, whatever the count promises.
    QByteArray bytes = stream::WriteComponent(info);
    ScrambleMemoryStream(bytes, kThemeKeyText);
    const QString path = box.write(QStringLiteral("huge.dat"), bytes);
    QList<Placed> placed;
    TQuilViewResourceInfo back;
    EXPECT_FALSE(readTheme(path, back, placed));
    EXPECT_TRUE(placed.isEmpty());
}

}  // namespace
}  // namespace qm

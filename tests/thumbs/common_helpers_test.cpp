/*
 * Pins down the text and number helpers that file listings and hints rely on: size texts, the
 * folder containment test, file size and time stamp, and drive space. The first three tests are
 * pure input and output tables. The last two build real files in a sandbox, because those helpers
 * ask the file system. Paths that do not exist are part of the contract: they give zero, an empty
 * text or no value.
 */
#include "base/common_helpers.h"
#include "support/test_support.h"

#include <QDateTime>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace qm {
namespace {

// The cases sit on the switching points. 1024 still counts as bytes and 1025 is the first KB. KB
// are cut, not rounded (1048575 / 1024 = 1023.99 gives 1,023), and MB start once the whole KB pass
// 1024: 1049600 is 1025 KB, so 1025 / 1024 = 1.001 MB.
TEST(CommonHelpers, FormatFileSize) {
    const struct {
        int64_t bytes;
        const char *text;
    } cases[] = {
        {0, "0 Byte"},
        {999, "999 Byte"},
        {1024, "1,024 Byte"},
        {1025, "1 KB"},
        {1048575, "1,023 KB"},
        {1049599, "1,024 KB"},
        {1049600, "1.001 MB"},
        {1048576 * 5, "5 MB"},
        {1048576 + 1024 * 512, "1.5 MB"},
        {int64_t(1024) * 1024 * 1000, "1000 MB"},
    };
    for (const auto &c : cases) EXPECT_EQ(FormatFileSize(c.bytes), QString::fromUtf8(c.text)) << c.bytes;
}

TEST(CommonHelpers, FormatFileSizeRoundsHalvesToEven) {
    // k kilobytes with k = 64 (mod 128) fall exactly on half a thousandth.
    EXPECT_EQ(FormatFileSize(int64_t(1088) * 1024), QStringLiteral("1.062 MB"));    // 1.0625
    // The digit before the half decides: 1.0625 stays at the even 2, while 1.1875 leaves the odd 7
    // for 8.
    EXPECT_EQ(FormatFileSize(int64_t(1216) * 1024), QStringLiteral("1.188 MB"));    // 1.1875
    // No tie here or in the next case: 1.09375 lies three quarters of the way from 1.093 to 1.094,
    // so it goes up whatever the rule for halves.
    EXPECT_EQ(FormatFileSize(int64_t(1120) * 1024), QStringLiteral("1.094 MB"));    // 1.09375
    EXPECT_EQ(FormatFileSize(int64_t(16400) * 1024), QStringLiteral("16.016 MB"));  // 16.015625
}

TEST(CommonHelpers, IsSameOrSubFolderComparesWholeComponents) {
    EXPECT_TRUE(IsSameOrSubFolder(QStringLiteral("/home/u/Pictures"), QStringLiteral("/home/u/Pictures")));
    EXPECT_TRUE(IsSameOrSubFolder(QStringLiteral("/home/u/Pictures/"), QStringLiteral("/home/u/Pictures/2024/trip")));
    // A bare prefix check would accept this one.
    EXPECT_FALSE(IsSameOrSubFolder(QStringLiteral("/home/u/Pictures"), QStringLiteral("/home/u/Pictures2")));
    EXPECT_FALSE(IsSameOrSubFolder(QStringLiteral("/home/u/pictures"), QStringLiteral("/home/u/Pictures")));
    EXPECT_FALSE(IsSameOrSubFolder(QStringLiteral("/home/u/Pictures/a"), QStringLiteral("/home/u/Pictures")));
    // The root already ends in its separator; adding another before comparing would look for "//"
    // and miss /home.
    EXPECT_TRUE(IsSameOrSubFolder(QStringLiteral("/"), QStringLiteral("/home")));
}

TEST(CommonHelpers, FileFacts) {
    test::Sandbox box;
    const QString file = box.write(QStringLiteral("a.bin"), QByteArray(1234, 'x'));
    EXPECT_EQ(GetFileSizeOf(file), 1234);
    // A missing file gives the same 0 as an empty one, so callers cannot tell them apart by size.
    EXPECT_EQ(GetFileSizeOf(box.path(QStringLiteral("none"))), 0);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    const QDateTime when(QDate(2024, 2, 29), QTime(13, 5, 9));
    ASSERT_TRUE(f.setFileTime(when, QFileDevice::FileModificationTime));
    f.close();
    EXPECT_EQ(FileTimeStampText(file), QStringLiteral("2024/02/29 13:05:09"));
    EXPECT_TRUE(FileTimeStampText(box.path(QStringLiteral("none"))).isEmpty());
}

// The space comes from the file system that holds the path itself, whether
// or not that is a mount point Qt knows of; a file system that reports no
// blocks at all (proc, sysfs) tells nothing.
TEST(CommonHelpers, DriveSpaceOfThePathsOwnFileSystem) {
    test::Sandbox box;
    const QString file = box.write(QStringLiteral("a.bin"), "x");
    struct Case {
        QString path;
        bool known;
    };
    const Case cases[] = {
        {box.path(QString()), true},                // a folder
        {file, true},                               // a file
        {box.path(QStringLiteral("none")), false},  // nothing there
        {QString(), false},                         // no path
        {QStringLiteral("/proc"), false},           // no size at all
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const auto space = GetDriveSpaceMB(c.path);
        ASSERT_EQ(space.has_value(), c.known);
        if (!space) continue;
        EXPECT_GT(space->totalMB, 0);
        EXPECT_LE(space->freeMB, space->totalMB);
    }
}

}  // namespace
}  // namespace qm

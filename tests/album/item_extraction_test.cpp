// Saving album items: hostile stored names, links in the target folder and
// a full disk cost at most the item concerned.

#include "albummaking/item_extraction.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace qm {
namespace {

QStringList filesIn(const QString &folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

TEST(ItemExtraction, HostileNamesNeverReplaceOtherFiles) {
    test::Sandbox box;
    const QString out = box.path(QStringLiteral("out"));
    box.write(QStringLiteral("out/payload.desktop"), "mine");
    box.write(QStringLiteral("out/.profile"), "mine");
    TQuillmereAlbum album;
    test::fillAlbum(album, 4);
    album.AlbumItems[0]->FileName = QString::fromUtf8("payload.desktop\0zz.jpg", 22);
    album.AlbumItems[1]->FileName = QString::fromUtf8("../../.profile\0.jpg", 19);
    album.AlbumItems[2]->FileName =
        QStringLiteral("../////") + QString(300, QLatin1Char('/')) + QStringLiteral(".profile");
    album.AlbumItems[3]->FileName = QString(600, QChar(0x5199)) + QStringLiteral(".jpg");  // far over 255 bytes
    QString error;
    ASSERT_TRUE(ExtractAlbumItems(album, {0, 1, 2, 3}, out, nullptr, &error)) << error.toStdString();
    EXPECT_EQ(test::readFile(box.path(QStringLiteral("out/payload.desktop"))), QByteArray("mine"));
    EXPECT_EQ(test::readFile(box.path(QStringLiteral("out/.profile"))), QByteArray("mine"));
    EXPECT_EQ(test::readFile(box.path(QStringLiteral("out/payload.desktopzz.jpg"))),
              album.AlbumItems[0]->JpgImage.bytes);
    EXPECT_EQ(test::readFile(box.path(QStringLiteral("out/_.profile.jpg"))), album.AlbumItems[1]->JpgImage.bytes);
    EXPECT_EQ(test::readFile(box.path(QStringLiteral("out/_.profile"))), album.AlbumItems[2]->JpgImage.bytes);
    EXPECT_EQ(filesIn(out).size(), 6) << filesIn(out).join(QLatin1Char(' ')).toStdString();  // the long name too
    EXPECT_TRUE(filesIn(box.path(QString())).isEmpty());  // nothing above the target folder
}

TEST(ItemExtraction, ALinkInTheTargetFolderIsReplacedNotFollowed) {
    test::Sandbox box;
    const QString outside = box.path(QStringLiteral("elsewhere/photo_0.jpg"));
    QDir().mkpath(box.path(QStringLiteral("out")));
    QDir().mkpath(box.path(QStringLiteral("elsewhere")));
    ASSERT_TRUE(QFile::link(outside, box.path(QStringLiteral("out/photo_0.jpg"))));  // dangling
    TQuillmereAlbum album;
    test::fillAlbum(album, 1);
    ASSERT_TRUE(ExtractAlbumItems(album, {0}, box.path(QStringLiteral("out")), nullptr));
    EXPECT_FALSE(QFileInfo::exists(outside));
    EXPECT_FALSE(QFileInfo(box.path(QStringLiteral("out/photo_0.jpg"))).isSymLink());
    EXPECT_EQ(test::readFile(box.path(QStringLiteral("out/photo_0.jpg"))), album.AlbumItems[0]->JpgImage.bytes);
}

TEST(ItemExtraction, AnItemThatDoesNotFitLeavesNothingAndTheOthersAreWritten) {
    test::Sandbox box;
    const QString out = box.path(QStringLiteral("out"));
    QDir().mkpath(out);
    TQuillmereAlbum album;
    test::fillAlbum(album, 3);
    album.AlbumItems[1]->JpgImage.bytes = QByteArray(64 * 1024, 'x');  // over the child's file size limit
    const int status = test::runWithFileSizeLimit(32 * 1024, [&] {
        QString error;
        std::vector<int> rows;
        const bool all = ExtractAlbumItems(
            album, {0, 1, 2}, out, [&](int row) { rows.push_back(row); }, &error);
        return !all && error.contains(QLatin1String("too large")) && rows == std::vector<int>{1, 2, 3};
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(filesIn(out), (QStringList{QStringLiteral("photo_0.jpg"), QStringLiteral("photo_2.jpg")}));
}

}  // namespace
}  // namespace qm

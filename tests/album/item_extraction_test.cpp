// Saving album items: hostile stored names, links in the target folder and
// a full disk cost at most the item concerned; nothing in the folder is replaced.

#include "albummaking/item_extraction.h"
#include "album/album_writer.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace qm {
namespace {

// Hidden is needed to see names such as .profile, and System to see dangling links. Sorting by
// name lets callers compare whole lists.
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
    // The explicit length carries the NUL into the string: 15 characters, the NUL and 6 more make
    // 22. Without it the name would end at payload.desktop. The NUL is dropped on saving, which
    // gives payload.desktopzz.jpg.
    album.AlbumItems[0]->FileName = QString::fromUtf8("payload.desktop\0zz.jpg", 22);
    // Only the part after the last slash counts, and a leading period gets an underscore in front,
    // so this is saved as _.profile.jpg.
    album.AlbumItems[1]->FileName = QString::fromUtf8("../../.profile\0.jpg", 19);
    album.AlbumItems[2]->FileName =
        QStringLiteral("../////") + QString(300, QLatin1Char('/')) + QStringLiteral(".profile");
    // Each of these characters takes 3 bytes in UTF-8, so the name is 1804 bytes long and has to
    // be shortened before a file can be created.
    album.AlbumItems[3]->FileName = QString(600, QChar(0x5199)) + QStringLiteral(".jpg");  // far over 255 bytes
    const AlbumItemExtraction result = ExtractAlbumItems(album, {0, 1, 2, 3}, out, nullptr);
    ASSERT_TRUE(result.ok()) << result.failures.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(test::readFile(box.path(QStringLiteral("out/payload.desktop"))), QByteArray("mine"));
    EXPECT_EQ(test::readFile(box.path(QStringLiteral("out/.profile"))), QByteArray("mine"));
    EXPECT_EQ(test::readFile(box.path(QStringLiteral("out/payload.desktopzz.jpg"))),
              album.AlbumItems[0]->JpgImage.bytes);
    EXPECT_EQ(test::readFile(box.path(QStringLiteral("out/_.profile.jpg"))), album.AlbumItems[1]->JpgImage.bytes);
    EXPECT_EQ(test::readFile(box.path(QStringLiteral("out/_.profile"))), album.AlbumItems[2]->JpgImage.bytes);
    // Six files are the two placed beforehand and one for each of the four items.
    EXPECT_EQ(filesIn(out).size(), 6) << filesIn(out).join(QLatin1Char(' ')).toStdString();  // the long name too
    EXPECT_TRUE(filesIn(box.path(QString())).isEmpty());  // nothing above the target folder
}

TEST(ItemExtraction, ALinkInTheTargetFolderIsNeitherFollowedNorReplaced) {
    test::Sandbox box;
    const QString outside = box.path(QStringLiteral("elsewhere/photo_0.jpg"));
    QDir().mkpath(box.path(QStringLiteral("out")));
    QDir().mkpath(box.path(QStringLiteral("elsewhere")));
    // A check that follows links reports a dangling one as missing, so the name would look free,
    // and opening it for writing would create the file in the other folder.
    ASSERT_TRUE(QFile::link(outside, box.path(QStringLiteral("out/photo_0.jpg"))));  // dangling
    TQuillmereAlbum album;
    test::fillAlbum(album, 1);
    ASSERT_TRUE(ExtractAlbumItems(album, {0}, box.path(QStringLiteral("out")), nullptr).ok());
    EXPECT_FALSE(QFileInfo::exists(outside));
    // The link still occupies its name, so the item moves on to photo_0_2.jpg.
    EXPECT_TRUE(QFileInfo(box.path(QStringLiteral("out/photo_0.jpg"))).isSymLink());
    EXPECT_EQ(test::readFile(box.path(QStringLiteral("out/photo_0_2.jpg"))), album.AlbumItems[0]->JpgImage.bytes);
}

// A file already in the folder and an earlier item of the same name both keep
// theirs; the items are saved under the first free name and listed.
TEST(ItemExtraction, TakenNamesGetTheFirstFreeNameAndAreListed) {
    test::Sandbox box;
    const QString out = box.path(QStringLiteral("out"));
    box.write(QStringLiteral("out/existing.jpg"), "mine");
    box.write(QStringLiteral("out/dup_2.jpg"), "mine too");
    TQuillmereAlbum album;
    test::fillAlbum(album, 5);
    // Numbering starts at 2 and skips what is taken. The first dup.jpg gets its own name; the
    // second finds dup_2.jpg in the folder and becomes dup_3.jpg; "../dup.jpg" loses its folder
    // and becomes dup_4.jpg.
    const QStringList stored{"existing.jpg", "dup.jpg", "dup.jpg", "../dup.jpg", "fresh.jpg"};
    for (int i = 0; i < 5; ++i) album.AlbumItems[size_t(i)]->FileName = stored[i];
    const AlbumItemExtraction result = ExtractAlbumItems(album, {0, 1, 2, 3, 4}, out, nullptr);
    ASSERT_TRUE(result.ok()) << result.failures.join(QLatin1Char('\n')).toStdString();
    const struct {
        const char *file;
        QByteArray bytes;
    } expected[] = {
        {"existing.jpg", "mine"},
        {"existing_2.jpg", album.AlbumItems[0]->JpgImage.bytes},
        {"dup.jpg", album.AlbumItems[1]->JpgImage.bytes},
        {"dup_2.jpg", "mine too"},
        {"dup_3.jpg", album.AlbumItems[2]->JpgImage.bytes},
        {"dup_4.jpg", album.AlbumItems[3]->JpgImage.bytes},
        {"fresh.jpg", album.AlbumItems[4]->JpgImage.bytes},
    };
    QStringList names;
    for (const auto &e : expected) {
        names.append(QString::fromLatin1(e.file));
        EXPECT_EQ(test::readFile(QDir(out).filePath(QString::fromLatin1(e.file))), e.bytes) << e.file;
    }
    names.sort();
    // Comparing the whole folder also proves that no additional file was left behind.
    EXPECT_EQ(filesIn(out), names);
    // Only items 0, 2 and 3 had to change their names; dup.jpg and fresh.jpg were saved as wanted
    // and are not listed.
    ASSERT_EQ(result.renamed.size(), 3u);
    EXPECT_EQ(result.renamed[0].wanted, QStringLiteral("existing.jpg"));
    EXPECT_EQ(result.renamed[0].saved, QStringLiteral("existing_2.jpg"));
    EXPECT_EQ(result.renamed[2].saved, QStringLiteral("dup_4.jpg"));
    // The wanted name is shown without its folder, so the item stored as "../dup.jpg" appears as
    // dup.jpg.
    EXPECT_EQ(
        ExtractionDoneMessage(result),
        QStringLiteral("保存が完了しました。\n\n同じ名前のファイルがあるため、次のイメージは別の名前で保存しました。"
                       "\nexisting.jpg → existing_2.jpg\ndup.jpg → dup_3.jpg\ndup.jpg → dup_4.jpg"));
    EXPECT_EQ(ExtractionDoneMessage({}), QStringLiteral("保存が完了しました。"));
}

// An album loaded without its items is read item by item, the same way.
TEST(ItemExtraction, ItemsNotReadUpFrontAreReadFromTheFile) {
    test::Sandbox box;
    TQuillmereAlbum written;
    test::fillAlbum(written, 3);
    // Gives the last item the name of the first, so the search for a free name is checked on this
    // way of reading too.
    written.AlbumItems[2]->FileName = QStringLiteral("photo_0.jpg");
    const QString file = box.path(QStringLiteral("a.albm"));
    ASSERT_TRUE(WriteAlbum(file, written, {}));
    TQuillmereAlbum album;
    ASSERT_EQ(album.LoadAlbum(file, false, true), 0);
    const QString out = box.path(QStringLiteral("out"));
    QDir().mkpath(out);
    std::vector<int> rows;
    const AlbumItemExtraction result = ExtractAlbumItems(album, {0, 1, 2}, out, [&](int row) { rows.push_back(row); });
    ASSERT_TRUE(result.ok()) << result.failures.join(QLatin1Char('\n')).toStdString();
    // The callback counts from 1: rows 0, 1 and 2 are reported as 1, 2 and 3, once each.
    EXPECT_EQ(rows, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(filesIn(out), (QStringList{"photo_0.jpg", "photo_0_2.jpg", "photo_1.jpg"}));
    EXPECT_EQ(test::readFile(QDir(out).filePath(QStringLiteral("photo_0_2.jpg"))),
              written.AlbumItems[2]->JpgImage.bytes);
}

TEST(ItemExtraction, AnItemThatDoesNotFitLeavesNothingAndTheOthersAreWritten) {
    test::Sandbox box;
    const QString out = box.path(QStringLiteral("out"));
    QDir().mkpath(out);
    TQuillmereAlbum album;
    test::fillAlbum(album, 3);
    // 64 KiB against a limit of 32 KiB, so writing this item fails partway.
    album.AlbumItems[1]->JpgImage.bytes = QByteArray(64 * 1024, 'x');  // over the child's file size limit
    // The lambda runs in a child process, so its result and rows have to be judged inside it. Only
    // the status comes back, 0 when the lambda returned true; the folder can be examined from here
    // afterwards.
    const int status = test::runWithFileSizeLimit(32 * 1024, [&] {
        std::vector<int> rows;
        const AlbumItemExtraction result =
            ExtractAlbumItems(album, {0, 1, 2}, out, [&](int row) { rows.push_back(row); });
        // "too large" is part of the system's text for a file over the limit. The failed item is
        // still reported as progress, so rows has all three numbers.
        return result.failures.size() == 1 && result.failures.front().contains(QLatin1String("too large")) &&
               rows == std::vector<int>{1, 2, 3};
    });
    EXPECT_EQ(status, 0);
    // photo_1.jpg must be absent altogether, not present with the part that fitted.
    EXPECT_EQ(filesIn(out), (QStringList{QStringLiteral("photo_0.jpg"), QStringLiteral("photo_2.jpg")}));
}

}  // namespace
}  // namespace qm

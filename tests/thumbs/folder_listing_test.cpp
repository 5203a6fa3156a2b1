/*
 * Checks which directory entries become thumbnails and how a cell's facts turn into hint text. The
 * listing runs over a real sandbox folder; the hints are built from an item filled in by hand,
 * without any picture file.
 */
#include "thumbs/folder_listing.h"
#include "thumbs/thumb_hint.h"
#include "thumbs/thumb_item.h"

#include "support/test_support.h"

#include <QDir>

#include <gtest/gtest.h>

namespace qm {
namespace {

TEST(FolderListing, ListsPicturesAndAlbumsWhateverTheirLetterCase) {
    test::Sandbox box;
    for (const char *name : {"a.JPG", "b.png", "c.albm", "d.txt", "e.jpe", "f.xyz", "noext"}) box.write(name, "x");
    QDir(box.path({})).mkdir(QStringLiteral("folder.jpg"));  // a plain folder: skipped
    QDir(box.path({})).mkdir(QStringLiteral("sub"));
    QStringList names;
    // The extra ".xyz=false" entry still admits f.xyz: its extension counts, not the value after
    // the equals sign.
    for (const FolderEntry &entry : ListThumbnailFolder(box.path({}), {QStringLiteral(".xyz=false")})) {
        names << QFileInfo(entry.path).fileName();
        EXPECT_EQ(entry.size, 1);
        EXPECT_EQ(entry.attributes & kAttrArchive, kAttrArchive);
        EXPECT_EQ(entry.date.size(), 10);
    }
    // Sorted first, so the test does not depend on the order of the listing.
    names.sort();
    EXPECT_EQ(names, (QStringList{"a.JPG", "b.png", "c.albm", "e.jpe", "f.xyz"}));
}

TEST(ThumbHint, FolderAndAlbumHintsListTheFacts) {
    TZekThumbItem item;
    item.FileName = QStringLiteral("/pics/trip/a.jpg");
    item.OrgWidth = 640;
    item.OrgHeight = 480;
    item.PixelFormat = uint8_t(PixelFormatCode(24));
    item.FileSize = 1025;
    // Only the album hint shows the comment; the folder hint below leaves it out.
    item.Comment = QStringLiteral("海辺");
    EXPECT_EQ(FolderCellHint(item),
              QStringLiteral("ファイル名 ： a.jpg\r\nフォルダ ： /pics/trip\r\nイメージサイズ ： 640 x 480 px\r\n"
                             "イメージ画質 ： Ｔｒｕｅ Ｃｏｌｏｒ (24bit)\r\nファイルサイズ ： 1 KB"));
    EXPECT_EQ(AlbumCellHint(item, QStringLiteral("旅")),
              QStringLiteral("ファイル名 ： a.jpg\r\nアルバム名 ： 旅\r\nイメージサイズ ： 640 x 480 px\r\n"
                             "ファイルサイズ ： 1 KB\r\nイメージコメント\r\n海辺"));
    // A depth without a description gives an empty text rather than a guess.
    EXPECT_EQ(PixelFormatText(PixelFormatCode(15)), QString());
    EXPECT_EQ(PixelFormatText(PixelFormatCode(1)), QStringLiteral("モノクロカラー(1bit)"));
}

}  // namespace
}  // namespace qm

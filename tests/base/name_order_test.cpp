// Name order: letter case ignored, digit runs by value, ties by the exact characters.

#include "base/name_order.h"
#include "app/shell/navigation.h"
#include "support/test_support.h"
#include "thumbs/folder_listing.h"

#include <QDir>

#include <gtest/gtest.h>

#include <algorithm>

namespace qm {
namespace {

// Checks the comparison of two names on its own and then the folder listings that should follow
// it. The first test feeds pairs to CompareNames in both directions, and the second creates files
// out of order and expects one sequence from three different listing functions.
TEST(NameOrder, PairsCompareAsAFileManagerShowsThem) {
    struct Case {
        const char *before;
        const char *after;
    };
    // The names img02 and img2 have equal values, so the exact characters decide and '0' comes
    // before '2'. The run of twenty nines is larger than a 64-bit integer can hold, so digit runs
    // must compare correctly beyond that size.
    for (const Case &c :
         {Case{"img2.jpg", "img10.jpg"}, Case{"a.jpg", "B.jpg"}, Case{"b.jpg", "C.JPG"},
          Case{"IMG_0009.jpg", "img_10.jpg"}, Case{"x9", "x10y"}, Case{"file", "file1"}, Case{"2", "10"},
          Case{"photo 7", "photo 7a"}, Case{"A.jpg", "a.jpg"}, Case{"img02.jpg", "img2.jpg"},
          Case{"99999999999999999999", "100000000000000000000"}, Case{"写真2", "写真10"}}) {
        EXPECT_LT(CompareNames(QString::fromUtf8(c.before), QString::fromUtf8(c.after)), 0)
            << c.before << " < " << c.after;
        EXPECT_GT(CompareNames(QString::fromUtf8(c.after), QString::fromUtf8(c.before)), 0)
            << c.after << " > " << c.before;
    }
    EXPECT_EQ(CompareNames(u"same.jpg", u"same.jpg"), 0);
}

TEST(NameOrder, EveryFolderListingIsInNameOrder) {
    test::Sandbox box;
    const QStringList expected{"a1.jpg", "A2.png", "a10.jpg", "b.jpg", "c3.bmp", "C20.gif", "z.jpg"};
    QStringList created = expected;
    std::reverse(created.begin(), created.end());
    // Reversing and then rotating by three gives b, a10, A2, a1, z, C20, c3, so the order of
    // creation is neither the expected one nor its reverse.
    std::rotate(created.begin(), created.begin() + 3, created.end());
    for (const QString &name : created) box.write(QStringLiteral("pics/") + name, test::makeJpeg(8, 8));
    const QString folder = box.path(QStringLiteral("pics"));

    EXPECT_EQ(ListFolderNames(folder, QDir::Files), expected);
    QStringList listed;
    for (const FolderEntry &entry : ListThumbnailFolder(folder, {})) listed.append(QFileInfo(entry.path).fileName());
    EXPECT_EQ(listed, expected);
    QStringList pictures;
    for (const QString &path : shell::FolderPictures(folder, {})) pictures.append(QFileInfo(path).fileName());
    EXPECT_EQ(pictures, expected);
}

}  // namespace
}  // namespace qm

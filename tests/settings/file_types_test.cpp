/*
 * Checks the sorting of file names into pictures, archives, music and albums by extension, and the
 * separators of the file dialog filter texts. Letter case plays no part, and a plug-in extension
 * passed as a second argument widens what counts as a picture.
 */
#include "base/file_types.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

TEST(FileTypes, PicturesArchivesMusicAndAlbumsByExtension) {
    for (const char *name : {"a.bmp", "b.JPG", "c.jpeg", "d.Png", "e.gif", "f.psd", "g.pdd", "h.tif", "i.TIFF",
                             "j.pcd", "k.ani", "l.cur", "/x.y/z.jpg"})
        EXPECT_TRUE(IsImageFile(QString::fromUtf8(name))) << name;
    // A dot in a folder name gives no extension, and .mag is unknown until a plug-in brings it.
    for (const char *name : {"a.jpe", "b.txt", "noext", "/dir.jpg/file", "a.mag"})
        EXPECT_FALSE(IsImageFile(QString::fromUtf8(name))) << name;
    // The entry's "false" does not stop the file from counting as a picture.
    EXPECT_TRUE(IsImageFile(QStringLiteral("a.MAG"), {QStringLiteral(".mag=false")}));
    EXPECT_TRUE(IsArchiveFile(QStringLiteral("x.LZH")));
    EXPECT_FALSE(IsArchiveFile(QStringLiteral("x.7z")));
    EXPECT_TRUE(IsMusicFile(QStringLiteral("song.Mp3")));
    EXPECT_TRUE(IsAlbumFile(QStringLiteral("trip.ALBM")));
    EXPECT_FALSE(IsAlbumFile(QStringLiteral("trip.albm.jpg")));
}

TEST(FileTypes, FilterTextsKeepTheirSeparators) {
    EXPECT_TRUE(kOpenFilterWithAlbums.startsWith(QStringLiteral("サポートされたイメージファイル |*.albm;")));
    EXPECT_TRUE(kSaveAsFilter.contains(QStringLiteral("|JPEG ファイル (*.jpg,*.jpeg) | *.jpg;*.jpeg|GIF")));
    EXPECT_EQ(kMusicFilter.count(QLatin1Char('|')), 6);
    EXPECT_FALSE(kOpenFilterPictures.contains(QStringLiteral("albm")));
}

}  // namespace
}  // namespace qm

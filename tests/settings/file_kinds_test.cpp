/*
 * Checks how a file name's extension decides what the program does with the file: picture,
 * archive, music or album, and which roles it plays in opening, thumbnails, loading and saving.
 * The names are plain texts and the tests create no files. A list of plug-in extensions can be
 * passed along with the name, so a name the built-in kinds refuse may still be accepted. The
 * dialog filter texts are checked as strings.
 */
#include "base/file_kinds.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

TEST(FileKinds, PicturesArchivesMusicAndAlbumsByExtension) {
    for (const char *name : {"a.bmp", "b.JPG", "c.jpeg", "d.Png", "e.gif", "f.psd", "g.pdd", "h.tif", "i.TIFF", "j.pcd",
                             "k.ani", "l.cur", "/x.y/z.jpg"})
        EXPECT_TRUE(IsImageFile(QString::fromUtf8(name))) << name;
    // The dot in "/dir.jpg/file" belongs to the folder, so only the last path part may supply the
    // extension.
    for (const char *name : {"a.jpe", "b.txt", "noext", "/dir.jpg/file", "a.mag"})
        EXPECT_FALSE(IsImageFile(QString::fromUtf8(name))) << name;
    // "=false" still lets the plug-in read the file; without the list, a.mag is refused above.
    EXPECT_TRUE(IsImageFile(QStringLiteral("a.MAG"), {QStringLiteral(".mag=false")}));
    EXPECT_TRUE(IsArchiveFile(QStringLiteral("x.LZH")));
    EXPECT_FALSE(IsArchiveFile(QStringLiteral("x.7z")));
    EXPECT_TRUE(IsMusicFile(QStringLiteral("song.Mp3")));
    EXPECT_TRUE(IsAlbumFile(QStringLiteral("trip.ALBM")));
    EXPECT_FALSE(IsAlbumFile(QStringLiteral("trip.albm.jpg")));
}

// What each part of the program does with an extension; a wrong row shows here.
TEST(FileKinds, RolesByExtension) {
    // Columns: opens as a picture, thumbnail cell, loader's own kind, loader's hook, savable.
    const struct {
        const char *name;
        // Character i answers for roles[i] below, '1' meaning the role applies: "01001" for a.jpe
        // is a thumbnail cell and savable, but not opened as a picture.
        const char *roles;
    } cases[] = {
        {"a.bmp", "11101"}, {"a.JPG", "11101"}, {"a.jpeg", "11101"}, {"a.jpe", "01001"}, {"a.gif", "11011"},
        {"a.png", "11011"}, {"a.tif", "11010"}, {"a.tiff", "11010"}, {"a.psd", "11010"}, {"a.pdd", "11010"},
        {"a.pcd", "11010"}, {"a.ani", "11100"}, {"a.cur", "11100"},  {"a.ico", "00100"}, {"a.wmf", "00100"},
        {"a.emf", "00100"}, {"a.htm", "00100"}, {"a.txt", "00100"},  {"a.avi", "00100"}, {"a.albm", "01010"},
        {"a.mp3", "00000"}, {"a.zip", "00000"}, {"a.xyz", "00000"},  {"noext", "00000"},
    };
    // The order must match the digit columns of the table; swapping two entries would test the
    // wrong role.
    const FileRole roles[] = {kOpensAsPicture, kThumbnailCell, kLoaderBuiltIn, kLoaderHook, kSavable};
    for (const auto &c : cases)
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(HasRole(QString::fromLatin1(c.name), roles[i]), c.roles[i] == '1') << c.name << " role " << i;
    EXPECT_EQ(FormatOf(QStringLiteral("x.JPE")), FileFormat::Jpeg);
    EXPECT_EQ(FormatOf(QStringLiteral("x.rar")), FileFormat::Archive);
    EXPECT_EQ(QString::fromUtf16(FindFileKind(QStringLiteral("x.pdd"))->formatName),
              QStringLiteral("Photo Shop イメージファイル"));
    // The kind itself must be found, as the result is dereferenced; only its format name is null.
    EXPECT_EQ(FindFileKind(QStringLiteral("x.pcd"))->formatName, nullptr);
}

// The plug-ins' extensions: parsed once from "ext=choice" texts, compared without letter case.
TEST(FileKinds, PluginExtensionList) {
    // The three entries cover a true choice, no choice and a false choice.
    SusieExtList list{QStringLiteral(".MAG=true"), QStringLiteral(".pi"), QStringLiteral(".mki=false")};
    EXPECT_TRUE(list.reads(QStringLiteral(".mag")));
    EXPECT_TRUE(list.prefers(QStringLiteral(".Mag")));
    EXPECT_TRUE(list.reads(QStringLiteral(".pi")));
    // An entry without "=choice" is readable but not preferred.
    EXPECT_FALSE(list.prefers(QStringLiteral(".pi")));
    EXPECT_FALSE(list.reads(QString()));
    list.add(QStringLiteral(".mag"), false);  // a later plug-in decides
    // The repeated .mag changes its choice in place and keeps its first position. Texts come out
    // in lower case with the choice spelled out, so ".pi" becomes ".pi=false".
    EXPECT_EQ(list.texts(), (QStringList{".mag=false", ".pi=false", ".mki=false"}));
    EXPECT_EQ(SusieExtList::fromTexts(list.texts()), list);
    // Being listed is enough for a thumbnail; .mki has the choice false.
    EXPECT_TRUE(IsThumbnailFile(QStringLiteral("/p/old.MKI"), list));
    EXPECT_FALSE(IsThumbnailFile(QStringLiteral("/p/old.q0"), list));
}

TEST(FileKinds, FilterTextsKeepTheirSeparators) {
    EXPECT_TRUE(kOpenFilterWithAlbums.startsWith(QStringLiteral("サポートされたイメージファイル |*.albm;")));
    // The blanks around the bar are part of the text, so trimming them would fail here.
    EXPECT_TRUE(kSaveAsFilter.contains(QStringLiteral("|JPEG ファイル (*.jpg,*.jpeg) | *.jpg;*.jpeg|GIF")));
    EXPECT_EQ(kMusicFilter.count(QLatin1Char('|')), 6);
    EXPECT_FALSE(kOpenFilterPictures.contains(QStringLiteral("albm")));
}

}  // namespace
}  // namespace qm

/*
 * Builds albums with MakeAlbum from small generated pictures in a sandbox folder, then loads the
 * written file with TQuillmereAlbum and compares what it holds with what went in. The pictures lie
 * in a subfolder or beside the album, and the fixture can list the sandbox's top level to show
 * what a run left there. Failing and cancelled runs are checked through the result's ok,
 * cancelled, error, leftOut and warnings. Items are read with a position of 0, which makes the
 * album locate them by their index.
 */
#include "album/album.h"
#include "albummaking/album_builder.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <gtest/gtest.h>

namespace qm {
namespace {

// GoogleTest constructs the fixture anew for each test, so no test sees another's files. Loops
// inside one test do share the box.
class AlbumMaking : public ::testing::Test {
protected:
    // The pictures go into pics/ so that filesInBox() does not count them. The names hold a space,
    // and the widths run 40, 41, 42 and so on, so no two pictures are alike.
    QStringList pictures(int count) {
        QStringList out;
        for (int i = 0; i < count; ++i)
            out.append(box.write(QStringLiteral("pics/p %1.jpg").arg(i), test::makeJpeg(40 + i, 30, i)));
        return out;
    }
    // Lists the top level only, without subfolders. Hidden and system files are included so that a
    // temporary file with a leading dot would show up too.
    QStringList filesInBox() const {
        return QDir(box.path(QString())).entryList(QDir::Files | QDir::Hidden | QDir::System);
    }
    test::Sandbox box;
};

TEST_F(AlbumMaking, ToldOfEveryPictureInOrder) {
    QList<std::pair<int, int>> calls;
    const AlbumBuildResult result =
        MakeAlbum(pictures(3), {}, box.path(QStringLiteral("a.albm")), [&](int done, int total) {
            // Returning true carries on; returning false cancels, as the cancel test further down
            // relies on.
            calls.append({done, total});
            return true;
        });
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    // Three pictures make four calls: one with 0 done before any is finished, then one after each
    // picture, the last with done equal to total.
    EXPECT_EQ(calls, (QList<std::pair<int, int>>{{0, 3}, {1, 3}, {2, 3}, {3, 3}}));
}

TEST_F(AlbumMaking, UnreadablePicturesAreLeftOutWithTheirReason) {
    QStringList files = pictures(2);
    // The bytes start like a JPEG but hold no picture, so looking at the first bytes alone would
    // not reject them. The space after \xE0 ends the hex escape; without it the c of "cut" would
    // be taken as another hex digit.
    const QString broken = box.write(QStringLiteral("pics/broken.jpg"), QByteArray("\xFF\xD8\xFF\xE0 cut", 8));
    const QString text = box.write(QStringLiteral("pics/notes.png"), "not a picture");
    const QString missing = box.path(QStringLiteral("pics/gone.jpg"));
    // The readable pictures are at source positions 0 and 4, with the three unreadable ones
    // between them at 1 to 3.
    files = {files[0], broken, text, missing, files[1]};
    AlbumBuildOptions options;
    options.comments.insert(4, QStringLiteral("last"));  // by source position
    const QString out = box.path(QStringLiteral("a.albm"));
    const AlbumBuildResult result = MakeAlbum(files, options, out);
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    ASSERT_EQ(result.leftOut.size(), 3);
    // The reasons come in source order, so leftOut[i] must name files[i + 1]: entry 0 is the
    // broken JPEG, entry 2 the missing file.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(result.leftOut[i].contains(files[i + 1])) << result.leftOut[i].toStdString();

    TQuillmereAlbum album;
    ASSERT_EQ(album.LoadAlbum(out, false, true), 0);
    ASSERT_EQ(album.AlbumInfo.FileCount, 2);
    for (int i = 0; i < 2; ++i) {
        TQuillmereAlbumItem item;
        int64_t position = 0;  // 0: locate it
        ASSERT_EQ(album.ReadAlbumItem(i, item, position), 0);
        // Items are numbered without gaps: source position 4 becomes item 1, and its comment has
        // to move along with it.
        EXPECT_EQ(item.IndexNo, i);
        EXPECT_EQ(item.FileName, QStringLiteral("p %1.jpg").arg(i));
        EXPECT_EQ(item.ImageComment, i == 1 ? QStringLiteral("last") : QString());
    }
}

// Items are written as they are read, under a header planned with every
// picture; leaving out enough to store the count in fewer bytes (130 planned,
// 127 in) must still give a sound album with the right count.
TEST_F(AlbumMaking, LeavingOutPicturesAcrossTheCountsByteSizeStillWritesASoundAlbum) {
    QStringList files;
    for (int i = 0; i < 127; ++i)
        files.append(
            box.write(QStringLiteral("pics/p%1.jpg").arg(i, 3, 10, QLatin1Char('0')), test::makeJpeg(8, 6, i)));
    // The inserts go from front to back, so the broken files end up at 0, 40 and 80 and later
    // inserts do not shift earlier ones. That makes 130 sources, with p126 last at position 129.
    for (int i = 0; i < 3; ++i) files.insert(40 * i, box.write(QStringLiteral("pics/broken%1.jpg").arg(i), "cut"));
    AlbumBuildOptions options;
    options.comments.insert(129, QStringLiteral("last"));  // by source position
    const QString out = box.path(QStringLiteral("a.albm"));
    const AlbumBuildResult result = MakeAlbum(files, options, out);
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_EQ(result.leftOut.size(), 3);

    TQuillmereAlbum album;
    ASSERT_EQ(album.LoadAlbum(out, false, true), 0);
    ASSERT_EQ(album.AlbumInfo.FileCount, 127);
    // Item 126 lies behind all the others, so locating it from position 0 passes over every item
    // before it. An item start put out by the shorter header would show here.
    for (const int i : {0, 126}) {
        TQuillmereAlbumItem item;
        int64_t position = 0;  // 0: locate it
        ASSERT_EQ(album.ReadAlbumItem(i, item, position), 0);
        EXPECT_EQ(item.IndexNo, i);
        EXPECT_EQ(item.FileName, QStringLiteral("p%1.jpg").arg(i, 3, 10, QLatin1Char('0')));
        EXPECT_EQ(item.ImageComment, i == 126 ? QStringLiteral("last") : QString());
    }
    EXPECT_EQ(filesInBox(), QStringList{QStringLiteral("a.albm")});  // no temporary file left
}

TEST_F(AlbumMaking, NoAlbumWhenNothingIsReadableOrOnACancel) {
    const QString out = box.path(QStringLiteral("a.albm"));
    const struct {
        const char *label;
        // Compared with the done count of the progress call. With three pictures, 0 stops before
        // the first and 3 after the last, when all have been read but the album must still not
        // appear.
        int cancelAt;  // -1: never
        bool allBroken;
    } cases[] = {
        {"cancel before the first picture", 0, false},
        {"cancel midway", 2, false},
        {"cancel after the last picture", 3, false},
        {"no readable picture", -1, true},
    };
    const QStringList good = pictures(3);
    const QString broken = box.write(QStringLiteral("pics/broken.jpg"), "xx");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        for (const bool albumBefore : {false, true}) {
            // The round before may have left its "old album" at this path, so each round starts by
            // clearing it.
            QFile::remove(out);
            if (albumBefore) box.write(QStringLiteral("a.albm"), "old album");
            AlbumBuildOptions options;
            const AlbumBuildResult result = MakeAlbum(c.allBroken ? QStringList{broken, broken} : good, options, out,
                                                      [&](int done, int) { return done != c.cancelAt; });
            EXPECT_FALSE(result.ok);
            // A run without a readable picture fails but is not a cancel; both kinds must carry an
            // error text.
            EXPECT_EQ(result.cancelled, c.cancelAt >= 0);
            EXPECT_FALSE(result.error.isEmpty());
            EXPECT_EQ(filesInBox(), albumBefore ? QStringList{QStringLiteral("a.albm")} : QStringList{});
            if (albumBefore) {
                // A failed run must leave an earlier album at the same path byte for byte as it
                // was, so the target may not be touched before the new album is complete.
                QFile file(out);
                ASSERT_TRUE(file.open(QIODevice::ReadOnly));
                EXPECT_EQ(file.readAll(), QByteArray("old album"));
            }
        }
    }
}

TEST_F(AlbumMaking, FittingToThePageShrinksOnlyLargePictures) {
    const QByteArray large = test::makeJpeg(1600, 800, 1);
    const QByteArray small = test::makeJpeg(300, 200, 2);
    const QStringList files = {box.write(QStringLiteral("large.jpg"), large),
                               box.write(QStringLiteral("small.jpg"), small)};
    for (const bool fit : {false, true}) {
        SCOPED_TRACE(fit ? "fit to page" : "source size");
        AlbumBuildOptions options;
        options.fitToPage = fit;
        const QString out = box.path(QStringLiteral("a.albm"));
        ASSERT_TRUE(MakeAlbum(files, options, out).ok);
        TQuillmereAlbum album;
        ASSERT_EQ(album.LoadAlbum(out, false, true), 0);
        TQuillmereAlbumItem item;
        int64_t position = 0;
        ASSERT_EQ(album.ReadAlbumItem(0, item, position), 0);
        const QImage stored = QImage::fromData(item.JpgImage.bytes);
        // Fitting keeps the proportions: 1600 × 800 scaled by 780 / 1600 = 0.4875 gives 780 × 390.
        EXPECT_EQ(stored.size(), fit ? QSize(780, 390) : QSize(1600, 800));
        // Without fitting, the source bytes are stored unchanged; encoding the picture again would
        // alter them.
        if (!fit) EXPECT_EQ(item.JpgImage.bytes, large);
        TQuillmereAlbumItem second;
        // The read of item 0 left its start in position. Without this reset that start would be
        // used directly and item 0 would be read again.
        position = 0;
        ASSERT_EQ(album.ReadAlbumItem(1, second, position), 0);
        EXPECT_EQ(second.JpgImage.bytes, small);  // already fits: kept as it is
    }
}

// The music's title comes from its tag unless one is given; the volume stays within 0 … 1000.
TEST_F(AlbumMaking, MusicTakesItsTitleFromTheTagAndAVolume) {
    struct Case {
        const char *file;
        const char *title;
        int volume;
        const char *storedTitle;
        int storedVolume;
    };
    // The cases cover a title from the tag in two encodings, a given title that wins over the tag,
    // and no title at all. Volume 1001 is held to 1000 and -5 to 0.
    const Case cases[] = {
        {"id3v2_3_utf16.mp3", "", 350, "春の曲", 350},
        {"id3v1_sjis.mp3", "", 1001, "テスト曲", 1000},
        {"id3v2_3.mp3", "自分で付けた題", -5, "自分で付けた題", 0},
        {"plain.mp3", "", 800, "", 800},
    };
    const QStringList files = pictures(1);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        AlbumBuildOptions options;
        options.music = test::testDataPath(QStringLiteral("music/") + QLatin1String(c.file));
        options.musicTitle = QString::fromUtf8(c.title);
        options.musicVolume = c.volume;
        const QString out = box.path(QStringLiteral("music.albm"));
        ASSERT_TRUE(MakeAlbum(files, options, out).ok);
        TQuillmereAlbum read;
        ASSERT_EQ(read.LoadAlbum(out, false, true), 0);
        EXPECT_EQ(read.BgmInfo.Title, QString::fromUtf8(c.storedTitle));
        EXPECT_EQ(read.BgmInfo.Volume, c.storedVolume);
        // The album keeps the bare file name without its folder, and the size of the whole file,
        // tags included.
        EXPECT_EQ(read.BgmInfo.BgmFileName, QLatin1String(c.file));
        EXPECT_EQ(read.BgmInfo.BgmFileSize, QFileInfo(options.music).size());
    }
}

TEST_F(AlbumMaking, UnreadableCoverAndBackgroundAreLeftEmpty) {
    const QString broken = box.write(QStringLiteral("broken.png"), "not a picture");
    AlbumBuildOptions options;
    options.coverPicture = broken;
    options.coverText = QStringLiteral("夏");
    options.background = box.path(QStringLiteral("missing.jpg"));
    const QString out = box.path(QStringLiteral("a.albm"));
    const AlbumBuildResult result = MakeAlbum(pictures(1), options, out);
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    // A picture that cannot be used for the cover or background is no failure: the album is still
    // made, with one warning each, the cover's first. The cover text survives without its picture.
    ASSERT_EQ(result.warnings.size(), 2);
    EXPECT_TRUE(result.warnings[0].contains(broken));
    EXPECT_TRUE(result.warnings[1].contains(options.background));
    TQuillmereAlbum album;
    ASSERT_EQ(album.LoadAlbum(out, false, true), 0);
    EXPECT_TRUE(album.AlbumCover.Image.JpgImage.bytes.isEmpty());
    EXPECT_EQ(album.DetailData.CoverText, QStringLiteral("夏"));
    EXPECT_TRUE(album.AlbumInfo.BackImage.bytes.isEmpty());
    EXPECT_TRUE(album.AlbumInfo.BackImageFileName.isEmpty());
}

TEST_F(AlbumMaking, PicturesPastTheFormatsLimitAreRefusedBeforeWriting) {
    // Sparse files: their size counts, nothing is read.
    QStringList files;
    for (int i = 0; i < 2; ++i) {
        QFile file(box.path(QStringLiteral("big%1.jpg").arg(i)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Half the limit plus one byte each: two files together pass the limit, while one alone
        // stays well below it.
        ASSERT_TRUE(file.resize(kAlbumSizeLimit / 2 + 1));
        files.append(file.fileName());
    }
    AlbumBuildOptions options;
    EXPECT_TRUE(PicturesPassAlbumLimit(files, options));
    EXPECT_FALSE(PicturesPassAlbumLimit(files.mid(1), options));
    int told = 0;
    const QString out = box.path(QStringLiteral("a.albm"));
    // The comma expression counts the call and then returns true, so a count of 0 proves the
    // refusal comes before any progress is told.
    const AlbumBuildResult result = MakeAlbum(files, options, out, [&](int, int) { return ++told, true; });
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.error.contains(QStringLiteral("2 GB")));
    EXPECT_EQ(told, 0);
    EXPECT_FALSE(QFile::exists(out));
    options.fitToPage = true;  // fitted pictures stay small
    EXPECT_FALSE(PicturesPassAlbumLimit(files, options));
}

TEST_F(AlbumMaking, UnwritableFolderLeavesNothingAndSaysWhy) {
    // The missing folder is not created for the caller; the run ends as a plain failure with an
    // error text, not as a cancel.
    const AlbumBuildResult result = MakeAlbum(pictures(1), {}, box.path(QStringLiteral("no such folder/a.albm")));
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.cancelled);
    EXPECT_FALSE(result.error.isEmpty());
}

}  // namespace
}  // namespace qm

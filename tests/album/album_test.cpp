/*
 * Writes albums with WriteAlbum, loads them again with TQuillmereAlbum and compares the parts.
 * LoadAlbum's second argument decides whether the items are read at once, and its third whether
 * anything beyond the header and detail data is read. Items not read at once come one by one from
 * ReadAlbumItem, whose position argument works both ways: 0 asks the album to locate the item and
 * receives its start, while another value is used as the start. The album records the starts it
 * passes, so the order of reads matters in several tests.
 */
#include "album/album.h"
#include "album/album_writer.h"
#include "base/scramble.h"
#include "stream/component_writer.h"
#include "stream/picture_info.h"
#include "support/test_support.h"

#include <QFile>

#include <gtest/gtest.h>

namespace qm {
namespace {

class AlbumTest : public ::testing::Test {
protected:
    // A failed write is reported but does not end the test, and the path is returned all the same.
    // The name parameter lets one test keep two albums side by side.
    QString write(TQuillmereAlbum &album, const QByteArray &music = {},
                  const QString &name = QStringLiteral("a.albm")) {
        const QString path = box.path(name);
        QString error;
        EXPECT_TRUE(WriteAlbum(path, album, music, &error)) << error.toStdString();
        return path;
    }
    test::Sandbox box;
};

TEST_F(AlbumTest, EveryPartRoundTrips) {
    TQuillmereAlbum source;
    test::fillAlbum(source, 5, adImage);
    for (int i = 0; i < 3; ++i) {
        auto setting = std::make_unique<TQuillmereImageSetting>();
        // Gives each setting its own value, 10, 210 and 410, so that mixed-up or repeated settings
        // are noticed.
        setting->Image.AreaLeft = 10 + 200 * i;
        setting->Title.Font.Style = 1u << stream::fsBold;
        source.ImageSettings.push_back(std::move(setting));
    }
    auto text = std::make_unique<TQuillmereTextItem>();
    text->TextEnable = true;
    // The empty last line has to survive; a list joined and split carelessly would lose it.
    text->TextLines = QStringList{QStringLiteral("夏の旅"), QString()};
    text->TextArea.AreaPosi = apRightBottom;
    source.TextItems.push_back(std::move(text));
    source.AlbumInfo.BackImage.bytes = test::makeJpeg(32, 32);
    // 1.25 is exact in binary, so the comparison does not hang on rounding.
    source.AlbumInfo.Brightness = 1.25;
    source.AlbumCover.Image.JpgImage.bytes = test::makeJpeg(40, 30);
    source.AlbumCover.Setting.Image.AreaJustify = ajWidthHeight;
    source.DetailData.CoverText = QStringLiteral("表紙の言葉");
    // An entry is the item's index, an equals sign and the comment, so this one belongs to item 2.
    source.DetailData.ImageCommentList = QStringList{QStringLiteral("2=二枚目")};
    source.BgmInfo.BgmFileName = QStringLiteral("bgm.mp3");
    source.BgmInfo.Volume = 700;
    // The length is given because the data holds a zero byte, at which a plain string literal
    // would end: 5 bytes up to and including the zero, then 11 of text.
    const QByteArray music("ID3\x03\x00music bytes", 16);
    const QString path = write(source, music);

    TQuillmereAlbum album;
    ASSERT_EQ(album.LoadAlbum(path, false, true), 0) << album.lastError().toStdString();
    EXPECT_EQ(album.AlbumInfo.AlbumName, QStringLiteral("テストアルバム"));
    EXPECT_EQ(album.AlbumInfo.FileCount, 5);
    EXPECT_EQ(album.AlbumInfo.VisibleCount, 3);
    EXPECT_EQ(album.AlbumInfo.Version, QStringLiteral("1.1"));
    EXPECT_DOUBLE_EQ(album.AlbumInfo.Brightness, 1.25);
    EXPECT_EQ(album.AlbumInfo.BackImage, source.AlbumInfo.BackImage);
    ASSERT_EQ(album.ImageSettings.size(), 3u);
    EXPECT_EQ(album.ImageSettings[2]->Image.AreaLeft, 410);
    EXPECT_EQ(album.ImageSettings[0]->Title.Font.Style, 1u << stream::fsBold);
    ASSERT_EQ(album.TextItems.size(), 1u);
    EXPECT_EQ(album.TextItems[0]->TextLines, (QStringList{QStringLiteral("夏の旅"), QString()}));
    EXPECT_EQ(album.TextItems[0]->TextArea.AreaPosi, apRightBottom);
    EXPECT_EQ(album.BgmInfo.BgmFileSize, music.size());
    EXPECT_EQ(album.BgmInfo.Volume, 700);
    EXPECT_EQ(album.BgmDataStream(), music);
    EXPECT_TRUE(album.AlbumCover.Enabled);
    // The cover text is stored in the detail data, and loading also puts it into the cover item's
    // Text1.
    EXPECT_EQ(album.AlbumCover.Image.Text1, QStringLiteral("表紙の言葉"));
    EXPECT_EQ(album.AlbumCover.Setting.Image.AreaJustify, ajWidthHeight);
    EXPECT_TRUE(album.AlbumItems.empty());
    // -1 means that no item has been located yet; loading alone does not walk the items.
    EXPECT_EQ(album.ReadedMaxIndex, -1);

    // Goes backwards so that the first read, item 4, passes over all the others and the later
    // reads use the starts recorded on the way.
    for (int i = 4; i >= 0; --i) {
        TQuillmereAlbumItem item;
        int64_t position = 0;
        ASSERT_EQ(album.ReadAlbumItem(i, item, position), 0) << i;
        EXPECT_GT(position, 0);
        EXPECT_EQ(item.FileName, QStringLiteral("photo_%1.jpg").arg(i));
        EXPECT_EQ(item.JpgImage, source.AlbumItems[size_t(i)]->JpgImage);
        // Only item 2 has an entry in the list; the other items must come back without a comment.
        EXPECT_EQ(item.ImageComment, i == 2 ? QStringLiteral("二枚目") : QString());
    }
}

TEST_F(AlbumTest, ItemsReadUpFrontKeepTheirOwnComments) {
    TQuillmereAlbum source;
    test::fillAlbum(source, 9);
    source.AlbumItems[7]->ImageComment = QStringLiteral("own");
    // Item 7 gets two different comments, one in the item and one in the list, to show which one
    // each way of loading gives.
    source.DetailData.ImageCommentList = QStringList{QStringLiteral("7=from the list")};
    const QString path = write(source);

    TQuillmereAlbum upFront;
    ASSERT_EQ(upFront.LoadAlbum(path, true, true), 0);
    ASSERT_EQ(upFront.AlbumItems.size(), 9u);
    EXPECT_EQ(upFront.AlbumItems[7]->ImageComment, QStringLiteral("own"));

    TQuillmereAlbum onDemand;
    ASSERT_EQ(onDemand.LoadAlbum(path, false, true), 0);
    TQuillmereAlbumItem item;
    int64_t position = 0;
    ASSERT_EQ(onDemand.ReadAlbumItem(7, item, position), 0);
    EXPECT_EQ(item.IndexNo, 7);
    // Read on demand, the item takes its comment from the list, which replaces its own. Read up
    // front, as above, it keeps its own.
    EXPECT_EQ(item.ImageComment, QStringLiteral("from the list"));
}

TEST_F(AlbumTest, ReadingAnItemRecordsTheOffsetsBeforeIt) {
    TQuillmereAlbum source;
    test::fillAlbum(source, 6);
    const QString path = write(source);
    TQuillmereAlbum album;
    ASSERT_EQ(album.LoadAlbum(path, false, true), 0);
    // After a load without items, StreamPosition is the start of item 0; the read of item 0
    // further down confirms it.
    const int64_t firstItem = album.StreamPosition;

    TQuillmereAlbumItem item;
    int64_t third = 0;
    ASSERT_EQ(album.ReadAlbumItem(3, item, third), 0);
    // Locating item 3 walks items 0 to 3 and records the start of each, so the highest known index
    // is 3 and StreamPosition is the start of the item just read.
    EXPECT_EQ(album.ReadedMaxIndex, 3);
    EXPECT_EQ(album.StreamPosition, third);

    int64_t first = 0;
    ASSERT_EQ(album.ReadAlbumItem(1, item, first), 0);
    EXPECT_EQ(item.IndexNo, 1);
    EXPECT_EQ(album.ReadedMaxIndex, 3);  // no walk
    // StreamPosition follows the last read even backwards, while ReadedMaxIndex keeps its highest
    // value.
    EXPECT_EQ(album.StreamPosition, first);
    EXPECT_GT(first, firstItem);
    EXPECT_LT(first, third);

    int64_t zero = 0;
    ASSERT_EQ(album.ReadAlbumItem(0, item, zero), 0);
    EXPECT_EQ(zero, firstItem);

    // A known start is used directly.
    TQuillmereAlbumItem direct;
    int64_t known = third;
    // Index 5 and the start of item 3 disagree on purpose: item 3 comes back, so the position
    // decides and the index does not correct it. A caller must therefore reset position to 0
    // before asking for another item.
    ASSERT_EQ(album.ReadAlbumItem(5, direct, known), 0);
    EXPECT_EQ(direct.IndexNo, 3);
}

TEST_F(AlbumTest, PassedOverItemsLeaveNothingInTheCallersItem) {
    TQuillmereAlbum source;
    test::fillAlbum(source, 3);
    // Items 0 and 1 are passed over on the way to item 2. Were they read into the caller's item
    // without clearing it, these two texts would still be there afterwards.
    source.AlbumItems[0]->Text2 = QStringLiteral("only item 0 has this");
    source.AlbumItems[1]->Text3 = QStringLiteral("only item 1 has this");
    const QString path = write(source);
    TQuillmereAlbum album;
    ASSERT_EQ(album.LoadAlbum(path, false, true), 0);
    TQuillmereAlbumItem item;
    int64_t position = 0;
    ASSERT_EQ(album.ReadAlbumItem(2, item, position), 0);
    EXPECT_EQ(item.IndexNo, 2);
    EXPECT_TRUE(item.Text2.isEmpty());
    EXPECT_TRUE(item.Text3.isEmpty());
}

TEST_F(AlbumTest, PictureHeadsKeepTheSizeAndTheWholeThumbnail) {
    TQuillmereAlbum source;
    test::fillAlbum(source, 2);
    // A large picture: a real JPEG header followed by padding up to 300 KB.
    source.AlbumItems[1]->JpgImage.bytes = test::makeJpeg(320, 200, 1) + QByteArray(300 * 1024, '\0');
    const QString path = write(source);
    TQuillmereAlbum album;
    ASSERT_EQ(album.LoadAlbum(path, false, true), 0);
    // Item 1 holds the large picture and is read first, passing over item 0, whose start is then
    // already known for the second round.
    for (int index : {1, 0}) {
        TQuillmereAlbumItem item;
        int64_t position = 0;
        ASSERT_EQ(album.ReadAlbumItem(index, item, position, stream::ReadMode::PictureHeads), 0);
        const QByteArray &whole = source.AlbumItems[size_t(index)]->JpgImage.bytes;
        // left() gives the whole array when it is shorter than the limit, so the same check covers
        // the picture cut to its head and one small enough to stay whole.
        EXPECT_EQ(item.JpgImage.bytes, whole.left(stream::kPictureHeadBytes)) << index;
        EXPECT_EQ(item.ThumbImage.bytes, source.AlbumItems[size_t(index)]->ThumbImage.bytes);
        EXPECT_EQ(item.Text1, source.AlbumItems[size_t(index)]->Text1);  // what follows the picture is read
    }
    TQuillmereAlbumItem large;
    int64_t position = 0;
    ASSERT_EQ(album.ReadAlbumItem(1, large, position, stream::ReadMode::PictureHeads), 0);
    // The head kept in this mode is enough to tell the picture's size without its remaining bytes.
    EXPECT_EQ(stream::jpegSize(large.JpgImage.bytes), QSize(320, 200));
}

TEST_F(AlbumTest, ItemStartsLocatedByAnotherReaderAreTakenOver) {
    TQuillmereAlbum source;
    test::fillAlbum(source, 20);
    const QString path = write(source);
    // One album walks the items, one takes over the starts found, and the third finds them by an
    // ordinary read for comparison.
    TQuillmereAlbum walker, reader, reference;
    for (TQuillmereAlbum *album : {&walker, &reader, &reference}) ASSERT_EQ(album->LoadAlbum(path, false, true), 0);
    std::atomic<bool> cancel{true};
    // With cancel set beforehand the walk gives up, returns false and records nothing, so a later
    // call can start afresh.
    EXPECT_FALSE(walker.LocateItems(19, cancel));
    EXPECT_TRUE(walker.itemPositions().empty());
    cancel = false;
    ASSERT_TRUE(walker.LocateItems(19, cancel));
    TQuillmereAlbumItem item;
    int64_t position = 0;
    ASSERT_EQ(reference.ReadAlbumItem(19, item, position), 0);
    EXPECT_EQ(walker.itemPositions(), reference.itemPositions());

    // The assignment inside the call sets position to 0 and passes the same variable on, so it is
    // reset before and filled by the read.
    ASSERT_EQ(reader.ReadAlbumItem(2, item, position = 0), 0);  // knows items 0 … 2 already
    reader.AdoptItemPositions(walker.itemPositions());
    // The three starts already known agree with the walker's, so the longer list of 20 is taken
    // over.
    EXPECT_EQ(reader.itemPositions().size(), 20u);
    ASSERT_EQ(reader.ReadAlbumItem(19, item, position = 0), 0);
    EXPECT_EQ(item.IndexNo, 19);
    EXPECT_EQ(position, walker.itemPositions().back());

    TQuillmereAlbum other;
    ASSERT_EQ(other.LoadAlbum(path, false, true), 0);
    // Reading item 0 gives this album a start of its own for the foreign list to contradict.
    ASSERT_EQ(other.ReadAlbumItem(0, item, position = 0), 0);
    std::vector<int64_t> foreign = walker.itemPositions();
    foreign[0] += 1;  // not this file's walk
    other.AdoptItemPositions(foreign);
    // One start that differs from a known one refuses the whole list, even though the other 19 are
    // right; the album keeps just its own.
    EXPECT_EQ(other.itemPositions().size(), 1u);
}

TEST_F(AlbumTest, IndexOutsideTheAlbumReadsNothing) {
    TQuillmereAlbum source;
    test::fillAlbum(source, 2);
    const QString path = write(source);
    TQuillmereAlbum album;
    ASSERT_EQ(album.LoadAlbum(path, false, true), 0);
    QFile::remove(path);  // the file is not even opened
    TQuillmereAlbumItem item;
    int64_t position = 0;
    // Two items make 0 and 1 the valid indexes. An index outside gives 1, told apart from -1 for a
    // file that cannot be read.
    EXPECT_EQ(album.ReadAlbumItem(2, item, position), 1);
    EXPECT_EQ(album.ReadAlbumItem(-1, item, position), 1);
    EXPECT_EQ(album.ReadAlbumItem(0, item, position), -1);  // gone now
}

TEST_F(AlbumTest, DisplayTypesDecideTheImageSettings) {
    for (const auto type : {adThumb, adImage, adItem}) {
        TQuillmereAlbum source;
        test::fillAlbum(source, 1, type);
        // Every type is offered two settings, but the type decides how many come back: both for
        // adImage, one for adThumb, none for adItem.
        for (int i = 0; i < 2; ++i) source.ImageSettings.push_back(std::make_unique<TQuillmereImageSetting>());
        auto text = std::make_unique<TQuillmereTextItem>();
        text->TextLines = QStringList{QStringLiteral("t")};
        source.TextItems.push_back(std::move(text));
        const QString path = write(source);
        TQuillmereAlbum album;
        ASSERT_EQ(album.LoadAlbum(path, false, true), 0) << type;
        EXPECT_EQ(album.ImageSettings.size(), type == adImage ? 2u : type == adThumb ? 1u : 0u);
        ASSERT_EQ(album.TextItems.size(), 1u);
        // The text items follow the image settings, so they only read correctly when writer and
        // reader agree on the number of settings for the type.
        EXPECT_EQ(album.TextItems[0]->TextLines, QStringList{QStringLiteral("t")});
        TQuillmereAlbumItem item;
        int64_t position = 0;
        EXPECT_EQ(album.ReadAlbumItem(0, item, position), 0);
    }
}

TEST_F(AlbumTest, NoMusicAndNoCover) {
    TQuillmereAlbum source;
    test::fillAlbum(source, 1);
    const QString path = write(source);
    TQuillmereAlbum album;
    ASSERT_EQ(album.LoadAlbum(path, false, true), 0);
    EXPECT_EQ(album.BgmInfo.BgmFileSize, 0);
    EXPECT_TRUE(album.BgmDataStream().isEmpty());
    // The cover counts as enabled only when the album has one; nothing was set for it here.
    EXPECT_FALSE(album.AlbumCover.Enabled);
}

TEST_F(AlbumTest, HeaderOnlyLoadSkipsMusicCoverAndItems) {
    TQuillmereAlbum source;
    test::fillAlbum(source, 2);
    source.AlbumCover.Image.JpgImage.bytes = test::makeJpeg(8, 8);
    source.DetailData.CoverText = QStringLiteral("cover");
    const QString path = write(source, QByteArray(1000, 'm'));
    TQuillmereAlbum album;
    ASSERT_EQ(album.LoadAlbum(path, false, false), 0);
    EXPECT_FALSE(album.AlbumCover.Enabled);
    EXPECT_TRUE(album.BgmDataStream().isEmpty());
    // The detail data is still read, although music, cover and items are skipped.
    EXPECT_EQ(album.DetailData.CoverText, QStringLiteral("cover"));
    TQuillmereAlbumItem item;
    int64_t position = 0;
    EXPECT_EQ(album.ReadAlbumItem(0, item, position), -1);  // items cannot be located
    EXPECT_EQ(album.LoadAlbum(path, true, false), -1);      // and cannot be read up front
}

TEST_F(AlbumTest, SecondLoadLeavesNothingOfTheFirst) {
    TQuillmereAlbum first;
    test::fillAlbum(first, 3, adImage);
    // The first album fills the parts that the second leaves empty, so anything not cleared
    // between the two loads becomes visible.
    first.ImageSettings.push_back(std::make_unique<TQuillmereImageSetting>());
    first.AlbumInfo.BackImage.bytes = test::makeJpeg(8, 8);
    first.AlbumInfo.Author = QStringLiteral("first author");
    first.AlbumCover.Image.JpgImage.bytes = test::makeJpeg(8, 8);
    first.TextItems.push_back(std::make_unique<TQuillmereTextItem>());
    const QString a = write(first, QByteArray("song"), QStringLiteral("first.albm"));
    TQuillmereAlbum second;
    test::fillAlbum(second, 1);
    const QString b = write(second, {}, QStringLiteral("second.albm"));

    TQuillmereAlbum album;
    ASSERT_EQ(album.LoadAlbum(a, true, true), 0);
    ASSERT_EQ(album.LoadAlbum(b, false, true), 0);
    EXPECT_TRUE(album.AlbumItems.empty());
    // Both albums have one setting, so two here would mean that the first album's was kept and the
    // new one added.
    EXPECT_EQ(album.ImageSettings.size(), 1u);
    EXPECT_TRUE(album.TextItems.empty());
    EXPECT_TRUE(album.AlbumInfo.BackImage.isEmpty());
    EXPECT_TRUE(album.AlbumInfo.Author.isEmpty());
    EXPECT_FALSE(album.AlbumCover.Enabled);
    EXPECT_TRUE(album.BgmDataStream().isEmpty());
    // The item must come from the second file; starts recorded for the first would point to wrong
    // places in it.
    TQuillmereAlbumItem item;
    int64_t position = 0;
    ASSERT_EQ(album.ReadAlbumItem(0, item, position), 0);
    EXPECT_EQ(item.FileName, QStringLiteral("photo_0.jpg"));
}

// An album whose header says another version: only the header is needed.
QByteArray albumWithVersion(const QString &version) {
    TQuillmereAlbumInfo info;
    info.Version = version;
    // The 100 leading bytes, the info record and the 15-character offset field are all there is;
    // no detail record follows.
    return QByteArray(100, ' ') + stream::WriteComponentRecord(info, kAlbumKeyText) + QByteArray(15, '0');
}

TEST_F(AlbumTest, OnlyVersionOnePointOneLoads) {
    // The version is matched as exact text: "1.10" equals 1.1 as a number and "1.1 " differs by
    // one blank, yet both are refused, as is an empty version.
    for (const char *version : {"1.0", "1.10", "", "1.1 "}) {
        TQuillmereAlbum album;
        EXPECT_EQ(album.LoadAlbum(box.write(QStringLiteral("v.albm"), albumWithVersion(QString::fromLatin1(version))),
                                  false, true),
                  -1)
            << version;
    }
}

}  // namespace
}  // namespace qm

// The slide show's rules without widgets: order, shuffles, text line,
// dragging limits, timing, settings and the choice of music.

#include "album/album.h"
#include "album/album_writer.h"
#include "settings/configuration.h"
#include "slideshow/slide_drag.h"
#include "slideshow/slide_music.h"
#include "slideshow/slide_order.h"
#include "slideshow/slide_show_setup.h"
#include "slideshow/slide_text.h"
#include "slideshow/slide_ticker.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

namespace qm::slideshow {
namespace {

DrawPosition seeded(unsigned seed) {
    // Held by shared pointer, so copying the returned function does not restart the sequence. The
    // same seed repeats the same draws with one standard library, but the distribution may give
    // other numbers with another, so the tests check properties of a shuffle and not a fixed
    // order.
    auto engine = std::make_shared<std::mt19937>(seed);
    return [engine](int count) { return std::uniform_int_distribution<int>(0, count - 1)(*engine); };
}

TEST(SlideOrder, SequentialWrapsBothWays) {
    // The calls take the current index and the number of pictures and give the new index; the
    // order itself keeps no position here, which is why unrelated indexes can follow each other.
    SlideOrder order(false);
    EXPECT_EQ(order.next(9, 10), 0);
    EXPECT_EQ(order.previous(0, 10), 9);
    EXPECT_EQ(order.next(3, 10), 4);
    EXPECT_EQ(order.previous(3, 10), 2);
    EXPECT_EQ(order.next(-1, 10), 0);  // a picture not in the list
    // Needs its own handling: plain wrapping of -1 - 1 in a list of 10 would give 8, not the last
    // picture, 9.
    EXPECT_EQ(order.previous(-1, 10), 9);
    EXPECT_EQ(order.peekNext(9, 10), 0);
}

// An empty list must give -1 in both modes, before any wrapping by a count of 0 or drawing from an
// empty range.
TEST(SlideOrder, NoPicturesGiveNoPicture) {
    for (const bool random : {false, true}) {
        SlideOrder order(random);
        EXPECT_EQ(order.next(0, 0), -1);
        EXPECT_EQ(order.previous(0, 0), -1);
        EXPECT_EQ(order.peekNext(0, 0), -1);
    }
}

// Every round of a shuffled show holds each picture once; "previous" takes
// the next shuffled picture as well, and peeking takes nothing.
TEST(SlideOrder, ShuffleShowsEveryPictureOncePerRound) {
    // A count of 1 is the edge case where every round is just picture 0 again; the 20 seeds vary
    // the shuffles of the longer lists.
    for (const int count : {1, 3, 10, 57}) {
        for (unsigned seed = 0; seed < 20; ++seed) {
            SlideOrder order(true, seeded(seed));
            // The same SlideOrder runs through all three rounds, so it has to start a new shuffle
            // by itself once `count` pictures have been taken.
            for (int round = 0; round < 3; ++round) {
                std::multiset<int> seen;
                for (int i = 0; i < count; ++i) {
                    const int peeked = order.peekNext(0, count);
                    // Odd steps go back and even steps go forward, and both must hand out the
                    // number just peeked. If either kept a separate list, the round would repeat
                    // or miss a picture.
                    const int taken = i % 2 ? order.previous(0, count) : order.next(0, count);
                    EXPECT_EQ(peeked, taken);
                    seen.insert(taken);
                }
                std::multiset<int> all;
                for (int i = 0; i < count; ++i) all.insert(i);
                EXPECT_EQ(seen, all) << "count " << count << " seed " << seed << " round " << round;
            }
        }
    }
}

TEST(SlideOrder, ShuffleDropsNumbersOfAShorterList) {
    SlideOrder order(true, seeded(1));
    // Starts a round over 0 to 9. The list then shrinks to 3, so the numbers 3 to 9 still waiting
    // in that round must not come out.
    order.next(0, 10);
    for (int i = 0; i < 3; ++i) EXPECT_LT(order.next(0, 3), 3);
}

TEST(SlideOrder, MusicListShuffleKeepsEveryEntry) {
    QStringList list{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")};
    ShuffleByMovingFirst(list, seeded(7));
    // Sorting removes the shuffled order from the comparison, so only a lost, added or doubled
    // entry can fail here.
    list.sort();
    EXPECT_EQ(list, (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")}));
    // Always drawing 0 moves the first to where it was: nothing changes.
    QStringList same{QStringLiteral("x"), QStringLiteral("y")};
    ShuffleByMovingFirst(same, [](int) { return 0; });
    EXPECT_EQ(same, (QStringList{QStringLiteral("x"), QStringLiteral("y")}));
}

struct TextCase {
    // Becomes the last part of the test's name, so it must be unique in the table and made of
    // letters, digits or underscores.
    const char *name;
    QString textTemplate;
    SlideTextFields fields;
    QString expected;
};

// The index counts from 0 while [$P] counts from 1, so index 2 of 12 shows as 3/12.
SlideTextFields picture(int index, int count, const QString &file) {
    SlideTextFields f;
    f.index = index;
    f.count = count;
    f.fileName = file;
    return f;
}

// Takes and returns the fields by value so that the helpers can be nested, as in the case with
// both an album and a track from the list.
SlideTextFields withTrack(SlideTextFields f) {
    f.music = true;
    f.playFileName = QStringLiteral("/music/song.mp3");
    f.trackTitle = QStringLiteral("朝");
    f.trackArtist = QStringLiteral("楽団");
    return f;
}

// `albumMusic` decides whose title the music tags show: true gives the album's own テーマ, false
// leaves them to the track from the music list.
SlideTextFields withAlbum(SlideTextFields f, bool albumMusic) {
    f.album = true;
    f.albumName = QStringLiteral("旅行");
    f.albumDescription = QStringLiteral("夏の旅");
    f.music = true;
    f.albumMusic = albumMusic;
    f.albumBgmFileName = QStringLiteral("theme.mp3");
    f.albumBgmTitle = QStringLiteral("テーマ");
    return f;
}

class SlideTextTable : public testing::TestWithParam<TextCase> {};

TEST_P(SlideTextTable, Replaces) {
    EXPECT_EQ(SlideText(GetParam().textTemplate, GetParam().fields), GetParam().expected);
}

// Every line of the result ends in a line break, even the last. A line left blank after its tags
// are replaced is dropped, so "[$F]\n[$BT]\n[$BF]" without music gives just "e.jpg\n"; a line
// holding only a full-width space counts as blank too. [$D] keeps its closing separator, so
// [$D][$F] joins back into the whole path. With index -1 and no pictures the page reads 0/0, and
// the space before the empty file name stays.
INSTANTIATE_TEST_SUITE_P(
    Templates, SlideTextTable,
    testing::Values(
        TextCase{"PageCountFile", QStringLiteral("[$P]/[$M] [$F]"), picture(2, 12, QStringLiteral("/pics/a.jpg")),
                 QStringLiteral("3/12 a.jpg\n")},
        TextCase{"FolderEndsInSeparator", QStringLiteral("[$D][$F] ([$P]/[$M])"),
                 picture(0, 1, QStringLiteral("/pics/trip/b.png")), QStringLiteral("/pics/trip/b.png (1/1)\n")},
        TextCase{"AlbumItemNameWithBackslashes", QStringLiteral("[$D]|[$F]"),
                 picture(0, 1, QStringLiteral("C:\\photos\\c.jpg")), QStringLiteral("C:\\photos\\|c.jpg\n")},
        TextCase{"NameWithoutFolder", QStringLiteral("[$D]|[$F]"), picture(0, 1, QStringLiteral("d.jpg")),
                 QStringLiteral("|d.jpg\n")},
        TextCase{"MusicLineGoneWithoutMusic", QStringLiteral("[$F]\n[$BT]\n[$BF]"),
                 picture(0, 2, QStringLiteral("/p/e.jpg")), QStringLiteral("e.jpg\n")},
        TextCase{"TrackTitleAndArtist", QStringLiteral("[$F]\n[$BT] [$BF]"),
                 withTrack(picture(0, 2, QStringLiteral("/p/e.jpg"))),
                 QStringLiteral("e.jpg\n♪朝／楽団 /music/song.mp3\n")},
        TextCase{"AlbumFieldsAndItsMusic", QStringLiteral("[$A] - [$AA]\n[$BT]\r\n[$BF]"),
                 withAlbum(picture(1, 5, QStringLiteral("f.jpg")), true),
                 QStringLiteral("旅行 - 夏の旅\n♪テーマ\ntheme.mp3\n")},
        TextCase{"AlbumWithListMusic", QStringLiteral("[$BT]"),
                 withTrack(withAlbum(picture(1, 5, QStringLiteral("f.jpg")), false)), QStringLiteral("♪朝／楽団\n")},
        TextCase{"AlbumFieldsEmptyInFolderShows", QStringLiteral("[$A][$AA]x"), picture(0, 1, QStringLiteral("g.jpg")),
                 QStringLiteral("x\n")},
        TextCase{"BlankLinesDropped", QStringLiteral("  \n[$P]\n　\n\n[$M]"), picture(0, 3, QStringLiteral("h.jpg")),
                 QStringLiteral("1\n3\n")},
        TextCase{"ValuesAreNotScannedAgain", QStringLiteral("[$F] [$M]"), picture(0, 4, QStringLiteral("/p/x[$M].jpg")),
                 QStringLiteral("x[$M].jpg 4\n")},
        TextCase{"NothingShown", QStringLiteral("[$P]/[$M] [$F]"), picture(-1, 0, QString()), QStringLiteral("0/0 \n")},
        TextCase{"UnknownTagsStay", QStringLiteral("[$X] [$"), picture(0, 1, QStringLiteral("a")),
                 QStringLiteral("[$X] [$\n")}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(SlideText, LabelCorners) {
    // The right-hand corners keep 5 pixels free at the edge: 1000 - 200 - 5 = 795. The other sides
    // have no gap, so the bottom is 800 - 40 = 760.
    const QSize screen(1000, 800), label(200, 40);
    EXPECT_EQ(TextLabelPlace(QStringLiteral("topleft"), screen, label), QPoint(0, 0));
    EXPECT_EQ(TextLabelPlace(QStringLiteral("bottomleft"), screen, label), QPoint(0, 760));
    EXPECT_EQ(TextLabelPlace(QStringLiteral("topright"), screen, label), QPoint(795, 0));
    EXPECT_EQ(TextLabelPlace(QStringLiteral("bottomright"), screen, label), QPoint(795, 760));
    // The position names are case-sensitive, and an unknown one gives no place instead of a
    // default corner.
    EXPECT_EQ(TextLabelPlace(QStringLiteral("TopLeft"), screen, label), std::nullopt);
}

// `topLeft` is where the picture lies on the screen, so it goes negative when a larger picture is
// moved up or left. `start` is the cursor position the movement is measured from, and is empty
// when there is none.
struct DragCase {
    const char *name;
    QPoint topLeft;
    QSize picture;
    std::optional<QPoint> start;
    QPoint cursor;
    QPoint expected;
};

class DragTable : public testing::TestWithParam<DragCase> {};

// The screen is 800 × 600 in every case.
TEST_P(DragTable, StaysWithinEdges) {
    const DragCase &c = GetParam();
    EXPECT_EQ(DragPicture(c.topLeft, c.picture, QSize(800, 600), c.start, c.cursor), c.expected);
}

// The new place is topLeft + cursor - start, held between screen - picture and 0 on each axis. For
// 1600 × 1200 that allows x from -800 to 0 and y from -600 to 0: from y = -580 a move of -100
// would give -680 and stops at -600. An axis on which the picture is smaller than the screen keeps
// its value, so the 2400 × 200 panorama moves to x = -100 while y stays 200.
INSTANTIATE_TEST_SUITE_P(
    Limits, DragTable,
    testing::Values(
        DragCase{"UpShowsMoreOfTheBottom", {0, 0}, {1600, 1200}, QPoint(400, 300), {400, 250}, {0, -50}},
        DragCase{"UpStopsAtTheBottomEdge", {0, -580}, {1600, 1200}, QPoint(400, 300), {400, 200}, {0, -600}},
        DragCase{"AtTheBottomEdgeStays", {0, -600}, {1600, 1200}, QPoint(400, 300), {400, 200}, {0, -600}},
        DragCase{"DownStopsAtTheTopEdge", {0, -30}, {1600, 1200}, QPoint(400, 300), {400, 400}, {0, 0}},
        DragCase{"LeftStopsAtTheRightEdge", {-790, 0}, {1600, 1200}, QPoint(400, 300), {300, 300}, {-800, 0}},
        DragCase{"RightStopsAtTheLeftEdge", {-20, 0}, {1600, 1200}, QPoint(400, 300), {500, 300}, {0, 0}},
        DragCase{"BothWays", {-100, -100}, {1600, 1200}, QPoint(400, 300), {390, 320}, {-110, -80}},
        DragCase{"SmallPictureStays", {200, 150}, {400, 300}, QPoint(400, 300), {100, 100}, {200, 150}},
        DragCase{"PanoramaMovesSideways", {0, 200}, {2400, 200}, QPoint(400, 300), {300, 100}, {-100, 200}},
        DragCase{
            "NarrowTallPictureMovesOnlyUpAndDown", {300, -50}, {200, 1200}, QPoint(400, 300), {100, 290}, {300, -60}},
        DragCase{"NoStartNoMove", {-100, -100}, {1600, 1200}, std::nullopt, {0, 0}, {-100, -100}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(SlideTicker, OnlyAutoWithATimeTicks) {
    EXPECT_EQ(SlideIntervalMs(QStringLiteral("auto"), 5), 5000);
    EXPECT_EQ(SlideIntervalMs(QStringLiteral("auto"), 1), 1000);
    EXPECT_EQ(SlideIntervalMs(QStringLiteral("key"), 5), std::nullopt);
    // The method is compared with its case, so "Auto" does not tick.
    EXPECT_EQ(SlideIntervalMs(QStringLiteral("Auto"), 5), std::nullopt);
    EXPECT_EQ(SlideIntervalMs(QStringLiteral("auto"), 0), std::nullopt);
    EXPECT_EQ(SlideIntervalMs(QStringLiteral("auto"), -3), std::nullopt);
    // 9999999 seconds are 9,999,999,000 ms, more than a 32-bit int holds (2,147,483,647), so the
    // result has to be limited before it is narrowed.
    EXPECT_GT(*SlideIntervalMs(QStringLiteral("auto"), 9999999), 0);  // no overflow
}

struct Settings {
    // Must stay ahead of `config`, whose initializer asks the box for its path.
    test::Sandbox box;
    TQuillmereViewerConfigration config{box.path(QStringLiteral("program"))};
    Settings() { config.Load(); }
    void set(const QString &key, const QString &value) {
        // Splits at the last slash: "slide_show/font/size" is stored as "size" under
        // "/system_config/slide_show/font". The key therefore needs at least one slash.
        const qsizetype at = key.lastIndexOf(QLatin1Char('/'));
        config.store().SetValue(QStringLiteral("/system_config/") + key.left(at), key.mid(at + 1), value);
    }
};

TEST(SlideShowSettings, NonNumbersStopTheShowAndAreNamed) {
    const struct {
        const char *key;
        const char *caption;
    } cases[] = {{"slide_show/backcolor", "背景色"},
                 {"slide_show/font/size", "文字のサイズ"},
                 {"slide_show/font/color", "文字の色"},
                 {"slide_show/slidetime", "切り替え時間"}};
    for (const auto &c : cases) {
        // Fresh settings for each case, so the error can only come from the one value set here.
        Settings s;
        s.set(QString::fromUtf8(c.key), QStringLiteral("abc"));
        const SlideShowSettingsRead read = ReadSlideShowSettings(s.config);
        EXPECT_TRUE(read.error.contains(QString::fromUtf8(c.caption))) << c.key;
        EXPECT_TRUE(read.error.contains(QString::fromUtf8(c.key))) << c.key;
        EXPECT_TRUE(read.error.contains(QStringLiteral("\"abc\""))) << c.key;
    }
    Settings s;
    // An empty value and one that merely begins with digits are both refused. The error has to
    // name both keys at once, while the untouched background colour must not appear in it.
    s.set(QStringLiteral("slide_show/slidetime"), QString());
    s.set(QStringLiteral("slide_show/font/size"), QStringLiteral("12pt"));
    const QString error = ReadSlideShowSettings(s.config).error;
    EXPECT_TRUE(error.contains(QStringLiteral("slide_show/slidetime")));
    EXPECT_TRUE(error.contains(QStringLiteral("slide_show/font/size")));
    EXPECT_FALSE(error.contains(QStringLiteral("slide_show/backcolor")));
}

TEST(SlideShowSettings, FillTheSetup) {
    Settings s;
    // The spaces around the number are accepted and the time is read as 7.
    s.set(QStringLiteral("slide_show/slidetime"), QStringLiteral(" 7 "));
    s.set(QStringLiteral("slide_show/textdir"), QStringLiteral("dir [$F]"));
    s.set(QStringLiteral("slide_show/textalbam"), QStringLiteral("album [$A]"));
    s.set(QStringLiteral("slide_show/wheel"), QStringLiteral("Move"));
    // The setting holds the track played last, and the setup gets the one after it, so 4 becomes
    // 5. Whether 5 is still in the list is settled later by PlanMusic.
    s.set(QStringLiteral("bgm/lastplay"), QStringLiteral("4"));
    const SlideShowSettingsRead read = ReadSlideShowSettings(s.config);
    ASSERT_TRUE(read.error.isEmpty()) << read.error.toStdString();
    SlideShowSetup folder, album;
    // The last argument chooses the text template: false takes the one for folders, true the one
    // for albums. Both setups are filled from the same read.
    ApplySlideShowSettings(folder, read, false);
    ApplySlideShowSettings(album, read, true);
    EXPECT_EQ(folder.SlideTime, 7);
    EXPECT_EQ(folder.TextTemplate, QStringLiteral("dir [$F]"));
    EXPECT_EQ(album.TextTemplate, QStringLiteral("album [$A]"));
    EXPECT_FALSE(folder.WheelMoves);  // only "move" pages
    EXPECT_EQ(folder.BgmPlayIndex, 5);
    EXPECT_EQ(folder.BgmVolume, 1000);
}

SlideShowSetup musicSetup() {
    SlideShowSetup setup;
    setup.PlayBgm = true;
    setup.BgmList = QStringList{QStringLiteral("/m/0.mp3"), QStringLiteral("/m/1.mp3"), QStringLiteral("/m/2.mp3")};
    // Index of the track to start with, already one past the last played.
    setup.BgmPlayIndex = 2;
    return setup;
}

TEST(SlideMusic, ListStartsAfterTheLastPlayed) {
    SlideShowSetup setup = musicSetup();
    MusicPlan plan = PlanMusic(setup, nullptr);
    EXPECT_TRUE(plan.play);
    EXPECT_FALSE(plan.albumMusic);
    EXPECT_EQ(plan.files, setup.BgmList);
    EXPECT_EQ(plan.playIndex, 2);
    // Track 1 is the one reached when the show ends, and its index is stored as it is; the step to
    // the next track is made when the settings are read.
    EXPECT_EQ(LastPlayToStore(setup, plan, 1), 1);
    // With three tracks the index 3 is one past the end, so the plan starts again at 0.
    setup.BgmPlayIndex = 3;  // the last track was played last: the first
    EXPECT_EQ(PlanMusic(setup, nullptr).playIndex, 0);
}

TEST(SlideMusic, NothingToPlay) {
    SlideShowSetup busy = musicSetup();
    busy.BgmBusy = true;
    SlideShowSetup off = musicSetup();
    off.PlayBgm = false;
    SlideShowSetup empty = musicSetup();
    empty.BgmList.clear();
    // Each setup has a single reason for silence: music is already playing, it is switched off, or
    // the list is empty.
    for (const SlideShowSetup &setup : {busy, off, empty}) {
        const MusicPlan plan = PlanMusic(setup, nullptr);
        EXPECT_FALSE(plan.play);
        EXPECT_EQ(LastPlayToStore(setup, plan, 0), std::nullopt);  // the place in the list stays
    }
}

TEST(SlideMusic, ShuffledListIsNotRemembered) {
    SlideShowSetup setup = musicSetup();
    setup.BgmRandom = true;
    const MusicPlan plan = PlanMusic(setup, nullptr, seeded(3));
    QStringList sorted = plan.files;
    sorted.sort();
    // Works because musicSetup lists its files in sorted order already; files added there must
    // keep to that.
    EXPECT_EQ(sorted, setup.BgmList);
    // A place in the shuffled list says nothing about the list in the settings, so there is
    // nothing to store.
    EXPECT_EQ(LastPlayToStore(setup, plan, 1), std::nullopt);
}

TEST(SlideMusic, AlbumPlaysItsOwnMusic) {
    test::Sandbox box;
    TQuillmereAlbum written;
    test::fillAlbum(written, 2);
    written.BgmInfo.BgmFileName = QStringLiteral("theme.mp3");
    written.BgmInfo.Volume = 640;
    const QByteArray music = test::readFile(test::testDataPath(QStringLiteral("music/plain.mp3")));
    // Stops the test on failure, since the rest reads this file back. Loading into a second album
    // object makes sure that the music and volume come from the file and not from `written`.
    ASSERT_TRUE(WriteAlbum(box.path(QStringLiteral("a.albm")), written, music));
    TQuillmereAlbum album;
    ASSERT_EQ(album.LoadAlbum(box.path(QStringLiteral("a.albm")), false, true), 0);
    SlideShowSetup setup = musicSetup();
    setup.BgmList.clear();  // no list of its own needed
    const MusicPlan plan = PlanMusic(setup, &album);
    EXPECT_TRUE(plan.play);
    EXPECT_TRUE(plan.albumMusic);
    EXPECT_EQ(plan.volume, 640);
    EXPECT_EQ(plan.albumData, music);
    // The album's track has no place in the music list, so the stored position must stay as it
    // was.
    EXPECT_EQ(LastPlayToStore(setup, plan, 0), std::nullopt);
    // Music that is already playing comes before the album's own as well.
    setup.BgmBusy = true;
    EXPECT_FALSE(PlanMusic(setup, &album).play);
}

}  // namespace
}  // namespace qm::slideshow

// The slide show's music through the real player on SDL's "dummy" audio
// driver: the starting track, Shift+arrows, the album's own music, the album
// panel's music taking precedence, and tracks that cannot be played.

#include "music/music_player.h"
#include "slideshow/show_fixture.h"

namespace qm::slideshow {
namespace {

using namespace test_show;

// Setups and expectations both build their paths here, so they can be compared as plain text.
QString track(const char *name) {
    return test::testDataPath(QStringLiteral("music/") + QString::fromUtf8(name));
}

// The common starting point: three pictures and three tracks with music switched on. Tests change
// single fields before they create the Show, which starts from the finished setup.
SlideShowSetup musicSetup(const test::Sandbox &box) {
    SlideShowSetup setup = folderSetup(pictureFolder(box, 3));
    setup.PlayBgm = true;
    setup.BgmList = QStringList{track("plain.mp3"), track("id3v1_0.mp3"), track("id3v2_3.mp3")};
    // The show starts one past the track played last, so a remembered 0 means index 1, the second
    // file.
    setup.BgmPlayIndex = 1;  // "lastplay" 0
    setup.EnableText = true;
    // Picture and track stand on separate lines, so one comparison of the text line shows both and
    // also reveals a missing music line.
    setup.TextTemplate = QStringLiteral("[$F]\n[$BT]");
    return setup;
}

TEST(FullScreenMusic, StartsAfterTheLastPlayedTrack) {
    test::Sandbox box;
    Show show(musicSetup(box));
    TZekMusicPlayer *player = show.window->musicPlayer();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->PlayIndex(), 1);
    EXPECT_EQ(player->PlayFileName(), track("id3v1_0.mp3"));
    EXPECT_TRUE(player->AutoRepeat());
    EXPECT_EQ(player->Volume(), 1000);
    EXPECT_EQ(show.window->textLine(), QStringLiteral("p00.bmp\n♪Sine Title／Test Artist"));
    // What is handed back is the track now playing, not the next one; the step forward is made
    // when a later show starts.
    EXPECT_EQ(show.window->lastPlayToStore(), 1);
}

TEST(FullScreenMusic, ShiftArrowsChangeTheTrackNotThePicture) {
    test::Sandbox box;
    Show show(musicSetup(box));
    TZekMusicPlayer *player = show.window->musicPlayer();
    // Starting at index 1 of three tracks, the steps give 2, then 0 past the end, then 2 again
    // backwards past the start.
    show.key(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(player->PlayIndex(), 2);
    EXPECT_EQ(show.window->textLine(), QStringLiteral("p00.bmp\n♪Version Three／Frame Artist"));
    show.key(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(player->PlayIndex(), 0);  // round again
    show.key(Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(player->PlayIndex(), 2);
    EXPECT_EQ(show.index(), 0);
    EXPECT_EQ(show.window->lastPlayToStore(), 2);
    show.key(Qt::Key_Escape);
    EXPECT_EQ(show.window->lastPlayToStore(), 2);  // kept after the show for "bgm/lastplay"
}

TEST(FullScreenMusic, ShuffledListIsNotRemembered) {
    test::Sandbox box;
    SlideShowSetup setup = musicSetup(box);
    setup.BgmRandom = true;
    // The seed makes the shuffle repeatable. The test still compares sorted lists, so it depends
    // on no particular order, only on no track being lost or doubled.
    Show show(setup, seeded(5));
    ASSERT_NE(show.window->musicPlayer(), nullptr);
    QStringList files = show.window->musicPlayer()->FileList();
    files.sort();
    QStringList list = setup.BgmList;
    list.sort();
    EXPECT_EQ(files, list);
    // A place in a shuffled order says nothing about the configured list, so nothing is handed
    // back to be stored.
    EXPECT_EQ(show.window->lastPlayToStore(), std::nullopt);
}

TEST(FullScreenMusic, AlbumPlaysItsOwnMusic) {
    test::Sandbox box;
    SlideShowSetup setup = musicSetup(box);
    // The folder is cleared so that the album is the source. The configured list stays set, which
    // shows that the album's own music wins over it.
    setup.FolderName.clear();
    setup.AlbumFileName = writeAlbum(box, 2, test::readFile(track("plain.mp3")));
    setup.TextTemplate = QStringLiteral("[$BT] [$BF]");
    Show show(setup);
    TZekMusicPlayer *player = show.window->musicPlayer();
    ASSERT_NE(player, nullptr);
    EXPECT_TRUE(show.window->musicPlan().albumMusic);
    // The album brings its own volume, 700, where the configured list plays at 1000.
    EXPECT_EQ(player->Volume(), 700);
    ASSERT_EQ(player->FileList().size(), 1);
    // The music inside the album is unpacked to a file below TempDir for playing.
    EXPECT_TRUE(player->FileList().first().startsWith(setup.TempDir));
    EXPECT_TRUE(QFileInfo::exists(player->tempFileName()));
    EXPECT_EQ(show.window->textLine(), QStringLiteral("♪テーマ theme.mp3"));
    EXPECT_EQ(show.window->lastPlayToStore(), std::nullopt);  // the list's place stays
    // The name is taken before the show closes, because the player is not asked for it afterwards.
    const QString temp = player->tempFileName();
    show.key(Qt::Key_Escape);
    EXPECT_FALSE(QFileInfo::exists(temp));  // stopped with the show
}

TEST(FullScreenMusic, NoMusicOfItsOwnWhileTheAlbumPanelPlays) {
    test::Sandbox box;
    SlideShowSetup setup = musicSetup(box);
    setup.BgmBusy = true;
    Show show(setup);
    EXPECT_EQ(show.window->musicPlayer(), nullptr);
    EXPECT_EQ(show.window->textLine(), QStringLiteral("p00.bmp"));  // the music line is gone
    // With no player, Shift+Right must do nothing; above all it must not turn into paging.
    show.key(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(show.index(), 0);
}

TEST(FullScreenMusic, UndecodableTrackIsPassedOver) {
    test::Sandbox box;
    SlideShowSetup setup = musicSetup(box);
    const QString broken = box.write(QStringLiteral("broken.mp3"), QByteArray(4000, 'x'));
    // The broken file is at index 1, where playing starts, so the player has to move on to index 2
    // by itself.
    setup.BgmList = QStringList{track("plain.mp3"), broken, track("id3v2_3.mp3")};
    Show show(setup);
    TZekMusicPlayer *player = show.window->musicPlayer();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->PlayIndex(), 2);
    EXPECT_FALSE(show.window->musicError().isEmpty());
    // While the error is set, it takes the place of the whole text line, picture name included.
    EXPECT_EQ(show.window->textLine(), show.window->musicError());
    show.key(Qt::Key_Right);  // the next picture brings the text line back
    EXPECT_TRUE(show.window->musicError().isEmpty());
    EXPECT_EQ(show.window->textLine(), QStringLiteral("p01.bmp\n♪Version Three／Frame Artist"));
}

TEST(FullScreenMusic, NoTrackPlayableLeavesTheShowSilent) {
    test::Sandbox box;
    SlideShowSetup setup = musicSetup(box);
    // One file holds no music and the other does not exist, so the search for a playable track has
    // to end without one.
    setup.BgmList = QStringList{box.write(QStringLiteral("a.mp3"), "no"), box.path(QStringLiteral("missing.mp3"))};
    Show show(setup);
    EXPECT_FALSE(show.window->musicError().isEmpty());
    show.key(Qt::Key_Right);
    EXPECT_EQ(show.index(), 1);  // the show goes on
    // Asking for another track tries the list again, and the failure is reported again.
    show.key(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_FALSE(show.window->musicError().isEmpty());
}

}  // namespace
}  // namespace qm::slideshow

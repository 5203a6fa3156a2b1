// The player's track logic, run against a fake playback component.

#include "music/music_player.h"
#include "album/fake_playback.h"
#include "support/test_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTimer>

#include <gtest/gtest.h>

namespace qm {
namespace {

using test::PlaybackRecord;

QByteArray fixture(const char *name) {
    return test::readFile(test::testDataPath(QStringLiteral("music/") + name));
}

// Connects a player to the fake playback through a shared record. What the player opens, plays and
// sets is read from the record; what it signals is collected in announced and errors.
class MusicPlayerTest : public ::testing::Test {
protected:
    MusicPlayerTest() : record(std::make_shared<PlaybackRecord>()), player(test::fakeFactory(record)) {
        QObject::connect(&player, &TZekMusicPlayer::OnPlay,
                         [this](const QString &file, const MP3_ID3 &) { announced << file; });
        QObject::connect(&player, &TZekMusicPlayer::OnPlayError, [this](const QString &text) { errors << text; });
        player.setTempDir(sandbox.path(QStringLiteral("temp/music")));
    }

    // Three tagged tracks in a list.
    QStringList threeTracks() {
        return {sandbox.write("one.mp3", fixture("id3v1_0.mp3")), sandbox.write("two.mp3", fixture("id3v1_1.mp3")),
                sandbox.write("three.mp3", fixture("id3v2_3.mp3"))};
    }

    // The latest track plays to its end; the player's notice is delivered.
    void endTrack() {
        ASSERT_TRUE(record->endLatest);
        // The copy is needed because starting the next track assigns record->endLatest. If that
        // happened during the call, the function would lose its captures while still running.
        const auto end = record->endLatest;
        end();
        // Work the player has queued runs here, so the next track has started, or the error been
        // reported, when this returns.
        QCoreApplication::processEvents();
    }

    // Declared first and therefore destroyed last: the player can still remove its temporary file
    // from this folder. The record likewise has to come before the player, whose factory is built
    // from it.
    test::Sandbox sandbox;
    std::shared_ptr<PlaybackRecord> record;
    TZekMusicPlayer player;
    QStringList announced;
    QStringList errors;
};

TEST_F(MusicPlayerTest, PlaysTheListInOrderAndStopsAfterTheLast) {
    const QStringList tracks = threeTracks();
    player.setFileList(tracks);
    player.Play();
    endTrack();
    endTrack();
    EXPECT_EQ(player.Id3Tag().Title, "Version Three");
    // The first two ends each move the list on. The third finds no further entry, so playing stops
    // and the index stays at 2.
    endTrack();

    EXPECT_EQ(record->opened, tracks);
    EXPECT_EQ(announced, tracks);
    EXPECT_EQ(player.PlayIndex(), 2);
    EXPECT_EQ(record->playing, 0);
    // 1 means that each track was stopped before the next one started, with no overlap.
    EXPECT_EQ(record->mostPlayingAtOnce, 1);
}

TEST_F(MusicPlayerTest, NextTrackOnTheLastTrack) {
    // Both rounds share one player. The record is emptied in place because the factory holds that
    // same object; a new one would never reach the player.
    for (const bool repeat : {true, false}) {
        SCOPED_TRACE(repeat ? "repeat" : "no repeat");
        *record = PlaybackRecord{};
        const QStringList tracks = threeTracks();
        player.setFileList(tracks);
        player.setAutoRepeat(repeat);
        player.setPlayIndex(2);
        player.Play();
        player.NextTrack();
        // Without repeat, NextTrack on the last entry opens nothing and leaves the index alone.
        // With repeat it goes round to entry 0.
        const QStringList expected = repeat ? QStringList{tracks[2], tracks[0]} : QStringList{tracks[2]};
        EXPECT_EQ(record->opened, expected);
        EXPECT_EQ(player.PlayIndex(), repeat ? 0 : 2);
        // The fake has to stop before the record is emptied. Stopping later would take the new
        // count from 0 to -1.
        player.Stop();
    }
}

TEST_F(MusicPlayerTest, PreviousTrackFromTheFirstPlaysTheLast) {
    const QStringList tracks = threeTracks();
    player.setFileList(tracks);
    player.Play();
    // Going back wraps from 0 to 2 without auto repeat being set, unlike NextTrack, which needs
    // it.
    player.PreviousTrack();
    EXPECT_EQ(player.PlayIndex(), 2);
    EXPECT_EQ(player.PlayFileName(), tracks[2]);
    player.PreviousTrack();
    EXPECT_EQ(record->opened, (QStringList{tracks[0], tracks[2], tracks[1]}));
    EXPECT_EQ(record->mostPlayingAtOnce, 1);
}

TEST_F(MusicPlayerTest, StreamDataReplacesTheListWithItsTemporaryFile) {
    player.setFileList(threeTracks() << sandbox.path("four.mp3") << sandbox.path("five.mp3"));
    // Index 3 is valid in the list of five but not in the list of one that the stream data brings,
    // so it has to return to 0.
    player.setPlayIndex(3);
    const QByteArray music = fixture("id3v2_3.mp3");
    player.setStreamData(music);
    player.Play();

    const QString temp = player.tempFileName();
    EXPECT_EQ(player.FileList(), QStringList{temp});
    EXPECT_EQ(player.PlayIndex(), 0);
    EXPECT_EQ(record->opened, QStringList{temp});
    EXPECT_EQ(QFileInfo(temp).absolutePath(), QFileInfo(sandbox.path("temp/music")).absoluteFilePath());
    // The nine digits are two each for hour, minute and second and three for milliseconds. No
    // suffix is expected, as the folder holds no earlier file.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{9}\\.mp3$")).match(QFileInfo(temp).fileName()).hasMatch())
        << temp.toStdString();
    EXPECT_EQ(test::readFile(temp), music);
    EXPECT_EQ(player.Id3Tag().Title, "Version Three");
}

TEST_F(MusicPlayerTest, TemporaryFileIsRemovedWhenPlayingEnds) {
    enum Ending { byStop, byEndOfList, byDestruction };
    for (const Ending ending : {byStop, byEndOfList, byDestruction}) {
        SCOPED_TRACE(ending);
        auto owned = std::make_unique<TZekMusicPlayer>(test::fakeFactory(record));
        owned->setTempDir(sandbox.path("temp"));
        owned->setStreamData(fixture("plain.mp3"));
        owned->Play();
        // The name is copied because the player no longer exists when the file is checked after
        // byDestruction.
        const QString temp = owned->tempFileName();
        ASSERT_TRUE(QFileInfo::exists(temp));
        if (ending == byStop) owned->Stop();
        // The record is shared with the fixture, so endTrack ends the track of this player, the
        // last one started. With a single entry that is also the end of the list.
        if (ending == byEndOfList) endTrack();
        if (ending == byDestruction) owned.reset();
        EXPECT_FALSE(QFileInfo::exists(temp));
    }
}

TEST_F(MusicPlayerTest, PlayingAgainRemovesTheEarlierTemporaryFile) {
    player.setStreamData(fixture("plain.mp3"));
    player.Play();
    player.Play();
    EXPECT_TRUE(QFileInfo::exists(player.tempFileName()));
    // Each Play writes its own temporary file, so a second file here would be the one left from
    // the first Play.
    EXPECT_EQ(QDir(sandbox.path("temp/music")).entryList(QDir::Files).size(), 1);
}

TEST_F(MusicPlayerTest, TemporaryNamesWithinOneMillisecondDiffer) {
    const QString folder = sandbox.path("names");
    QDir().mkpath(folder);
    const QTime time(9, 5, 7, 42);
    const QString first = TempMusicFileName(folder, time);
    // 9:05:07.042 gives 090507042, with each part padded by zeros.
    EXPECT_EQ(QFileInfo(first).fileName(), "090507042.mp3");
    sandbox.write("names/090507042.mp3", "x");
    // With a file of that name in the folder, the same time gives the suffix _1 instead of a file
    // that would be overwritten.
    const QString second = TempMusicFileName(folder, time);
    EXPECT_EQ(QFileInfo(second).fileName(), "090507042_1.mp3");
}

TEST_F(MusicPlayerTest, UnwritableTempDirRaisesAFileError) {
    // A plain file in the folder's place fails for every user, whereas missing write permission
    // would not stop root.
    sandbox.write("blocker", "a file where the folder should be");
    player.setTempDir(sandbox.path("blocker"));
    player.setStreamData(fixture("plain.mp3"));
    // setStreamData raises nothing; the file is written in Play, before any playback is opened.
    EXPECT_THROW(player.Play(), MusicFileError);
    EXPECT_TRUE(record->opened.isEmpty());
}

TEST_F(MusicPlayerTest, FeedInFadesOnlyTheFirstTrackFromSilence) {
    const QStringList tracks = threeTracks();
    player.setFileList(tracks);
    player.setVolume(9);
    player.setFeedIn(true);
    player.Play();
    // The fade is scheduled: announced, nothing opened before the first step.
    EXPECT_EQ(announced, QStringList{tracks[0]});
    EXPECT_TRUE(record->opened.isEmpty());
    ASSERT_TRUE(player.isFading());
    // Steps are made by hand, so no time has to pass. The limit of 100 keeps a fade that never
    // ends from hanging the test.
    for (int step = 0; step < 100 && player.isFading(); ++step) player.fadeStep();
    EXPECT_FALSE(player.isFading());
    // The fade switches FeedIn off when it is done, which is why the second track below starts
    // directly at 9.
    EXPECT_FALSE(player.FeedIn());

    endTrack();
    ASSERT_EQ(record->volumes.size(), 2u);
    // The volume rises by 2, and the last step is cut to the target: 9 follows 8, not 10.
    EXPECT_EQ(record->volumes[0], (std::vector<int>{0, 2, 4, 6, 8, 9}));
    EXPECT_EQ(record->volumes[1], std::vector<int>{9});
    EXPECT_FALSE(player.isFading());
}

TEST_F(MusicPlayerTest, FadeRunsOnItsTimer) {
    player.setFileList(threeTracks());
    player.setVolume(10);
    player.setFeedIn(true);
    player.Play();
    // Timers fire only while an event loop runs. The poll looks every millisecond and leaves the
    // loop once the fade is over.
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!player.isFading()) loop.quit();
    });
    poll.start(1);
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);  // a safety net, not a timing check
    loop.exec();
    ASSERT_EQ(record->volumes.size(), 1u);
    EXPECT_EQ(record->volumes[0], (std::vector<int>{0, 2, 4, 6, 8, 10}));
}

TEST_F(MusicPlayerTest, VolumeAppliesToThePlayingTrackAtOnce) {
    player.setFileList(threeTracks());
    player.setVolume(300);
    player.Play();
    player.setVolume(250);
    ASSERT_EQ(record->volumes.size(), 1u);
    // 300 was stored before there was a track and is applied when it starts; 250 goes to the same
    // playback object, without reopening the file.
    EXPECT_EQ(record->volumes[0], (std::vector<int>{300, 250}));
    EXPECT_EQ(player.Volume(), 250);
}

TEST_F(MusicPlayerTest, OneRepeatingFileReplaysWithoutReadingItsTagsAgain) {
    const QString file = sandbox.write("song.mp3", fixture("id3v1_0.mp3"));
    player.setFileList({file});
    player.setAutoRepeat(true);
    player.Play();
    const MP3_ID3 first = player.Id3Tag();
    ASSERT_EQ(first.Title, "Sine Title");
    // New content under the old name shows whether a replay reads the tags: the old ones must
    // remain, although the file is opened again each time.
    sandbox.write("song.mp3", fixture("id3v1_1.mp3"));  // other tags, same name
    endTrack();
    endTrack();

    EXPECT_EQ(record->opened, (QStringList{file, file, file}));
    EXPECT_EQ(player.Id3Tag(), first);
    EXPECT_EQ(record->mostPlayingAtOnce, 1);
    EXPECT_EQ(record->playing, 1);
    player.Stop();
    EXPECT_EQ(record->playing, 0);
}

TEST_F(MusicPlayerTest, TagsAreReadAfreshWhenPlayStartsOver) {
    const QString file = sandbox.write("song.mp3", fixture("id3v1_0.mp3"));
    player.setFileList({file});
    player.Play();
    sandbox.write("song.mp3", fixture("id3v1_1.mp3"));
    // Unlike a repeat at the end of the track, an explicit Play reads the tags again, so the
    // replaced content shows.
    player.Play();
    EXPECT_EQ(player.Id3Tag().Title, "Track Seven");
}

TEST_F(MusicPlayerTest, EndNoticeOfAStoppedTrackIsIgnored) {
    player.setFileList(threeTracks());
    player.Play();
    const auto staleEnd = record->endLatest;
    player.Stop();
    // If Stop destroyed the playback, the fake's alive flag ends the call at once. Otherwise the
    // notice reaches the player, which must not start the second track.
    staleEnd();
    QCoreApplication::processEvents();
    EXPECT_EQ(record->opened.size(), 1);
    EXPECT_EQ(record->playing, 0);
}

TEST_F(MusicPlayerTest, EndNoticeWhileTheNextTrackWaitsForItsFadeIsIgnored) {
    const QStringList tracks = threeTracks();
    player.setFileList(tracks);
    player.Play();
    const auto oldEnd = record->endLatest;
    player.setFeedIn(true);
    player.PlayTrack(2);  // scheduled: the old track plays on until the first fade step
    // The old playback is still alive, so this notice does reach the player. Acting on it would
    // move the list on while tracks[2] is waiting.
    oldEnd();
    QCoreApplication::processEvents();
    EXPECT_EQ(player.PlayFileName(), tracks[2]);
    for (int step = 0; step < 1000 && player.isFading(); ++step) player.fadeStep();
    EXPECT_EQ(record->opened, (QStringList{tracks[0], tracks[2]}));
}

TEST_F(MusicPlayerTest, PlayIndexPastTheEndBecomesTheFirstEntry) {
    const QStringList tracks = threeTracks();
    player.setFileList(tracks);
    for (const int index : {3, 7, -1}) {
        SCOPED_TRACE(index);
        // Starting from 1 makes the 0 below a real change and not a value left from the round
        // before.
        player.setPlayIndex(1);
        player.setPlayIndex(index);
        EXPECT_EQ(player.PlayIndex(), 0);
        EXPECT_EQ(player.PlayFileName(), tracks[0]);
        // The tags follow the index without Play having been called.
        EXPECT_EQ(player.Id3Tag().Title, "Sine Title");
    }
    player.setPlayIndex(2);
    EXPECT_EQ(player.Id3Tag().Title, "Version Three");
}

TEST_F(MusicPlayerTest, NothingToPlay) {
    // With an empty list all four calls do nothing: no exception, no signal and no playback object
    // opened.
    player.Play();
    player.NextTrack();
    player.PreviousTrack();
    player.PlayTrack(0);
    EXPECT_TRUE(record->opened.isEmpty());
    EXPECT_TRUE(announced.isEmpty());
}

TEST_F(MusicPlayerTest, FailureToOpenReachesTheCaller) {
    const QStringList tracks = threeTracks();
    record->failing << tracks[0];
    player.setFileList(tracks);
    // Caught by hand because the text is checked as well: the number of the error kind, then the
    // message from the fake.
    try {
        player.Play();
        FAIL() << "no error";
    } catch (const Mp3PlaybackError &error) {
        EXPECT_STREQ(error.what(), "2 - fake");
    }
}

TEST_F(MusicPlayerTest, FailureAtTheEndOfATrackStopsAndIsReported) {
    const QStringList tracks = threeTracks();
    record->failing << tracks[1];
    player.setFileList(tracks);
    player.Play();
    // The next track is started from the event queue, where no caller could catch an exception, so
    // the failure arrives as a signal. The third track is not tried in its place.
    endTrack();
    EXPECT_EQ(errors, QStringList{"2 - fake"});
    EXPECT_EQ(record->playing, 0);
    EXPECT_EQ(record->opened, QStringList{tracks[0]});
}

TEST_F(MusicPlayerTest, FailureInAFadeStepStopsAndIsReported) {
    const QStringList tracks = threeTracks();
    record->failing << tracks[0];
    player.setFileList(tracks);
    player.setFeedIn(true);
    player.Play();  // opening waits for the first fade step
    QEventLoop loop;
    // Connecting after Play is early enough, since the fade step that fails runs only inside the
    // loop.
    QObject::connect(&player, &TZekMusicPlayer::OnPlayError, &loop, &QEventLoop::quit);
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);  // a safety net, not a timing check
    loop.exec();
    EXPECT_EQ(errors, QStringList{"2 - fake"});
    EXPECT_FALSE(player.isFading());
    // The fake throws before it records the file, so a failed opening leaves no entry.
    EXPECT_TRUE(record->opened.isEmpty());
}

}  // namespace
}  // namespace qm

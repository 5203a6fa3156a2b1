// The real playback (libmpg123 and SDL's "disk" audio driver) and the
// player on top of it, end to end with a short MP3.

#include "music/music_player.h"
#include "music/sdl_mp3_playback.h"
#include "support/test_support.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace qm {
namespace {

// The helpers below work on real files: fixtures come from the shared test data, and each test's
// recording goes into its own sandbox.
QString fixturePath(const char *name) {
    return test::testDataPath(QStringLiteral("music/") + name);
}

// Runs the event loop until `done` holds; the limit only keeps a broken
// build from hanging, it checks no timing.
bool runUntil(const std::function<bool()> &done) {
    // The condition is polled every 5 ms from inside the event loop, so the queued calls and
    // timers that make it true are delivered during the wait.
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (done()) loop.quit();
    });
    // The loop is the receiver of this shot, so one still pending after an early end is dropped
    // together with the loop.
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    poll.start(5);
    loop.exec();
    // Asked once more rather than assumed, so running into the 20-second limit gives false.
    return done();
}

// Each test has the disk driver write to its own file.
class SdlPlaybackTest : public ::testing::Test {
protected:
    // The variable has to be set before a test opens the audio device, because the disk driver
    // reads it at that point.
    SdlPlaybackTest() : output(sandbox.path("played.raw")) { qputenv("SDL_DISKAUDIOFILE", QFile::encodeName(output)); }

    // The 16-bit samples the device was given.
    QVector<qint16> playedSamples() const {
        const QByteArray bytes = test::readFile(output);
        // Two bytes make one sample. An odd trailing byte is dropped by the division, and the copy
        // is sized from the samples, so it stays inside `bytes`.
        QVector<qint16> samples(bytes.size() / 2);
        memcpy(samples.data(), bytes.constData(), static_cast<size_t>(samples.size()) * 2);
        return samples;
    }
    int loudest() const {
        int peak = 0;
        // Widened to int first, since the magnitude of -32768 does not fit in a qint16.
        for (const qint16 sample : playedSamples()) peak = std::max(peak, std::abs(static_cast<int>(sample)));
        return peak;
    }

    // Declared before `output`, whose initializer calls it; members are built in the order of
    // declaration.
    test::Sandbox sandbox;
    QString output;
};

TEST_F(SdlPlaybackTest, PlaysATrackToItsEndAtTheGivenVolume) {
    struct Case {
        int volume;
        bool audible;
    };
    // Set by the first case, volume 1000, and used by the second, so the order of the cases
    // matters.
    int fullPeak = 0;
    for (const Case c : {Case{1000, true}, Case{500, true}, Case{0, false}}) {
        SCOPED_TRACE(c.volume);
        SdlMp3Playback playback;
        playback.open(fixturePath("plain.mp3"));
        EXPECT_EQ(playback.fileName(), "plain");
        EXPECT_GT(playback.lengthMs(), 200);
        EXPECT_LT(playback.lengthMs(), 700);  // the tone and the encoder's padding frames
        playback.setVolume(c.volume);
        bool ended = false;
        playback.play([&] { ended = true; });
        ASSERT_TRUE(runUntil([&] { return ended; }));
        EXPECT_GT(playedSamples().size(), 2000);  // 0.3 s at 8 kHz
        if (c.volume == 1000) fullPeak = loudest();
        if (c.volume == 500) {
            // A full peak of 20000 asks for 10000 here and allows 20000 / 20 + 1 = 1001 either
            // way.
            EXPECT_NEAR(loudest(), fullPeak / 2, fullPeak / 20 + 1);
        }
        // The silent case follows two audible ones, so it reads a peak of 0 only if each playback
        // starts the file afresh.
        EXPECT_EQ(loudest() > 0, c.audible);
    }
}

TEST_F(SdlPlaybackTest, FailuresCarryTheirNumberAndText) {
    struct Case {
        const char *name;
        QByteArray bytes;  // null: the file does not exist
        int number;
    };
    const Case cases[] = {
        {"missing.mp3", QByteArray(), Mp3PlaybackError::FileNotFound},
        {"text.mp3", QByteArray("This is not an MP3 file at all.\n").repeated(40), Mp3PlaybackError::NotDecodable},
        {"empty.mp3", QByteArray(""), Mp3PlaybackError::NotDecodable},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A QByteArray made from "" is empty but not null, so empty.mp3 is written as a file of 0
        // bytes, while missing.mp3 is only named.
        const QString file = c.bytes.isNull() ? sandbox.path(c.name) : sandbox.write(c.name, c.bytes);
        SdlMp3Playback playback;
        try {
            playback.open(file);
            // FAIL() returns from the test, so the remaining cases are not tried once a bad file
            // opens.
            FAIL() << "opened";
        } catch (const Mp3PlaybackError &error) {
            EXPECT_EQ(error.number(), c.number);
            // The number is put into the pattern: for number 2 the message must start with "2 - "
            // and have some text after it.
            EXPECT_TRUE(QRegularExpression(QStringLiteral("^%1 - .+$").arg(c.number)).match(error.message()).hasMatch())
                << error.what();
        }
    }
}

// Damaged audio either fails to open with its error or plays to an end;
// it never crashes or plays forever.
TEST_F(SdlPlaybackTest, DamagedAudioFailsOrEnds) {
    const QByteArray tone = test::readFile(fixturePath("plain.mp3"));
    // An ID3v2 size has 7 bits in each byte, so four 0x7f bytes claim 268,435,455 bytes. The
    // length is given because the header contains zero bytes, which would end a plain C string.
    QByteArray hugeTag("ID3\x03\x00\x00\x7f\x7f\x7f\x7f", 10);
    QByteArray noise(8192, '\0');
    // A fixed formula gives the same bytes on each run: 13, then (7919 + 13) % 251 = 151. The
    // remainder stays below 251, so 0xff, the first byte of an MPEG frame sync, does not occur.
    for (qsizetype i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>((i * 7919 + 13) % 251);
    const struct {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"cut inside a frame", tone.left(tone.size() / 2 + 7)},
        {"tag said to run past the end", hugeTag + tone},
        {"frames with a hole", tone.left(150) + QByteArray(60, '\xff') + tone.mid(210)},
        {"noise", noise},
    };
    // In the case with a hole, bytes 150 to 209 are overwritten with 0xff and the length stays the
    // same.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SdlMp3Playback playback;
        try {
            playback.open(sandbox.write("damaged.mp3", c.bytes));
        } catch (const Mp3PlaybackError &error) {
            EXPECT_EQ(error.number(), Mp3PlaybackError::NotDecodable);
            // Refusing to open is an accepted outcome as long as the number is right; a case that
            // does open must also reach its end.
            continue;
        }
        bool ended = false;
        playback.play([&] { ended = true; });
        EXPECT_TRUE(runUntil([&] { return ended; }));
    }
}

TEST(Mp3PlaybackErrorText, UnknownCauseHasItsOwnText) {
    EXPECT_STREQ(Mp3PlaybackError(3, QString()).what(), "3 - 原因不明のエラー");
    EXPECT_STREQ(Mp3PlaybackError(2, QStringLiteral("bad data")).what(), "2 - bad data");
}

TEST_F(SdlPlaybackTest, PlayerPlaysAlbumMusicOnceAndRemovesItsCopy) {
    TZekMusicPlayer player;
    player.setTempDir(sandbox.path("temp"));
    player.setStreamData(test::readFile(fixturePath("id3v2_3.mp3")));
    QStringList announced;
    QObject::connect(&player, &TZekMusicPlayer::OnPlay,
                     [&](const QString &file, const MP3_ID3 &id3) { announced << file + " " + id3.Title; });
    player.Play();
    // Kept now, because the wait below takes the removal of this file as the sign that the track
    // has ended.
    const QString temp = player.tempFileName();
    ASSERT_TRUE(QFileInfo::exists(temp));
    EXPECT_EQ(announced, QStringList{temp + " Version Three"});

    ASSERT_TRUE(runUntil([&] { return !QFileInfo::exists(temp); }));
    EXPECT_GT(loudest(), 0);
    // Still one announcement after the end, so the track was not started a second time.
    EXPECT_EQ(announced.size(), 1);
}

}  // namespace
}  // namespace qm

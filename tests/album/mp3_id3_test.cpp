// Tag data of MP3 files: ID3v1.0 and 1.1, ID3v2.3, neither, and damaged tags.

#include "music/mp3_id3.h"
#include "support/test_support.h"

#include <QtEndian>

#include <gtest/gtest.h>

#include <ostream>
#include <random>

namespace qm {

// gtest calls this to show a value when a comparison fails. It finds it by argument-dependent
// lookup, which passes over unnamed namespaces, so the function has to stand in qm itself.
void PrintTo(const MP3_ID3 &id3, std::ostream *out) {
    *out << "{found " << id3.TagFound << ", v\"" << id3.Version.toStdString() << "\", size " << id3.TagSize << ", \""
         << id3.Title.toStdString() << "\", \"" << id3.Artist.toStdString() << "\", \"" << id3.Album.toStdString()
         << "\", track " << id3.Track << ", \"" << id3.Comment.toStdString() << "\", \"" << id3.Genre.toStdString()
         << "\"}";
}

namespace {

MP3_ID3 tag(bool found, const char *version, int size, const QString &title, const QString &artist,
            const QString &album, int track, const QString &comment, const QString &genre) {
    // The values are assigned by position, so the parameters must keep the order of the fields in
    // MP3_ID3.
    return MP3_ID3{found, QString::fromUtf8(version), size, title, artist, album, track, comment, genre};
}

struct FixtureCase {
    const char *file;
    MP3_ID3 expected;
};

TEST(Mp3Id3, ReadsTheFixtures) {
    // Version is a code of its own: "1" for ID3v1.0, "2" for ID3v1.1 and "3" for ID3v2.3. TagSize
    // is 0 for both v1 forms. A v2.4 tag counts as no tag, and in both.mp3 the v1 data wins.
    const FixtureCase cases[] = {
        {"plain.mp3", MP3_ID3{}},
        {"id3v1_0.mp3",
         tag(true, "1", 0, "Sine Title", "Test Artist", "Fixture Album", 0, "A thirty byte comment, exactly", "Rock")},
        {"id3v1_1.mp3", tag(true, "2", 0, "Track Seven", "Artist", "Album", 7, "Short", "")},
        {"id3v1_1_blank.mp3", tag(true, "2", 0, "Blank Track", "A", "B", 12, "Padded", "Synthpop")},
        {"id3v1_sjis.mp3", tag(true, "1", 0, "テスト曲", "歌手", "", 0, "", "")},
        {"id3v2_3.mp3", tag(true, "3", 140, "Version Three", "Frame Artist", "Frame Album", 3, "A v2 comment", "Rock")},
        {"id3v2_3_utf16.mp3", tag(true, "3", 78, "春の曲", "歌手", "", 0, "", "Ambient")},
        {"id3v2_4.mp3", MP3_ID3{}},
        {"both.mp3", tag(true, "1", 0, "From v1", "", "", 0, "", "Blues")},
    };
    for (const FixtureCase &c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(ReadMp3Id3(test::testDataPath(QStringLiteral("music/") + c.file)), c.expected);
    }
}

// An ID3v2 tag of the given major version around the frames.
QByteArray id3v2(const QByteArray &frames, char major = 3, quint32 claimedSize = 0) {
    // 0 stands for the real size, so a false size of 0 can't be requested for a tag that has
    // frames.
    const quint32 size = claimedSize ? claimedSize : static_cast<quint32>(frames.size());
    QByteArray out("ID3");
    out += major;
    out += QByteArray(2, '\0');
    // A tag size is stored with 7 bits to a byte, the top bit clear: 200 becomes 0, 0, 1, 72. The
    // largest possible value is 0x0FFFFFFF, which the damaged cases claim.
    for (int shift : {21, 14, 7, 0}) out += static_cast<char>((size >> shift) & 0x7F);
    return out + frames;
}

QByteArray frame(const char *id, const QByteArray &payload, quint32 claimedSize = 0) {
    QByteArray out(id);
    // A frame header is 10 bytes: a four-letter id, the size and two flag bytes. The bytes added
    // by resize are uninitialised, so all six are filled in below.
    out.resize(10);
    // Unlike the tag size, a v2.3 frame size is a plain 32-bit big-endian number using all 8 bits
    // of each byte.
    qToBigEndian<quint32>(claimedSize ? claimedSize : static_cast<quint32>(payload.size()), out.data() + 4);
    out[8] = out[9] = '\0';
    return out + payload;
}

QByteArray text(const char *id, const QByteArray &latin1) {
    // The leading zero byte is the frame's encoding mark for ISO-8859-1.
    return frame(id, '\0' + latin1);
}

QByteArray randomBytes(int count) {
    // The fixed seed gives the same bytes on each run, so a failure can be repeated.
    std::mt19937 random(7);
    QByteArray out(count, '\0');
    for (char &byte : out) byte = static_cast<char>(random() & 0xFF);
    return out;
}

QByteArray audio() {
    // plain.mp3 has no tag of its own, so whatever a test finds comes from the bytes put in front
    // of it.
    return test::readFile(test::testDataPath(QStringLiteral("music/plain.mp3")));
}

struct GenreCase {
    QByteArray stored;
    QString genre;
};

TEST(Mp3Id3, Id3v2GenreIsTheTextAfterTheLastParenthesis) {
    // "(12)(17)Rock" is cut after the second closing parenthesis. "(17)" has nothing after it and
    // gives an empty genre; the number is not looked up.
    const GenreCase cases[] = {
        {"(17)Rock", "Rock"}, {"(17)", ""}, {"Rock", "Rock"}, {"(12)(17)Rock", "Rock"}, {"(17)Own Words", "Own Words"},
    };
    test::Sandbox sandbox;
    for (const GenreCase &c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        const QString file = sandbox.write("genre.mp3", id3v2(text("TCON", c.stored)) + audio());
        EXPECT_EQ(ReadMp3Id3(file).Genre, c.genre);
    }
}

struct TrackCase {
    QByteArray stored;
    int track;
};

TEST(Mp3Id3, Id3v2TrackIsTheNumberBeforeTheSlash) {
    // "x/2" has no number before the slash and "/4" has nothing there, so both give 0, the same as
    // a file without a track.
    const TrackCase cases[] = {{"3/12", 3}, {"11", 11}, {"x/2", 0}, {"", 0}, {"/4", 0}};
    test::Sandbox sandbox;
    for (const TrackCase &c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        const QString file = sandbox.write("track.mp3", id3v2(text("TRCK", c.stored)) + audio());
        EXPECT_EQ(ReadMp3Id3(file).Track, c.track);
    }
}

struct DamagedCase {
    const char *name;
    QByteArray bytes;
    bool found;  // the tag is still read, without the damaged frame
};

// Damaged or hostile tags: read without crash or hang, nothing made up.
TEST(Mp3Id3, DamagedTags) {
    // A sound frame. Where it follows the frame of size zero it must stay unread, which is why the
    // title is empty even though that tag counts as found.
    const QByteArray title = text("TIT2", "Title");
    const DamagedCase cases[] = {
        {"empty", QByteArray(), false},
        {"only the v1 marker", QByteArray("TAG"), false},
        {"v1 marker in a short file", QByteArray("TAG") + QByteArray(100, 'x'), false},
        {"v2 header cut short", QByteArray("ID3\x03\x00"), false},
        {"v2 header alone, claiming 256 MB", id3v2(QByteArray(), 3, 0x0FFFFFFF), false},
        {"v2 size beyond the file", id3v2(title, 3, 0x0FFFFFFF) + audio(), false},
        {"frame size beyond the tag", id3v2(frame("TIT2", QByteArray("\0Title", 6), 0x7FFFFFFF)) + audio(), true},
        {"frame size zero ends the frames", id3v2(frame("TIT2", QByteArray(), 0) + title) + audio(), true},
        {"v2 of version 2", id3v2(title, 2) + audio(), false},
        {"random bytes", randomBytes(16384), false},
    };
    test::Sandbox sandbox;
    for (const DamagedCase &c : cases) {
        SCOPED_TRACE(c.name);
        const MP3_ID3 id3 = ReadMp3Id3(sandbox.write("damaged.mp3", c.bytes));
        EXPECT_EQ(id3.TagFound, c.found);
        EXPECT_EQ(id3.Title, QString());
        // A refused tag leaves the whole result at its defaults, with no size or version from the
        // part already read.
        if (!c.found) {
            EXPECT_EQ(id3, MP3_ID3{});
        }
    }
}

TEST(Mp3Id3, MissingFileOrFolderGivesNoTag) {
    test::Sandbox sandbox;
    EXPECT_EQ(ReadMp3Id3(sandbox.path("missing.mp3")), MP3_ID3{});
    // An empty name gives the sandbox folder itself, which must be treated like a missing file.
    EXPECT_EQ(ReadMp3Id3(sandbox.path("")), MP3_ID3{});
}

}  // namespace
}  // namespace qm

#include "music/mp3_id3.h"

#include "base/regular_file.h"
#include "music/id3_taglib_hooks.h"

#include <QFile>

#include <commentsframe.h>
#include <id3v1genres.h>
#include <id3v1tag.h>
#include <id3v2header.h>
#include <id3v2tag.h>
#include <mpegfile.h>
#include <tfilestream.h>

namespace qm {

namespace {

constexpr int kV1TagSize = 128;
constexpr int kV1CommentStart = 97;
constexpr int kStandardGenreCount = 148;  // the original ID3v1 list (with Winamp's additions)

QString toQString(const TagLib::String &text) {
    return QString::fromStdString(text.to8Bit(true));
}

QString firstFrameText(const TagLib::ID3v2::Tag &tag, const char *frameId) {
    const TagLib::ID3v2::FrameList &frames = tag.frameList(frameId);
    return frames.isEmpty() ? QString() : toQString(frames.front()->toString());
}

// The comment and track of an ID3v1 tag: ID3v1.1 keeps a track byte after a
// 28-byte comment, marked by a NUL (or a blank) before a non-NUL (non-blank).
void readV1CommentAndTrack(const TagLib::ByteVector &tag, MP3_ID3 &id3) {
    const auto marker = static_cast<unsigned char>(tag[125]);
    const auto track = static_cast<unsigned char>(tag[126]);
    const bool v11 = (marker == 0 && track != 0) || (marker == ' ' && track != ' ');
    id3.Version = v11 ? QStringLiteral("2") : QStringLiteral("1");
    id3.Track = v11 ? track : 0;
    id3.Comment = toQString(id3::decodeV1Field(tag.mid(kV1CommentStart, v11 ? 28 : 30)));
}

bool readV1(TagLib::MPEG::File &file, MP3_ID3 &id3) {
    const TagLib::ID3v1::Tag *tag = file.hasID3v1Tag() ? file.ID3v1Tag() : nullptr;
    if (!tag) return false;
    // TagLib decides ID3v1.1 on the NUL marker alone, so the tag's own bytes
    // (the file's last 128) answer comment and track.
    file.seek(-kV1TagSize, TagLib::File::End);
    const TagLib::ByteVector raw = file.readBlock(kV1TagSize);
    if (raw.size() != kV1TagSize || !raw.startsWith("TAG")) return false;

    id3.TagFound = true;
    id3.Title = toQString(tag->title());
    id3.Artist = toQString(tag->artist());
    id3.Album = toQString(tag->album());
    readV1CommentAndTrack(raw, id3);
    const unsigned int genre = tag->genreNumber();
    if (genre < kStandardGenreCount) id3.Genre = toQString(TagLib::ID3v1::genre(static_cast<int>(genre)));
    return true;
}

int trackNumber(const QString &text) {
    bool ok = false;
    const int number = text.section(QLatin1Char('/'), 0, 0).toInt(&ok);
    return ok ? number : 0;
}

QString genreName(const QString &stored) {
    const qsizetype close = stored.lastIndexOf(QLatin1Char(')'));
    return close < 0 ? stored : stored.mid(close + 1);
}

bool readV23(TagLib::MPEG::File &file, MP3_ID3 &id3) {
    const TagLib::ID3v2::Tag *tag = file.hasID3v2Tag() ? file.ID3v2Tag() : nullptr;
    if (!tag || tag->header()->majorVersion() != 3) return false;
    // A tag said to run past the end of the file is damaged; what TagLib
    // made of it is not trusted.
    const auto size = static_cast<long long>(tag->header()->completeTagSize());
    if (size > static_cast<long long>(file.length())) return false;

    id3.TagFound = true;
    id3.Version = QStringLiteral("3");
    id3.TagSize = static_cast<int>(size);
    id3.Title = firstFrameText(*tag, "TIT2");
    id3.Artist = firstFrameText(*tag, "TPE1");
    id3.Album = firstFrameText(*tag, "TALB");
    id3.Track = trackNumber(firstFrameText(*tag, "TRCK"));
    id3.Genre = genreName(firstFrameText(*tag, id3::StoredGenreFrameFactory::kStoredGenreId));
    const TagLib::ID3v2::FrameList &comments = tag->frameList("COMM");
    if (!comments.isEmpty()) {
        if (const auto *comment = dynamic_cast<const TagLib::ID3v2::CommentsFrame *>(comments.front()))
            id3.Comment = toQString(comment->text());
    }
    return true;
}

}  // namespace

MP3_ID3 ReadMp3Id3(const QString &fileName) {
    id3::useCp932TagText();
    MP3_ID3 id3;
    id3::StoredGenreFrameFactory frames;
    const int fd = OpenRegularFileDescriptor(fileName);
    if (fd < 0) return id3;
    TagLib::FileStream stream(fd, true);  // closes the descriptor
    TagLib::MPEG::File file(&stream, &frames, false);
    if (!file.isValid()) return id3;
    if (readV1(file, id3)) return id3;
    if (readV23(file, id3)) return id3;
    return MP3_ID3{};
}

}  // namespace qm

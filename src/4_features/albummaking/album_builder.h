#pragma once
// Makes a complete album from picture files: items with thumbnails, page
// layouts for the chosen display type, cover, background, texts, comments
// and music. Used by the album builder program, the command-line tool and
// by test fixtures.

#include "album/album_records.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>

namespace qm {

struct AlbumBuildOptions {
    TQuillmereAlbumDisp displayType = adThumb;
    int perPage = 4;                       // adImage: picture slots on a page (1 … 64)
    int thumbSize = 120;                   // thumbnail box edge
    TZekEffectKind effectKind = zekAlpha;  // the thumbnails' hover effect
    int effectValue = 120;
    bool fitToPage = false;  // pictures larger than a page shrunk to fit it; else kept at source size
    QString name;
    QString description;
    QString author;
    QString coverPicture;  // empty: no cover
    QString coverText;
    QString background;  // empty: no background picture
    bool backgroundCentered = true;
    bool backgroundStretched = false;
    QString music;                // MP3 file; empty: no music
    QString musicTitle;           // empty: the title of the file's tag
    int musicVolume = 800;        // 0 … 1000
    QMap<int, QString> comments;  // by item index
    QStringList texts;            // free text boxes; "\n" separates lines
};

// Told before each picture (`done` of `total` read so far); false cancels.
using AlbumBuildProgress = std::function<bool(int done, int total)>;

struct AlbumBuildResult {
    bool ok = false;
    bool cancelled = false;
    QStringList leftOut;   // one line per picture left out: its path and why
    QString error;         // why the album was not written
    QStringList warnings;  // a cover or background that could not be read, left empty
};

// Makes the album at `out`. A picture that cannot be read is left out and
// named in `leftOut`, a cover or background that cannot be read is left
// empty and named in `warnings`; the album fails only when no picture is
// left or when the music or the file cannot be used. The file is written
// beside its target and renamed, so a cancel or a failure leaves no album
// (and an album already there untouched).
AlbumBuildResult MakeAlbum(const QStringList &pictures, const AlbumBuildOptions &options, const QString &out,
                           const AlbumBuildProgress &progress = {});

// The album format's offsets are 32-bit: an album holding pictures at source
// size whose files pass this is refused before anything is read or written.
inline constexpr qint64 kAlbumSizeLimit = 2147483647 - 64 * 1024 * 1024;  // room for heads and thumbnails
bool PicturesPassAlbumLimit(const QStringList &pictures, const AlbumBuildOptions &options);

// MakeAlbum without progress; false with the message when nothing was written.
bool BuildAlbum(const QStringList &pictures, const AlbumBuildOptions &options, const QString &out,
                QString *error = nullptr);

}  // namespace qm

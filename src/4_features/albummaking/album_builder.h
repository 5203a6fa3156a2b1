#pragma once
// Makes a complete album from picture files: items with thumbnails, page
// layouts for the chosen display type, cover, background, texts, comments
// and music. Used by the command-line tool and by test fixtures.

#include "album/album_records.h"

#include <QMap>
#include <QString>
#include <QStringList>

namespace qm {

struct AlbumBuildOptions {
    TQuillmereAlbumDisp displayType = adThumb;
    int perPage = 4;      // adImage: picture slots on a page (1 … 64)
    int thumbSize = 120;  // thumbnail box edge
    QString name;
    QString description;
    QString author;
    QString coverPicture;  // empty: no cover
    QString coverText;
    QString background;  // empty: no background picture
    bool backgroundCentered = true;
    bool backgroundStretched = false;
    QString music;  // MP3 file; empty: no music
    QString musicTitle;
    QMap<int, QString> comments;  // by item index
    QStringList texts;            // free text boxes; "\n" separates lines
};

// Writes the album to `out`; false with a message when a picture cannot be
// read or the file cannot be written.
bool BuildAlbum(const QStringList &pictures, const AlbumBuildOptions &options, const QString &out,
                QString *error = nullptr);

}  // namespace qm

#pragma once
// Writing album files. The viewer only reads albums; the command-line tool
// and the tests write them, so fixtures of every kind can be made.

#include "album/album.h"

#include <QByteArray>
#include <QString>

namespace qm {

// Writes `album` with `music` as its MP3 bytes. The header's counts
// (FileCount, VisibleCount of adImage, TextItemCount), BgmFileSize and
// Version are set from the content. adThumb albums get exactly one image
// setting (a default one when there is none). The file is written beside
// its target and renamed over it.
bool WriteAlbum(const QString &path, TQuillmereAlbum &album, const QByteArray &music, QString *error = nullptr);

}  // namespace qm

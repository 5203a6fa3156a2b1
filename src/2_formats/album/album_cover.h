#pragma once
// The album's picture as others show it: its cover.

#include <QByteArray>
#include <QString>

namespace qm {

// The cover's thumbnail when it has a readable one, else the cover picture;
// empty bytes when the album has no cover; false when the album cannot be read.
bool ReadAlbumCoverJpeg(const QString &albumFile, QByteArray &jpeg, QString *error);

// Registers the album cover as the picture the loader shows for album files.
void RegisterAlbumCovers();

}  // namespace qm

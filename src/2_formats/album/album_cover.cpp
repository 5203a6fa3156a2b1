/*
 * Loads an album without its items, picks the JPEG bytes that stand for its cover, and registers
 * that function as the picture reader for album files.
 */
#include "album/album_cover.h"

#include "album/album.h"
#include "base/embedded_pictures.h"
#include "stream/picture_info.h"

namespace qm {

bool ReadAlbumCoverJpeg(const QString &albumFile, QByteArray &jpeg, QString *error) {
    TQuillmereAlbum album;
    if (album.LoadAlbum(albumFile, false, true) != 0) {
        if (error) *error = QStringLiteral("%1 is not a readable album").arg(albumFile);
        return false;
    }
    const TQuillmereAlbumItem &cover = album.AlbumCover.Image;
    // A thumbnail whose size cannot be read gives way to the full picture; if that is empty too,
    // the result is empty bytes and still true.
    jpeg = stream::jpegSize(cover.ThumbImage.bytes).width() > 0 ? cover.ThumbImage.bytes : cover.JpgImage.bytes;
    return true;
}

void RegisterAlbumCovers() {
    RegisterEmbeddedPictureReader(FileFormat::Album, &ReadAlbumCoverJpeg);
}

}  // namespace qm

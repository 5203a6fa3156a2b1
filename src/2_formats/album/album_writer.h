#pragma once
// Writing album files, whole or item by item as the items are made.

#include "album/album.h"

#include "base/atomic_file_writer.h"

#include <QByteArray>
#include <QString>

namespace qm {

// Writes `album` with `music` as its MP3 bytes. The header's counts
// (FileCount, VisibleCount of adImage, TextItemCount), BgmFileSize and
// Version are set from the content. adThumb albums get exactly one image
// setting (a default one when there is none). The file is written beside
// its target and renamed over it.
bool WriteAlbum(const QString &path, TQuillmereAlbum &album, const QByteArray &music, QString *error = nullptr);

// An album written while its items are made, so that they are never held
// all at once: begin() writes everything before the items (the header with
// the planned number of items), add() each item, finish() the detail data.
// The header's FileCount is stored in the fewest bytes its value needs; when
// the items added need another size than the planned number, finish()
// answers HeadChanged and writes nothing: write again with the right plan.
class AlbumStreamWriter {
public:
    enum class Finish { Written, HeadChanged, Failed };

    explicit AlbumStreamWriter(const QString &path) : out_(path) {}
    // `album`'s items are not written here; its counts are set as WriteAlbum sets them.
    bool begin(TQuillmereAlbum &album, const QByteArray &music, int32_t plannedItems);
    bool add(TQuillmereAlbumItem &item);
    Finish finish(TQuillmereAlbum &album);
    const QString &errorString() const { return error_; }

private:
    bool failed();

    AtomicFileWriter out_;
    QString error_;
    int64_t headSize_ = 0;
    int64_t offsetField_ = 0;
    int32_t added_ = 0;
};

}  // namespace qm

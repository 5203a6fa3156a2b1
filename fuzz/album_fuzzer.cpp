// Album files from arbitrary bytes: load, then read every item on demand.

#include "album/album.h"

#include <QTemporaryFile>

#include <cstdint>

using namespace qm;

// Loads the input twice by file name, into separate albums with different flags.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    QTemporaryFile file;
    if (!file.open()) return 0;
    file.write(reinterpret_cast<const char *>(data), static_cast<qint64>(size));
    // Without this, buffered bytes could be missing when LoadAlbum opens the name.
    file.flush();
    TQuillmereAlbum album;
    if (album.LoadAlbum(file.fileName(), false, true) == 0) {
        // A FileCount of 1000 reads items 63 down to 0; a negative one reads none.
        const int count = std::min(album.AlbumInfo.FileCount, 64);
        for (int i = count - 1; i >= 0; --i) {
            TQuillmereAlbumItem item;
            int64_t position = 0;
            album.ReadAlbumItem(i, item, position);
        }
    }
    TQuillmereAlbum upFront;
    upFront.LoadAlbum(file.fileName(), true, true);
    return 0;
}

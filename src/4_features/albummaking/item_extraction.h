#pragma once
// Saving the pictures stored in an album as separate JPEG files. Nothing the
// folder holds is ever replaced: an item whose name is taken (by a file
// already there or by an earlier item) is saved under the first free name,
// "_2", "_3" … before the extension.

#include "album/album.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace qm {

// The name an item's picture is saved under: the stored name made safe
// (see SafeFileName), so a name in the album can never write outside the
// chosen folder or replace a hidden file; "image_N.jpg" when nothing usable is left.
QString ExtractedFileName(const QString &storedName, int index);

struct AlbumItemExtraction {
    // An item saved under another name because its own was taken.
    struct Renamed {
        QString wanted;  // the name it would have had (ExtractedFileName)
        QString saved;   // the name it got
    };
    std::vector<Renamed> renamed;
    QStringList failures;  // why items could not be saved, one line each
    bool ok() const { return failures.isEmpty(); }
};

// Writes the JPEG data of the items `which` (album indexes) unchanged into
// `folder`. Items read up front are taken from AlbumItems; otherwise each is
// read from the file as it is needed, so an album of any size costs one
// picture at a time. `progress` gets the 1-based row of each item. An item
// that cannot be written leaves no file and the others are still written.
AlbumItemExtraction ExtractAlbumItems(TQuillmereAlbum &album, const std::vector<int> &which, const QString &folder,
                                      const std::function<void(int row)> &progress);

// The completion message: "保存が完了しました。", then the items saved under
// another name, "wanted → saved" a line (the first kMostListedRenames).
QString ExtractionDoneMessage(const AlbumItemExtraction &result);
inline constexpr int kMostListedRenames = 20;

}  // namespace qm

#pragma once
// Saving the pictures stored in an album as separate JPEG files.

#include "album/album.h"

#include <QString>

#include <functional>
#include <vector>

namespace qm {

// The name an item's picture is saved under: the stored name made safe
// (see SafeFileName), so a name in the album can never write outside the
// chosen folder or replace a hidden file; "image_N.jpg" when nothing usable is left.
QString ExtractedFileName(const QString &storedName, int index);

// Writes the JPEG data of the items `which` (album order, items read up
// front) unchanged into `folder`, replacing files of the same name.
// `progress` gets the 1-based row of each item. An item that cannot be
// written leaves no file and the others are still written; false then, with
// the reasons one per line.
bool ExtractAlbumItems(const TQuillmereAlbum &album, const std::vector<int> &which, const QString &folder,
                       const std::function<void(int row)> &progress, QString *error = nullptr);

}  // namespace qm

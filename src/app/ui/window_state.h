#pragma once
// What the main window shows: the display mode and the current target, a
// file (picture, album or archive) or a folder, with the album picture the
// command line named.

#include "app/shell/display_modes.h"

#include <QString>

#include <cstdint>

namespace qm::app {

struct WindowState {
    shell::TDisplayMode mode = shell::dmNone;
    QString target;
    int albumItem = -1;          // "num=": the album picture to show
    int64_t albumPosition = -1;  // "position=": where that picture's data lies in the album

    // The image and album page modes, which show the image area.
    bool inImageModes() const { return mode == shell::dmImage || mode == shell::dmAlbumPage; }
};

}  // namespace qm::app

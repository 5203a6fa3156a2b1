#pragma once
// The texts the window shows for its mode: caption, taskbar title and the
// three status-bar panels.

#include "app/shell/display_modes.h"

#include <QSize>
#include <QString>

#include <array>
#include <cstdint>

namespace qm::shell {

struct WindowTitle {
    QString caption;  // the window's caption
    QString title;    // the application's (taskbar) title: no zoom
};

// `zoom` is the image area's in the image modes.
WindowTitle TitleFor(TDisplayMode mode, const QString &path, int zoom);

// Panel texts; `shownSize` is the shown control's size, `count` the number
// of cells or items, `fileBytes` the size of the file shown.
std::array<QString, 3> StatusPanels(TDisplayMode mode, QSize shownSize, int count, int64_t fileBytes,
                                    const QString &target);

}  // namespace qm::shell

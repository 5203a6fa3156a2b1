#pragma once
// The icon the desktop shows for a file or folder, standing in for the
// shell's associated icons: a picture file's own picture for icons and
// cursors, the icon theme's icon when a GUI session runs, else a built-in
// drawing, so that the loader always has something to show.

#include <QImage>
#include <QString>

namespace qm::platform {

// 32 × 32 ARGB.
QImage FileIcon(const QString &path);

}  // namespace qm::platform

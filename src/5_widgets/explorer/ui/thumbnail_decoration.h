#pragma once
// The explorer's "exp_icon" option: a thumbnail made square with the
// file's small icon in its lower right corner.

#include <QImage>
#include <QSize>
#include <QString>

namespace qm::explorer_ui {

// The picture centred (offsets truncated) in a square of its longer edge on
// white, the 16 × 16 icon of `file`'s type at (thumbnail width − 19, thumbnail height − 19).
QImage DecorateWithFileIcon(const QImage &picture, const QString &file, QSize thumbnail);

}  // namespace qm::explorer_ui

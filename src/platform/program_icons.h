#pragma once
// The icon the desktop shows for a program: the "Icon" of the desktop entry
// (freedesktop .desktop file) that starts it, else the file's own icon.

#include <QImage>
#include <QString>

namespace qm::platform {

// 32 × 32 ARGB (or the icon file's own size); never null.
QImage ProgramIcon(const QString &programPath);

}  // namespace qm::platform

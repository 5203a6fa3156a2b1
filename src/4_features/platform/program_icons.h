#pragma once
// The icon the desktop shows for a program: the "Icon" of the desktop entry
// (freedesktop .desktop file) that starts it, else the file's own icon.

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

namespace qm::platform {

// One icon for each program, in order: 32 × 32 ARGB (or the icon file's own
// size), never null. The desktop entries are read once for all of them.
QList<QImage> ProgramIcons(const QStringList &programPaths);

}  // namespace qm::platform

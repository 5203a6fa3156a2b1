#pragma once
// The desktop's default programs per MIME type: editing the user's
// mimeapps.list without touching anything but the lines asked for, and
// the lookup that `xdg-mime query default` makes, without a process.

#include "platform/desktop_folders.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace qm::platform {

// mimeapps.list with `entry` first in the [Default Applications] line of each
// type of `first` (the programs already there stay behind it), and taken out of
// the lines of `removed` (a line left without programs goes). Every other line,
// section and comment stays as it was; the text is unchanged when nothing had to be.
QByteArray EditDefaultApplications(const QByteArray &list, const QString &entry, const QStringList &first,
                                   const QStringList &removed);

// The desktop entry (a file name such as "eog.desktop") `xdg-mime query default`
// answers for `mimeType` outside KDE: the first program of the type's default line
// in the mimeapps.list files (the desktops' own lists first) whose entry exists and
// whose program runs, then defaults.list and mimeinfo.cache, then the entry that
// lists the type with the highest InitialPreference. Empty when nothing handles it.
// The one difference: an Exec program in quotes (a folder with a blank) is read
// whole, where the script cuts it at the blank.
QString DefaultApplication(const QString &mimeType, const DesktopFolders &folders);

}  // namespace qm::platform

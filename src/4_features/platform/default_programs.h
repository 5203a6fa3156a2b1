#pragma once
// Which program the desktop opens a file type with: the freedesktop
// mimeapps.list files and desktop entries, read the way file managers do,
// and starting such a program with files as an argument list (the desktop
// entry's Exec line is split into words, never handed to a shell).

#include "platform/desktop_folders.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace qm::platform {

struct DesktopProgram {
    QString desktopId;  // "org.gnome.eog.desktop"
    QString name;       // "Name[ja]", else "Name"
    QString icon;       // the "Icon" value: a theme name or a path
    QString exec;       // the "Exec" line
    QString program;    // the Exec line's program as a full path, when it is found on PATH
    bool operator==(const DesktopProgram &) const = default;
};

// The default program for `mimeType` (its parent types tried next): the
// "Default Applications" of the mimeapps.list files, in their order, then
// "Added Associations", then the desktop entries naming the type; entries
// removed by "Removed Associations", hidden or not found are passed over.
std::optional<DesktopProgram> DefaultProgramFor(const QString &mimeType, const DesktopFolders &folders);
// Every program for the type, the default first (the "Open With" menu).
QList<DesktopProgram> ProgramsFor(const QString &mimeType, const DesktopFolders &folders);

// A desktop entry read by its id (subfolders as "-" in the id); nullopt
// when no folder holds it, or it is hidden or no application.
std::optional<DesktopProgram> ReadDesktopProgram(const QString &desktopId, const DesktopFolders &folders);

// The Exec line's words with the field codes replaced: %f and %u one file,
// %F and %U every file as its own word; %i the icon, %c the name, %% a
// percent sign; other codes dropped. When the line names no file code the files
// are appended. Empty when the line's quoting is broken.
QStringList ExecArguments(const DesktopProgram &program, const QStringList &files);

// Starts the program with the files, detached, never through a shell.
bool LaunchDesktopProgram(const DesktopProgram &program, const QStringList &files, QString *error = nullptr);

}  // namespace qm::platform

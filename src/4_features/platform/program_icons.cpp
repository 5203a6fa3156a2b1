/*
 * Finds icons for a list of programs in one pass over the desktop entries of the applications
 * folders. Each entry is reduced to its Exec and Icon values, and its program is compared with the
 * wanted paths that still lack an icon. A match loads the icon from a file or from the icon theme.
 * Whatever is still empty after the pass gets the icon of the program's file, so a failed load is
 * not reported as an error.
 */
#include "platform/program_icons.h"

#include "base/name_order.h"
#include "base/program_environment.h"
#include "base/regular_file.h"
#include "imaging/file_icons.h"
#include "platform/desktop_entry_text.h"

#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QStandardPaths>

namespace qm::platform {
namespace {

constexpr qint64 kMaxDesktopEntryBytes = 64 * 1024;

// "Exec" and "Icon" of a desktop entry's main group.
struct DesktopEntry {
    QString exec;
    QString icon;
};

DesktopEntry readEntry(const QString &file) {
    QByteArray bytes;
    DesktopEntry entry;
    if (!ReadRegularFile(file, bytes, nullptr, kMaxDesktopEntryBytes)) return entry;
    // Other groups, such as the actions of an entry, can have an Exec and Icon of their own, which
    // must not replace the main ones.
    bool mainGroup = false;
    for (const QByteArray &raw : bytes.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith(QLatin1Char('[')))
            mainGroup = line == QLatin1String("[Desktop Entry]");
        else if (mainGroup && line.startsWith(QLatin1String("Exec=")))
            entry.exec = line.mid(5);
        else if (mainGroup && line.startsWith(QLatin1String("Icon=")))
            entry.icon = line.mid(5);
    }
    return entry;
}

QImage iconNamed(const QString &icon) {
    if (icon.isEmpty()) return {};
    if (QFileInfo(icon).isAbsolute()) {
        QByteArray bytes;
        QImage image;
        // The limit is 16 × 64 KiB, which is 1 MiB. A file that cannot be read or decoded leaves
        // the image null, and the caller then goes on looking.
        if (ReadRegularFile(icon, bytes, nullptr, kMaxDesktopEntryBytes * 16)) image.loadFromData(bytes);
        return image.convertToFormat(QImage::Format_ARGB32);
    }
    // Theme icons need the GUI's platform integration, and pixmaps the GUI thread.
    if (!OnGuiThread()) return {};
    const QIcon themed = QIcon::fromTheme(icon);
    return themed.isNull() ? QImage() : themed.pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32);
}

}  // namespace

QList<QImage> ProgramIcons(const QStringList &programPaths) {
    QList<QImage> icons(programPaths.size());
    if (programPaths.isEmpty()) return icons;
    for (const QString &folder : QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation)) {
        for (const QString &name : ListFolderNames(folder, QDir::Files)) {
            if (!name.endsWith(QLatin1String(".desktop"))) continue;
            const DesktopEntry entry = readEntry(QDir(folder).filePath(name));
            const QString program = ExecProgram(entry.exec);
            if (program.isEmpty()) continue;
            // The first entry that starts a program (by path, or by file name) gives its icon.
            for (qsizetype i = 0; i < programPaths.size(); ++i) {
                // A match whose icon could not be loaded stays null, so a later entry may still
                // fill it.
                if (!icons[i].isNull()) continue;
                const QString &wanted = programPaths[i];
                // The file names are compared because Exec often has no folder: "gimp" matches
                // "/usr/bin/gimp".
                if (program == wanted || QFileInfo(program).fileName() == QFileInfo(wanted).fileName())
                    icons[i] = iconNamed(entry.icon);
            }
        }
    }
    for (qsizetype i = 0; i < programPaths.size(); ++i)
        if (icons[i].isNull()) icons[i] = FileIcon(programPaths[i]);
    return icons;
}

}  // namespace qm::platform

#pragma once
// The freedesktop folders, as the XDG_* variables and HOME name them: the
// one description every desktop lookup and every desktop file write uses.
// Tests hand in their own.

#include <QString>
#include <QStringList>

namespace qm::platform {

struct DesktopFolders {
    QString configHome;  // mimeapps.list
    QStringList configDirs;
    QString dataHome;  // applications/, mime/
    QStringList dataDirs;
    QStringList currentDesktops;  // XDG_CURRENT_DESKTOP, in order
    QString menuPrefix;           // XDG_MENU_PREFIX

    static DesktopFolders FromEnvironment();
    QString applications() const { return dataHome + QStringLiteral("/applications"); }
    QString mime() const { return dataHome + QStringLiteral("/mime"); }
    QString mimeAppsList() const { return configHome + QStringLiteral("/mimeapps.list"); }
    // The user's folder first, then the system's.
    QStringList configFolders() const { return QStringList{configHome} + configDirs; }
    QStringList dataFolders() const { return QStringList{dataHome} + dataDirs; }
    // The current desktops in lower case, for "<desktop>-mimeapps.list".
    QStringList desktopNames() const;
};

}  // namespace qm::platform

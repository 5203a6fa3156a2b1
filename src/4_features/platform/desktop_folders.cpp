/*
 * Builds the folder description from the environment once per call, so later changes to the
 * variables do not reach an existing object.
 */
#include "platform/desktop_folders.h"

#include <QDir>

namespace qm::platform {
namespace {

// A variable that is set but empty counts as unset.
QString variableOr(const char *name, const QString &fallback) {
    const QString value = qEnvironmentVariable(name);
    return value.isEmpty() ? fallback : value;
}

// Empty parts are dropped: /a::/b gives /a and /b. The order stays, as earlier folders are looked
// at first.
QStringList folderList(const char *name, const QString &fallback) {
    return variableOr(name, fallback).split(QLatin1Char(':'), Qt::SkipEmptyParts);
}

}  // namespace

DesktopFolders DesktopFolders::FromEnvironment() {
    const QString home = QDir::homePath();
    DesktopFolders f;
    f.configHome = variableOr("XDG_CONFIG_HOME", home + QStringLiteral("/.config"));
    f.configDirs = folderList("XDG_CONFIG_DIRS", QStringLiteral("/etc/xdg"));
    f.dataHome = variableOr("XDG_DATA_HOME", home + QStringLiteral("/.local/share"));
    f.dataDirs = folderList("XDG_DATA_DIRS", QStringLiteral("/usr/local/share/:/usr/share/"));
    f.currentDesktops = qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(QLatin1Char(':'), Qt::SkipEmptyParts);
    f.menuPrefix = qEnvironmentVariable("XDG_MENU_PREFIX");
    return f;
}

// With ubuntu:GNOME this gives ubuntu, then gnome.
QStringList DesktopFolders::desktopNames() const {
    QStringList names;
    for (const QString &desktop : currentDesktops) names.push_back(desktop.toLower());
    return names;
}

}  // namespace qm::platform

/*
 * Turns the plug-in settings into background loading by the host, and the host's plug-ins into an
 * extension list. StartSusiePlugins must run before the queries, which differ in how long they
 * wait.
 */
#include "imaging/plugins/load_plugins.h"

#include <QDir>

namespace qm::imaging {

namespace {

// The plug-in files the user prefers over the built-in decoders.
QStringList preferredFiles(const SusiePluginSettings &settings) {
    QStringList files;
    // An item {"a.spi", "優先"} adds a.spi; the size check keeps at(1) in range for shorter items.
    for (const QStringList &item : settings.usePlugin)
        if (item.size() >= 2 && item.at(1) == QStringLiteral("優先")) files << item.at(0);
    return files;
}

}  // namespace

void StartSusiePlugins(SusiePluginHost &host, const QString &programFolder, const SusiePluginSettings &settings) {
    // Old plug-ins go first, and the folder is set before loading starts, because each plug-in
    // takes the helper's path when it is listed.
    host.unloadAll();
    host.setProgramFolder(programFolder);
    const QString own = QDir(programFolder).filePath(QStringLiteral("plugin"));
    QDir().mkpath(own);
    QStringList folders;
    if (settings.searchProgramFolder) folders << own;
    if (!settings.searchFolder.isEmpty()) folders << settings.searchFolder;
    host.loadFoldersInBackground(folders, preferredFiles(settings));
}

SusieExtList SusiePluginExtsOf(const SusiePluginHost &host, const SusiePluginSettings &settings) {
    if (host.count() == 0) return {};
    return buildSusiePluginExts(host.plugins(), settings.usePlugin);
}

SusieExtList SusiePluginExtsFor(const SusiePluginHost &host, const SusiePluginSettings &settings,
                                const QString &target) {
    // waitForPluginsOf returns at once for a name without an extension, so this case takes the
    // path that waits for all loading.
    if (LowerExtension(target).isEmpty()) return SusiePluginExtsOf(host, settings);
    host.waitForPluginsOf(target);
    return buildSusiePluginExts(host.loadedPlugins(), settings.usePlugin);
}

SusieExtList LoadSusiePlugins(SusiePluginHost &host, const QString &programFolder,
                              const SusiePluginSettings &settings) {
    StartSusiePlugins(host, programFolder, settings);
    return SusiePluginExtsOf(host, settings);
}

}  // namespace qm::imaging

/*
 * Reloads the plug-ins from scratch, the program's own folder before the user's. That order
 * counts: decoding tries plug-ins as loaded, and a file reachable through both folders is loaded
 * once.
 */
#include "imaging/plugins/load_plugins.h"

#include <QDir>

namespace qm::imaging {

SusieExtList LoadSusiePlugins(SusiePluginHost &host, const QString &programFolder,
                              const SusiePluginSettings &settings) {
    host.unloadAll();
    host.setProgramFolder(programFolder);
    const QString own = QDir(programFolder).filePath(QStringLiteral("plugin"));
    QDir().mkpath(own);
    if (settings.searchProgramFolder) host.loadFolder(own);
    if (!settings.searchFolder.isEmpty()) host.loadFolder(settings.searchFolder);
    if (host.count() == 0) return {};
    return buildSusiePluginExts(host.plugins(), settings.usePlugin);
}

}  // namespace qm::imaging

#include "imaging/plugins/load_plugins.h"

#include <QDir>

namespace qm::imaging {

void StartSusiePlugins(SusiePluginHost &host, const QString &programFolder, const SusiePluginSettings &settings) {
    host.unloadAll();
    host.setProgramFolder(programFolder);
    const QString own = QDir(programFolder).filePath(QStringLiteral("plugin"));
    QDir().mkpath(own);
    QStringList folders;
    if (settings.searchProgramFolder) folders << own;
    if (!settings.searchFolder.isEmpty()) folders << settings.searchFolder;
    host.loadFoldersInBackground(folders);
}

SusieExtList SusiePluginExtsOf(const SusiePluginHost &host, const SusiePluginSettings &settings) {
    if (host.count() == 0) return {};
    return buildSusiePluginExts(host.plugins(), settings.usePlugin);
}

SusieExtList LoadSusiePlugins(SusiePluginHost &host, const QString &programFolder,
                              const SusiePluginSettings &settings) {
    StartSusiePlugins(host, programFolder, settings);
    return SusiePluginExtsOf(host, settings);
}

}  // namespace qm::imaging

/*
 * Loads the picture plug-ins once, on the first call to instance(), and connects them to the hook
 * that each loader's util works through.
 */
#include "tool_loader.h"

#include <QCoreApplication>

#include <mutex>

namespace qm::tool {

ToolPlugins &ToolPlugins::instance() {
    static ToolPlugins plugins;
    static std::once_flag once;
    std::call_once(once, [] {
        const QString programFolder = QCoreApplication::applicationDirPath();
        plugins.host.setProgramFolder(programFolder);
        plugins.host.loadFolder(programFolder + QStringLiteral("/plugin"));
        plugins.exts = imaging::buildSusiePluginExts(plugins.host.plugins(), {});
    });
    return plugins;
}

ToolLoader::ToolLoader() {
    ToolPlugins &plugins = ToolPlugins::instance();
    hook.setSusiePluginExts(&plugins.exts);
    // Captures a function-local static by reference, so it stays valid after this constructor
    // returns.
    hook.setSusieDecode([&plugins](const QString &file, QImage &bitmap) { return plugins.host.decode(file, bitmap); });
    util.Hook = &hook;
}

}  // namespace qm::tool

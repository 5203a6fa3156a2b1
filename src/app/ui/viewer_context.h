#pragma once
// What every part of the main window reads and the whole run keeps: the
// program folder, the settings, the Susie plug-ins and the theme's look.

#include "app/shell/theme_look.h"
#include "base/file_kinds.h"
#include "imaging/plugins/susie_host.h"
#include "settings/configuration.h"

#include <QString>

namespace qm::app {

struct ViewerContext {
    // `folder` holds the settings, themes and plug-ins.
    explicit ViewerContext(const QString &folder) : programFolder(folder), config(folder) {}

    QString programFolder;
    TQuillmereViewerConfigration config;
    imaging::SusiePluginHost plugins;
    SusieExtList susieExts;  // handed by reference to every loader
    shell::ThemeLook look;
};

}  // namespace qm::app

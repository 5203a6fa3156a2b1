#pragma once
// Start-up's plug-in step: load the picture plug-ins the settings ask for
// and build the extension list every loader hook uses.

#include "base/file_kinds.h"
#include "imaging/plugins/susie_host.h"
#include "settings/config_groups.h"

namespace qm::imaging {

// Unloads every plug-in; runs them in the helper program of `programFolder`;
// creates "plugin" below the program folder when it is missing; loads its
// "*.spi" when `searchProgramFolder` is set and those of `searchFolder` when
// it is not empty; returns the extension list.
SusieExtList LoadSusiePlugins(SusiePluginHost &host, const QString &programFolder, const SusiePluginSettings &settings);

// The same in steps, for a start that need not wait for the plug-ins: the
// first starts loading them in the background; the second waits for the
// loading and returns the extension list.
void StartSusiePlugins(SusiePluginHost &host, const QString &programFolder, const SusiePluginSettings &settings);
SusieExtList SusiePluginExtsOf(const SusiePluginHost &host, const SusiePluginSettings &settings);
// The extension list as far as opening `target` needs it: waits only while
// a plug-in that could decide the target is still loading (every plug-in
// for a folder or no target, whose listing asks them all), and lists the
// plug-ins loaded by then. The whole list follows once host.loading() ends.
SusieExtList SusiePluginExtsFor(const SusiePluginHost &host, const SusiePluginSettings &settings,
                                const QString &target);

}  // namespace qm::imaging

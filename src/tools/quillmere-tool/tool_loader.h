#pragma once
// A loader set up as the viewer sets it up: the hook, and the picture
// plug-ins of the program's "plugin" folder with their extension list.

#include "base/file_kinds.h"
#include "imaging/img_util.h"
#include "imaging/plugins/susie_host.h"
#include "imaging/zek_img_load.h"

namespace qm::tool {

// Loaded once per process; shared by every loader (the host locks).
struct ToolPlugins {
    imaging::SusiePluginHost host;
    SusieExtList exts;
    static ToolPlugins &instance();
};

struct ToolLoader {
    ToolLoader();
    imaging::TZekImgLoad hook;
    imaging::TImgUtil util;
};

}  // namespace qm::tool

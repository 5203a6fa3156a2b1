// Loading plug-ins in the background: every plug-in loads in a helper of its
// own, all at once; a plug-in that hangs while loading is dropped after the
// timeout, and only loads that plug-in could decide wait for it.

#include "imaging/plugin_files.h"
#include "imaging/plugins/load_plugins.h"
#include "imaging/plugins/susie_host.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

namespace qm::imaging {
namespace {

using test::copyInto;

TEST(PluginReach, WhoCouldDecideAFile) {
    struct Case {
        const char *file;
        PluginReach reach;
    };
    const Case cases[] = {
        // The loader's own and the hook's own, whatever a plug-in says.
        {"photo.jpg", PluginReach::None},
        {"PHOTO.JPEG", PluginReach::None},
        {"photo.jpe", PluginReach::None},
        {"scan.bmp", PluginReach::None},
        {"anim.gif", PluginReach::None},
        {"book.albm", PluginReach::None},
        {"/pictures/folder", PluginReach::None},
        // Built-in kinds a preferred plug-in takes first.
        {"picture.png", PluginReach::Preferred},
        {"scan.TIF", PluginReach::Preferred},
        {"layers.psd", PluginReach::Preferred},
        {"photo.pcd", PluginReach::Preferred},
        {"notes.txt", PluginReach::Preferred},
        {"clip.avi", PluginReach::Preferred},
        // Extensions no built-in reader knows: only plug-ins read them.
        {"old.mag", PluginReach::Any},
        {"archive.zip", PluginReach::Any},
        {"song.mp3", PluginReach::Any},
    };
    for (const Case &c : cases) EXPECT_EQ(PluginReachOf(QString::fromLatin1(c.file)), c.reach) << c.file;
}

// A program folder of the test's own, with the build's helper linked in.
QString programFolder(const test::Sandbox &box) {
    const QString folder = box.path(QStringLiteral("program"));
    EXPECT_TRUE(QDir().mkpath(folder));
    EXPECT_TRUE(QFile::link(QStringLiteral(QM_PROGRAM_DIR "/quillmere-spi-host"),
                            folder + QStringLiteral("/quillmere-spi-host")));
    return folder;
}

TEST(PluginLoading, AHangingPluginHoldsUpOnlyWhatItCouldDecide) {
    struct Case {
        const char *target;
        bool hangingPreferred;  // "優先" in use_plugin
        bool waits;
    };
    const Case cases[] = {
        {"photo.jpg", true, false},    {"scan.bmp", true, false},
        {"picture.png", false, false}, {"picture.png", true, true},
        {"old.mag", false, true},      {"", false, true},  // no target: the default folder lists every plug-in's files
        {"/pictures", false, true},                        // a folder, the same
    };
    for (const Case &c : cases) {
        test::Sandbox box;
        QTemporaryDir plugins;
        copyInto(plugins, QM_HOSTILE_SPI_PATH, QStringLiteral("a_hang_on_load.spi"));
        copyInto(plugins, QM_MAG_SPI_PATH, QStringLiteral("mag.spi"));
        SusiePluginHost host;
        // A load that waits gives up on the hanging plug-in soon; one that
        // does not wait returns while it is still loading, long before this.
        host.setRequestTimeout(c.waits ? 1000 : 60000);
        SusiePluginSettings settings;
        settings.searchFolder = plugins.path();
        if (c.hangingPreferred) settings.usePlugin = {{QStringLiteral("A_Hang_On_Load.spi"), QStringLiteral("優先")}};
        StartSusiePlugins(host, programFolder(box), settings);
        const SusieExtList exts = SusiePluginExtsFor(host, settings, QString::fromLatin1(c.target));
        const bool hangingLoads = host.stillLoading().contains(QStringLiteral("a_hang_on_load.spi"));
        EXPECT_EQ(hangingLoads, !c.waits) << c.target << " " << c.hangingPreferred;
        if (c.waits && !c.hangingPreferred) {
            EXPECT_EQ(exts.texts(), QStringList{QStringLiteral(".mag=false")}) << c.target;
            EXPECT_FALSE(host.loading());
        }
        if (!c.waits) continue;
        EXPECT_EQ(host.count(), 1) << c.target << ": the hanging plug-in is dropped";
        EXPECT_EQ(host.plugins().at(0).fileName, QStringLiteral("mag.spi"));
    }
}

TEST(PluginLoading, TheWholeListFollowsWhenLoadingEnds) {
    test::Sandbox box;
    QTemporaryDir plugins;
    copyInto(plugins, QM_HOSTILE_SPI_PATH, QStringLiteral("a_hang_on_load.spi"));
    copyInto(plugins, QM_MAG_SPI_PATH, QStringLiteral("mag.spi"));
    SusiePluginHost host;
    host.setRequestTimeout(1000);
    SusiePluginSettings settings;
    settings.searchFolder = plugins.path();
    StartSusiePlugins(host, programFolder(box), settings);
    std::mutex mutex;
    std::condition_variable told;
    int calls = 0;
    host.whenLoaded([&] {
        std::lock_guard lock(mutex);
        ++calls;
        told.notify_all();
    });
    {
        std::unique_lock lock(mutex);
        told.wait(lock, [&] { return calls > 0; });
    }
    EXPECT_FALSE(host.loading());
    EXPECT_EQ(SusiePluginExtsOf(host, settings).texts(), QStringList{QStringLiteral(".mag=false")});
    host.whenLoaded([&] { ++calls; });  // nothing loading: told at once
    EXPECT_EQ(calls, 2);
}

TEST(PluginLoading, UnloadingStopsPluginsStillLoading) {
    test::Sandbox box;
    QTemporaryDir plugins;
    copyInto(plugins, QM_HOSTILE_SPI_PATH, QStringLiteral("a_hang_on_load.spi"));
    SusiePluginHost host;
    host.setRequestTimeout(60000);  // far longer than the test may take
    SusiePluginSettings settings;
    settings.searchFolder = plugins.path();
    StartSusiePlugins(host, programFolder(box), settings);
    bool told = false;
    host.whenLoaded([&] { told = true; });
    host.unloadAll();  // returns at once: the loading is given up, not waited for
    EXPECT_FALSE(host.loading());
    EXPECT_EQ(host.count(), 0);
    EXPECT_FALSE(told) << "a loading given up is not reported as ended";
}

}  // namespace
}  // namespace qm::imaging

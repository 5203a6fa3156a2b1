// The MAG plug-in end to end, as the viewer uses plug-ins: the host loads
// the program's plugin folder, the extension list makes ".mag" a picture,
// and the loader decodes it through its hook.

#include "base/file_kinds.h"
#include "imaging/img_util.h"
#include "imaging/plugins/load_plugins.h"
#include "imaging/plugins/susie_host.h"
#include "imaging/zek_img_load.h"
#include "support/test_support.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace qm::imaging {
namespace {

TEST(PluginLoader, MagPicturesLoadThroughTheHook) {
    SusiePluginHost host{QStringLiteral(QM_PROGRAM_DIR)};
    ASSERT_EQ(host.loadFolder(QFileInfo(QStringLiteral(QM_MAG_SPI_PATH)).absolutePath()), 1);
    const SusieExtList exts = buildSusiePluginExts(host.plugins(), {});
    EXPECT_EQ(exts.texts(), QStringList{QStringLiteral(".mag=false")});
    EXPECT_TRUE(IsImageFile(QStringLiteral("/pictures/old.MAG"), exts));
    EXPECT_FALSE(IsImageFile(QStringLiteral("/pictures/old.mag")));

    TZekImgLoad hook;
    hook.setSusiePluginExts(&exts);
    hook.setSusieDecode([&host](const QString &file, QImage &bitmap) { return host.decode(file, bitmap); });
    TImgUtil util;
    util.Hook = &hook;
    util.GetType = igtNormal;
    const QString file = test::testDataPath(QStringLiteral("mag/vectors256_32x17.mag"));
    ASSERT_EQ(util.LoadFile(file, 0, 0), 0) << util.lastError().toStdString();
    EXPECT_EQ(util.FileKind, fkHooked);
    EXPECT_EQ(util.Bitmap.size(), QSize(32, 17));
    util.GetType = igtPreview;
    ASSERT_EQ(util.LoadFile(file, 16, 16), 0);
    EXPECT_EQ(util.Bitmap.size(), QSize(16, 8));

    test::Sandbox box;
    const QString broken = box.write(QStringLiteral("broken.mag"), test::readFile(file).left(40));
    EXPECT_GT(util.LoadFile(broken, 16, 16), 1);  // the icon stands in
}

TEST(PluginLoader, SettingsChooseTheFoldersAndThePreferredPlugins) {
    test::Sandbox box;
    const QString programFolder = box.path(QStringLiteral("program"));
    const QString extra = QFileInfo(QStringLiteral(QM_MAG_SPI_PATH)).absolutePath();
    // The helper is found in the program folder the caller names.
    ASSERT_TRUE(QDir().mkpath(programFolder));
    ASSERT_TRUE(QFile::link(QStringLiteral(QM_PROGRAM_DIR "/quillmere-spi-host"),
                            programFolder + QStringLiteral("/quillmere-spi-host")));
    SusiePluginHost host;
    SusiePluginSettings settings;
    settings.searchProgramFolder = true;  // an empty program folder: nothing loaded
    EXPECT_TRUE(LoadSusiePlugins(host, programFolder, settings).isEmpty());
    EXPECT_TRUE(QFileInfo(programFolder + QStringLiteral("/plugin")).isDir());  // made when missing
    settings.searchFolder = extra;
    settings.usePlugin = {{QStringLiteral("mag.spi"), QStringLiteral("優先")}};
    EXPECT_EQ(LoadSusiePlugins(host, programFolder, settings).texts(), QStringList{QStringLiteral(".mag=true")});
    EXPECT_EQ(host.count(), 1);
    settings.searchFolder.clear();
    EXPECT_TRUE(LoadSusiePlugins(host, programFolder, settings).isEmpty());  // unloaded first
    EXPECT_EQ(host.count(), 0);

    // In two steps, as the viewer starts: loading goes on in the background until the list is asked for.
    settings.searchFolder = extra;
    StartSusiePlugins(host, programFolder, settings);
    EXPECT_EQ(SusiePluginExtsOf(host, settings).texts(), QStringList{QStringLiteral(".mag=true")});
    EXPECT_EQ(host.count(), 1);
}

}  // namespace
}  // namespace qm::imaging

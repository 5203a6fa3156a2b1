// The MAG plug-in end to end, as the viewer uses plug-ins: the host loads
// the program's plugin folder, the extension list makes ".mag" a picture,
// and the loader decodes it through its hook.

#include "imaging/img_util.h"
#include "imaging/plugins/susie_host.h"
#include "imaging/zek_img_load.h"
#include "settings/file_types.h"
#include "support/test_support.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace qm::imaging {
namespace {

TEST(PluginLoader, MagPicturesLoadThroughTheHook) {
    SusiePluginHost host;
    ASSERT_EQ(host.loadFolder(QFileInfo(QStringLiteral(QM_MAG_SPI_PATH)).absolutePath()), 1);
    const SusieExtList exts = buildSusiePluginExts(host.plugins(), {});
    EXPECT_EQ(exts, QStringList{QStringLiteral(".mag=false")});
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

}  // namespace
}  // namespace qm::imaging

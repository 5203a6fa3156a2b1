// Keys around the menus: the key that closes a menu is the menu's, and a
// mode change after it still works on the picture's folder.

#include "app/ui/main_window.h"
#include "imaging/codecs/bmp_codec.h"
#include "imaging/pixels/bitmap.h"
#include "support/test_support.h"
#include "thumbs/ui/folder_tree.h"
#include "thumbs/ui/zek_image_panel.h"
#include "view/ui/zek_image_area.h"

#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <gtest/gtest.h>

namespace qm::app {
namespace {

// The key goes where a key pressed now would go: the open menu, the focused control, or the window.
void press(TQuillmereViewerForm &window, Qt::Key key) {
    QWidget *to = QApplication::activePopupWidget();
    if (!to) to = QApplication::focusWidget();
    QTest::keyClick(to ? to : &window, key);
}

// The "ファイル" menu opened with a click on the menu bar, as a user does.
void openFileMenu(TQuillmereViewerForm &window) {
    QMenuBar *bar = window.menuBar();
    QAction *file = bar->actions().value(0);
    ASSERT_NE(file, nullptr);
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(file).center());
    ASSERT_NE(qobject_cast<QMenu *>(QApplication::activePopupWidget()), nullptr);
}

struct MenuCase {
    const char *name;
    std::vector<Qt::Key> closing;  // pressed after the menu opened
};

class MenuKeys : public ::testing::TestWithParam<MenuCase> {};

// After a menu is left with Esc, the window stays, and F1 shows the thumbnails of the picture's
// folder, every time round the mode cycle.
TEST_P(MenuKeys, ClosingKeysStayWithTheMenuAndF1KeepsTheFolder) {
    test::Sandbox box;
    const QString folder = QDir::cleanPath(box.path(QStringLiteral("pictures")));
    QDir().mkpath(folder);
    for (int i = 0; i < 2; ++i)
        box.write(QStringLiteral("pictures/p%1.bmp").arg(i),
                  imaging::EncodeBmp(test::noiseImage(60, 40, unsigned(i), imaging::kFormat24), 24));
    TQuillmereViewerForm window(test::makeProgramFolder(box),
                                shell::ParseCommandLine({folder + QStringLiteral("/p0.bmp")}, QStringLiteral("/")));
    window.show();
    QApplication::setActiveWindow(&window);
    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(window.displayMode(), shell::dmImage);
        openFileMenu(window);
        for (const Qt::Key key : GetParam().closing) press(window, key);
        ASSERT_EQ(QApplication::activePopupWidget(), nullptr);
        ASSERT_TRUE(window.isVisible()) << "the key that closed the menu closed the window";
        press(window, Qt::Key_F1);
        ASSERT_EQ(window.displayMode(), shell::dmThumbnail);
        EXPECT_EQ(QDir::cleanPath(window.currentTarget()).toStdString(), folder.toStdString());
        EXPECT_EQ(QDir::cleanPath(window.folderTree()->currentFolder()).toStdString(), folder.toStdString());
        EXPECT_EQ(QDir::cleanPath(window.folderPanel()->path()).toStdString(), folder.toStdString());
        press(window, Qt::Key_F1);  // explorer
        press(window, Qt::Key_F1);  // image, the folder's first picture
        window.imageArea()->WaitUntilShown();
    }
}

// A command chosen from a menu with the keys leaves the focus on the menu bar, but no menu open:
// Esc then closes the window.
TEST(Window, EscAfterACommandChosenWithTheKeysCloses) {
    test::Sandbox box;
    const QString picture =
        box.write(QStringLiteral("p.bmp"), imaging::EncodeBmp(test::noiseImage(60, 40, 1, imaging::kFormat24), 24));
    TQuillmereViewerForm window(test::makeProgramFolder(box), shell::ParseCommandLine({picture}, QStringLiteral("/")));
    window.show();
    QApplication::setActiveWindow(&window);
    QTest::keyClick(&window, Qt::Key_F, Qt::AltModifier);  // "ファイル(&F)"
    ASSERT_NE(qobject_cast<QMenu *>(QApplication::activePopupWidget()), nullptr);
    press(window, Qt::Key_R);  // "再読込み(&R)"
    ASSERT_EQ(QApplication::activePopupWidget(), nullptr);
    window.imageArea()->WaitUntilShown();
    press(window, Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
}

INSTANTIATE_TEST_SUITE_P(Window, MenuKeys,
                         ::testing::Values(MenuCase{"Esc", {Qt::Key_Escape}},
                                           MenuCase{"EscThenEscLeavesTheMenuBar", {Qt::Key_Escape, Qt::Key_Escape}}),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qm::app

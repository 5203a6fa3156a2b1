// The window's thumbnail and album modes: pages, the page box, the status
// bar, the parent folder, and thumbnails opened in a second viewer.

#include "app/ui/main_window.h"

#include "albummaking/album_builder.h"
#include "dialogs/ui/rename_dialog.h"
#include "imaging/img_util.h"
#include "imaging/pixels/bitmap.h"
#include "imaging/pixels/memory_budget.h"
#include "settings/configuration.h"
#include "support/modal_boxes.h"
#include "support/test_support.h"
#include "thumbs/cache/img_cache_ctrl.h"
#include "thumbs/ui/folder_tree.h"
#include "thumbs/ui/zek_image_panel.h"
#include "view/ui/zek_image_area.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QStatusBar>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <tuple>

namespace qm::app {
namespace {

// One request to start a second viewer, as the window passed it on.
struct Started {
    QString program;
    QStringList arguments;
};

// Second viewers are recorded, not started.
void recordStarts(TQuillmereViewerForm &window, std::vector<Started> &started) {
    // The lambda keeps a reference to the caller's vector, which must therefore outlive the
    // window's last start of a viewer. Returning true tells the window that the start succeeded.
    window.setProgramStarter([&started](const QString &program, const QStringList &arguments) {
        started.push_back({program, arguments});
        return true;
    });
}

// Brings the panel to rest: the pass that loads thumbnails has begun and ended, and its last
// events are delivered. A failed ASSERT here leaves this helper but not the calling test.
void waitForPanel(TZekImagePanel *panel) {
    ASSERT_NE(panel, nullptr);
    // drawing() can still be false before the first paint, so asking for it at once would end the
    // wait before the pass had begun.
    for (int i = 0; i < 100; ++i) QApplication::processEvents();  // the first paint starts the pass
    // Each round sleeps a millisecond, which limits the wait to 5000 rounds, at least five
    // seconds. When they run out the test goes on and its own checks fail.
    for (int i = 0; i < 5000 && panel->drawing(); ++i) {
        QApplication::processEvents();
        QThread::msleep(1);
    }
    QApplication::processEvents();
}

// The search begins at the first cell of the shown page, so on page 2 it passes over the cells of
// page 1. It gives null when no cell from there on is loaded.
TZekThumbItem *firstLoadedCell(TZekImagePanel *panel) {
    for (int i = panel->TopIndex(); i < panel->Items().Count(); ++i)
        if (panel->Items().Items(i)->Loaded) return panel->Items().Items(i);
    return nullptr;
}

// A sandbox with a program folder and `count` small PNG pictures beside an empty subfolder "sub".
// The members are initialised in the order declared, and the two paths need box first.
struct PictureFolder {
    test::Sandbox box;
    QString program = test::makeProgramFolder(box);
    QString pictures = box.path(QStringLiteral("pictures"));
    explicit PictureFolder(int count) {
        QDir().mkpath(pictures + QStringLiteral("/sub"));
        for (int i = 0; i < count; ++i) {
            QImage image(48, 36, QImage::Format_RGB888);
            // The hue moves 11 degrees with each picture and wraps at 360: picture 33 would get
            // 363, which becomes 3.
            image.fill(QColor::fromHsv(i * 11 % 360, 180, 200));
            image.save(QStringLiteral("%1/p%2.png").arg(pictures).arg(i), "PNG");
        }
    }
};

TEST(ThumbnailMode, PagesThroughAFolderAndOpensAThumbnailInASecondViewer) {
    PictureFolder folder(120);
    TQuillmereViewerForm window(folder.program, shell::ParseCommandLine({folder.pictures}, QStringLiteral("/")));
    std::vector<Started> started;
    recordStarts(window, started);
    window.show();
    ASSERT_EQ(window.displayMode(), shell::dmThumbnail);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Quillmere Viewer - [ Thumbnail Mode ]"));
    TZekImagePanel *panel = window.folderPanel();
    waitForPanel(panel);
    // The subfolder does not count as an item: 120 pictures give 120 cells.
    ASSERT_EQ(panel->Items().Count(), 120);
    const int pages = panel->PageCount();
    ASSERT_GT(pages, 1);
    EXPECT_EQ(window.pageNumberText(), QStringLiteral("1/%1").arg(pages));
    EXPECT_EQ(window.statusText(1), QStringLiteral("ItemCount： 120"));
    EXPECT_TRUE(window.statusText(0).startsWith(QStringLiteral("AreaSize： ")));

    QTest::keyClick(&window, Qt::Key_Right);
    waitForPanel(panel);
    EXPECT_EQ(panel->PageNo(), 2);
    EXPECT_EQ(window.pageNumberText(), QStringLiteral("2/%1").arg(pages));
    // Looked up after the page has turned, so the cell lies on page 2 and its ImageArea is where
    // the panel draws it now.
    TZekThumbItem *cell = firstLoadedCell(panel);
    ASSERT_NE(cell, nullptr);
    QTest::mouseDClick(panel, Qt::LeftButton, {}, cell->ImageArea.center());
    // This ASSERT guards the index below: without a recorded start, started[0] would read past the
    // end.
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].program, QDir(folder.program).filePath(QStringLiteral("Quillmere_Viewer")));
    EXPECT_EQ(started[0].arguments, QStringList{cell->DisplayName});
    EXPECT_EQ(window.displayMode(), shell::dmThumbnail);  // this window does not change

    // The thumbnails went into the cache folder below the program folder.
    window.cacheControl()->Flush();
    // The cache files are looked for while the window is still open, so they must have been
    // written by the flush just before and not by closing.
    EXPECT_FALSE(QDir(folder.program + QStringLiteral("/cache")).entryList({QStringLiteral("cache_*.dat")}).isEmpty());
}

// A first start on a folder of several pages shows what there is to hold on to: the menus, the
// buttons with the page number and the status bar, in the explorer and image modes as well.
TEST(ThumbnailMode, ShippedSettingsShowTheBarsAndThePageNumber) {
    PictureFolder folder(49);  // 20 cells a page with the shipped cell size: three pages
    TQuillmereViewerForm window(folder.program, shell::ParseCommandLine({folder.pictures}, QStringLiteral("/")));
    window.show();
    waitForPanel(window.folderPanel());
    // The widgets are found by object name, so renaming them in the window breaks these lookups.
    const auto *buttons = window.findChild<QWidget *>(QStringLiteral("pnlMenu"));
    const auto *pageNo = window.findChild<QLineEdit *>(QStringLiteral("edtPageNo"));
    ASSERT_TRUE(buttons && pageNo);
    // The modes are entered one after the other in the same window, which checks that no mode
    // change hides a bar that the next mode should show.
    for (const char *mode : {"ProcChangeModeThumb", "ProcChangeModeExproler", "ProcChangeModeImage"}) {
        window.action(QString::fromLatin1(mode))->trigger();
        EXPECT_TRUE(window.menuBar()->isVisible()) << mode;
        EXPECT_TRUE(buttons->isVisible()) << mode;
        EXPECT_TRUE(pageNo->isVisible()) << mode;
        EXPECT_TRUE(window.statusBar()->isVisible()) << mode;
        if (window.displayMode() == shell::dmThumbnail) EXPECT_EQ(pageNo->text(), QStringLiteral("1/3"));
    }
    EXPECT_EQ(window.displayMode(), shell::dmImage);
    // In the image mode the box counts pictures and not pages of cells, so 49 files give 1/49
    // where the thumbnail mode had 1/3.
    EXPECT_EQ(pageNo->text(), QStringLiteral("1/49"));
}

// The window sees keys before the focused control; edit boxes and dialogs keep theirs.
TEST(ThumbnailMode, KeysReachTheWindowBeforeTheFocusedControl) {
    PictureFolder folder(120);
    TQuillmereViewerForm window(folder.program, shell::ParseCommandLine({folder.pictures}, QStringLiteral("/")));
    window.show();
    TZekImagePanel *panel = window.folderPanel();
    waitForPanel(panel);
    ASSERT_GT(panel->PageCount(), 1);
    FolderTree *tree = window.folderTree();
    ASSERT_NE(tree, nullptr);
    // A tree uses Left and Right itself to close and open branches. With the focus there, a turned
    // page proves that the window took the key first.
    tree->setFocus();
    QTest::keyClick(tree, Qt::Key_Right);
    waitForPanel(panel);
    EXPECT_EQ(panel->PageNo(), 2);
    QTest::keyClick(tree, Qt::Key_Left);
    waitForPanel(panel);
    EXPECT_EQ(panel->PageNo(), 1);

    // The dialog is a child of the window, which is the case where the window could mistake the
    // dialog's keys for its own.
    QDialog dialog(&window);
    auto *edit = new QLineEdit(QStringLiteral("abc"), &dialog);
    dialog.show();
    edit->setFocus();
    // From 3, Left moves the cursor to 2 and Right back to 3, the end of "abc", so the final
    // position is again 3.
    edit->setCursorPosition(3);
    QTest::keyClick(edit, Qt::Key_Left);
    QTest::keyClick(edit, Qt::Key_Right);
    waitForPanel(panel);
    EXPECT_EQ(panel->PageNo(), 1);  // the dialog's edit box kept its keys
    EXPECT_EQ(edit->cursorPosition(), 3);
}

// The title area's buttons lie whole inside it.
TEST(ThumbnailMode, TitleAreaButtonsAreNotCut) {
    PictureFolder folder(1);
    TQuillmereViewerForm window(folder.program, shell::ParseCommandLine({folder.pictures}, QStringLiteral("/")));
    window.show();
    QApplication::processEvents();
    auto *above = window.findChild<QWidget *>(QStringLiteral("btnAboveFolder"));
    ASSERT_NE(above, nullptr);
    if (!above->isVisible()) window.action(QStringLiteral("SetTitleArea"))->trigger();  // the shipped look hides it
    QApplication::processEvents();
    ASSERT_TRUE(above->isVisible());
    // Climbs from the button to the window's direct child and checks each widget against its
    // parent. geometry() is given in the parent's coordinates, so it compares directly with the
    // parent's rect(). One container that is too small anywhere on the way would cut the button.
    for (const QWidget *w = above; w->parentWidget() && w->parentWidget() != &window; w = w->parentWidget())
        EXPECT_TRUE(w->parentWidget()->rect().contains(w->geometry())) << w->objectName().toStdString();
}

// The theme's title area: its background over the theme's colour and the address panel's title picture.
TEST(ThumbnailMode, TitleAreaShowsTheThemesPictures) {
    PictureFolder folder(1);
    TQuillmereViewerForm window(folder.program, shell::ParseCommandLine({folder.pictures}, QStringLiteral("/")));
    window.show();
    // The command switches the area over, so it is sent only while the area is hidden; otherwise
    // it would hide what the test wants to see.
    if (!window.findChild<QWidget *>(QStringLiteral("pnlExpTitle"))->isVisible())
        window.action(QStringLiteral("SetTitleArea"))->trigger();
    QApplication::processEvents();
    const auto *title = window.findChild<QLabel *>(QStringLiteral("imgAddressTitle"));
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(title->isVisible());
    EXPECT_FALSE(title->pixmap().isNull());
    // The background belongs to the parent of pnlExpTitle, so both checks below look at that
    // widget.
    const QWidget *area = window.findChild<QWidget *>(QStringLiteral("pnlExpTitle"))->parentWidget();
    // Qt paints the palette's window brush for a child widget only with this property set, so a
    // texture in the palette alone would not be visible.
    EXPECT_TRUE(area->autoFillBackground());
    // A brush with a texture means that a picture, and not just a flat colour, fills the area.
    EXPECT_FALSE(area->palette().brush(QPalette::Window).texture().isNull());
    const auto *albumTitle = window.findChild<QLabel *>(QStringLiteral("imgTitleAreaTitle"));
    ASSERT_NE(albumTitle, nullptr);
    EXPECT_FALSE(albumTitle->pixmap().isNull());
}

// Backspace goes up like Shift+Enter, whether the panel or the tree has the focus.
TEST(ThumbnailMode, ParentFolderAndTheTree) {
    PictureFolder folder(2);
    const QString sub = folder.pictures + QStringLiteral("/sub");
    struct Case {
        const char *name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool onTree;
    };
    const Case cases[] = {
        {"Shift+Enter on the panel", Qt::Key_Return, Qt::ShiftModifier, false},
        {"Backspace on the panel", Qt::Key_Backspace, Qt::NoModifier, false},
        {"Backspace on the tree", Qt::Key_Backspace, Qt::NoModifier, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new window for every case starts in "sub" again, so no case depends on where the one
        // before it ended.
        TQuillmereViewerForm window(folder.program, shell::ParseCommandLine({sub}, QStringLiteral("/")));
        window.show();
        ASSERT_EQ(window.displayMode(), shell::dmThumbnail);
        waitForPanel(window.folderPanel());
        // The empty folder has no pages, which the page box writes as 0/0 and not as 1/1.
        EXPECT_EQ(window.folderPanel()->Items().Count(), 0);
        EXPECT_EQ(window.pageNumberText(), QStringLiteral("0/0"));
        // The two branches have unrelated pointer types, so the cast to their common base is
        // needed for the conditional to compile.
        QWidget *focused = c.onTree ? static_cast<QWidget *>(window.folderTree()) : window.folderPanel();
        QTest::keyClick(focused, c.key, c.modifiers);
        waitForPanel(window.folderPanel());
        // cleanPath removes a trailing slash, which would otherwise make equal folders compare as
        // different.
        EXPECT_EQ(QDir::cleanPath(window.currentTarget()), QDir::cleanPath(folder.pictures));
        // Two pictures are listed; "sub", which was just left, is not an item.
        EXPECT_EQ(window.folderPanel()->Items().Count(), 2);
        window.folderTree()->selectFolder(sub);  // a folder chosen in the tree is listed
        waitForPanel(window.folderPanel());
        EXPECT_EQ(window.folderPanel()->Items().Count(), 0);
        EXPECT_EQ(QDir::cleanPath(window.currentTarget()), QDir::cleanPath(sub));
    }
}

// The tree shows the folder being viewed, selected, even where the folder
// lies below many others that the tree lists only after it was chosen.
TEST(ThumbnailMode, TreeScrollsToAndSelectsTheCurrentFolder) {
    PictureFolder folder(1);
    const QString many = folder.box.path(QStringLiteral("many"));
    // Two digits with a leading zero, f00 to f79, keep the order by name equal to the order by
    // number. That puts f77 close to the end, far below the part of the tree that is visible at
    // first.
    for (int i = 0; i < 80; ++i)
        QDir().mkpath(QStringLiteral("%1/f%2/inner").arg(many).arg(i, 2, 10, QLatin1Char('0')));
    const QString deep = many + QStringLiteral("/f77/inner");
    TQuillmereViewerForm window(folder.program, shell::ParseCommandLine({deep}, QStringLiteral("/")));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    waitForPanel(window.folderPanel());
    FolderTree *tree = window.folderTree();
    // True when the current row is valid, selected and wholly inside the viewport. A row that is
    // selected but scrolled out of sight does not count.
    const auto shown = [tree] {
        const QModelIndex current = tree->currentIndex();
        return current.isValid() && tree->selectionModel()->isSelected(current) &&
               tree->viewport()->rect().contains(tree->visualRect(current));
    };
    // The tree lists folders on a thread of its own: give it time to list them all.
    for (int i = 0; i < 3000 && !(shown() && tree->model()->rowCount(tree->currentIndex().parent().parent()) >= 80);
         ++i) {
        // For "inner", the parent is f77 and the parent of that is "many". So the loop also waits
        // until "many" has its 80 rows, since rows that arrive late above the selected one could
        // push it out of view again.
        QApplication::processEvents();
        QThread::msleep(1);
    }
    EXPECT_EQ(tree->currentFolder(), deep);
    EXPECT_TRUE(shown());

    QTest::keyClick(window.folderPanel(), Qt::Key_Backspace);  // the parent is shown and selected as well
    const QString parent = many + QStringLiteral("/f77");
    // Going up changes the tree in steps too, so the wait covers the new current folder as well as
    // its place on the screen.
    for (int i = 0; i < 3000 && !(tree->currentFolder() == parent && shown()); ++i) {
        QApplication::processEvents();
        QThread::msleep(1);
    }
    EXPECT_EQ(tree->currentFolder(), many + QStringLiteral("/f77"));
    EXPECT_TRUE(shown());
}

// Closing while the page's next picture waits for decoding memory that a
// decode elsewhere holds: every worker is told to stop, the waiting decode
// never starts, and the window ends without the other decode ending first.
TEST(ThumbnailMode, ClosingDoesNotWaitForADecodeThatHasNotStarted) {
    PictureFolder folder(30);
    // The mutex guards the flags below, and the one condition variable carries both messages: "the
    // memory is taken" to the test and "the window is gone" to the thread.
    std::mutex mutex;
    std::condition_variable changed;
    bool holding = false, release = false, releasedByGuard = false;
    std::thread otherDecode([&] {  // blocks with the whole budget until the window is gone
        // Opened before the charge, so that the whole budget is charged to this thread's decode.
        // The thread then sleeps inside the scope, holding the memory that the window's decode
        // needs.
        imaging::DecodeBudgetScope scope;
        EXPECT_TRUE(imaging::ChargeDecodeMemory(imaging::MemoryBudget()));
        std::unique_lock lock(mutex);
        holding = true;
        changed.notify_all();
        // The guard turns a window that never ends into a failure instead of a hang.
        if (!changed.wait_for(lock, std::chrono::seconds(20), [&] { return release; })) releasedByGuard = true;
    });
    {
        // The window may be made only once the budget is taken. Otherwise its first decode could
        // get memory, and the test would no longer show a decode that waits.
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return holding; });
    }
    // Held by pointer so that the test decides when the window is destroyed, while the other
    // thread still holds the memory.
    auto window = std::make_unique<TQuillmereViewerForm>(
        folder.program, shell::ParseCommandLine({folder.pictures}, QStringLiteral("/")));
    window->show();
    TZekImagePanel *panel = window->folderPanel();
    // waitForPanel does not fit here: the pass cannot end while the memory is held, so it would
    // use up its full five seconds.
    for (int i = 0; i < 100; ++i) QApplication::processEvents();  // the first paint starts the pass
    EXPECT_TRUE(panel->drawing());
    QTest::keyClick(window.get(), Qt::Key_Escape);
    const QString cache = folder.program + QStringLiteral("/cache");
    // The point of the test: this must return while release is still false. If it waited for the
    // other decode, the thread would give up after 20 seconds and set releasedByGuard.
    window.reset();
    {
        // The flag changes under the mutex, so the thread cannot miss it between its check and its
        // sleep.
        std::lock_guard lock(mutex);
        release = true;
        changed.notify_all();
    }
    // Joined before releasedByGuard is read, so no lock is needed for it any more, and before the
    // variables that the thread refers to go out of scope.
    otherDecode.join();
    EXPECT_FALSE(releasedByGuard);
    // A decode that never ran leaves no thumbnail in the cache (not the file's icon either).
    for (const QString &name : QDir(cache).entryList({QStringLiteral("cache_*.dat")}))
        EXPECT_EQ(test::readFile(QDir(cache).filePath(name)).mid(5, 10), QByteArray("0000000000"))
            << name.toStdString();
}

TEST(ThumbnailMode, WindowFitsThePanelSizeBesideTheTree) {
    PictureFolder folder(3);
    // Settings are changed in the file before the window exists, because the window reads its own
    // copy when it starts.
    TQuillmereViewerConfigration config(folder.program);
    ASSERT_EQ(config.Load(), TQuillmereViewerConfigration::LoadResult::Loaded);
    config.store().SetValue(QStringLiteral("/system_config/thumb_show"), QStringLiteral("size"),
                            QStringLiteral("400 x 300 px"));
    // With this set the window must not be resizable in the thumbnail mode, which the equal
    // minimum and maximum below show.
    config.store().SetValue(QStringLiteral("/system_config/thumb_show"), QStringLiteral("sizefixation"),
                            QStringLiteral("true"));
    ASSERT_TRUE(config.Save());
    TQuillmereViewerForm window(folder.program, shell::ParseCommandLine({folder.pictures}, QStringLiteral("/")));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The configured size is that of the panel, not of the window, which has to add the room for
    // the tree and the bars around it.
    EXPECT_EQ(window.folderPanel()->size(), QSize(400, 300));
    EXPECT_EQ(window.minimumSize(), window.maximumSize());  // a fixed size
    QTest::keyClick(&window, Qt::Key_F1);                   // the explorer mode's own rule: sizeable
    // Leaving the mode must lift the limit again; a window still fixed here would keep the
    // thumbnail mode's size in the explorer mode.
    EXPECT_NE(window.minimumSize(), window.maximumSize());
}

TEST(ThumbnailMode, UsersWallpaperAndTheSizeKeptAtClose) {
    PictureFolder folder(1);
    // The tile is 16 pixels wide and high, far smaller than a page, so its colour in the page's
    // far corner shows that it was repeated.
    QImage wallpaper(16, 16, QImage::Format_RGB888);
    wallpaper.fill(QColor(10, 200, 30));
    const QString wallpaperFile = folder.box.path(QStringLiteral("wall.png"));
    ASSERT_TRUE(wallpaper.save(wallpaperFile, "PNG"));
    TQuillmereViewerConfigration config(folder.program);
    ASSERT_EQ(config.Load(), TQuillmereViewerConfigration::LoadResult::Loaded);
    const QString group = QStringLiteral("/system_config/thumbnail");
    config.store().SetValue(group, QStringLiteral("backimage"), wallpaperFile);
    // The stored word is spelled "arrangle"; it has to match what the settings reader expects, so
    // it must not be corrected here alone.
    config.store().SetValue(group, QStringLiteral("imageposi"), QStringLiteral("arrangle"));
    // "savesize" asks for the panel's size to be written back when the window closes.
    config.store().SetValue(QStringLiteral("/system_config/thumb_show"), QStringLiteral("size_mode"),
                            QStringLiteral("savesize"));
    ASSERT_TRUE(config.Save());
    // Declared outside the block because the window, and the panel with it, is gone when the size
    // is compared.
    QSize shown;
    {
        TQuillmereViewerForm window(folder.program, shell::ParseCommandLine({folder.pictures}, QStringLiteral("/")));
        window.show();
        waitForPanel(window.folderPanel());
        // A reference into the panel, valid only while the window lives, hence used inside this
        // block.
        const QImage &page = window.folderPanel()->PageBitmap();
        ASSERT_FALSE(page.isNull());
        EXPECT_EQ(page.pixelColor(page.width() - 2, page.height() - 2), QColor(10, 200, 30));  // tiled to the corner
        window.resize(700, 500);
        QApplication::processEvents();
        // Read after the resize events have been processed, since the layout gives the panel its
        // new size only then.
        shown = window.folderPanel()->size();
        window.close();
    }
    // Loaded from disk into a new object; `config` still holds the values from before the window
    // ran.
    TQuillmereViewerConfigration reread(folder.program);
    ASSERT_EQ(reread.Load(), TQuillmereViewerConfigration::LoadResult::Loaded);
    EXPECT_EQ(reread.readThumbShow().size, shown);
}

// Builds trip.albm from freshly written JPEG files named src0.jpg, src1.jpg and so on, with
// optional music. The path is returned even when the build fails; the failure is then on record
// and the caller's checks on the album fail too.
QString makeAlbum(const test::Sandbox &box, int pictures, const QString &music = {}) {
    QStringList files;
    // makeJpeg gets a different last argument for each picture, 0, 20, 40 and so on, so the files
    // are not all the same.
    for (int i = 0; i < pictures; ++i)
        files << box.write(QStringLiteral("src%1.jpg").arg(i), test::makeJpeg(64, 48, i * 20));
    AlbumBuildOptions options;
    options.name = QStringLiteral("旅");
    options.description = QStringLiteral("夏の旅");
    options.thumbSize = 60;
    options.music = music;
    const QString album = box.path(QStringLiteral("trip.albm"));
    QString error;
    EXPECT_TRUE(BuildAlbum(files, options, album, &error)) << error.toStdString();
    return album;
}

TEST(AlbumMode, ShowsPagesAndOpensAPictureWithItsNumberAndPosition) {
    // No pictures are needed in the folder; it supplies the sandbox and the program folder for the
    // album.
    PictureFolder folder(0);
    const QString album = makeAlbum(folder.box, 5);
    TQuillmereViewerForm window(folder.program, shell::ParseCommandLine({album}, QStringLiteral("/")));
    std::vector<Started> started;
    recordStarts(window, started);
    window.show();
    ASSERT_EQ(window.displayMode(), shell::dmAlbum);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("trip.albm - Quillmere Viewer"));
    // The album page is 800 pixels wide, as the status text below says, which leaves at most 8 for
    // whatever stands beside it in the window.
    EXPECT_LE(window.width(), 808);
    TZekImagePanel *panel = window.albumPanel();
    waitForPanel(panel);
    EXPECT_EQ(window.pageNumberText(), QStringLiteral("1/1"));
    EXPECT_TRUE(window.statusText(0).startsWith(QStringLiteral("ImageSize： 800 x 600 px")));
    EXPECT_TRUE(window.action(QStringLiteral("SetAlbumBgm"))->isEnabled());
    EXPECT_TRUE(window.action(QStringLiteral("ProcAlbumItemExp"))->isEnabled());
    EXPECT_FALSE(window.action(QStringLiteral("FilterZoomIn"))->isEnabled());
    // Cells count from 0, and the same number goes out as "num=2".
    TZekThumbItem *cell = panel->Items().Items(2);
    ASSERT_TRUE(cell->Loaded);
    QTest::mouseDClick(panel, Qt::LeftButton, {}, cell->ImageArea.center());
    ASSERT_EQ(started.size(), 1u);
    // An album picture needs three arguments: the album's path, the number and the position inside
    // the file. This is the form ParseCommandLine takes apart again in the second viewer.
    EXPECT_EQ(started[0].arguments,
              (QStringList{album, QStringLiteral("num=2"), QStringLiteral("position=%1").arg(cell->AlbumPosition)}));

    QTest::keyClick(&window, Qt::Key_F1);  // the album's folder in the thumbnail mode
    // F1 leaves the album mode for the thumbnail mode, and the target changes from the album file
    // to the folder that contains it.
    EXPECT_EQ(window.displayMode(), shell::dmThumbnail);
    EXPECT_EQ(QDir::cleanPath(window.currentTarget()), QDir::cleanPath(folder.box.path({})));
}

// The pages have no scroll bar: the wheel turns them (towards the user the next), in the thumbnail
// and album modes alike, fine-grained wheels once their turns make a notch; Home and End go to the
// first and the last page.
TEST(ThumbnailMode, TheWheelAndHomeAndEndTurnThePages) {
    PictureFolder folder(120);
    // The checks below go to page 3 and then on to the last page, so the album too needs more than
    // two pages; 250 pictures provide them.
    const QString album = makeAlbum(folder.box, 250);
    for (const QString &target : {folder.pictures, album}) {
        TQuillmereViewerForm window(folder.program, shell::ParseCommandLine({target}, QStringLiteral("/")));
        window.show();
        QApplication::setActiveWindow(&window);  // shortcuts are the active window's
        // Which panel shows the pages depends on the target: the album has its own, the folder
        // uses the other.
        TZekImagePanel *panel = window.displayMode() == shell::dmAlbum ? window.albumPanel() : window.folderPanel();
        waitForPanel(panel);
        const int pages = panel->PageCount();
        ASSERT_GT(pages, 2) << target.toStdString();
        // Sends one wheel event straight to the panel and returns the page number at once. The
        // number changes before the thumbnails are loaded, so no wait is needed between turns.
        const auto turn = [&](int delta) {
            const QPointF at = panel->rect().center();
            // Qt measures the turn in eighths of a degree, and a notch of a common wheel is 120. A
            // negative value is a turn towards the user.
            QWheelEvent wheel(at, panel->mapToGlobal(at), {}, {0, delta}, Qt::NoButton, {}, Qt::NoScrollPhase, false);
            QApplication::sendEvent(panel, &wheel);
            return panel->PageNo();
        };
        EXPECT_EQ(turn(-120), 2);
        EXPECT_EQ(turn(-120), 3);
        EXPECT_EQ(turn(120), 2);
        // Three turns of -40 add up to -120, one notch: the first two leave page 2 in place, and
        // the third goes to page 3. The panel therefore has to remember the part of a notch
        // already turned.
        EXPECT_EQ(turn(-40), 2);
        EXPECT_EQ(turn(-40), 2);
        EXPECT_EQ(turn(-40), 3);
        EXPECT_EQ(window.pageNumberText(), QStringLiteral("3/%1").arg(pages));
        // The key goes to the widget with the focus if there is one, as a real key press would,
        // and otherwise to the window.
        QTest::keyClick(window.focusWidget() ? window.focusWidget() : &window, Qt::Key_End);
        EXPECT_EQ(panel->PageNo(), pages);
        QTest::keyClick(window.focusWidget() ? window.focusWidget() : &window, Qt::Key_Home);
        EXPECT_EQ(panel->PageNo(), 1);
        EXPECT_EQ(window.pageNumberText(), QStringLiteral("1/%1").arg(pages));
    }
}

TEST(AlbumMode, MusicThatDoesNotDecodeIsReportedAndTheAlbumStillShows) {
    PictureFolder folder(0);
    // Plain text under the name of an MP3: the album can be built with it, since the music is not
    // decoded until it is played.
    const QString noise =
        folder.box.write(QStringLiteral("noise.mp3"), QByteArray("This is not an MP3 file at all.\n").repeated(40));
    const QString album = makeAlbum(folder.box, 2, noise);
    TQuillmereViewerConfigration config(folder.program);
    ASSERT_EQ(config.Load(), TQuillmereViewerConfigration::LoadResult::Loaded);
    // Album music has to be switched on, or the file would not be decoded and no message would
    // come.
    config.store().SetValue(QStringLiteral("/system_config/albam_show"), QStringLiteral("playbgm"),
                            QStringLiteral("true"));
    ASSERT_TRUE(config.Save());
    QString message;
    // Set up before the window exists, because the message can appear at any time from its
    // construction on.
    test::acceptBoxWhenShown(&message);
    TQuillmereViewerForm window(folder.program, shell::ParseCommandLine({album}, QStringLiteral("/")));
    window.show();
    // The message may come with a delay, so events are processed for up to 3000 rounds of a
    // millisecond or more, ending early once the text has arrived.
    for (int i = 0; i < 3000 && message.isEmpty(); ++i) {
        QApplication::processEvents();
        QThread::msleep(1);
    }
    EXPECT_TRUE(message.startsWith(QStringLiteral("2 - "))) << message.toStdString();
    EXPECT_FALSE(window.albumPanel()->PlayingBgm());
    waitForPanel(window.albumPanel());
    // Index 1 is the last of the two pictures: the failed music must not have kept the page from
    // being completed.
    EXPECT_EQ(window.albumPanel()->Items().Items(1)->Loaded, true);
    // Files unpacked for playing must not stay behind in the temp folder after the failure.
    EXPECT_TRUE(QDir(folder.program + QStringLiteral("/temp")).entryList(QDir::Files).isEmpty());
}

// The scroll box shows the image modes' background colour around an album page and a picture, and
// the theme's around the folder panel; the album window has no maximise button.
TEST(AlbumMode, ScrollBoxColourAndTitleBarButtonsFollowTheMode) {
    PictureFolder folder(1);
    const QString album = makeAlbum(folder.box, 2);
    TQuillmereViewerConfigration config(folder.program);
    ASSERT_EQ(config.Load(), TQuillmereViewerConfigration::LoadResult::Loaded);
    config.store().SetValue(QStringLiteral("/system_config/image_show"), QStringLiteral("backcolor"),
                            QString::number(0x123456));
    ASSERT_TRUE(config.Save());
    // The setting is 0x123456 with the bytes in the order blue, green, red: the low byte 0x56 is
    // red, 0x34 green and 0x12 blue. QColor takes red first, so the order is reversed here.
    const QColor pictureColour(0x56, 0x34, 0x12);  // red in the low byte
    TQuillmereViewerForm window(folder.program, shell::ParseCommandLine({album}, QStringLiteral("/")));
    window.show();
    ASSERT_EQ(window.displayMode(), shell::dmAlbum);
    // A scroll area keeps its content inside a viewport widget, so the panel's parent is the
    // viewport and the grandparent is the scroll area.
    auto *box = qobject_cast<QScrollArea *>(window.albumPanel()->parentWidget()->parentWidget());
    ASSERT_NE(box, nullptr);
    // Without automatic filling the palette's colour would not be painted, so an invalid colour is
    // returned, which equals neither of the expected ones.
    const auto boxColour = [box] {
        return box->autoFillBackground() ? box->palette().color(QPalette::Window) : QColor();
    };
    // The three title bar buttons as one value, in the order system menu, minimise, maximise.
    const auto buttons = [&window] {
        const Qt::WindowFlags flags = window.windowFlags();
        return std::make_tuple(flags.testFlag(Qt::WindowSystemMenuHint), flags.testFlag(Qt::WindowMinimizeButtonHint),
                               flags.testFlag(Qt::WindowMaximizeButtonHint));
    };
    EXPECT_EQ(boxColour(), pictureColour);
    EXPECT_EQ(buttons(), std::make_tuple(true, true, false));
    EXPECT_TRUE(window.isVisible());

    QTest::keyClick(&window, Qt::Key_F1);  // the album's folder in the thumbnail mode
    ASSERT_EQ(window.displayMode(), shell::dmThumbnail);
    const QColor themeColour = imaging::colorFromTColor(window.folderPanel()->background().color());
    // If the two colours were equal, the comparisons below could not tell which of them the box
    // has.
    ASSERT_NE(themeColour, pictureColour);
    EXPECT_EQ(boxColour(), themeColour);
    EXPECT_EQ(buttons(), std::make_tuple(true, true, true));
    // Qt hides a window when its flags change, so a mode change that alters the buttons has to
    // show the window again.
    EXPECT_TRUE(window.isVisible());
    window.action(QStringLiteral("ProcChangeModeImage"))->trigger();
    ASSERT_EQ(window.displayMode(), shell::dmImage);
    EXPECT_EQ(boxColour(), pictureColour);
    EXPECT_EQ(buttons(), std::make_tuple(true, true, true));
    QTest::keyClick(&window, Qt::Key_F1);
    ASSERT_EQ(window.displayMode(), shell::dmThumbnail);
    EXPECT_EQ(boxColour(), themeColour);  // set on every entry, not only when the settings are read
}

// Answers the rename dialog that the next command opens with `name` (no extension).
void answerRenameWith(const QString &name) {
    // Must be called before the command that opens the dialog. The command blocks in the dialog's
    // own event loop, and the timer fires there, when the dialog is already the active modal
    // widget.
    QTimer::singleShot(0, [name] {
        auto *dialog = qobject_cast<dialogs::TFrmRename *>(QApplication::activeModalWidget());
        // If another box is open instead, nothing is answered.
        if (!dialog) return;
        // The name goes in without extension; the callers then expect ".albm" to have been added.
        dialog->nameEdit()->setText(name);
        dialog->accept();
    });
}

// The album modes copy and rename the album file and show the album again in the same mode.
TEST(AlbumMode, CopyAndRenameTheAlbumAndStayInTheMode) {
    PictureFolder folder(0);
    const QString album = makeAlbum(folder.box, 3);
    TQuillmereViewerForm window(folder.program, shell::ParseCommandLine({album}, QStringLiteral("/")));
    window.show();
    ASSERT_EQ(window.displayMode(), shell::dmAlbum);
    for (const char *name : {"ProcCopy", "ProcRename", "ProcDelete", "ProcSaveRename", "ShowImageInfo"})
        EXPECT_TRUE(window.action(QString::fromLatin1(name))->isEnabled()) << name;
    answerRenameWith(QStringLiteral("copied"));
    window.action(QStringLiteral("ProcCopy"))->trigger();
    const QString copied = folder.box.path(QStringLiteral("copied.albm"));
    EXPECT_TRUE(QFileInfo::exists(album));
    // After copying, the window shows the copy and no longer the original, so the commands that
    // follow act on copied.albm.
    EXPECT_EQ(window.currentTarget(), copied);
    EXPECT_EQ(window.displayMode(), shell::dmAlbum);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("copied.albm - Quillmere Viewer"));
    window.action(QStringLiteral("ProcDelete"))->trigger();  // enabled, but the album mode deletes nothing
    EXPECT_TRUE(QFileInfo::exists(copied));

    // "num=1" makes the same file open as an album page, so renaming is checked in the other album
    // mode.
    TQuillmereViewerForm page(folder.program,
                              shell::ParseCommandLine({copied, QStringLiteral("num=1")}, QStringLiteral("/")));
    page.show();
    ASSERT_EQ(page.displayMode(), shell::dmAlbumPage);
    answerRenameWith(QStringLiteral("renamed"));
    page.action(QStringLiteral("ProcRename"))->trigger();
    const QString renamed = folder.box.path(QStringLiteral("renamed.albm"));
    // Renaming moves the file, unlike the copy above, after which the original still exists.
    EXPECT_FALSE(QFileInfo::exists(copied));
    EXPECT_EQ(page.currentTarget(), renamed);
    EXPECT_EQ(page.displayMode(), shell::dmAlbumPage);
    // The page shown must survive the renaming: item 1 is src1.jpg, the second picture, and not
    // the album's first.
    EXPECT_EQ(page.imageArea()->ImageIndex(), 1);
    EXPECT_EQ(page.imageArea()->FileName(), QStringLiteral("src1.jpg"));
}

// A mode command enters its mode also when it is the current one: the window is placed again and
// the view is made afresh (the folder listed anew, the picture read again).
TEST(ThumbnailMode, ModeCommandsEnterTheCurrentModeAgain) {
    PictureFolder folder(2);
    TQuillmereViewerForm window(folder.program, shell::ParseCommandLine({folder.pictures}, QStringLiteral("/")));
    window.show();
    ASSERT_EQ(window.displayMode(), shell::dmThumbnail);
    waitForPanel(window.folderPanel());
    ASSERT_EQ(window.folderPanel()->Items().Count(), 2);
    // Written while the window is open, so it can appear in the list only if the folder is read
    // anew.
    QImage added(20, 10, QImage::Format_RGB888);
    added.fill(Qt::red);
    ASSERT_TRUE(added.save(folder.pictures + QStringLiteral("/p9.png"), "PNG"));
    // Moved off its place first; otherwise the check for the centre would pass even if the command
    // left the window alone.
    window.move(window.pos() + QPoint(40, 30));
    window.action(QStringLiteral("ProcChangeModeThumb"))->trigger();
    EXPECT_EQ(window.displayMode(), shell::dmThumbnail);
    waitForPanel(window.folderPanel());
    EXPECT_EQ(window.folderPanel()->Items().Count(), 3);
    // The area without task bars and panels, which need not begin at 0, hence left() and top() in
    // the sum.
    const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
    // pos() refers to the corner of the frame, so the frame's size is used and not the content's.
    // With an area 1000 wide starting at 0 and a frame of 600, x is (1000 - 600) / 2 = 200.
    EXPECT_EQ(window.pos(), QPoint(work.left() + (work.width() - window.frameGeometry().width()) / 2,
                                   work.top() + (work.height() - window.frameGeometry().height()) / 2));  // centred

    window.action(QStringLiteral("ProcChangeModeImage"))->trigger();
    ASSERT_EQ(window.displayMode(), shell::dmImage);
    window.imageArea()->WaitUntilShown();
    const QString shown = window.imageArea()->FileName();
    // scaled() ignores the aspect ratio unless told otherwise, so the result is exactly 30 x 12, a
    // size that none of the pictures had before.
    ASSERT_TRUE(added.scaled(30, 12).save(shown, "PNG"));  // the file changed on disk
    window.action(QStringLiteral("ProcChangeModeImage"))->trigger();
    window.imageArea()->WaitUntilShown();
    EXPECT_EQ(window.displayMode(), shell::dmImage);
    EXPECT_EQ(window.imageArea()->FileName(), shown);
    // The old picture kept in memory would still report its former size, so this shows that the
    // file was decoded again.
    EXPECT_EQ(window.imageArea()->LoadedSize(), QSize(30, 12));
}

// The pop-up menu's zoom, turn and filter groups are closed in the thumbnail mode.
TEST(ThumbnailMode, PopupPictureGroupsAreDisabled) {
    PictureFolder folder(1);
    // Starting on a picture file puts the window into the image mode, where the groups are open,
    // so that the change of mode has something to close.
    TQuillmereViewerForm window(
        folder.program, shell::ParseCommandLine({folder.pictures + QStringLiteral("/p0.png")}, QStringLiteral("/")));
    window.show();
    // Lists the titles of the enabled submenus in menu order. Plain entries have no menu and are
    // left out.
    const auto groupStates = [&window] {
        QStringList enabled;
        for (QAction *entry : window.popupMenu()->actions())
            if (entry->menu() && entry->isEnabled()) enabled << entry->menu()->title();
        return enabled;
    };
    EXPECT_EQ(groupStates(),
              (QStringList{"モードチェンジ", "ページ移動", "表示", "ズーム", "回転／反転", "イメージフィルタ"}));
    window.action(QStringLiteral("ProcChangeModeThumb"))->trigger();
    // Mode, page and view groups stay open; zoom, turn and filter, which need a shown picture, are
    // gone from the list.
    EXPECT_EQ(groupStates(), (QStringList{"モードチェンジ", "ページ移動", "表示"}));
    EXPECT_FALSE(window.action(QStringLiteral("ProcDelete"))->isEnabled());
    EXPECT_FALSE(window.action(QStringLiteral("ProcCopy"))->isEnabled());
}

// Cache files written before thumbnails stood upright are removed once, at the first start after.
TEST(ThumbnailMode, OldCacheFilesAreRemovedOnceAndTheSettingRemembersIt) {
    PictureFolder folder(1);
    const QString cacheDir = folder.program + QStringLiteral("/cache");
    // The photo lies outside the folder being viewed, so the window does not cache it by itself.
    // Its path in a cache file can come only from writeOldCache, which makes it a marker for those
    // files.
    const QString older = folder.box.write(QStringLiteral("older/side.jpg"), test::orientedPhoto(QSize(40, 20), 6));
    const auto writeOldCache = [&] {
        // Declared before ctrl, which keeps a pointer to it: locals are destroyed in reverse
        // order, so the loader outlives its user.
        imaging::TImgUtil loader;
        TZekImgCacheCtrl ctrl;
        // The same folder that the window uses, so these files are what it finds at its next
        // start.
        ctrl.CacheDir = cacheDir;
        ctrl.ImgUtil = &loader;
        ctrl.ThumbWidth = 100;
        QImage bitmap;
        TZekImgCacheInfo info;
        ASSERT_TRUE(ctrl.GetThumbnail(bitmap, older, info, 100));
    };
    // Searches the raw bytes of the cache files for the photo's path, without relying on their
    // layout.
    const auto cachesOlder = [&] {
        for (const QString &name : QDir(cacheDir).entryList({QStringLiteral("*.dat")}, QDir::Files))
            if (test::readFile(cacheDir + QLatin1Char('/') + name).contains(older.toUtf8())) return true;
        return false;
    };
    {  // as a version before this one left it (the shipped settings may hold the mark by now)
        TQuillmereViewerConfigration before(folder.program);
        ASSERT_EQ(before.Load(), TQuillmereViewerConfigration::LoadResult::Loaded);
        // Without the mark the settings look like those of a first start, which is what triggers
        // the removal.
        before.store().DeleteNode(QStringLiteral("/system_config/cachesystem/upright_thumbnails"));
        ASSERT_TRUE(before.Save());
        ASSERT_FALSE(before.cacheHoldsUprightThumbnails());
    }
    QDir().mkpath(cacheDir);
    writeOldCache();
    // Shows that the marker can be found at all; without this, its absence after the first start
    // would prove nothing.
    ASSERT_TRUE(cachesOlder());
    {
        TQuillmereViewerForm window(folder.program, shell::ParseCommandLine({folder.pictures}, QStringLiteral("/")));
        window.show();
        waitForPanel(window.folderPanel());
    }
    EXPECT_FALSE(cachesOlder());
    TQuillmereViewerConfigration config(folder.program);
    // Read back from disk after the window has gone, because a mark kept only in memory would have
    // the cache removed again at the next start.
    ASSERT_EQ(config.Load(), TQuillmereViewerConfigration::LoadResult::Loaded);
    EXPECT_TRUE(config.cacheHoldsUprightThumbnails());

    writeOldCache();  // made by this version: kept from now on
    {
        TQuillmereViewerForm window(folder.program, shell::ParseCommandLine({folder.pictures}, QStringLiteral("/")));
        window.show();
        waitForPanel(window.folderPanel());
    }
    // The mark is now in the settings, so the second start must leave the files alone; removing
    // them each time would make the cache useless.
    EXPECT_TRUE(cachesOlder());
}

// The panel's size is kept at close only when the window closes in the thumbnail mode.
TEST(ThumbnailMode, SizeIsKeptOnlyWhenClosingInThatMode) {
    PictureFolder folder(1);
    TQuillmereViewerConfigration config(folder.program);
    ASSERT_EQ(config.Load(), TQuillmereViewerConfigration::LoadResult::Loaded);
    config.store().SetValue(QStringLiteral("/system_config/thumb_show"), QStringLiteral("size_mode"),
                            QStringLiteral("savesize"));
    ASSERT_TRUE(config.Save());
    // The size in the settings before the window runs, which the file must still hold at the end.
    const QSize before = config.readThumbShow().size;
    {
        TQuillmereViewerForm window(folder.program, shell::ParseCommandLine({folder.pictures}, QStringLiteral("/")));
        window.show();
        waitForPanel(window.folderPanel());
        window.resize(700, 500);
        QApplication::processEvents();
        // The resize must have changed the panel's size. If both were equal, a size saved by
        // mistake would go unnoticed.
        ASSERT_NE(window.folderPanel()->size(), before);
        QTest::keyClick(&window, Qt::Key_F1);  // on to the explorer mode
        // The window has to be in another mode when it closes; closing in the thumbnail mode would
        // save the size.
        ASSERT_NE(window.displayMode(), shell::dmThumbnail);
        window.close();
    }
    TQuillmereViewerConfigration reread(folder.program);
    ASSERT_EQ(reread.Load(), TQuillmereViewerConfigration::LoadResult::Loaded);
    EXPECT_EQ(reread.readThumbShow().size, before);
}

// A start: a name with an extension must be a file; the start's folder joins the recent folders.
TEST(StartUp, AFolderWithAnExtensionIsAMissingFileAndTheFolderIsRemembered) {
    PictureFolder folder(1);
    const QString dotted = folder.box.path(QStringLiteral("my.pics"));
    QDir().mkpath(dotted);
    {
        QString message;
        // Prepared before the window is made, because the message comes from the constructor,
        // which would otherwise block. The window need not be shown for this.
        test::acceptNextBox(&message);
        TQuillmereViewerForm window(folder.program, shell::ParseCommandLine({dotted}, QStringLiteral("/")));
        EXPECT_EQ(message, QStringLiteral("指定されたファイルは存在しません。"));
        // Although "my.pics" exists as a folder, it is not opened: the dot makes the start look
        // for a file of that name.
        EXPECT_NE(window.currentTarget(), dotted);
    }
    { TQuillmereViewerForm first(folder.program, shell::ParseCommandLine({folder.pictures}, QStringLiteral("/"))); }
    // The first window was destroyed without being shown, and a second one reads the list afresh,
    // so the folder must have gone through the settings.
    TQuillmereViewerForm second(folder.program, shell::ParseCommandLine({folder.pictures}, QStringLiteral("/")));
    QStringList remembered;
    // The entries are compared by their text, which is the folder with a slash and its number in
    // the list; "&1" makes the digit the key for the newest entry.
    for (const QAction *action : second.recentFolderMenu()->actions()) remembered.append(action->text());
    EXPECT_TRUE(remembered.contains(folder.pictures + QStringLiteral("/ (&1)")))
        << remembered.join(QLatin1Char('|')).toStdString();
}

}  // namespace
}  // namespace qm::app

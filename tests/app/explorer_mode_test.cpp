// The window's explorer mode with the explorer's own core: F1 reaches it and
// leaves it, its title, status bar, page box and command states, the pages
// filled by the workers, going up, and deleting the selected entries.

#include "app/ui/main_window.h"

#include "explorer/ui/archive_list.h"
#include "explorer/ui/exp_album_tab.h"
#include "explorer/ui/exp_area_frame.h"
#include "explorer/ui/exp_img_panel.h"
#include "explorer/ui/exp_info_pages.h"
#include "explorer/ui/exp_list_model.h"
#include "settings/configuration.h"
#include "support/modal_boxes.h"
#include "support/test_support.h"
#include "thumbs/ui/folder_tree.h"
#include "thumbs/ui/zek_image_panel.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QTest>
#include <QThread>

#include <functional>

#include <gtest/gtest.h>

namespace qm::app {
namespace {

// A folder with known contents, on which the counts in the tests rest. The top level has five
// entries: "sub", three pictures and notes.txt. "sub" has four: three files of 1000 bytes and
// ".cache", which holds a file of 64 KB.
struct ExplorerFolder {
    // Comes first, since `program` and `pictures` are both initialized from it.
    test::Sandbox box;
    QString program = test::makeProgramFolder(box);
    QString pictures = box.path(QStringLiteral("pictures"));
    ExplorerFolder() {
        // Creates the whole chain of folders in one call. It has to come before the pictures are
        // saved, because `QImage::save` makes no folders.
        QDir().mkpath(pictures + QStringLiteral("/sub/.cache"));
        for (int i = 0; i < 3; ++i) {
            QImage image(48, 36, QImage::Format_RGB888);
            // Hues 0, 40 and 80 give each picture a colour of its own.
            image.fill(QColor::fromHsv(i * 40, 180, 200));
            image.save(QStringLiteral("%1/p%2.png").arg(pictures).arg(i), "PNG");
            box.write(QStringLiteral("pictures/sub/f%1.bin").arg(i), QByteArray(1000, 'x'));
        }
        box.write(QStringLiteral("pictures/sub/.cache/big.bin"), QByteArray(64 * 1024, 'x'));
        box.write(QStringLiteral("pictures/notes.txt"), "notes");
    }
    QString path(const QString &name) const { return pictures + QLatin1Char('/') + name; }
};

QString waitForLabel(explorer_ui::TExpAreaFrame &frame, const char *label,
                     const std::function<bool(const QString &)> &done) {
    // Events are processed between the sleeps so that a worker's result can reach the label, for
    // at most 5000 rounds of about 1 ms. The last text is returned whether or not `done` held, so
    // a timeout shows up as a wrong text in the caller's comparison.
    QLabel *shown = frame.infoPages().label(label);
    for (int i = 0; i < 5000 && !done(shown->text()); ++i) {
        QApplication::processEvents();
        QThread::msleep(1);
    }
    return shown->text();
}

void selectOnly(explorer_ui::TExpAreaFrame &frame, const QStringList &paths) {
    explorer_ui::TZekExpImgPanel &list = frame.list();
    // `Select` adds to what is selected, so the old selection is cleared first. Each path also
    // becomes the current entry, which leaves the focus on the last one.
    list.selectionModel()->clear();
    for (const QString &path : paths)
        list.selectionModel()->setCurrentIndex(list.listModel().index(list.listModel().rowOf(path)),
                                               QItemSelectionModel::Select);
}

TEST(ExplorerMode, F1ReachesItWithItsTitleStatusPageBoxAndCommands) {
    ExplorerFolder folder;
    // A folder as the argument starts the window in thumbnail mode, one F1 away from the explorer.
    TQuillmereViewerForm window(folder.program, shell::ParseCommandLine({folder.pictures}, QStringLiteral("/")));
    window.show();
    ASSERT_EQ(window.displayMode(), shell::dmThumbnail);
    QTest::keyClick(&window, Qt::Key_F1);
    ASSERT_EQ(window.displayMode(), shell::dmExplorer);
    explorer_ui::TExpAreaFrame *frame = window.explorerFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->isVisible());
    EXPECT_FALSE(window.folderPanel()->isVisible());
    EXPECT_TRUE(window.folderTree()->isVisible());  // beside the frame now
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Quillmere Viewer - [ Explorer Mode ]"));
    EXPECT_EQ(frame->list().ItemCount(), 5);  // sub, p0 … p2, notes.txt
    EXPECT_EQ(window.statusText(1), QStringLiteral("ItemCount: 5"));
    // The status bar shows the width one higher than the frame's own and the height as it is.
    EXPECT_EQ(window.statusText(0),
              QStringLiteral("AreaSize： %1 x %2 px").arg(frame->width() + 1).arg(frame->height()));
    // In this mode the page box counts entries: the first of five.
    EXPECT_EQ(window.pageNumberText(), QStringLiteral("1/5"));
    EXPECT_EQ(frame->pages().currentIndex(), 0);
    // There are no pages to turn, so this command is off, while those that work on the entries
    // stay on.
    EXPECT_FALSE(window.action(QStringLiteral("ProcNextPage"))->isEnabled());
    EXPECT_TRUE(window.action(QStringLiteral("ProcDelete"))->isEnabled());
    EXPECT_TRUE(window.action(QStringLiteral("ProcMakeAlbum"))->isEnabled());
    EXPECT_FALSE(window.action(QStringLiteral("ProcSave"))->isEnabled());

    // Paging does nothing here; the focused entry moves the page box.
    window.MovePage(shell::PageMove::Next);
    EXPECT_EQ(window.pageNumberText(), QStringLiteral("1/5"));
    // The folder comes before the files and these go by name, so notes.txt precedes the pictures
    // and p1.png is the fourth entry.
    selectOnly(*frame, {folder.path(QStringLiteral("p1.png"))});
    EXPECT_EQ(window.pageNumberText(), QStringLiteral("4/5"));  // sub, notes.txt, p0, p1

    // Two more presses close the circle: explorer, image, thumbnail.
    QTest::keyClick(&window, Qt::Key_F1);
    EXPECT_EQ(window.displayMode(), shell::dmImage);
    EXPECT_FALSE(frame->isVisible());
    // Only the ending is compared, so the test does not depend on which of the pictures is shown.
    EXPECT_TRUE(window.windowTitle().endsWith(QStringLiteral(".png - Quillmere Viewer")));
    QTest::keyClick(&window, Qt::Key_F1);
    EXPECT_EQ(window.displayMode(), shell::dmThumbnail);
    EXPECT_TRUE(window.folderTree()->isVisible());  // back beside the folder panel
}

TEST(ExplorerMode, TheWorkersFillThePages) {
    ExplorerFolder folder;
    TQuillmereViewerForm window(folder.program, shell::ParseCommandLine({folder.pictures}, QStringLiteral("/")));
    window.show();
    // The command enters the explorer directly, without stepping through the modes with F1.
    window.action(QStringLiteral("ProcChangeModeExproler"))->trigger();
    explorer_ui::TExpAreaFrame &frame = *window.explorerFrame();
    // Three files of 1000 bytes count 0 KB each; ".cache" is passed over.
    selectOnly(frame, {folder.path(QStringLiteral("sub"))});
    // The name is there as soon as the entry is selected; the size comes from a worker and has to
    // be waited for.
    EXPECT_EQ(frame.infoPages().label("lblFileName")->text(), QStringLiteral("sub"));
    // Each file is cut to whole KB before adding: 1000 / 1024 is 0, three times. Adding the bytes
    // first would give 3000 / 1024 = 2 KB, and counting ".cache" would add 64.
    EXPECT_EQ(waitForLabel(frame, "lblFileSize", [](const QString &t) { return t.endsWith(QStringLiteral("KB")); }),
              QStringLiteral("0 KB"));
    selectOnly(frame, {folder.path(QStringLiteral("p2.png"))});
    EXPECT_EQ(frame.infoPages().label("lblFileName")->text(), QStringLiteral("p2.png"));
    EXPECT_EQ(frame.infoPages().label("lblImgFileName")->text(), QStringLiteral("p2.png"));
    // Accepting the first text that appears works only as long as the label is empty until the
    // worker has read this picture.
    EXPECT_EQ(waitForLabel(frame, "lblImageSize", [](const QString &t) { return !t.isEmpty(); }),
              QStringLiteral("48 × 36 ドット"));
    // Read without a wait of its own, so the load time and the Exif text must be in place by the
    // time the image size is.
    EXPECT_TRUE(frame.infoPages().label("lblLoadTime")->text().endsWith(QStringLiteral(" 秒")));
    EXPECT_EQ(frame.infoPages().label("lblExifDescription")->text(), QStringLiteral("Exif情報はありません。"));
}

TEST(ExplorerMode, AFolderOpensInTheListAndShiftEnterGoesUp) {
    ExplorerFolder folder;
    TQuillmereViewerForm window(folder.program, shell::ParseCommandLine({folder.pictures}, QStringLiteral("/")));
    window.show();
    window.action(QStringLiteral("ProcChangeModeExproler"))->trigger();
    explorer_ui::TExpAreaFrame &frame = *window.explorerFrame();
    explorer_ui::TZekExpImgPanel &list = frame.list();
    // Emitting the signal stands for a double click or Enter on the row.
    emit list.activated(list.listModel().index(list.listModel().rowOf(folder.path(QStringLiteral("sub")))));
    // Both paths are cleaned before they are compared, so a trailing slash makes no difference.
    EXPECT_EQ(QDir::cleanPath(list.folder()), folder.path(QStringLiteral("sub")));
    EXPECT_EQ(QDir::cleanPath(window.currentTarget()), folder.path(QStringLiteral("sub")));  // the tree followed
    EXPECT_EQ(window.statusText(1), QStringLiteral("ItemCount: 4"));                         // .cache and three files
    QTest::keyClick(&window, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(QDir::cleanPath(list.folder()), folder.pictures);
    EXPECT_EQ(window.statusText(1), QStringLiteral("ItemCount: 5"));
}

// An archive named at start opens in the archive list; Shift+Up goes back to its folder.
TEST(ExplorerMode, AnArchiveTargetOpensItsContentsAndShiftUpLeavesIt) {
    ExplorerFolder folder;
    const QString archive = folder.path(QStringLiteral("sample.lzh"));
    // The copy must be in place before the window is built, because the window receives it as its
    // start target.
    ASSERT_TRUE(QFile::copy(test::testDataPath(QStringLiteral("archives/sample.lzh")), archive));
    {
        // The configuration is changed and saved in a scope of its own, so this object is gone
        // before the window is built for the same program folder. The list has to name "lzh" for
        // the sample to open as an archive.
        TQuillmereViewerConfigration config(folder.program);
        ASSERT_EQ(config.Load(), TQuillmereViewerConfigration::LoadResult::Loaded);
        config.store().SetValue(QStringLiteral("/system_config/explorer"), QStringLiteral("showarchive"),
                                QStringLiteral("zip,lzh"));
        ASSERT_TRUE(config.Save());
    }
    TQuillmereViewerForm window(folder.program, shell::ParseCommandLine({archive}, QStringLiteral("/")));
    window.show();
    ASSERT_EQ(window.displayMode(), shell::dmExplorer);
    explorer_ui::TExpAreaFrame &frame = *window.explorerFrame();
    ASSERT_TRUE(frame.archiveShown());
    explorer_ui::ArchiveListView &list = frame.archiveList();
    ASSERT_EQ(list.topLevelItemCount(), 2);
    EXPECT_EQ(list.topLevelItem(0)->text(0), QStringLiteral("readme.txt"));
    EXPECT_EQ(list.topLevelItem(0)->text(1), QStringLiteral("540"));
    EXPECT_EQ(list.columnCount(), 7);
    // Sent to the archive list itself, which is the view in use at this point.
    QTest::keyClick(&list, Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_FALSE(frame.archiveShown());
    EXPECT_EQ(QDir::cleanPath(frame.list().folder()), folder.pictures);  // its folder, not the one above
}

// A builder that writes down its arguments and its working folder.
QString fakeBuilder(const QString &programFolder) {
    // The window starts the builder under this name from its program folder, so the script takes
    // its place.
    const QString builder = QDir(programFolder).filePath(QStringLiteral("Quillmere_Album"));
    QFile script(builder);
    EXPECT_TRUE(script.open(QIODevice::WriteOnly));
    // `$0` is the script's own path, which puts the records beside it. The arguments are written
    // to ".tmp" and then renamed, so a reader that finds ".args" finds it complete; ".cwd" is
    // written earlier and is there by then too.
    script.write(
        "#!/bin/sh\npwd > \"$0.cwd\"\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.tmp\"\n"
        "mv \"$0.tmp\" \"$0.args\"\n");
    script.close();
    // A newly written file has no execute permission, and the script could not be started without
    // it.
    script.setPermissions(script.permissions() | QFile::ExeOwner);
    return builder;
}

QStringList waitForArguments(const QString &builder) {
    QFile recorded(builder + QStringLiteral(".args"));
    // Waits about 5 s at least, without running the event loop, so the builder must already have
    // been started when this is called. If nothing was recorded, the list comes back empty.
    for (int i = 0; i < 5000 && !recorded.exists(); ++i) QThread::msleep(1);
    if (!recorded.open(QIODevice::ReadOnly)) return {};
    QStringList lines = QString::fromUtf8(recorded.readAll()).split(QLatin1Char('\n'));
    // The script ends each argument with a line break, so the split leaves an empty piece at the
    // end: "a\nb\n" gives "a", "b" and "".
    lines.removeLast();
    recorded.close();
    // Removed so that the next call waits for a new record instead of reading this one again.
    recorded.remove();
    return lines;
}

TEST(ExplorerMode, AlbumsAreMadeByTheBuilderWithAnArgumentList) {
    ExplorerFolder folder;
    const QString builder = fakeBuilder(folder.program);
    TQuillmereViewerForm window(folder.program, shell::ParseCommandLine({folder.pictures}, QStringLiteral("/")));
    window.show();
    // The command: every picture of the folder, the builder's window open.
    window.action(QStringLiteral("ProcMakeAlbum"))->trigger();
    QStringList arguments = waitForArguments(builder);
    ASSERT_FALSE(arguments.isEmpty());
    EXPECT_EQ(arguments.first(), QStringLiteral("mode=formopen"));
    // The pictures close the argument list in name order. Comparing the last three leaves the
    // options between them and the mode open.
    EXPECT_EQ(arguments.mid(arguments.size() - 3),
              (QStringList{folder.path(QStringLiteral("p0.png")), folder.path(QStringLiteral("p1.png")),
                           folder.path(QStringLiteral("p2.png"))}));
    // `canonicalPath` resolves links so that both sides name the folder the same way, and
    // `trimmed` drops the line break that `pwd` adds.
    EXPECT_EQ(test::readFile(builder + QStringLiteral(".cwd")).trimmed(),
              QDir(folder.program).canonicalPath().toUtf8());

    // The explorer's tab: the selected pictures, made at once.
    window.action(QStringLiteral("ProcChangeModeExproler"))->trigger();
    explorer_ui::TExpAreaFrame &frame = *window.explorerFrame();
    explorer_ui::ExpAlbumTab &tab = frame.albumTab();
    // Answers the tab's question with yes, so `MakeAlbum` goes on without a box to close.
    tab.confirm = [](const QString &) { return true; };
    // The text file is selected along with the picture, but the argument list has to end with the
    // picture.
    selectOnly(frame, {folder.path(QStringLiteral("p2.png")), folder.path(QStringLiteral("notes.txt"))});
    tab.MakeAlbum();
    arguments = waitForArguments(builder);
    ASSERT_FALSE(arguments.isEmpty());
    EXPECT_EQ(arguments.first(), QStringLiteral("mode=mkalbm"));
    EXPECT_TRUE(
        arguments.contains(QStringLiteral("albumfilenm=") + folder.path(QStringLiteral("新しいアルバム.albm"))));
    EXPECT_EQ(arguments.last(), folder.path(QStringLiteral("p2.png")));
}

TEST(ExplorerMode, DeleteMovesTheSelectedEntriesToTheTrash) {
    ExplorerFolder folder;
    // The environment belongs to the whole process, so the value is kept and put back after the
    // test.
    const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", folder.box.path(QStringLiteral("share")).toLocal8Bit());  // the trash goes here
    {
        // The window lives in this inner scope, so it is gone before the variable is changed back.
        TQuillmereViewerForm window(folder.program, shell::ParseCommandLine({folder.pictures}, QStringLiteral("/")));
        window.show();
        window.action(QStringLiteral("ProcChangeModeExproler"))->trigger();
        explorer_ui::TExpAreaFrame &frame = *window.explorerFrame();
        selectOnly(frame, {folder.path(QStringLiteral("p0.png")), folder.path(QStringLiteral("notes.txt"))});
        QString question;
        // Set up before the command, because the question holds up `trigger()` until it is
        // answered.
        test::acceptNextBox(&question);
        window.action(QStringLiteral("ProcDelete"))->trigger();
        EXPECT_EQ(question, QStringLiteral("選択した 2 個の項目をごみ箱に移動しますか？"));
        EXPECT_FALSE(QFileInfo::exists(folder.path(QStringLiteral("p0.png"))));
        EXPECT_FALSE(QFileInfo::exists(folder.path(QStringLiteral("notes.txt"))));
        EXPECT_TRUE(QFileInfo::exists(folder.path(QStringLiteral("p1.png"))));
        // Five entries less the two deleted ones; the list and the status bar must both have
        // followed by the time the command returns.
        EXPECT_EQ(frame.list().ItemCount(), 3);
        EXPECT_EQ(window.statusText(1), QStringLiteral("ItemCount: 3"));
    }
    qputenv("XDG_DATA_HOME", dataHome);
}

}  // namespace
}  // namespace qm::app

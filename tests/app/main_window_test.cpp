// The main window driven like a user: keys, menu commands, titles, page
// numbers, enabled commands and the picture's pixels after edits; and the
// command table its menus, pop-up menu and buttons are built from.

#include "app/ui/main_window.h"
#include "album/album_writer.h"
#include "app/shell/command_states.h"
#include "app/shell/dialog_filters.h"
#include "app/ui/command_table.h"
#include "app/ui/japanese_texts.h"
#include "base/file_kinds.h"
#include "controls/ui/zek_image_button.h"
#include "dialogs/ui/angle_dialog.h"
#include "dialogs/ui/fit_to_contents.h"
#include "dialogs/ui/image_info_dialog.h"
#include "imaging/codecs/bmp_codec.h"
#include "imaging/pixels/bitmap.h"
#include "support/modal_boxes.h"
#include "support/test_support.h"
#include "view/ui/zek_image_area.h"
#include "view/view_geometry.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace qm::app {
namespace {

// Three noise pictures in a sandbox of the test's own: 120x80, 130x80 and 140x80. The widths
// differ so that a size tells which picture is shown; pic1, for instance, is 130x80 and must read
// 80x130 after a quarter turn. The tests declare the folder before the window, so it is destroyed
// after the window that reads from it.
struct Folder {
    test::Sandbox box;
    Folder() {
        for (int i = 0; i < 3; ++i)
            box.write(QStringLiteral("pic%1.bmp").arg(i),
                      imaging::EncodeBmp(test::noiseImage(120 + 10 * i, 80, unsigned(i), imaging::kFormat24), 24));
    }
};

using test::makeProgramFolder;

// A program folder of this test's own: a start writes the settings (the recent folders).
QString ownProgramFolder() {
    // Both are function statics: the folder is made at the first call and then shared by the tests
    // of this process that call this function, so settings written by one window are there for the
    // next. A test that changes settings through the configuration makes a program folder in its
    // own sandbox instead. The box stands before the path, whose initialiser needs it.
    static test::Sandbox box;
    static const QString program = makeProgramFolder(box);
    return program;
}

TEST(MainWindow, OpensAPictureAndPagesThroughTheFolder) {
    Folder folder;
    const QString first = folder.box.path(QStringLiteral("pic0.bmp"));
    TQuillmereViewerForm window(ownProgramFolder(), shell::ParseCommandLine({first}, QStringLiteral("/")));
    window.show();
    EXPECT_EQ(window.displayMode(), shell::dmImage);
    EXPECT_TRUE(window.windowTitle().startsWith(QStringLiteral("pic0.bmp - Quillmere Viewer")))
        << window.windowTitle().toStdString();
    // Found by its object name; renaming the box in the window makes this null, and the ASSERT
    // ends the test before the pointer is used.
    const auto *pageNo = window.findChild<QLineEdit *>(QStringLiteral("edtPageNo"));
    ASSERT_NE(pageNo, nullptr);
    // The starting index is read, not assumed, and the later checks are computed from it. Indexes
    // count from 0 and page numbers from 1, and paging wraps: from index 2 of 3 the next is (2 +
    // 1) % 3 = 0, shown as "1/3".
    const int index = window.imageArea()->ImageIndex();
    EXPECT_EQ(pageNo->text(), QStringLiteral("%1/3").arg(index + 1));
    QTest::keyClick(&window, Qt::Key_Right);
    // The new picture may be shown only after the key press returns, so the index, the target and
    // the page number are read after this wait.
    window.imageArea()->WaitUntilShown();
    EXPECT_EQ(window.imageArea()->ImageIndex(), (index + 1) % 3);
    EXPECT_EQ(window.currentTarget(), window.imageArea()->FileName());
    EXPECT_EQ(pageNo->text(), QStringLiteral("%1/3").arg((index + 1) % 3 + 1));
    QTest::keyClick(&window, Qt::Key_Left);
    window.imageArea()->WaitUntilShown();
    EXPECT_EQ(window.imageArea()->ImageIndex(), index);
    EXPECT_TRUE(window.statusText(0).startsWith(QStringLiteral("ImageSize： ")));
    EXPECT_TRUE(window.statusText(1).startsWith(QStringLiteral("FileSize： ")));
}

TEST(MainWindow, ImageModeCentresFirstThenKeepsTheSavedPosition) {
    Folder folder;
    TQuillmereViewerForm window(
        ownProgramFolder(),
        shell::ParseCommandLine({folder.box.path(QStringLiteral("pic0.bmp"))}, QStringLiteral("/")));
    window.show();
    const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
    // Centring is worked out from the frame, not the client area: in a work area 1920 wide
    // starting at 0, a frame 800 wide belongs at (1920 - 800) / 2 = 560. The tolerance below is
    // the sum of the horizontal and vertical distances, so 3 across and 5 down would just pass.
    const QPoint centred(work.left() + (work.width() - window.frameGeometry().width()) / 2,
                         work.top() + (work.height() - window.frameGeometry().height()) / 2);
    // Placed before it is shown: the frame it gets then may shift it by its own width.
    EXPECT_LE((window.pos() - centred).manhattanLength(), 8);
    EXPECT_EQ(window.savedWindowPosition(), window.pos());

    // Moving alone is not what the test relies on; the page turn that follows makes the window
    // record (30, 40) as its saved position.
    window.move(30, 40);
    QTest::keyClick(&window, Qt::Key_Right);  // paging takes the position the user gave the window
    window.imageArea()->WaitUntilShown();
    EXPECT_EQ(window.savedWindowPosition(), QPoint(30, 40));
    window.NextMode();  // thumbnail
    // A move in thumbnail mode must leave the image mode's saved position alone. If it were
    // recorded too, the window would come back at (200, 100) when the cycle reaches the image mode
    // again.
    window.move(200, 100);
    window.NextMode();  // explorer
    window.NextMode();  // image
    window.imageArea()->WaitUntilShown();
    EXPECT_EQ(window.pos(), QPoint(30, 40));  // "fixation": back where it was in the image mode
}

TEST(MainWindow, BarAndModeCommandsAndThePopupMenu) {
    Folder folder;
    TQuillmereViewerForm window(
        makeProgramFolder(folder.box),
        shell::ParseCommandLine({folder.box.path(QStringLiteral("pic0.bmp"))}, QStringLiteral("/")));
    window.show();
    QAction *statusBarCommand = window.action(QStringLiteral("SetStatusBar"));
    // The starting state is read, not assumed, so the test holds whichever way the settings have
    // the status bar. What counts is that the bar and the command's check mark change together.
    const bool shown = window.statusBar()->isVisible();
    EXPECT_EQ(statusBarCommand->isChecked(), shown);
    statusBarCommand->trigger();
    EXPECT_EQ(window.statusBar()->isVisible(), !shown);
    EXPECT_EQ(statusBarCommand->isChecked(), !shown);
    // Triggered twice, so the menu bar is hidden and shown again; the command has to work while
    // the bar it belongs to is hidden.
    window.action(QStringLiteral("SetMenuBar"))->trigger();
    window.action(QStringLiteral("SetMenuBar"))->trigger();
    EXPECT_TRUE(window.menuBar()->isVisible());

    QStringList groups;
    // Commands and separators without a submenu are passed over, so the list holds the titles of
    // the submenus in the order the pop-up menu shows them.
    for (QAction *entry : window.popupMenu()->actions())
        if (entry->menu()) groups << entry->menu()->title();
    EXPECT_EQ(groups,
              (QStringList{"モードチェンジ", "ページ移動", "表示", "ズーム", "回転／反転", "イメージフィルタ"}));
    // The event is delivered directly and handled before sendEvent returns. The menu must
    // therefore open without waiting for a choice: a menu run with its own event loop would hold
    // the test here, and the visibility check below would come too late.
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5), window.imageArea()->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(window.imageArea(), &click);
    EXPECT_TRUE(window.popupMenu()->isVisible());
    window.popupMenu()->hide();

    window.action(QStringLiteral("ProcChangeModeThumb"))->trigger();
    EXPECT_EQ(window.displayMode(), shell::dmThumbnail);
    EXPECT_TRUE(statusBarCommand->isEnabled());
    EXPECT_EQ(statusBarCommand->isChecked(), window.statusBar()->isVisible());  // the thumbnail mode's own bars
    window.action(QStringLiteral("ProcChangeModeImage"))->trigger();
    EXPECT_EQ(window.displayMode(), shell::dmImage);
}

TEST(MainWindow, ArrowKeysAndWheelScrollByEightPixels) {
    Folder folder;
    const QString tall = folder.box.write(QStringLiteral("tall.bmp"),
                                          imaging::EncodeBmp(test::noiseImage(200, 2000, 1, imaging::kFormat24), 24));
    TQuillmereViewerForm window(ownProgramFolder(), shell::ParseCommandLine({tall}, QStringLiteral("/")));
    window.show();
    // At its original size the picture is 2000 pixels high and overflows the view. Fitted to the
    // window it would leave nothing to scroll.
    window.action(QStringLiteral("ProcOrgSize"))->trigger();
    // Lets the pending layout run, so that the scroll bar has its new range before it is read.
    QApplication::processEvents();
    // A QScrollArea puts its widget into a viewport, so the scroll area is two parents up from the
    // image area. The cast gives null if that nesting changes, and the ASSERT stops there.
    auto *box = qobject_cast<QScrollArea *>(window.imageArea()->parentWidget()->parentWidget());
    ASSERT_NE(box, nullptr);
    QScrollBar *bar = box->verticalScrollBar();
    // Two steps of 8 need room for 16; with a shorter range the value would be clamped and the
    // checks below would say nothing about the step size.
    ASSERT_GT(bar->maximum(), 16);
    QTest::keyClick(&window, Qt::Key_Down);
    QTest::keyClick(&window, Qt::Key_Down);
    EXPECT_EQ(bar->value(), 16);
    QTest::keyClick(&window, Qt::Key_Up);
    EXPECT_EQ(bar->value(), 8);
    const QPointF at(5, 5);
    // An angle of -120 is one notch of an ordinary wheel, turned towards the user. It must move
    // the bar by the same step as an arrow key, from 8 to 16.
    QWheelEvent towardsUser(at, window.imageArea()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                            Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(window.imageArea(), &towardsUser);
    EXPECT_EQ(bar->value(), 16);
}

TEST(MainWindow, ZoomEditsUndoAndClose) {
    Folder folder;
    TQuillmereViewerForm window(
        ownProgramFolder(),
        shell::ParseCommandLine({folder.box.path(QStringLiteral("pic1.bmp"))}, QStringLiteral("/")));
    window.show();
    // Starts the zoom from a known 100 %, so that one step in gives 125 % and one step out returns
    // to 100 %, where the title carries no zoom suffix.
    window.action(QStringLiteral("ProcOrgSize"))->trigger();
    EXPECT_EQ(window.imageArea()->Zoom(), 100);
    window.action(QStringLiteral("FilterZoomIn"))->trigger();
    EXPECT_TRUE(window.windowTitle().endsWith(QStringLiteral(" <Zoom 125%>"))) << window.windowTitle().toStdString();
    window.action(QStringLiteral("FilterZoomOut"))->trigger();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("pic1.bmp - Quillmere Viewer"));

    // Kept as a QImage value: Qt's implicit sharing separates it from the picture when that is
    // edited, so it can serve as the reference for the undo.
    const QImage before = window.imageArea()->ImageBitmap();
    EXPECT_FALSE(window.action(QStringLiteral("ProcRollBack"))->isEnabled());
    window.action(QStringLiteral("FilterNega"))->trigger();
    const QRgb p = before.pixel(5, 5);
    // The negative is taken channel by channel as 255 minus the value; a pixel of (10, 200, 255)
    // becomes (245, 55, 0).
    EXPECT_EQ(window.imageArea()->ImageBitmap().pixel(5, 5), qRgb(255 - qRed(p), 255 - qGreen(p), 255 - qBlue(p)));
    EXPECT_TRUE(window.action(QStringLiteral("ProcRollBack"))->isEnabled());
    window.action(QStringLiteral("ProcRollBack"))->trigger();
    EXPECT_EQ(window.imageArea()->ImageBitmap(), before);
    EXPECT_FALSE(window.action(QStringLiteral("ProcRollBack"))->isEnabled());
    window.action(QStringLiteral("ProcRightRotate"))->trigger();
    // pic1 is 130x80, and a right turn swaps the sides exactly. The turn by an entered angle,
    // tested further down, gives sides one pixel longer.
    EXPECT_EQ(window.imageArea()->ImageBitmap().size(), QSize(80, 130));

    int asked = 0;  // the turned picture is left unsaved
    // Stands in for the question about unsaved edits, which would otherwise need a user. Answering
    // Discard lets the mode change go ahead, and the counter shows that leaving the image mode
    // asked once.
    window.setUnsavedQuestion([&asked] {
        ++asked;
        return UnsavedEdits::Answer::Discard;
    });
    QTest::keyClick(&window, Qt::Key_F1);  // next mode: thumbnail (its view comes later)
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(window.displayMode(), shell::dmThumbnail);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Quillmere Viewer - [ Thumbnail Mode ]"));
    EXPECT_FALSE(window.action(QStringLiteral("FilterZoomIn"))->isEnabled());
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
}

// Ctrl with "+", "−" and "0" zoom in, out and to 100 %, from the main keys and the keypad, with or
// without the menu bar, also while the page-number box has the focus; where the zoom commands are
// disabled the keys do nothing. The window's own key handling leaves these keys to the commands.
TEST(MainWindow, ZoomKeys) {
    Folder folder;
    TQuillmereViewerForm window(
        ownProgramFolder(),
        shell::ParseCommandLine({folder.box.path(QStringLiteral("pic1.bmp"))}, QStringLiteral("/")));
    window.show();
    QApplication::setActiveWindow(&window);  // shortcuts are the active window's
    // Sends the key with Ctrl to the widget that has the focus, or to the window if none has, as
    // the keyboard would. It returns the zoom after the press, so a whole step can be checked in
    // one line; extra carries the keypad modifier.
    const auto zoomKey = [&window](Qt::Key key, Qt::KeyboardModifiers extra = {}) {
        QWidget *focus = window.focusWidget() ? window.focusWidget() : &window;
        QTest::keyClick(focus, key, Qt::ControlModifier | extra);
        return window.imageArea()->Zoom();
    };
    const struct {
        const char *command;
        QKeySequence keys;
    } shown[] = {{"FilterZoomIn", QKeySequence(Qt::CTRL | Qt::Key_Plus)},
                 {"FilterZoomOut", QKeySequence(Qt::CTRL | Qt::Key_Minus)},
                 {"ProcOrgSize", QKeySequence(Qt::CTRL | Qt::Key_0)}};
    for (const auto &entry : shown) {
        QAction *command = window.action(QString::fromLatin1(entry.command));
        // The menus show the shortcut beside the caption.
        EXPECT_EQ(command->shortcut().toString(), entry.keys.toString()) << entry.command;
        bool inMenu = false;
        // Looks through the menus directly on the menu bar, not into their submenus. A zoom
        // command moved into a submenu would fail here.
        for (QAction *menu : window.menuBar()->actions())
            inMenu = inMenu || (menu->menu() && menu->menu()->actions().contains(command));
        EXPECT_TRUE(inMenu) << entry.command;
    }

    // Starts from the fitted view, so Ctrl+0 has to do two things: set 100 % and leave the fitting
    // mode, which the view mode check confirms.
    window.action(QStringLiteral("ProcFitWindow"))->trigger();
    EXPECT_EQ(zoomKey(Qt::Key_0), 100);
    EXPECT_EQ(window.imageArea()->ViewMode(), view::avmNomal);
    EXPECT_EQ(zoomKey(Qt::Key_Plus), 125);
    EXPECT_TRUE(window.windowTitle().endsWith(QStringLiteral(" <Zoom 125%>"))) << window.windowTitle().toStdString();
    EXPECT_EQ(zoomKey(Qt::Key_Minus), 100);
    // The zoom moves along fixed steps, here 90, 100 and 125. The presses from Ctrl+0 on give 100,
    // 125, 100, 90, 100, 125 and 100; the keypad keys must take the same steps as the main keys.
    EXPECT_EQ(zoomKey(Qt::Key_Minus, Qt::KeypadModifier), 90);
    EXPECT_EQ(zoomKey(Qt::Key_Plus, Qt::KeypadModifier), 100);
    EXPECT_EQ(zoomKey(Qt::Key_Plus, Qt::KeypadModifier), 125);
    EXPECT_EQ(zoomKey(Qt::Key_0), 100);

    // Qt runs a shortcut only if its action belongs to a visible widget. With the menu bar hidden,
    // these keys work only because the window itself holds the actions as well.
    window.action(QStringLiteral("SetMenuBar"))->trigger();
    ASSERT_FALSE(window.menuBar()->isVisible());
    EXPECT_EQ(zoomKey(Qt::Key_Plus), 125);
    EXPECT_EQ(zoomKey(Qt::Key_0), 100);
    QTest::keyClick(&window, Qt::Key_Space, Qt::ControlModifier);  // rectangle mode, whose key is held alike
    EXPECT_TRUE(window.action(QStringLiteral("RectMode"))->isChecked());
    EXPECT_EQ(window.imageArea()->DefaultCursor().shape(), Qt::CrossCursor);
    window.action(QStringLiteral("SetMenuBar"))->trigger();

    auto *pageNo = window.findChild<QLineEdit *>(QStringLiteral("edtPageNo"));
    ASSERT_NE(pageNo, nullptr);
    // The page-number box now gets the key presses first, as zoomKey sends them to the focus
    // widget. The zoom must still change and the box must keep its text.
    pageNo->setFocus();
    ASSERT_EQ(window.focusWidget(), pageNo);
    const QString page = pageNo->text();
    EXPECT_EQ(zoomKey(Qt::Key_Minus), 90);
    EXPECT_EQ(zoomKey(Qt::Key_0), 100);
    EXPECT_EQ(pageNo->text(), page);  // nothing typed into the box

    QTest::keyClick(&window, Qt::Key_F1);  // thumbnail mode: the zoom commands are disabled
    ASSERT_EQ(window.displayMode(), shell::dmThumbnail);
    // The commands' signals are counted, as the title alone would not show that a command ran
    // without effect. The connections are made only now, so the presses before the mode change do
    // not count.
    int triggered = 0;
    for (const auto &entry : shown)
        QObject::connect(window.action(QString::fromLatin1(entry.command)), &QAction::triggered,
                         [&triggered] { ++triggered; });
    for (const Qt::Key key : {Qt::Key_Plus, Qt::Key_Minus, Qt::Key_0}) zoomKey(key);
    EXPECT_EQ(triggered, 0);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Quillmere Viewer - [ Thumbnail Mode ]"));
}

// Keys people expect where the commands had none: the menus show them beside their commands, and
// they work like the commands (Delete with its question).
TEST(MainWindow, CommonKeysRunTheirCommands) {
    Folder folder;
    // Saved so that it can be put back at the end: the environment belongs to the whole process,
    // and later tests would otherwise send their trash into this sandbox.
    const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", folder.box.path(QStringLiteral("share")).toLocal8Bit());  // the trash goes here
    TQuillmereViewerForm window(
        ownProgramFolder(),
        shell::ParseCommandLine({folder.box.path(QStringLiteral("pic1.bmp"))}, QStringLiteral("/")));
    window.show();
    QApplication::setActiveWindow(&window);  // shortcuts are the active window's
    view::TZekImageArea *area = window.imageArea();
    area->WaitUntilShown();
    // These pairs are used for the shortcut and the menu only; what the keys do is tried
    // afterwards, one by one.
    const struct {
        const char *command;
        QKeySequence keys;
    } shown[] = {{"ProcFirstPage", QKeySequence(Qt::Key_Home)},
                 {"ProcLastPage", QKeySequence(Qt::Key_End)},
                 {"ProcDelete", QKeySequence(Qt::Key_Delete)},
                 {"ProcRollBack", QKeySequence(Qt::CTRL | Qt::Key_Z)},
                 {"ProcSave", QKeySequence(Qt::CTRL | Qt::Key_S)}};
    for (const auto &entry : shown) {
        QAction *command = window.action(QString::fromLatin1(entry.command));
        EXPECT_EQ(command->shortcut(), entry.keys) << entry.command;
        bool inMenu = false;
        for (QAction *menu : window.menuBar()->actions())
            inMenu = inMenu || (menu->menu() && menu->menu()->actions().contains(command));
        EXPECT_TRUE(inMenu) << entry.command;
    }
    // Presses a key, with its modifiers, on the focus widget and waits until a picture is shown,
    // so that the index, size and file name read next belong to the result of the press. It is
    // used for commands that stay on the same picture too.
    const auto press = [&window](QKeyCombination keys) {
        QTest::keyClick(window.focusWidget() ? window.focusWidget() : &window, keys.key(), keys.keyboardModifiers());
        window.imageArea()->WaitUntilShown();
    };
    // End goes to the last of three pictures, index 2, and Home back to index 0, whatever page the
    // window started on.
    press(Qt::Key_End);
    EXPECT_EQ(area->ImageIndex(), 2);
    press(Qt::Key_Home);
    EXPECT_EQ(area->ImageIndex(), 0);

    const QSize size = area->ImageBitmap().size();
    // Turned and undone, the picture has its first size again. Turned once more and saved, the
    // file itself must hold the turned picture: it is read from the disk, not from the window, so
    // a 120x80 picture has to come back as 80x120.
    window.action(QStringLiteral("ProcRightRotate"))->trigger();
    press(Qt::CTRL | Qt::Key_Z);
    EXPECT_EQ(area->ImageBitmap().size(), size);
    window.action(QStringLiteral("ProcRightRotate"))->trigger();
    press(Qt::CTRL | Qt::Key_S);
    EXPECT_EQ(QImage(area->FileName()).size(), size.transposed());

    window.action(QStringLiteral("ProcOrgSize"))->trigger();
    // On many keyboards "+" is typed with Shift on the "=" key, so Ctrl with the unshifted key has
    // to zoom in as well.
    press(Qt::CTRL | Qt::Key_Equal);
    EXPECT_EQ(area->Zoom(), 125);

    // The name is taken before the deletion, since the window shows another picture afterwards.
    const QString shown0 = area->FileName();
    QString question;
    // Arranged before the key is pressed: the question is modal and holds the press until it is
    // answered, so nothing after the press could answer it. The question's text is stored for the
    // check below.
    test::acceptNextBox(&question);
    press(Qt::Key_Delete);
    EXPECT_EQ(question, QStringLiteral("「%1」をごみ箱に移動しますか？").arg(QFileInfo(shown0).fileName()));
    EXPECT_FALSE(QFileInfo::exists(shown0));
    EXPECT_EQ(area->MaxPageNo(), 2);
    // Where the variable was not set before, this leaves it empty, which the XDG base directory
    // rules treat as not set.
    qputenv("XDG_DATA_HOME", dataHome);
}

// Fit and zoom count the screen's device pixels, and the title and status bar say so (the test runs
// again with QT_SCALE_FACTOR=2): the fitted picture fills the view's pixels, the title gives the
// zoom it is shown at, the status bar its size in those pixels.
TEST(MainWindowOnScreen, TitleAndStatusCountTheScreensPixels) {
    test::Sandbox box;
    const QString picture = box.write(QStringLiteral("big.bmp"),
                                      imaging::EncodeBmp(test::noiseImage(2400, 2000, 3, imaging::kFormat24), 24));
    TQuillmereViewerForm window(ownProgramFolder(), shell::ParseCommandLine({picture}, QStringLiteral("/")));
    window.show();
    view::TZekImageArea *area = window.imageArea();
    area->WaitUntilShown();
    const double ratio = window.devicePixelRatioF();
    // Without this check a run meant for a scale of 2 could fall back to 1 and pass without having
    // tested any scaling.
    if (qEnvironmentVariable("QT_SCALE_FACTOR") == QLatin1String("2")) ASSERT_EQ(ratio, 2.0);
    const auto *view = window.findChild<QScrollArea *>();
    ASSERT_NE(view, nullptr);
    // Qt gives widget sizes in window units. At a ratio of 2 a view of 800x600 units has 1600x1200
    // device pixels, and that is the room the picture is fitted into.
    const QSize pixels = view::ToDevicePixels(view->size(), ratio);
    const QSize shown = area->ShownSize();
    // The fitted picture keeps its proportions, so it need fill only one side. In 1600x1200 pixels
    // a picture of 2400x2000 is limited by the height and becomes 1440x1200, which is 60 % of its
    // width.
    EXPECT_TRUE(shown.width() == pixels.width() || shown.height() == pixels.height())
        << shown.width() << "x" << shown.height() << " in " << pixels.width() << "x" << pixels.height();
    // The widget's own size is in window units again, so at a ratio of 2 those 1440x1200 pixels
    // are a widget of 720x600.
    EXPECT_EQ(area->size(), view::ToWindowUnits(shown, ratio));
    EXPECT_EQ(area->Zoom(), view::FittedZoom(area->DisplayBitmap().width(), 2400));
    EXPECT_TRUE(window.windowTitle().endsWith(QStringLiteral(" <Zoom %1%>").arg(area->Zoom())))
        << window.windowTitle().toStdString();
    EXPECT_EQ(window.statusText(0), QStringLiteral("ImageSize： %1 x %2 px").arg(shown.width()).arg(shown.height()));
}

TEST(MainWindow, ModesCycleFromAFolderWithoutLosingViews) {
    Folder folder;
    // An empty name under the sandbox gives the folder itself, and a start with a folder opens the
    // thumbnail mode instead of the image mode.
    TQuillmereViewerForm window(makeProgramFolder(folder.box),
                                shell::ParseCommandLine({folder.box.path(QString())}, QStringLiteral("/")));
    window.show();
    EXPECT_EQ(window.displayMode(), shell::dmThumbnail);
    // Five presses go through the cycle nearly twice, so each mode is entered again after it has
    // been left. At the end the image mode shows a picture of the folder, although the start named
    // none.
    for (const shell::TDisplayMode expected :
         {shell::dmExplorer, shell::dmImage, shell::dmThumbnail, shell::dmExplorer, shell::dmImage}) {
        QTest::keyClick(&window, Qt::Key_F1);
        EXPECT_EQ(window.displayMode(), expected);
    }
    EXPECT_TRUE(window.windowTitle().contains(QStringLiteral(".bmp - Quillmere Viewer")));
}

TEST(MainWindow, RecentFoldersAndProgramsMenus) {
    Folder folder;
    const QString program = makeProgramFolder(folder.box);
    TQuillmereViewerConfigration config(program);
    ASSERT_EQ(config.Load(), TQuillmereViewerConfigration::LoadResult::Loaded);
    // Only slot 3 is filled in. The menu then has a single entry that still carries number 3 in
    // its caption and its key: the number comes from the slot, not from the position in the menu.
    config.store().SetValue(QStringLiteral("/system_config/exec_soft_3"), QStringLiteral("name"),
                            QStringLiteral("Viewer 3"));
    config.store().SetValue(QStringLiteral("/system_config/exec_soft_3"), QStringLiteral("path"),
                            QStringLiteral("/bin/true"));
    // Done before the window is made, because the window reads its settings from the program
    // folder. The two entries differ on purpose: "/photos" is shown with a slash added, while "/"
    // must not get a second one.
    config.SaveOpenHistory({QStringLiteral("/photos"), QStringLiteral("/")});
    TQuillmereViewerForm window(
        program, shell::ParseCommandLine({folder.box.path(QStringLiteral("pic0.bmp"))}, QStringLiteral("/")));
    ASSERT_EQ(window.programMenu()->actions().size(), 1);
    EXPECT_EQ(window.programMenu()->actions().front()->text(), QStringLiteral("3：Viewer 3(&3)"));
    EXPECT_FALSE(window.programMenu()->actions().front()->icon().isNull());  // the desktop's icon for it
    // /bin/true ends at once with success whatever arguments it gets, so the start can be tried
    // without leaving a program running.
    window.programMenu()->actions().front()->trigger();  // starts /bin/true with the picture; no message
    ASSERT_EQ(window.recentFolderMenu()->actions().size(), 2);
    EXPECT_EQ(window.recentFolderMenu()->actions()[0]->text(), QStringLiteral("/photos/ (&1)"));
    EXPECT_EQ(window.recentFolderMenu()->actions()[1]->text(), QStringLiteral("/ (&2)"));
}

TEST(MainWindow, WindowStaysInsideTheWorkArea) {
    Folder folder;
    const QString program = makeProgramFolder(folder.box);
    TQuillmereViewerConfigration config(program);
    ASSERT_EQ(config.Load(), TQuillmereViewerConfigration::LoadResult::Loaded);
    // With fitting off, the picture's full size decides the window's size. A fitted picture would
    // not ask for more than the screen has, and the limit would not be tried.
    config.store().SetValue(QStringLiteral("/system_config/image_show"), QStringLiteral("fit_window"),
                            QStringLiteral("false"));
    ASSERT_TRUE(config.Save());
    const QString tall = folder.box.write(QStringLiteral("tall.bmp"),
                                          imaging::EncodeBmp(test::noiseImage(760, 3000, 1, imaging::kFormat24), 24));
    const QString huge = folder.box.write(QStringLiteral("huge.bmp"),
                                          imaging::EncodeBmp(test::noiseImage(3000, 3000, 2, imaging::kFormat24), 24));
    const QSize work = QGuiApplication::primaryScreen()->availableGeometry().size();

    // The window is not shown; its size is settled by the constructor. The first picture is too
    // high for the work area and the second too large both ways, so the limit is checked on one
    // side and then on both.
    TQuillmereViewerForm narrow(program, shell::ParseCommandLine({tall}, QStringLiteral("/")));
    EXPECT_EQ(narrow.height(), work.height());
    EXPECT_LE(narrow.width(), work.width());

    TQuillmereViewerForm wide(program, shell::ParseCommandLine({huge}, QStringLiteral("/")));
    EXPECT_EQ(wide.size(), work);  // never beyond the work area, either way
}

TEST(MainWindow, StartWithoutTargetShowsTheSplashAndTheDefaultMode) {
    Folder folder;
    const QString program = makeProgramFolder(folder.box);
    const QByteArray home = qgetenv("HOME"), config = qgetenv("XDG_CONFIG_HOME"), data = qgetenv("XDG_DATA_HOME");
    // All three variables are set before the window is made, because a start without a target
    // writes the file association, and that must land in the sandbox instead of the account
    // running the tests.
    qputenv("HOME", folder.box.path(QStringLiteral("home")).toLocal8Bit());  // the association goes here
    qputenv("XDG_CONFIG_HOME", folder.box.path(QStringLiteral("home/.config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", folder.box.path(QStringLiteral("home/.local/share")).toLocal8Bit());
    {
        // The inner block destroys this window before the next one starts on the same program
        // folder. The pair shows what the target changes: no target brings the splash window, a
        // picture brings none.
        TQuillmereViewerForm window(program, shell::ParseCommandLine({}, QStringLiteral("/")));
        EXPECT_EQ(window.displayMode(), shell::dmThumbnail);
        ASSERT_NE(window.splashWindow(), nullptr);
        EXPECT_EQ(window.splashWindow()->size(), QSize(432, 88));
        EXPECT_TRUE(QFileInfo::exists(folder.box.path(QStringLiteral("home/.config/mimeapps.list"))));
    }
    TQuillmereViewerForm withTarget(
        program, shell::ParseCommandLine({folder.box.path(QStringLiteral("pic0.bmp"))}, QStringLiteral("/")));
    EXPECT_EQ(withTarget.splashWindow(), nullptr);
    qputenv("HOME", home);
    qputenv("XDG_CONFIG_HOME", config);
    qputenv("XDG_DATA_HOME", data);
}

TEST(MainWindow, DeletingMovesToTheTrashAndShowsTheNextPicture) {
    Folder folder;
    const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", folder.box.path(QStringLiteral("share")).toLocal8Bit());
    TQuillmereViewerForm window(
        ownProgramFolder(),
        shell::ParseCommandLine({folder.box.path(QStringLiteral("pic0.bmp"))}, QStringLiteral("/")));
    window.show();
    // Name and count are read first, as both change with the deletion.
    const QString shown = window.currentTarget();
    const int count = window.imageArea()->MaxPageNo();
    test::acceptNextBox();
    window.action(QStringLiteral("ProcDelete"))->trigger();
    window.imageArea()->WaitUntilShown();  // the next picture is named once it is shown
    EXPECT_FALSE(QFileInfo::exists(shown));
    // The files directory under Trash is where the freedesktop.org trash keeps the deleted files
    // themselves. Finding the picture there shows that it was moved, not erased.
    EXPECT_TRUE(QFileInfo::exists(folder.box.path(QStringLiteral("share/Trash/files/")) + QFileInfo(shown).fileName()));
    EXPECT_EQ(window.imageArea()->MaxPageNo(), count - 1);
    EXPECT_NE(window.currentTarget(), shown);
    EXPECT_TRUE(QFileInfo::exists(window.currentTarget()));
    qputenv("XDG_DATA_HOME", dataHome);
}

TEST(MainWindow, AngleTurnAddsUpAndUndoes) {
    Folder folder;
    TQuillmereViewerForm window(
        ownProgramFolder(),
        shell::ParseCommandLine({folder.box.path(QStringLiteral("pic0.bmp"))}, QStringLiteral("/")));
    window.show();
    const QSize before = window.imageArea()->ImageBitmap().size();
    // Queued before the command is triggered: the dialog runs its own event loop and the trigger
    // returns only once it is closed. The timer fires inside that loop, when the dialog is the
    // active modal widget.
    QTimer::singleShot(0, [] {
        if (auto *dialog = qobject_cast<dialogs::TFrmCustomRotate *>(QApplication::activeModalWidget())) {
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("角度を指定して回転する"));
            dialog->angleEdit()->setText(QStringLiteral("90"));
            QTest::keyClick(dialog->angleEdit(), Qt::Key_Return);  // moves on to OK, confirms nothing
            EXPECT_TRUE(dialog->isVisible());
            dialog->accept();
        }
    });
    window.action(QStringLiteral("ProcCustomRotate"))->trigger();
    // A turn by an entered angle makes each side one pixel longer than a plain quarter turn does:
    // pic0 of 120x80 becomes 81x121, not 80x120.
    EXPECT_EQ(window.imageArea()->ImageBitmap().size(), QSize(before.height() + 1, before.width() + 1));
    EXPECT_TRUE(window.action(QStringLiteral("ProcRollBack"))->isEnabled());
    window.action(QStringLiteral("ProcRollBack"))->trigger();
    EXPECT_EQ(window.imageArea()->ImageBitmap().size(), before);
}

// One running total: each entered angle is added once.
TEST(MainWindow, EnteredAnglesAddUpToOneTotal) {
    Folder folder;
    TQuillmereViewerForm window(
        ownProgramFolder(),
        shell::ParseCommandLine({folder.box.path(QStringLiteral("pic0.bmp"))}, QStringLiteral("/")));
    window.show();
    const QImage loaded = window.imageArea()->ImageBitmap();
    // Enters one angle and confirms it. The timer's function takes the text pointer by value,
    // which is enough since the callers pass string literals.
    auto turn = [&](const char *degrees) {
        QTimer::singleShot(0, [degrees] {
            if (auto *dialog = qobject_cast<dialogs::TFrmCustomRotate *>(QApplication::activeModalWidget())) {
                dialog->angleEdit()->setText(QString::fromLatin1(degrees));
                dialog->accept();
            }
        });
        window.action(QStringLiteral("ProcCustomRotate"))->trigger();
    };
    // Three turns of 30 must give the size of a single turn of 90, 81x121 for pic0. Turning the
    // already turned picture each time would enlarge its bounding box step by step, so the total
    // has to be applied to the loaded picture.
    for (int i = 0; i < 3; ++i) turn("30");
    const QSize quarter(loaded.height() + 1, loaded.width() + 1);  // as one turn of 90 degrees shows it
    EXPECT_EQ(window.imageArea()->ImageBitmap().size(), quarter);
    // 90 + 3 x 90 = 360: a full turn must give back the loaded picture pixel for pixel, without
    // the extra pixel on each side.
    for (int i = 0; i < 3; ++i) turn("90");
    EXPECT_EQ(window.imageArea()->ImageBitmap(), loaded);  // 360 degrees in all
}

// Test machines run the C locale: Qt's own texts are Japanese all the same.
TEST(JapaneseTexts, QtsOwnButtonsAreJapanese) {
    ASSERT_TRUE(InstallJapaneseQtTexts(*QCoreApplication::instance()));
    // Built after the texts are installed, so its standard buttons take their captions from them.
    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("キャンセル"));
}

// The launcher's answer comes later (it may wait for the browser it starts): the window goes on
// meanwhile, and where nothing opened the help, its path is shown then.
TEST(MainWindow, HelpThatCannotOpenSaysWhereItIs) {
    Folder folder;
    TQuillmereViewerForm window(
        ownProgramFolder(),
        shell::ParseCommandLine({folder.box.path(QStringLiteral("pic0.bmp"))}, QStringLiteral("/")));
    window.show();
    const QString help = ownProgramFolder() + QStringLiteral("/help/QUILLMEREVIEWER.html");
    for (const bool opened : {false, true}) {
        QList<QUrl> asked;
        std::function<void(bool)> answer;
        // Replaces the launcher: it notes the address and keeps the callback, so the test decides
        // when and how the launcher answers. The function refers to variables of this pass of the
        // loop, which is why it is set anew in each pass.
        window.setUrlOpener([&](const QUrl &url, std::function<void(bool)> done) {
            asked.append(url);
            answer = std::move(done);
        });
        window.action(QStringLiteral("ProcHelp"))->trigger();
        ASSERT_EQ(asked, QList<QUrl>{QUrl::fromLocalFile(help)});
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "nothing is said before the launcher answers";
        QString message;
        // Arranged before the answer is given, since a message box could open during that call. If
        // no box appears the message stays empty, and that is what the opened case checks.
        test::acceptNextBox(&message);
        answer(opened);
        QApplication::processEvents();
        if (opened)
            EXPECT_TRUE(message.isEmpty()) << message.toStdString();
        else
            EXPECT_EQ(
                message,
                QStringLiteral("ヘルプを開けませんでした。次のファイルをブラウザーで開いてください。\r\n") + help);
    }
}

// The picture information gives the file's facts as loaded: the upright size of a photo taken on
// its side, not the size of the quick copy on screen nor of an edited picture.
TEST(MainWindow, PictureInformationGivesTheFileAsLoaded) {
    test::Sandbox box;
    // Stored as 3000x2000 with orientation 6, which in EXIF means that the picture is to be turned
    // by a quarter for viewing. The upright size is therefore 2000x3000.
    const QString photo = box.write(QStringLiteral("side.jpg"), test::orientedPhoto(QSize(3000, 2000), 6));
    TQuillmereViewerForm window(ownProgramFolder(), shell::ParseCommandLine({photo}, QStringLiteral("/")));
    window.show();
    window.action(QStringLiteral("ProcRightRotate"))->trigger();  // an edit changes nothing of the file's facts
    QString size, depth;
    // The fields are read while the dialog is open and kept in variables outside the timer's
    // function; by the time the trigger returns, the dialog has been closed.
    QTimer::singleShot(0, [&] {
        if (auto *dialog = qobject_cast<dialogs::TFrmImageInfo *>(QApplication::activeModalWidget())) {
            size = dialog->field(QStringLiteral("イメージサイズ"));
            depth = dialog->field(QStringLiteral("色数"));
            dialog->accept();
        }
    });
    window.action(QStringLiteral("ShowImageInfo"))->trigger();
    EXPECT_EQ(size, QStringLiteral("2000 x 3000 ﾄﾞｯﾄ"));
    EXPECT_EQ(depth, QStringLiteral("Ｔｒｕｅ Ｃｏｌｏｒ (24bit)"));
}

// Paging fits the window to each new picture, as entering the mode does.
TEST(MainWindow, PagingToALargerPictureGrowsTheWindow) {
    test::Sandbox box;
    // The names put the small picture first, so that one step forward leads to the large one.
    box.write(QStringLiteral("a_small.bmp"), imaging::EncodeBmp(test::noiseImage(200, 150, 1, imaging::kFormat24), 24));
    box.write(QStringLiteral("b_large.bmp"), imaging::EncodeBmp(test::noiseImage(700, 420, 2, imaging::kFormat24), 24));
    TQuillmereViewerForm window(
        ownProgramFolder(), shell::ParseCommandLine({box.path(QStringLiteral("a_small.bmp"))}, QStringLiteral("/")));
    window.show();
    const QSize small = window.size();
    QTest::keyClick(&window, Qt::Key_Right);
    window.imageArea()->WaitUntilShown();
    ASSERT_EQ(window.currentTarget(), box.path(QStringLiteral("b_large.bmp")));
    EXPECT_GT(window.width(), small.width());
    EXPECT_GT(window.height(), small.height());
    // A zoom of 100 shows that the window was enlarged for the 700x420 picture. Fitting the
    // picture into the window left by the 200x150 one would give a smaller zoom.
    EXPECT_EQ(window.imageArea()->Zoom(), 100) << "shown whole, not shrunk into the small picture's window";
}

// The wordmark on the menu area shows whole or not at all, at any width.
TEST(MainWindow, MenuWordmarkIsNeverCut) {
    Folder folder;
    TQuillmereViewerForm window(
        ownProgramFolder(),
        shell::ParseCommandLine({folder.box.path(QStringLiteral("pic0.bmp"))}, QStringLiteral("/")));
    window.show();
    const auto *title = window.findChild<QLabel *>(QStringLiteral("imgMenuSubTitle"));
    ASSERT_NE(title, nullptr);
    ASSERT_FALSE(title->pixmap().isNull());
    bool shownOnce = false;
    for (const int width : {610, 700, 800, 1000, 1400}) {
        window.resize(width, window.height());
        QApplication::processEvents();
        const QWidget *area = title->parentWidget();
        // Being hidden is a valid outcome at a width without room for the wordmark. The flag
        // checked after the loop makes sure that it was visible at one width at least; otherwise
        // the loop could pass without checking anything.
        if (!title->isVisible()) continue;
        shownOnce = true;
        // QRect::right() is the last column inside the rectangle, left + width - 1. In an area 300
        // wide the last column is 299, hence the - 1.
        EXPECT_LE(title->geometry().right(), area->width() - 1) << width;
        // A label smaller than its picture would cut it, so the sizes have to be equal.
        EXPECT_EQ(title->size(), title->pixmap().size()) << width;
        // Direct children share the wordmark's parent, so their geometries are in the same
        // coordinates and can be compared.
        for (const QWidget *other : area->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
            if (other != title && other->isVisible()) {
                EXPECT_FALSE(other->geometry().intersects(title->geometry())) << width;
            }
        }
    }
    EXPECT_TRUE(shownOnce);
}

// The status bar's first panels show their whole text, also in the narrowest window.
TEST(MainWindow, StatusBarTextIsNeverCut) {
    test::Sandbox box;
    const QString picture =
        box.write(QStringLiteral("p.bmp"), imaging::EncodeBmp(test::noiseImage(640, 428, 3, imaging::kFormat24), 24));
    TQuillmereViewerForm window(ownProgramFolder(), shell::ParseCommandLine({picture}, QStringLiteral("/")));
    window.show();
    window.resize(610, window.height());
    // The labels get their new widths when the layout runs, so the pending events are handled
    // before anything is measured.
    QApplication::processEvents();
    EXPECT_TRUE(window.statusText(0).startsWith(QStringLiteral("ImageSize： "))) << window.statusText(0).toStdString();
    for (const QLabel *panel : window.statusBar()->findChildren<QLabel *>()) {
        if (panel->text().isEmpty() || panel->text().startsWith(QLatin1Char('/'))) continue;  // the path may shorten
        // Compares the room inside the label's frame and margins with the width of the text in the
        // label's own font. A label whose text is wider would show it cut.
        EXPECT_GE(panel->contentsRect().width(), panel->fontMetrics().horizontalAdvance(panel->text()))
            << panel->text().toStdString();
    }
}

// The About box and the angle dialog are wide enough for their titles.
TEST(MainWindow, SmallDialogsShowTheirWholeTitle) {
    Folder folder;
    TQuillmereViewerForm window(
        ownProgramFolder(),
        shell::ParseCommandLine({folder.box.path(QStringLiteral("pic0.bmp"))}, QStringLiteral("/")));
    window.show();
    for (const char *command : {"AboutQuillmereViewer", "ProcCustomRotate"}) {
        int width = 0, needed = -1;
        // Takes the dialog's width and the width its title needs while it is open, then rejects
        // it, so the angle dialog leaves the picture unturned.
        QTimer::singleShot(0, [&] {
            if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                width = dialog->width();
                needed = dialogs::TitleBarWidth(dialog->windowTitle());
                dialog->reject();
            }
        });
        window.action(QString::fromLatin1(command))->trigger();
        EXPECT_GE(width, needed) << command;
    }
}

// The maker's web page: shipped as the help's start page, an address when the setting holds one.
TEST(MainWindow, WebPageCommandOpensTheConfiguredPage) {
    Folder folder;
    const QString program = makeProgramFolder(folder.box);
    const QString picture = folder.box.path(QStringLiteral("pic0.bmp"));
    // Declared outside both blocks, so it collects the addresses from the two windows in order:
    // first the one of the shipped setting, then the one of the changed setting.
    QList<QUrl> opened;
    {
        TQuillmereViewerForm window(program, shell::ParseCommandLine({picture}, QStringLiteral("/")));
        window.setUrlOpener([&](const QUrl &url, const std::function<void(bool)> &done) {
            opened.append(url);
            done(true);
        });
        QAction *web = window.action(QStringLiteral("ProcToStudioZek"));
        ASSERT_NE(web, nullptr);
        EXPECT_EQ(web->text(), QStringLiteral("スタジオゼク・オフィシャルウェブサイト(&S)"));
        web->trigger();
    }
    // The first window is gone by now, and the second is made after Save(), so it starts with the
    // new address.
    TQuillmereViewerConfigration config(program);
    ASSERT_EQ(config.Load(), TQuillmereViewerConfigration::LoadResult::Loaded);
    config.store().SetValue(QStringLiteral("/system_config"), QStringLiteral("web_page"),
                            QStringLiteral("https://example.org/q"));
    ASSERT_TRUE(config.Save());
    {
        TQuillmereViewerForm window(program, shell::ParseCommandLine({picture}, QStringLiteral("/")));
        window.setUrlOpener([&](const QUrl &url, const std::function<void(bool)> &done) {
            opened.append(url);
            done(true);
        });
        window.action(QStringLiteral("ProcToStudioZek"))->trigger();
    }
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened[0], QUrl::fromLocalFile(program + QStringLiteral("/help/QUILLMEREVIEWER.html")));
    EXPECT_EQ(opened[1], QUrl(QStringLiteral("https://example.org/q")));
}

// The save dialog's first filter follows the picture's extension; for other
// extensions it is the filter of the dialog's previous use.
TEST(MainWindow, SaveDialogFilterFollowsTheExtensionOrItsLastUse) {
    test::Sandbox box;
    const QImage picture = test::noiseImage(40, 30, 5, imaging::kFormat24);
    box.write(QStringLiteral("a.bmp"), imaging::EncodeBmp(picture, 24));
    box.write(QStringLiteral("b.cur"), test::encodedAs(picture, "CUR"));
    TQuillmereViewerForm window(ownProgramFolder(),
                                shell::ParseCommandLine({box.path(QStringLiteral("a.bmp"))}, QStringLiteral("/")));
    window.show();
    // The filter constant as a list of single filters. They are picked with value(), which gives
    // an empty string for an index out of range instead of stopping the program.
    const QStringList filters = shell::NameFilters(kSaveAsFilter);
    QString offered;
    // Runs the save dialog once: notes the filter it offers, then chooses another and either saves
    // under the given name or, for an empty name, cancels. The offered filter must be read first,
    // as the choice overwrites it. Both texts are copied into the timer's function.
    auto saveAsChoosing = [&](const QString &choice, const QString &file) {
        QTimer::singleShot(0, [&, choice, file] {
            if (auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget())) {
                offered = dialog->selectedNameFilter();
                dialog->selectNameFilter(choice);
                if (file.isEmpty()) {
                    dialog->reject();
                } else {
                    dialog->selectFile(file);
                    // QFileDialog makes accept() protected, while it is public in QDialog. The
                    // cast only gets past the access check; the call is virtual and still runs the
                    // file dialog's own accept().
                    static_cast<QDialog *>(dialog)->accept();
                }
            }
        });
        window.action(QStringLiteral("ProcSaveRename"))->trigger();
    };
    // The name is given without an extension, so "saved.png" can only come from the chosen filter.
    saveAsChoosing(filters.value(3), box.path(QStringLiteral("saved")));  // saved with the PNG filter
    EXPECT_EQ(offered, filters.value(0));                                 // ".bmp"
    EXPECT_TRUE(QFileInfo::exists(box.path(QStringLiteral("saved.png"))));
    window.MovePage(shell::PageMove::Next);  // a.bmp, b.cur, saved.png
    window.imageArea()->WaitUntilShown();
    ASSERT_TRUE(window.currentTarget().endsWith(QStringLiteral("b.cur")));  // an extension of no filter
    // Chooses filter 1 and cancels. What matters is the filter offered on opening: no filter has
    // ".cur", so it must be number 3, the one chosen in the save before.
    saveAsChoosing(filters.value(1), QString());
    EXPECT_EQ(offered, filters.value(3));  // kept from the last use
}

// Reading the album group makes the placement rule "desktop_center": back in the
// image mode the window is centred instead of returning to the saved position.
TEST(MainWindow, AfterAnAlbumTheImageModeIsCentred) {
    Folder folder;
    TQuillmereAlbum album;
    test::fillAlbum(album, 2);
    const QString albumFile = folder.box.path(QStringLiteral("trip.albm"));
    ASSERT_TRUE(WriteAlbum(albumFile, album, {}));
    TQuillmereViewerForm window(
        ownProgramFolder(),
        shell::ParseCommandLine({folder.box.path(QStringLiteral("pic0.bmp"))}, QStringLiteral("/")));
    window.show();
    // First shows the usual behaviour in the same window, so that the centring after the album can
    // be put down to reading the album and not to the settings at the start.
    window.move(30, 40);
    QTest::keyClick(&window, Qt::Key_Right);
    window.imageArea()->WaitUntilShown();
    ASSERT_EQ(window.pos(), QPoint(30, 40));  // "fixation" while nothing else was read
    // Chooses a file in the open dialog. The timer is set first, since the command returns only
    // when the dialog is closed, and accept() is called through QDialog because QFileDialog has it
    // protected.
    auto open = [&](const QString &file) {
        QTimer::singleShot(0, [file] {
            if (auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget())) {
                dialog->selectFile(file);
                static_cast<QDialog *>(dialog)->accept();
            }
        });
        window.action(QStringLiteral("FileOpen"))->trigger();
    };
    open(albumFile);
    ASSERT_EQ(window.displayMode(), shell::dmAlbum);
    // Back to a picture, and so to the image mode. With the former placement rule the window would
    // return to (30, 40); now it has to be near the centre, within the same tolerance as at a
    // first start.
    open(folder.box.path(QStringLiteral("pic1.bmp")));
    ASSERT_EQ(window.displayMode(), shell::dmImage);
    const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
    const QPoint centred(work.left() + (work.width() - window.frameGeometry().width()) / 2,
                         work.top() + (work.height() - window.frameGeometry().height()) / 2);
    EXPECT_LE((window.pos() - centred).manhattanLength(), 8);
}

// The command table on its own: where its rows show (menus, pop-up menu,
// buttons) and which of them are enabled in each display mode.

using M = MainMenu;
using P = PopupGroup;

// A menu written out: captions, "-" for separators, submenus in brackets.
QString outline(const QMenu *menu) {
    QStringList entries;
    for (const QAction *entry : menu->actions()) {
        if (entry->isSeparator())
            entries << QStringLiteral("-");
        else if (entry->menu())
            entries << QStringLiteral("[%1: %2]").arg(entry->text(), outline(entry->menu()));
        else
            entries << entry->text();
    }
    return entries.join(QStringLiteral(", "));
}

// A few commands of the window's own kinds: plain, not built yet, with a further
// condition, in a submenu, with a shortcut, with buttons given out of theme order.
struct Table {
    QMainWindow window;
    QStringList triggered;
    bool canUndo = false;
    CommandTable commands{window, rows()};

    // Makes a handler that appends the command's name to triggered, so a test sees which commands
    // ran and in which order. The pointer is kept, not the text, so the names passed in have to be
    // string literals.
    std::function<void()> record(const char *name) {
        return [this, name] { triggered << QString::fromLatin1(name); };
    }
    // What a row leaves out is part of the test: SlideShow has no handler and counts as not built
    // yet, ParentFolder has no menu, and the button numbers come as 2, 0, 1, 3. Designated
    // initialisers have to follow the order in which CommandRow declares its members, so new
    // fields cannot be put in at will.
    std::vector<CommandRow> rows() {
        return {
            {.name = u"FileOpen",
             .caption = u"開く",
             .handler = record("FileOpen"),
             .menu = M::File,
             .button = {2, u"btnOpen", u"開く"}},
            {.name = u"SlideShow",
             .caption = u"スライド",
             .menu = M::File,
             .separatorBefore = true,
             .popup = P::Tools,
             .button = {0, u"btnSlide", u"スライド"}},
            {.name = u"ProcRollBack",
             .caption = u"戻す",
             .handler = record("ProcRollBack"),
             .menu = M::Image,
             .popup = P::Undo,
             .enabledAlso = [this] { return canUndo; }},
            {.name = shell::kFilterMenu, .caption = u"フィルタ", .menu = M::Image, .opens = M::Filters},
            {.name = u"FilterNega", .caption = u"ネガ", .handler = record("FilterNega"), .menu = M::Filters},
            {.name = u"RectMode",
             .caption = u"範囲",
             .handler = record("RectMode"),
             .menu = M::Image,
             .separatorBefore = true,
             .popup = P::Picture,
             .shortcut = QKeySequence(Qt::CTRL | Qt::Key_Space),
             .checkable = true},
            {.name = u"FilterZoomIn",
             .caption = u"ズーム",
             .handler = record("FilterZoomIn"),
             .menu = M::View,
             .popup = P::Zoom,
             .button = {1, u"btnZoomIn", u"ズーム"}},
            {.name = u"ParentFolder",
             .handler = record("ParentFolder"),
             .button = {3, u"btnUp", u"上へ", ButtonPlace::FolderTitle}},
        };
    }
};

TEST(CommandTable, RowsShowInTheirMenusInTableOrder) {
    Table table;
    QStringList bar;
    for (const QAction *menu : table.window.menuBar()->actions())
        bar << QStringLiteral("%1 %2").arg(menu->text(), outline(menu->menu()));
    // The five main menus are there even when no row belongs to them; the options and help menus
    // have empty outlines, hence the blank at the end of their texts. The filter row does not
    // appear as a command but as the submenu it opens, with the rows of that menu inside.
    EXPECT_EQ(bar, (QStringList{"ファイル(&F) 開く, -, スライド", "画像(&I) 戻す, [フィルタ: ネガ], -, 範囲",
                                "オプション(&O) ", "表示(&V) ズーム", "ヘルプ(&H) "}));
    EXPECT_EQ(table.commands.menu(M::Filters)->objectName(), QString::fromUtf16(shell::kFilterMenu));
    // The pop-up menu in its groups' order, not the table's; the filters are the image menu's own submenu.
    EXPECT_EQ(outline(table.commands.popup()),
              QStringLiteral("-, 範囲, 戻す, [ズーム: ズーム], [フィルタ: ネガ], -, スライド"));
    EXPECT_TRUE(table.commands.action(QStringLiteral("ParentFolder"))->associatedObjects().isEmpty()) << "in no menu";
    // A shortcut is the window's too, so that it works with the menu bar hidden.
    EXPECT_TRUE(table.window.actions().contains(table.commands.action(QStringLiteral("RectMode"))));
    EXPECT_FALSE(table.window.actions().contains(table.commands.action(QStringLiteral("FilterZoomIn"))));
}

TEST(CommandTable, StatesFollowTheModeAndTheRowsConditions) {
    // The digits follow the order named beside the field. "101101" reads: FileOpen on, SlideShow
    // off, ProcRollBack on, FilterZoomIn on, ParentFolder off, filter submenu on. SlideShow is 0
    // throughout as it has no handler, and ProcRollBack needs both an image mode and canUndo: in
    // thumbnail mode it stays 0 even with something to undo.
    const struct {
        shell::TDisplayMode mode;
        bool canUndo;
        const char *enabled;  // FileOpen, SlideShow, ProcRollBack, FilterZoomIn, ParentFolder, filter submenu
    } cases[] = {
        {shell::dmImage, false, "100101"},    {shell::dmImage, true, "101101"},
        {shell::dmThumbnail, true, "100010"}, {shell::dmExplorer, false, "100010"},
        {shell::dmAlbumPage, true, "101101"}, {shell::dmAlbum, true, "100000"},
    };
    for (const auto &c : cases) {
        // A new table for each case, so that no state is left over from the mode before. canUndo
        // is set ahead of the update, which is when the row's condition has to count.
        Table table;
        table.canUndo = c.canUndo;
        table.commands.UpdateButtonStates(c.mode);
        const auto state = [&table] {
            QString states;
            for (const char *name : {"FileOpen", "SlideShow", "ProcRollBack", "FilterZoomIn", "ParentFolder"})
                states += table.commands.action(QString::fromLatin1(name))->isEnabled() ? u'1' : u'0';
            return states + (table.commands.menu(M::Filters)->menuAction()->isEnabled() ? u'1' : u'0');
        };
        EXPECT_EQ(state(), QString::fromLatin1(c.enabled)) << "mode " << c.mode << ", undo " << c.canUndo;
        // Asked again after an update without a mode: the states must stay as the last real mode
        // left them.
        table.commands.UpdateButtonStates(shell::dmNone);  // no mode changes nothing
        EXPECT_EQ(state(), QString::fromLatin1(c.enabled)) << "mode " << c.mode << " then none";
    }
}

TEST(CommandTable, ButtonsInThemeOrderFollowTheirCommands) {
    Table table;
    QStringList names;
    for (const controls::TZekImageButton *button : table.commands.buttons(ButtonPlace::MenuArea))
        names << button->objectName();
    // The buttons come in the order of their numbers 0, 1, 2, not in that of the rows, where
    // btnOpen with number 2 stands first. The button with number 3 belongs to the folder title and
    // is listed there.
    EXPECT_EQ(names, (QStringList{"btnSlide", "btnZoomIn", "btnOpen"}));
    ASSERT_EQ(table.commands.buttons(ButtonPlace::FolderTitle).size(), 1);
    EXPECT_TRUE(table.commands.buttons(ButtonPlace::AlbumTitle).isEmpty());

    // Each button takes the theme's picture of its own number.
    std::array<QImage, 14> pictures;
    for (size_t i = 0; i < pictures.size(); ++i) {
        pictures[i] = QImage(32, 31, QImage::Format_RGB32);
        pictures[i].fill(QColor(int(i) * 10, 0, 0));
    }
    table.commands.setButtonPictures(pictures);
    QList<int> reds;
    for (const controls::TZekImageButton *button : table.commands.buttons(ButtonPlace::MenuArea))
        reds << button->Picture().pixelColor(16, 15).red();
    EXPECT_EQ(reds, (QList<int>{0, 10, 20}));

    table.commands.UpdateButtonStates(shell::dmThumbnail);
    const auto button = [&table](ButtonPlace place, int index) { return table.commands.buttons(place).at(index); };
    EXPECT_FALSE(button(ButtonPlace::MenuArea, 0)->BtnEnable());  // not built yet
    EXPECT_FALSE(button(ButtonPlace::MenuArea, 1)->BtnEnable());  // zoom: the image modes only
    EXPECT_TRUE(button(ButtonPlace::MenuArea, 2)->BtnEnable());
    EXPECT_TRUE(button(ButtonPlace::FolderTitle, 0)->BtnEnable());
    table.window.show();
    // The zoom button is clicked as well, although it is disabled in thumbnail mode. Its click
    // must leave no trace, so only the other two names are recorded, in the order of the clicks.
    for (const auto &[place, index] : {std::pair{ButtonPlace::MenuArea, 1}, std::pair{ButtonPlace::MenuArea, 2},
                                       std::pair{ButtonPlace::FolderTitle, 0}}) {
        button(place, index)->show();
        QTest::mouseClick(button(place, index), Qt::LeftButton);
    }
    EXPECT_EQ(table.triggered, (QStringList{"FileOpen", "ParentFolder"}));
}

}  // namespace
}  // namespace qm::app

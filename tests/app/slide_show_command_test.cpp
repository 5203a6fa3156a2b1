// The slide show started from the main window: the menu command, the
// middle button, a double-click on the picture and F11; the settings it
// reads, the track it keeps, and settings that stop it.

#include "app/ui/main_window.h"
#include "imaging/codecs/bmp_codec.h"
#include "imaging/pixels/bitmap.h"
#include "music/music_player.h"
#include "settings/configuration.h"
#include "slideshow/ui/full_screen_form.h"
#include "support/modal_boxes.h"
#include "support/test_support.h"
#include "view/ui/zek_image_area.h"

#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace qm::app {
namespace {

// A sandbox with its own program folder and four pictures, p0.bmp to p3.bmp. Settings pass between
// test and window through the configuration file, so set must run before the window is
// constructed.
struct Viewer {
    test::Sandbox box;
    // Initialised from box, so it must stay declared after it.
    QString program = test::makeProgramFolder(box);

    Viewer() {
        for (int i = 0; i < 4; ++i)
            box.write(QStringLiteral("pics/p%1.bmp").arg(i),
                      imaging::EncodeBmp(test::noiseImage(60 + i, 40, unsigned(i), imaging::kFormat24), 24));
    }
    // Settings "group/key" = value, written to the program folder's file before the window starts.
    void set(std::initializer_list<std::pair<const char *, QString>> values) const {
        TQuillmereViewerConfigration config(program);
        config.Load();
        for (const auto &[key, value] : values) {
            const QString path = QString::fromUtf8(key);
            // Splitting at the last slash allows nested groups: "slide_show/font/size" becomes the
            // group "/system_config/slide_show/font" and the key "size".
            const qsizetype at = path.lastIndexOf(QLatin1Char('/'));
            config.store().SetValue(QStringLiteral("/system_config/") + path.left(at), path.mid(at + 1), value);
        }
        ASSERT_TRUE(config.Save());
    }
    QString stored(const char *key) const {
        // A fresh object loads the file again, so the value is what was saved to disk and not what
        // the window holds in memory.
        TQuillmereViewerConfigration config(program);
        config.Load();
        return config.store().GetValue(QStringLiteral("/system_config/") + QString::fromUtf8(key));
    }
};

// Runs `start`, and once the slide show is up, `whileShown` with it; then closes it with Esc.
// False when no slide show came up.
bool duringShow(const std::function<void()> &start,
                const std::function<void(slideshow::TFrmFullScreenEx &)> &whileShown) {
    bool seen = false;
    QTimer poll;
    // The slide show is modal and can keep start() from returning, so the checks run from a timer,
    // which also fires inside a nested event loop.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *show = qobject_cast<slideshow::TFrmFullScreenEx *>(QApplication::activeModalWidget());
        if (!show) return;
        // Stopped before the wait and the callback, because both may process events and a further
        // tick would run the checks a second time.
        poll.stop();
        seen = true;
        show->imageArea()->WaitUntilShown();
        whileShown(*show);
        QTest::keyClick(show, Qt::Key_Escape);
    });
    // Must be running before start(), which may not return until the show has been closed.
    poll.start(5);
    start();
    // Covers a show that outlasts start(): up to five seconds for it to have been seen and for no
    // modal window to be left.
    QTest::qWaitFor([&] { return seen && !QApplication::activeModalWidget(); }, 5000);
    return seen;
}

TEST(SlideShowCommand, MiddleButtonShowsTheFolderFromThePicture) {
    Viewer v;
    TQuillmereViewerForm window(
        v.program, shell::ParseCommandLine({v.box.path(QStringLiteral("pics/p2.bmp"))}, QStringLiteral("/")));
    window.show();
    window.imageArea()->WaitUntilShown();
    // Taken before the show hides the window, to check that it comes back at the same place and
    // size.
    const QRect place = window.geometry();
    const bool shown = duringShow(
        [&] {
            QTest::mousePress(window.imageArea(), Qt::MiddleButton);
            // The wait lets queued events run, so a show that is opened after the mouse event has
            // been handled still comes up within start().
            QTest::qWait(20);
        },
        [&](slideshow::TFrmFullScreenEx &show) {
            EXPECT_FALSE(window.isVisible());
            // p2 is the third of p0 to p3, index 2 counted from 0; the show starts there and still
            // covers the four pictures.
            EXPECT_EQ(show.ImageIndex(), 2);
            EXPECT_EQ(show.imageArea()->MaxPageNo(), 4);
            EXPECT_FALSE(show.timed());  // the shipped "slidemethod" is "key"
        });
    EXPECT_TRUE(shown);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.geometry(), place);
}

TEST(SlideShowCommand, DoubleClickAndF11FromTheImageMode) {
    Viewer v;
    // "auto" makes the show timed for the double-click. The setting stays in force for F11 below,
    // which must page by hand in spite of it.
    v.set({{"slide_show/slidemethod", QStringLiteral("auto")}, {"slide_show/slidetime", QStringLiteral("3")}});
    TQuillmereViewerForm window(
        v.program, shell::ParseCommandLine({v.box.path(QStringLiteral("pics/p0.bmp"))}, QStringLiteral("/")));
    window.show();
    window.imageArea()->WaitUntilShown();
    EXPECT_TRUE(duringShow(
        [&] {
            QTest::mouseDClick(window.imageArea(), Qt::LeftButton);
            QTest::qWait(20);
        },
        [](slideshow::TFrmFullScreenEx &show) { EXPECT_TRUE(show.timed()); }));
    // F11: the same window, paged by hand; the window has the keys again once the show is over.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_TRUE(duringShow([&] { QTest::keyClick(&window, Qt::Key_F11); },
                           [](slideshow::TFrmFullScreenEx &show) { EXPECT_FALSE(show.timed()); }));
}

TEST(SlideShowCommand, CommandFromTheThumbnailModeKeepsTheTrackReached) {
    Viewer v;
    const QString a = test::testDataPath(QStringLiteral("music/plain.mp3"));
    const QString b = test::testDataPath(QStringLiteral("music/id3v1_0.mp3"));
    // Two quoted tracks, with track 0 stored as the last one played.
    v.set({{"slide_show/playbgm", QStringLiteral("true")},
           {"bgm/filelist", QStringLiteral("\"%1\",\"%2\"").arg(a, b)},
           {"bgm/lastplay", QStringLiteral("0")}});
    TQuillmereViewerForm window(v.program,
                                shell::ParseCommandLine({v.box.path(QStringLiteral("pics"))}, QStringLiteral("/")));
    window.show();
    ASSERT_EQ(window.displayMode(), shell::dmThumbnail);
    EXPECT_TRUE(duringShow([&] { window.action(QStringLiteral("SlideShow"))->trigger(); },
                           [&](slideshow::TFrmFullScreenEx &show) {
                               EXPECT_EQ(show.setup().FolderName, v.box.path(QStringLiteral("pics")));
                               EXPECT_EQ(show.ImageIndex(), 0);
                               ASSERT_NE(show.musicPlayer(), nullptr);
                               // Playing begins with the track after the stored one: 0 + 1 = 1.
                               EXPECT_EQ(show.musicPlayer()->PlayIndex(), 1);
                               QTest::keyClick(&show, Qt::Key_Right, Qt::ShiftModifier);  // round to track 0
                           }));
    // The key moved on from track 1, the last of two, round to 0. Had the track the show began
    // with been stored, this would read "1".
    EXPECT_EQ(v.stored("bgm/lastplay"), QStringLiteral("0"));
}

TEST(SlideShowCommand, NonNumericSettingStopsTheShow) {
    Viewer v;
    v.set({{"slide_show/font/size", QStringLiteral("large")}});
    TQuillmereViewerForm window(
        v.program, shell::ParseCommandLine({v.box.path(QStringLiteral("pics/p0.bmp"))}, QStringLiteral("/")));
    window.show();
    window.imageArea()->WaitUntilShown();
    QString text;
    // Arranged before the trigger, because the message box is modal and would block the test with
    // nobody to answer it.
    test::acceptNextBox(&text);
    window.action(QStringLiteral("SlideShow"))->trigger();
    // The message must name the setting by its path, so that the user can find the bad value.
    EXPECT_TRUE(text.contains(QStringLiteral("slide_show/font/size"))) << text.toStdString();
    EXPECT_TRUE(window.isVisible());
}

}  // namespace
}  // namespace qm::app

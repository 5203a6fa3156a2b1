// The full-screen slide show on the offscreen platform: paging by keys,
// wheel and buttons in both wheel modes, the shuffled order, dragging, F2,
// Space, the text line, a timed show driven by a clock of the test's own,
// and pictures that cannot be shown.

#include "slideshow/show_fixture.h"

#include <QLabel>

#include <set>

namespace qm::slideshow {
namespace {

using namespace test_show;

// Lets a table row name an input as plain data; the switch in the test turns it into a key, wheel
// or mouse event.
enum class Input { Right, Left, WheelUp, WheelDown, LeftButton, RightButton };

struct PagingCase {
    const char *name;
    // True lets the wheel change pictures and leaves the buttons to dragging; false lets the wheel
    // scroll and the buttons change pictures.
    bool wheelMoves;
    Input input;
    int start;
    int expected;
};

// Takes its rows from the table below, each with its own sandbox and show.
class PagingTable : public testing::TestWithParam<PagingCase> {};

// Ten pictures in order.
TEST_P(PagingTable, MovesTheShownPicture) {
    const PagingCase &c = GetParam();
    test::Sandbox box;
    SlideShowSetup setup = folderSetup(pictureFolder(box, 10), c.start);
    setup.WheelMoves = c.wheelMoves;
    Show show(setup);
    // Rows that expect no movement, such as 5 to 5, would mean nothing if the show had not begun
    // at the requested picture.
    ASSERT_EQ(show.index(), c.start);
    switch (c.input) {
        case Input::Right:
            show.key(Qt::Key_Right);
            break;
        case Input::Left:
            show.key(Qt::Key_Left);
            break;
        case Input::WheelUp:
            // One notch of a usual wheel is 120 in Qt's units, positive when turned up.
            show.wheel(120);
            break;
        case Input::WheelDown:
            show.wheel(-120);
            break;
        case Input::LeftButton:
            show.press(Qt::LeftButton);
            break;
        case Input::RightButton:
            show.press(Qt::RightButton);
            break;
    }
    EXPECT_EQ(show.index(), c.expected);
    // The index and the file on screen are compared separately, since the index could move on
    // while the old picture stays.
    EXPECT_EQ(show.area()->FileName(), show.area()->DirFileList().at(c.expected));
}

// Paging wraps at both ends, so Right from 9 gives 0 and Left from 0 gives 9. Rows whose start and
// expected values are equal check that the input does something other than paging in that mode.
INSTANTIATE_TEST_SUITE_P(BothWheelModes, PagingTable,
                         testing::Values(PagingCase{"MoveRightFromLast", true, Input::Right, 9, 0},
                                         PagingCase{"MoveLeftFromFirst", true, Input::Left, 0, 9},
                                         PagingCase{"MoveLeft", true, Input::Left, 5, 4},
                                         PagingCase{"MoveWheelUpGoesBack", true, Input::WheelUp, 5, 4},
                                         PagingCase{"MoveWheelDownGoesOn", true, Input::WheelDown, 9, 0},
                                         PagingCase{"MoveLeftButtonDrags", true, Input::LeftButton, 5, 5},
                                         PagingCase{"MoveRightButtonDrags", true, Input::RightButton, 5, 5},
                                         PagingCase{"ScrollRightFromLast", false, Input::Right, 9, 0},
                                         PagingCase{"ScrollLeftFromFirst", false, Input::Left, 0, 9},
                                         PagingCase{"ScrollWheelUpScrolls", false, Input::WheelUp, 5, 5},
                                         PagingCase{"ScrollWheelDownScrolls", false, Input::WheelDown, 5, 5},
                                         PagingCase{"ScrollLeftButtonGoesBack", false, Input::LeftButton, 0, 9},
                                         PagingCase{"ScrollRightButtonGoesOn", false, Input::RightButton, 9, 0}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(FullScreen, CoversTheScreenAboveOtherWindows) {
    test::Sandbox box;
    Show show(folderSetup(pictureFolder(box, 1)));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(show.window->geometry(), screen);
    EXPECT_TRUE(show.window->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(show.window->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(show.viewport()->size(), screen.size());
    show.key(Qt::Key_Escape);
    EXPECT_FALSE(show.window->isVisible());
}

TEST(FullScreen, MiddleButtonCloses) {
    // In these two modes the left and right buttons swap between dragging and paging; the middle
    // one has to close the show in both.
    for (const bool wheelMoves : {true, false}) {
        test::Sandbox box;
        SlideShowSetup setup = folderSetup(pictureFolder(box, 2));
        setup.WheelMoves = wheelMoves;
        Show show(setup);
        show.press(Qt::MiddleButton);
        EXPECT_FALSE(show.window->isVisible());
    }
}

// Every picture once before any repeats, whether the user goes on or back.
TEST(FullScreen, ShuffledShowCoversEveryPictureOnce) {
    test::Sandbox box;
    SlideShowSetup setup = folderSetup(pictureFolder(box, 7));
    setup.SlideRandom = true;
    Show show(setup, seeded(11));
    // The starting picture counts as shown, so six more steps must bring the other six of the
    // seven.
    std::set<int> seen{show.index()};
    for (int i = 1; i < 7; ++i) {
        // Right on odd steps and Left on even ones: in a shuffled show, Left must not return to a
        // picture already seen.
        show.key(i % 2 ? Qt::Key_Right : Qt::Key_Left);
        EXPECT_TRUE(seen.insert(show.index()).second) << "picture " << show.index() << " again";
    }
    EXPECT_EQ(seen.size(), 7u);
    // The picture after the shown one is the one decoded ahead.
    ASSERT_TRUE(QTest::qWaitFor([&] { return show.area()->NeighboursReady() == 1; }));
    show.key(Qt::Key_Right);
    // The round of seven is complete and this step goes beyond it. Nothing is loading because the
    // wait above let the neighbour finish decoding first.
    EXPECT_FALSE(show.area()->Loading());
}

TEST(FullScreen, DraggingStopsAtThePictureEdges) {
    test::Sandbox box;
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    // At twice the screen size, the position can run from minus the screen size to 0 on each axis.
    // On a screen of 800 x 600, that is -800 to 0 across and -600 to 0 down.
    const QSize picture = screen * 2;
    QDir().mkpath(box.path(QStringLiteral("big")));
    box.write(QStringLiteral("big/big.bmp"), bmp(picture.width(), picture.height()));
    SlideShowSetup setup = folderSetup(box.path(QStringLiteral("big")));
    setup.WheelMoves = true;
    Show show(setup);
    ASSERT_EQ(show.area()->size(), picture);
    ASSERT_EQ(show.area()->pos(), QPoint(0, 0));
    const QPoint start(400, 300);
    show.press(Qt::LeftButton, start);
    EXPECT_EQ(show.area()->cursor().shape(), Qt::PointingHandCursor);
    // A move event carries no button of its own in Qt; the held one is passed in the last
    // argument, and that is what makes this a drag.
    show.mouse(QEvent::MouseMove, Qt::NoButton, start - QPoint(100, 50), Qt::LeftButton);
    EXPECT_EQ(show.area()->pos(), QPoint(-100, -50));
    show.mouse(QEvent::MouseMove, Qt::NoButton, start - QPoint(5000, 5000), Qt::LeftButton);
    // Moves are measured from the point of the press. 5000 pixels up and left is further than the
    // picture reaches, so its far edges stop at those of the screen.
    EXPECT_EQ(show.area()->pos(), QPoint(screen.width() - picture.width(), screen.height() - picture.height()));
    show.mouse(QEvent::MouseMove, Qt::NoButton, start + QPoint(9000, 9000), Qt::LeftButton);
    EXPECT_EQ(show.area()->pos(), QPoint(0, 0));
    show.mouse(QEvent::MouseButtonRelease, Qt::LeftButton, start, Qt::NoButton);
    EXPECT_NE(show.area()->cursor().shape(), Qt::PointingHandCursor);
    // Two buttons held, or none: no drag.
    show.press(Qt::RightButton, start);
    // The move goes up and left, a direction in which the picture could follow from (0, 0), so an
    // unchanged position shows that no drag began.
    show.mouse(QEvent::MouseMove, Qt::NoButton, start - QPoint(100, 100), Qt::LeftButton | Qt::RightButton);
    EXPECT_EQ(show.area()->pos(), QPoint(0, 0));
    // The keys move by 8 pixels, never past the edges.
    show.key(Qt::Key_Down);
    EXPECT_EQ(show.area()->pos(), QPoint(0, -8));
    show.key(Qt::Key_Up);
    // The first Up returns from -8 to 0; the second would lead to 8 and must have no effect.
    show.key(Qt::Key_Up);
    EXPECT_EQ(show.area()->pos(), QPoint(0, 0));
}

TEST(FullScreen, WheelScrollsInScrollMode) {
    test::Sandbox box;
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    QDir().mkpath(box.path(QStringLiteral("tall")));
    // The picture is exactly as wide as the screen and twice as high, so only vertical scrolling
    // is possible. WheelMoves is left as folderSetup gives it, which is scroll mode.
    box.write(QStringLiteral("tall/tall.bmp"), bmp(screen.width(), screen.height() * 2));
    Show show(folderSetup(box.path(QStringLiteral("tall"))));
    show.wheel(120);  // up: as the Down key
    EXPECT_EQ(show.area()->pos().y(), -8);
    show.wheel(-120);
    // The first notch back reaches 0, and this one checks that scrolling stops at the top edge.
    show.wheel(-120);
    EXPECT_EQ(show.area()->pos().y(), 0);
}

// F2 switches between fitted and normal; a JPEG fitted was decoded at the
// screen's size only, so its own size is decoded afresh.
TEST(FullScreen, F2SwitchesFittedAndNormal) {
    test::Sandbox box;
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    // Three times the screen on both axes keeps its proportions, so the fitted picture fills the
    // screen exactly and can be compared with its size.
    const QSize picture(screen.width() * 3, screen.height() * 3);
    QDir().mkpath(box.path(QStringLiteral("jpeg")));
    box.write(QStringLiteral("jpeg/photo.jpg"), test::makeJpeg(picture.width(), picture.height()));
    SlideShowSetup setup = folderSetup(box.path(QStringLiteral("jpeg")));
    setup.Stretch = true;
    Show show(setup);
    EXPECT_EQ(show.area()->size(), screen);
    // PictureSize is the size of the decoded image, while size() is the area it takes up on
    // screen; only the first shows how much was decoded.
    EXPECT_LE(show.area()->PictureSize().width(), screen.width());  // never decoded larger than the screen
    show.key(Qt::Key_F2);
    EXPECT_EQ(show.area()->ViewMode(), view::avmNomal);
    EXPECT_EQ(show.area()->size(), picture);
    show.key(Qt::Key_F2);
    EXPECT_EQ(show.area()->ViewMode(), view::avmFitWindow);
    EXPECT_EQ(show.area()->size(), screen);
}

TEST(FullScreen, SpaceTogglesTheComment) {
    test::Sandbox box;
    SlideShowSetup setup = folderSetup(box.path(QString()));
    // folderSetup supplies the other settings here. Its folder is cleared so that the album
    // becomes the source.
    setup.FolderName.clear();
    setup.AlbumFileName = writeAlbum(box, 3);
    Show show(setup);
    EXPECT_EQ(show.area()->MaxPageNo(), 3);
    EXPECT_EQ(show.area()->ImageInfo().Comment, QStringLiteral("一枚目"));
    EXPECT_TRUE(show.area()->CommentVisible());
    show.key(Qt::Key_Space);
    EXPECT_FALSE(show.area()->CommentVisible());
    show.key(Qt::Key_Space);
    EXPECT_TRUE(show.area()->CommentVisible());
    // Left from the first of three album pages wraps to index 2, so toggling the comment has not
    // disturbed paging.
    show.key(Qt::Key_Left);
    EXPECT_EQ(show.index(), 2);
}

// A template, the corner it is shown in and the finished text. The name becomes the test's name,
// so it must be unique and free of spaces.
struct TextLineCase {
    const char *name;
    const char *textTemplate;
    const char *position;
    const char *expected;
};

// Rows differ only in template, corner and text; pictures, font and colour are fixed in the test.
class TextLineTable : public testing::TestWithParam<TextLineCase> {};

// The third of twelve pictures; the line sits in its corner.
TEST_P(TextLineTable, ShowsTheTemplate) {
    const TextLineCase &c = GetParam();
    test::Sandbox box;
    SlideShowSetup setup = folderSetup(pictureFolder(box, 12), 2);
    setup.EnableText = true;
    setup.TextTemplate = QString::fromUtf8(c.textTemplate);
    setup.TextPosition = QString::fromUtf8(c.position);
    setup.TextFontSize = 20;
    // Colours are held with red in the lowest byte, so 0x0000FF must come out as QColor(255, 0, 0)
    // and not as blue.
    setup.TextFontColor = 0x0000FF;  // red
    Show show(setup);
    EXPECT_EQ(show.window->textLine(), QString::fromUtf8(c.expected));
    QLabel *label = show.window->textLabel();
    EXPECT_EQ(label->font().pointSize(), 20);
    EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    const QSize screen = show.window->size();
    // The bottom right corner keeps 5 pixels from the right edge and none from the bottom. Any
    // other position is expected at (0, 0), so a row for a further corner needs its own case here.
    const QPoint at = QString::fromUtf8(c.position) == QLatin1String("bottomright")
                          ? QPoint(screen.width() - label->width() - 5, screen.height() - label->height())
                          : QPoint(0, 0);
    EXPECT_EQ(label->pos(), at);
}

// Page numbers count from 1, so the picture at index 2 of twelve gives "3/12". A line holding only
// the music field vanishes together with its line break when there is no music, while album fields
// in a folder show simply become empty.
INSTANTIATE_TEST_SUITE_P(Templates, TextLineTable,
                         testing::Values(TextLineCase{"PageOfCount", "[$P]/[$M] [$F]", "topleft", "3/12 p02.bmp"},
                                         TextLineCase{"MusicLineGoneWithoutMusic", "[$F]\n[$BT]\n([$P])", "bottomright",
                                                      "p02.bmp\n(3)"},
                                         TextLineCase{"AlbumFieldsEmpty", "[$A][$AA][$M]", "topleft", "12"}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(FullScreen, TextLineFollowsThePictureAndTheAlbum) {
    test::Sandbox box;
    SlideShowSetup setup = folderSetup(QString());
    setup.AlbumFileName = writeAlbum(box, 4);
    setup.EnableText = true;
    // The first line has album fields only and must stay the same when paging; the second must
    // change with the picture.
    setup.TextTemplate = QStringLiteral("[$A] [$AA]\n[$F] [$P]/[$M]");
    Show show(setup);
    EXPECT_EQ(show.window->textLine(), QStringLiteral("テストアルバム 説明\nphoto_0.jpg 1/4"));
    show.key(Qt::Key_Right);
    EXPECT_EQ(show.window->textLine(), QStringLiteral("テストアルバム 説明\nphoto_1.jpg 2/4"));
}

TEST(FullScreen, TimedShowAdvancesByTheClock) {
    test::Sandbox box;
    SlideShowSetup setup = folderSetup(pictureFolder(box, 4));
    setup.SlideMethod = QStringLiteral("auto");
    setup.SlideTime = 1;
    Show show(setup);
    EXPECT_TRUE(show.window->timed());
    // SlideTime is given in seconds and the clock runs in milliseconds.
    EXPECT_EQ(show.clock->intervalMs, 1000);
    // 999 ms must not be enough, and the single millisecond after it completes the interval.
    show.clock->advance(999);
    EXPECT_EQ(show.index(), 0);
    show.clock->advance(1);
    EXPECT_EQ(show.index(), 1);
    // Three intervals pass in one call, taking the four pictures from 1 through 2 and 3 back to 0.
    show.clock->advance(3000);
    EXPECT_EQ(show.index(), 0);  // round again
    show.key(Qt::Key_Escape);
    EXPECT_FALSE(show.clock->running);
}

TEST(FullScreen, ByHandWithoutAuto) {
    test::Sandbox box;
    // Only the exact word "auto" starts a timed show; another case or an empty value means paging
    // by hand, even though SlideTime is set.
    for (const char *method : {"key", "Auto", ""}) {
        SlideShowSetup setup = folderSetup(pictureFolder(box, 3));
        setup.SlideMethod = QString::fromUtf8(method);
        setup.SlideTime = 1;
        Show show(setup);
        EXPECT_FALSE(show.window->timed()) << method;
        EXPECT_EQ(show.clock->started, 0);
    }
}

// No pictures: an empty screen; paging and the timer do nothing.
TEST(FullScreen, NothingToShow) {
    test::Sandbox box;
    QDir().mkpath(box.path(QStringLiteral("empty")));
    box.write(QStringLiteral("empty/notes.txt"), "not a picture");
    SlideShowSetup folder = folderSetup(box.path(QStringLiteral("empty")));
    SlideShowSetup album = folderSetup(QString());
    album.AlbumFileName = writeAlbum(box, 0);
    SlideShowSetup missing = folderSetup(box.path(QStringLiteral("gone")));
    // A folder without pictures, an album without pages and a folder that does not exist must all
    // behave alike. Each setup is taken by copy, so the loop can change it freely.
    for (SlideShowSetup setup : {folder, album, missing}) {
        for (const bool random : {false, true}) {
            setup.SlideRandom = random;
            // The timer is requested on purpose: five intervals pass below and must not try to
            // show a picture.
            setup.SlideMethod = QStringLiteral("auto");
            setup.SlideTime = 1;
            setup.EnableText = true;
            setup.TextTemplate = QStringLiteral("[$P]/[$M][$F]");
            Show show(setup);
            EXPECT_EQ(show.area()->MaxPageNo(), 0);
            show.key(Qt::Key_Right);
            show.key(Qt::Key_Left);
            show.wheel(-120);
            show.clock->advance(5000);
            EXPECT_TRUE(show.area()->DisplayBitmap().isNull());
            EXPECT_EQ(show.window->textLine(), QStringLiteral("0/0"));
        }
    }
}

TEST(FullScreen, UndecodablePictureShowsItsIconAtItsOwnSize) {
    test::Sandbox box;
    QDir().mkpath(box.path(QStringLiteral("bad")));
    // The data begins like a JPEG but cannot be decoded. By name it comes before ok.bmp, so the
    // show opens on it.
    box.write(QStringLiteral("bad/broken.jpg"), QByteArray("\xFF\xD8\xFF this is no JPEG", 20));
    box.write(QStringLiteral("bad/ok.bmp"), bmp(40, 30));
    SlideShowSetup setup = folderSetup(box.path(QStringLiteral("bad")));
    setup.Stretch = true;
    Show show(setup);
    EXPECT_EQ(show.area()->FileName(), box.path(QStringLiteral("bad/broken.jpg")));
    EXPECT_TRUE(show.area()->ShowsIcon());
    // Stretch is on, yet the icon must not be enlarged; 300 is just a bound well below a fitted
    // picture.
    EXPECT_LT(show.area()->width(), 300);  // not fitted to the screen
    EXPECT_EQ(show.area()->Zoom(), 100);
    show.key(Qt::Key_Right);
    EXPECT_FALSE(show.area()->ShowsIcon());
    const QSize fitted = show.area()->size(), screen = show.window->size();
    // The 40 x 30 picture keeps its proportions when enlarged, so it need touch the screen edges
    // on one axis only.
    EXPECT_TRUE(fitted.width() == screen.width() || fitted.height() == screen.height());  // fitted again
}

}  // namespace
}  // namespace qm::slideshow

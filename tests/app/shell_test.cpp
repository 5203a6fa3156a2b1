/*
 * The tests call the shell's small decision functions with tables of inputs and compare the
 * results: arguments become a target, a target becomes a mode, and a mode decides commands,
 * titles, status texts and page steps. These calls need no window, so expected values stand beside
 * their inputs. The folder and theme tests also read real files, from a sandbox or from the
 * program's own data folder. ApplyThemeFile changes the look it is given instead of returning a
 * new one, so the order of theme calls matters where a test reuses one look.
 */
#include "app/shell/command_line.h"
#include "app/shell/command_states.h"
#include "app/shell/display_modes.h"

#include <gtest/gtest.h>

namespace qm::shell {
namespace {

TEST(CommandLine, JoinsPiecesAndReadsNamedValues) {
    // A row gives the arguments, then the expected path, item number and position; -1 stands for a
    // value that is missing or, like "num=three", is not a number. A relative path is completed
    // with the folder passed as second argument, so "photos/a.jpg" becomes "/work/photos/a.jpg".
    const struct {
        QStringList args;
        QString target;
        int num;
        int64_t position;
    } cases[] = {
        {{}, QString(), -1, -1},
        {{"/pictures"}, "/pictures", -1, -1},
        {{"/home/u/My", "Pictures/a.jpg"}, "/home/u/My Pictures/a.jpg", -1, -1},
        {{"/d/x.albm", "num=3", "position=20480"}, "/d/x.albm", 3, 20480},
        {{"/d/x.albm", "num=three", "position=9999999999"}, "/d/x.albm", -1, 9999999999LL},
        {{"/d/a=b.jpg"}, "/d/a=b.jpg", -1, -1},  // not a name the viewer knows: part of the path
        {{"photos/a.jpg"}, "/work/photos/a.jpg", -1, -1},
    };
    for (const auto &c : cases) {
        const CommandLine line = ParseCommandLine(c.args, QStringLiteral("/work"));
        EXPECT_EQ(line.target, c.target) << c.args.join(' ').toStdString();
        EXPECT_EQ(line.albumItem, c.num);
        EXPECT_EQ(line.position, c.position);
    }
    // The round trip ties the two functions together: what AlbumPictureArguments writes for a
    // second viewer must be read back unchanged, here with a space inside the path.
    const QStringList again = AlbumPictureArguments(QStringLiteral("/my albums/trip.albm"), 4, 123);
    const CommandLine round = ParseCommandLine(again, QStringLiteral("/"));
    EXPECT_EQ(round.target, QStringLiteral("/my albums/trip.albm"));
    EXPECT_EQ(round.albumItem, 4);
    EXPECT_EQ(round.position, 123);
}

TEST(CommandStates, FollowTheModeTable) {
    // Columns: image, album page, thumbnail, explorer, album.
    const TDisplayMode modes[] = {dmImage, dmAlbumPage, dmThumbnail, dmExplorer, dmAlbum};
    // Digit i of a row belongs to modes[i]. "11011" for ProcDelete means enabled in the image,
    // album page, explorer and album modes, and disabled in the thumbnail mode at digit 2.
    const struct {
        const char16_t *command;
        const char *enabled;
    } rows[] = {
        {u"ProcDelete", "11011"},    {u"ProcSave", "11001"},       {u"ProcCopy", "11001"},
        {u"ProcRename", "11001"},    {u"ProcSaveRename", "11001"}, {u"SetPrint", "11000"},
        {u"SetIndexPrint", "10110"}, {u"ShowImageInfo", "11001"},  {u"ProcAlbumItemExp", "01001"},
        {u"SetTitleArea", "00111"},  {u"ProcMakeAlbum", "00110"},  {u"FilterZoomIn", "11000"},
        {u"ProcRollBack", "11000"},  {u"ProcNextPage", "11101"},   {u"SlideShow", "11111"},
        {u"FileOpen", "11111"},      {kFilterMenu, "11000"},       {kPopupZoomMenu, "11000"},
        {kPopupTurnMenu, "11000"},   {u"SetAlbumBgm", "00001"},    {u"SetMenuBar", "11111"},
        {u"SetMenuArea", "11111"},   {u"SetStatusBar", "11111"},   {u"ParentFolder", "00110"},
    };
    for (const auto &row : rows)
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(CommandEnabledIn(QStringView(row.command), modes[i]), row.enabled[i] == '1')
                << QString::fromUtf16(row.command).toStdString() << " in column " << i;
    EXPECT_FALSE(CommandEnabledIn(u"ProcDelete", dmNone).has_value());  // no mode changes nothing
    EXPECT_FALSE(CommandEnabledIn(u"SelfClose", dmImage).has_value());  // not the table's
}

TEST(DisplayModes, DecideAndCycle) {
    // An extension listed with "=false" still counts as a picture: the p.mag row below expects the
    // image mode.
    const SusieExtList mag{QStringLiteral(".mag=false")};
    // The item number decides first: with 2 even any.jpg opens as an album page. Without a number
    // the extension decides, in either letter case. A name without extension is taken as a folder,
    // which keeps the explorer mode if that is current and otherwise gets the thumbnail mode. The
    // .txt file also lands in the explorer mode, but with the unsupported flag set.
    const struct {
        const char *target;
        int num;
        TDisplayMode current;
        TDisplayMode mode;
        bool unsupported;
    } cases[] = {
        {"/a/trip.ALBM", -1, dmNone, dmAlbum, false},     {"/a/trip.albm", 0, dmNone, dmAlbumPage, false},
        {"/a/any.jpg", 2, dmNone, dmAlbumPage, false},    {"/a/folder", -1, dmImage, dmThumbnail, false},
        {"/a/folder", -1, dmExplorer, dmExplorer, false}, {"/a/p.JPEG", -1, dmNone, dmImage, false},
        {"/a/p.mag", -1, dmNone, dmImage, false},         {"/a/z.lzh", -1, dmNone, dmExplorer, false},
        {"/a/notes.txt", -1, dmImage, dmExplorer, true},
    };
    for (const auto &c : cases) {
        const ModeDecision d = DecideMode(QString::fromUtf8(c.target), c.num, c.current, mag);
        EXPECT_EQ(d.mode, c.mode) << c.target;
        EXPECT_EQ(d.unsupported, c.unsupported) << c.target;
    }
    // Image, thumbnail and explorer form a ring. The two album modes join it at the thumbnail
    // mode, and nothing in the ring leads back to them.
    EXPECT_EQ(NextMode(dmImage), dmThumbnail);
    EXPECT_EQ(NextMode(dmThumbnail), dmExplorer);
    EXPECT_EQ(NextMode(dmExplorer), dmImage);
    EXPECT_EQ(NextMode(dmAlbum), dmThumbnail);
    EXPECT_EQ(NextMode(dmAlbumPage), dmThumbnail);
    EXPECT_EQ(NextMode(dmNone), dmNone);
}

}  // namespace
}  // namespace qm::shell

#include "app/shell/navigation.h"
#include "support/test_support.h"

#include <QDir>

namespace qm::shell {
namespace {

TEST(Navigation, PagesWrapAroundTheFolder) {
    // Indexes count from 0, so with 12 pages the last is 11, and the step after it gives 0 instead
    // of 12.
    EXPECT_EQ(MovePageIndex(PageMove::Next, 11, 12), 0);
    EXPECT_EQ(MovePageIndex(PageMove::Previous, 0, 12), 11);
    EXPECT_EQ(MovePageIndex(PageMove::Next, 2, 12), 3);
    EXPECT_EQ(MovePageIndex(PageMove::Previous, 5, 12), 4);
    EXPECT_EQ(MovePageIndex(PageMove::First, 5, 12), 0);
    EXPECT_EQ(MovePageIndex(PageMove::Last, 5, 12), 11);
    // With a single page both directions must stay on index 0.
    EXPECT_EQ(MovePageIndex(PageMove::Next, 0, 1), 0);
    EXPECT_EQ(MovePageIndex(PageMove::Previous, 0, 1), 0);
}

TEST(Navigation, FolderPicturesKeepOnlyPictures) {
    test::Sandbox box;
    box.write(QStringLiteral("f/b.jpg"), "x");
    box.write(QStringLiteral("f/a.txt"), "x");
    box.write(QStringLiteral("f/c.MAG"), "x");
    QDir().mkpath(box.path(QStringLiteral("f/odd.png")));  // a folder named like a picture stays in the list
    QStringList names;
    for (const QString &p : FolderPictures(box.path(QStringLiteral("f")), {QStringLiteral(".mag=false")}))
        names.append(QFileInfo(p).fileName());
    // Sorting makes the comparison independent of the order in which the folder was listed.
    names.sort();
    EXPECT_EQ(names, (QStringList{"b.jpg", "c.MAG", "odd.png"}));
    // A folder that does not exist gives an empty result, the same way a caller learns that there
    // is no picture.
    EXPECT_FALSE(FindFirstPicture(box.path(QStringLiteral("none")), {}).has_value());
}

TEST(Navigation, RecentFoldersKeepTheTenNewest) {
    QStringList recent;
    // Eleven folders, /p/0 to /p/10, go into a list that holds ten. New ones enter at the front,
    // so the oldest, /p/0, drops off the end and /p/1 becomes the last.
    for (int i = 0; i < 11; ++i) recent = AddRecentFolder(recent, QStringLiteral("/p/%1").arg(i));
    EXPECT_EQ(recent.size(), 10);
    EXPECT_EQ(recent.front(), QStringLiteral("/p/10"));
    EXPECT_EQ(recent.back(), QStringLiteral("/p/1"));
    EXPECT_EQ(AddRecentFolder(recent, QStringLiteral("/P/5")), recent);  // letter case ignored, order kept
    // A file's path is recorded as the folder that contains it.
    EXPECT_EQ(AddRecentFolder({}, QStringLiteral("/photos/trip/a.jpg")), QStringList{QStringLiteral("/photos/trip")});
    // The caption ends the folder with a slash, but the root already has one and must not get a
    // second.
    EXPECT_EQ(RecentFolderCaption(QStringLiteral("/"), 1), QStringLiteral("/ (&1)"));
    EXPECT_EQ(RecentFolderCaption(QStringLiteral("/photos"), 2), QStringLiteral("/photos/ (&2)"));
    EXPECT_EQ(ExecSoftCaption(3, QStringLiteral("GIMP")), QStringLiteral("3：GIMP(&3)"));
}

}  // namespace
}  // namespace qm::shell

#include "app/shell/theme_look.h"
#include "imaging/codecs/bmp_codec.h"
#include "settings/theme_file.h"

namespace qm::shell {
namespace {

// A picture in one flat colour lets a test tell from a single pixel which record filled a place.
// BMP at 24 bits keeps the colour exactly, so the pixels can be compared for equality.
QByteArray bmpFilled(QRgb colour) {
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(colour);
    return imaging::EncodeBmp(image, 24);
}

TEST(ThemeLook, ShippedThemeFillsEveryPlace) {
    ThemeLook look;
    ASSERT_TRUE(ApplyThemeFile(QStringLiteral(QM_PROGRAM_DIR "/data/resources/standard.dat"), look, true));
    EXPECT_EQ(look.splash.size(), QSize(432, 88));
    for (const QImage &button : look.buttons) EXPECT_EQ(button.size(), QSize(32, 31));
    for (const QImage *picture : {&look.menuBackground, &look.menuTitle, &look.titleBackground, &look.addressTitle,
                                  &look.albumTitle, &look.wallpaper})
        EXPECT_FALSE(picture->isNull());
    // The last argument says whether the splash picture is taken. With false the call still
    // succeeds and leaves the splash null.
    ThemeLook withTarget;
    ASSERT_TRUE(ApplyThemeFile(QStringLiteral(QM_PROGRAM_DIR "/data/resources/standard.dat"), withTarget, false));
    EXPECT_TRUE(withTarget.splash.isNull());  // read but not used
}

TEST(ThemeLook, LaterPicturesWinAndMissingPlacesKeepTheirs) {
    test::Sandbox box;
    TQuilViewResourceInfo info;
    info.BackColor = 0x123456;
    info.ArranLeftOnly = true;
    // WriteThemeFile gets pointers to these records, so they must live until it returns. Their
    // order in the list matters: second overrides first at B-3, and bare then inherits the green
    // picture of second.
    TQuilViewResourceFile first, second, bare;
    first.Location = QStringLiteral("B-3");
    first.Image.bytes = bmpFilled(qRgb(255, 0, 0));
    second.Location = QStringLiteral("B-3");
    second.Image.bytes = bmpFilled(qRgb(0, 255, 0));
    bare.Location = QStringLiteral("E-1");  // no picture: the previous record's picture again
    const QString path = box.path(QStringLiteral("t.dat"));
    ASSERT_TRUE(WriteThemeFile(path, info, {&first, &second, &bare}));
    ThemeLook look;
    look.menuTitle = QImage(2, 2, QImage::Format_RGB32);  // kept: the theme has no C-2
    ASSERT_TRUE(ApplyThemeFile(path, look, true));
    EXPECT_EQ(look.backColor, 0x123456);
    EXPECT_TRUE(look.arrangeWidthOnly);
    // Place B-3 is buttons[2], as the array counts from 0. Green shows that the later of its two
    // records won.
    EXPECT_EQ(look.buttons[2].pixel(0, 0), qRgb(0, 255, 0));
    EXPECT_EQ(look.wallpaper.pixel(0, 0), qRgb(0, 255, 0));
    EXPECT_EQ(look.menuTitle.size(), QSize(2, 2));

    // A theme without records is applied over the look filled above, so what remains from the
    // first theme can be checked.
    const QString empty = box.path(QStringLiteral("empty.dat"));
    info.BackColor = 0x0000FF;
    ASSERT_TRUE(WriteThemeFile(empty, info, {}));
    ASSERT_TRUE(ApplyThemeFile(empty, look, true));
    EXPECT_EQ(look.backColor, 0x0000FF);  // only the colour and the option change
    EXPECT_EQ(look.buttons[2].pixel(0, 0), qRgb(0, 255, 0));
    EXPECT_FALSE(ApplyThemeFile(box.path(QStringLiteral("missing.dat")), look, true));
}

}  // namespace
}  // namespace qm::shell

#include "app/shell/window_texts.h"

namespace qm::shell {
namespace {

TEST(WindowTexts, TitlesFollowTheMode) {
    // The zoom appears in the caption but not in the title, and only the image mode row at 150
    // shows it; the album row at 50 has none.
    const WindowTitle zoomed = TitleFor(dmImage, QStringLiteral("/p/photo.jpg"), 150);
    EXPECT_EQ(zoomed.caption, QStringLiteral("photo.jpg - Quillmere Viewer <Zoom 150%>"));
    EXPECT_EQ(zoomed.title, QStringLiteral("photo.jpg - Quillmere Viewer"));
    EXPECT_EQ(TitleFor(dmAlbumPage, QStringLiteral("/p/a.jpg"), 100).caption,
              QStringLiteral("a.jpg - Quillmere Viewer"));
    EXPECT_EQ(TitleFor(dmThumbnail, QStringLiteral("/p"), 100).caption,
              QStringLiteral("Quillmere Viewer - [ Thumbnail Mode ]"));
    EXPECT_EQ(TitleFor(dmExplorer, QStringLiteral("/p"), 100).title,
              QStringLiteral("Quillmere Viewer - [ Explorer Mode ]"));
    EXPECT_EQ(TitleFor(dmAlbum, QStringLiteral("/p/trip.albm"), 50).caption,
              QStringLiteral("trip.albm - Quillmere Viewer"));
}

TEST(WindowTexts, StatusPanels) {
    const auto image = StatusPanels(dmImage, QSize(640, 480), 0, 1049600, QStringLiteral("/p/a.jpg"));
    EXPECT_EQ(image[0], QStringLiteral("ImageSize： 640 x 480 px"));
    // 1049600 / 1048576 is 1.00098, which rounds to 1.001 at three decimals.
    EXPECT_EQ(image[1], QStringLiteral("FileSize： 1.001 MB"));
    EXPECT_EQ(image[2], QStringLiteral("/p/a.jpg"));
    const auto thumbs = StatusPanels(dmThumbnail, QSize(600, 400), 48, 0, QStringLiteral("/p"));
    EXPECT_EQ(thumbs[0], QStringLiteral("AreaSize： 600 x 400 px"));
    EXPECT_EQ(thumbs[1], QStringLiteral("ItemCount： 48"));
    const auto explorer = StatusPanels(dmExplorer, QSize(600, 400), 7, 0, QStringLiteral("/p"));
    // The explorer mode has its own texts: a width of 600 is shown as 601, and the item count has
    // a plain colon where the thumbnail mode has a full-width one.
    EXPECT_EQ(explorer[0], QStringLiteral("AreaSize： 601 x 400 px"));
    EXPECT_EQ(explorer[1], QStringLiteral("ItemCount: 7"));
}

}  // namespace
}  // namespace qm::shell

#include "app/shell/dialog_filters.h"
#include "base/file_kinds.h"

namespace qm::shell {
namespace {

TEST(DialogFilters, StoredFilterTextsBecomeNameFilters) {
    const QStringList save = NameFilters(kSaveAsFilter);
    ASSERT_EQ(save.size(), 4);
    // The stored description already shows its patterns, and a second pair of parentheses is added
    // for Qt, which expects patterns separated by spaces. So "*.jpg,*.jpeg" is followed by "*.jpg
    // *.jpeg".
    EXPECT_EQ(save[0], QStringLiteral("ビットマップファイル (*.bmp) (*.bmp)"));
    EXPECT_EQ(save[1], QStringLiteral("JPEG ファイル (*.jpg,*.jpeg) (*.jpg *.jpeg)"));
    EXPECT_EQ(NameFilters(kOpenFilterWithAlbums).size(), 9);
    EXPECT_TRUE(NameFilters(kMusicFilter).front().endsWith(QStringLiteral("(*.mp3)")));
}

}  // namespace
}  // namespace qm::shell

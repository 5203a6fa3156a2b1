// The settings dialog offscreen: opening on fixture settings, the initial
// control values, a change on every page written through OK, Cancel, the
// buttons that act at once, the messages and the linked lists.

#include "settingsdialog/dialog_fixture.h"
#include "settingsdialog/list_rules.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QListWidget>
#include <QRadioButton>
#include <QTest>

namespace qm::settingsdialog::test {
namespace {

using qm::test::acceptNextBox;

// The fixture's settings file must be in place before open(), because the combo and font texts
// checked below come from it. With a file without keys, cmbThumbSize would read "-" and
// cmbIconSize "50 x 50 px".
TEST_F(DialogFixture, OpensOnTheShippedSettingsWithEveryPage) {
    loadSettings();
    TFrmSystemSetting &d = open();
    EXPECT_EQ(d.windowTitle(), QStringLiteral("クイルミアビュアーの設定"));
    EXPECT_EQ(d.size(), QSize(771, 475));
    // The titles stand in page index order, which page() and currentPage() use, not in the order
    // of the tree. Moving an entry also changes what index 9 means in the last check of this test.
    const QStringList titles = {QStringLiteral("基本設定"),
                                QStringLiteral("ファイルの関連付け"),
                                QStringLiteral("イメージの表示"),
                                QStringLiteral("Susieプラグイン"),
                                QStringLiteral("アルバムの表示"),
                                QStringLiteral("コメントの表示"),
                                QStringLiteral("スライドショー"),
                                QStringLiteral("スライド設定"),
                                QStringLiteral("BGMの設定"),
                                QStringLiteral("アルバムファイルの作成"),
                                QStringLiteral("起動ソフトウェア登録"),
                                QStringLiteral("サムネイルモード"),
                                QStringLiteral("壁紙の設定"),
                                QStringLiteral("エクスプローラモード"),
                                QStringLiteral("圧縮・解凍"),
                                QStringLiteral("イメージキャッシュシステム"),
                                QStringLiteral("キャッシュ作成設定")};
    for (int i = 0; i < titles.size(); ++i) EXPECT_EQ(d.page(i)->title(), titles[i]);
    EXPECT_EQ(d.pageTree()->topLevelItemCount(), 4);
    // A page's place in the tree is independent of its index: page 5 is found as the first child
    // of the fourth child of the first top-level item.
    EXPECT_EQ(d.pageTree()->topLevelItem(0)->child(3)->child(0)->text(0), QStringLiteral("コメントの表示"));
    EXPECT_EQ(d.currentPage(), 0);
    EXPECT_EQ(valueOf("cmbTheme"), QStringLiteral("スタンダード"));
    EXPECT_EQ(valueOf("cmbThumbSize"), QStringLiteral("100 x 100 px"));
    EXPECT_EQ(valueOf("cmbThumbEffect"), QStringLiteral("ブライト"));
    EXPECT_EQ(valueOf("cmbIconSize"), QStringLiteral("100 x 100 px"));
    EXPECT_EQ(valueOf("btnCommentFont"), QStringLiteral("ＭＳ Ｐゴシック size:12 px"));
    EXPECT_EQ(valueOf("btnSlideFont"), QStringLiteral("ＭＳ Ｐゴシック, Size: 12 pt"));
    EXPECT_TRUE(d.statusText(0).isEmpty());
    // This dialog is built directly, not through open(), because the start page is a constructor
    // argument. It shares the configuration with the first dialog, which is still there.
    TFrmSystemSetting second(config, environment(), choosers(), TFrmSystemSetting::kMakeAlbumPage);
    EXPECT_EQ(second.currentPage(), 9);  // the album-making page
}

// One row names a control and the text valueOf() must give for it. Every kind of control is
// compared as text: boxes and radio buttons as "1" or "0", combo boxes as the current entry, lists
// as their number of entries.
struct InitialCase {
    const char *control;
    const char *value;
};

// Joins the dialog fixture with a table row. GoogleTest makes a new fixture object for each row,
// so no row sees a dialog that another one opened.
class InitialControlValue : public DialogFixture, public ::testing::WithParamInterface<InitialCase> {};

// With no keys in the file, the values on screen can only be the program's own initial ones. This
// is what separates the table from the first test, which reads the fixture's settings.
TEST_P(InitialControlValue, OfASettingsFileWithoutKeys) {
    writeSettings("");
    open();
    EXPECT_EQ(valueOf(GetParam().control), QString::fromUtf8(GetParam().value));
}

// The row number is appended to the control name, as in cmbStartMode_0, so that test names stay
// unique even if a control is listed more than once. Names may hold only letters, digits and
// underscores, so a control name with other characters would not do.
INSTANTIATE_TEST_SUITE_P(
    Controls, InitialControlValue,
    ::testing::Values(
        InitialCase{"cmbStartMode", "サムネイルモード"}, InitialCase{"edtStartFolder", ""},
        InitialCase{"cbxSearchSv", "1"}, InitialCase{"cbxSearchDirect", "0"}, InitialCase{"cbxFitWindow", "1"},
        InitialCase{"cbxImageDrawCenter", "1"}, InitialCase{"cbxImageMenuBar", "1"},
        InitialCase{"cbxImageTitleArea", "0"}, InitialCase{"cbxImageStatusBar", "1"},
        InitialCase{"rdoImagePosition0", "1"}, InitialCase{"cbxAlbumTitleArea", "1"},
        InitialCase{"edtFrameAlpha", "70"}, InitialCase{"rdoFontDec2", "1"}, InitialCase{"rdoSlideStretch0", "1"},
        InitialCase{"memText", "[$D][$F] ([$P]/[$M])"}, InitialCase{"rdoTextKind0", "1"},
        InitialCase{"cmbTextPosition", "左上"}, InitialCase{"rdoSlideMethod0", "1"},
        InitialCase{"edtSlideTime", "9999"}, InitialCase{"rdoWheel0", "1"}, InitialCase{"rdoBgmOrder0", "1"},
        InitialCase{"rdoThumbSizeMode0", "1"}, InitialCase{"cmbThumbWindowSize", "640 x 480 px"},
        InitialCase{"cmbExpWindowSize", "640 x 480 px"}, InitialCase{"cmbThumbMargin", "3 x 3"},
        InitialCase{"cmbThumbSize", "-"}, InitialCase{"cmbThumbEffect", "-"}, InitialCase{"cmbIconSize", "50 x 50 px"},
        InitialCase{"cmbIconMargin", "8 x 18 px"}, InitialCase{"rdoWallpaperPos0", "1"}, InitialCase{"cbxStrech", "1"},
        InitialCase{"trkBrightness", "20"}, InitialCase{"cbxUseCacheSystem", "1"}, InitialCase{"cbxNotHddDelete", "1"},
        InitialCase{"edtMinDriveSpace", "10"}, InitialCase{"cbxSendTo", "0"}, InitialCase{"edtWallpaper", ""},
        InitialCase{"lstPrograms", "0"}),
    [](const auto &info) { return std::string(info.param.control) + "_" + std::to_string(info.index); });

// The table above shows only that this box reads "0". Here it must also refuse input, which is why
// the table of changes further down has no row for it.
TEST_F(DialogFixture, TheTitleAreaBoxOfTheImageModeIsDisabled) {
    writeSettings("");
    open();
    EXPECT_FALSE(control<QCheckBox>("cbxImageTitleArea")->isEnabled());
}

// A value that cannot be used falls back on its own, without dragging its neighbours along: "lots"
// becomes 70 and -3 becomes 9999, while the valid "topright" beside the bad slidetime is kept.
TEST_F(DialogFixture, DamagedValuesOpenWithInitialValuesAndANote) {
    writeSettings(
        "<albam_commnet><frame_alpha>lots</frame_alpha></albam_commnet>"
        "<slide_show><textposi>topright</textposi><slidetime>-3</slidetime></slide_show>");
    open();
    EXPECT_EQ(valueOf("edtFrameAlpha"), QStringLiteral("70"));
    EXPECT_EQ(valueOf("edtSlideTime"), QStringLiteral("9999"));
    EXPECT_EQ(valueOf("cmbTextPosition"), QStringLiteral("右上"));
    EXPECT_FALSE(dialog->statusText(0).isEmpty());
    // The second status text names each rejected key as parent/key, so both must appear in it, not
    // just the first one found.
    EXPECT_TRUE(dialog->statusText(1).contains(QStringLiteral("albam_commnet/frame_alpha")));
    EXPECT_TRUE(dialog->statusText(1).contains(QStringLiteral("slide_show/slidetime")));
}

// One change on a page: what to do, then the key and the text the file must hold after OK.
struct PageChange {
    // The object name of the control, looked up in the open dialog.
    const char *control;
    enum Act { Click, Index, Text } act;
    // Used by Index rows only; the others pass 0.
    int index;
    // Used by Text rows only; the others pass an empty string.
    const char *text;
    // The path below the root element, so "image_show/fit_window" here is
    // "/system_config/image_show/fit_window" in the configuration store.
    const char *key;
    const char *stored;
};

// Each row gets a dialog of its own, so a stored value can only come from that row's single
// change.
class ChangeOnEveryPage : public DialogFixture, public ::testing::WithParamInterface<PageChange> {};

TEST_P(ChangeOnEveryPage, OkWritesItsKey) {
    const PageChange c = GetParam();
    loadSettings();
    open();
    QWidget *w = control(c.control);
    // A wrong control name has to stop the test here, because the results of the casts below are
    // used without another check.
    ASSERT_TRUE(w);
    switch (c.act) {
        case PageChange::Click:
            // The cast covers push buttons, check boxes and radio buttons alike. A click toggles a
            // check box, so the expected text is the opposite of the loaded value: cbxFitWindow is
            // loaded as true and must be stored as false.
            qobject_cast<QAbstractButton *>(w)->click();
            break;
        case PageChange::Index:
            // Selecting by code does not emit activated(), the signal of a user's choice, so these
            // rows test the one list and not its link to another.
            qobject_cast<QComboBox *>(w)->setCurrentIndex(c.index);
            break;
        case PageChange::Text:
            // A Text row may name either a line edit or a multi-line field such as memText. The
            // second cast is reached only when the first one fails.
            if (auto *edit = qobject_cast<QLineEdit *>(w))
                edit->setText(QString::fromUtf8(c.text));
            else
                qobject_cast<QPlainTextEdit *>(w)->setPlainText(QString::fromUtf8(c.text));
            break;
    }
    // OK is called as a method, and the file is read only afterwards, since the changes made so
    // far exist in the controls alone.
    dialog->btnOkClick();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(stored(QString::fromUtf8(c.key)), QString::fromUtf8(c.stored));
}

using A = PageChange;
// Rows for buttons that open a chooser expect the fixture's fixed answers: every folder button
// stores /chosen/folder, and a font button stores Serif and 20. One font choice writes two keys,
// so btnCommentFont and btnSlideFont each have two rows; without the row number their test names
// would clash, which GoogleTest refuses. The frame_alpha row shows a limit: 250 is typed and 100
// is stored. Keys and values are compared as text, so their spelling must stay exactly as the
// dialog writes it.
INSTANTIATE_TEST_SUITE_P(
    Pages, ChangeOnEveryPage,
    ::testing::Values(A{"cmbStartMode", A::Index, 1, "", "default_mode", "エクスプローラモード"},
                      A{"btnStartFolder", A::Click, 0, "", "default_folder", "/chosen/folder"},
                      A{"btnSelectAll", A::Click, 0, "", "exp_relation/ext",
                        "ALBM,ANI,BMP,CUR,GIF,JPG/JPEG/JPE,PNG,PSD/PDD,TIF/TIFF,PCD,ZIP,LZH,CAB,RAR"},
                      A{"cbxSendTo", A::Click, 0, "", "exp_relation/send", "true"},
                      A{"cbxReference", A::Click, 0, "", "exp_relation/reference", "true"},
                      A{"cbxFitWindow", A::Click, 0, "", "image_show/fit_window", "false"},
                      A{"cbxImageDrawCenter", A::Click, 0, "", "image_show/show_center", "false"},
                      A{"btnImageBackColor", A::Click, 0, "", "image_show/backcolor", "1122867"},
                      A{"rdoImagePosition1", A::Click, 0, "", "image_show/position", "desktop_center"},
                      A{"cbxImageMenuBar", A::Click, 0, "", "image_show/show_menubar", "false"},
                      A{"cbxImageMenuArea", A::Click, 0, "", "image_show/show_menuarea", "false"},
                      A{"cbxImageStatusBar", A::Click, 0, "", "image_show/show_statusbar", "false"},
                      A{"cbxSearchSv", A::Click, 0, "", "susie_plugin/search_sv", "false"},
                      A{"cbxPriorityPlugin", A::Click, 0, "", "susie_plugin/use_plugin", "\"mag.spi,使用\""},
                      A{"cbxLoadBgmPlay", A::Click, 0, "", "albam_show/playbgm", "true"},
                      A{"cbxAlbumMenuBar", A::Click, 0, "", "albam_show/show_menubar", "false"},
                      A{"cbxAlbumTitleArea", A::Click, 0, "", "albam_show/show_titlearea", "false"},
                      A{"btnCommentFont", A::Click, 0, "", "albam_commnet/font_name", "Serif"},
                      A{"btnCommentFont", A::Click, 0, "", "albam_commnet/font_size", "20"},
                      A{"btnCommentFontColor", A::Click, 0, "", "albam_commnet/font_color", "1122867"},
                      A{"rdoFontDec0", A::Click, 0, "", "albam_commnet/font_dec", "framing"},
                      A{"btnFontDecColor", A::Click, 0, "", "albam_commnet/font_dec_color", "1122867"},
                      A{"btnFrameColor", A::Click, 0, "", "albam_commnet/frame_color", "1122867"},
                      A{"edtFrameAlpha", A::Text, 0, "250", "albam_commnet/frame_alpha", "100"},
                      A{"cbxCommentTextJustify", A::Click, 0, "", "albam_commnet/frame_justify", "true"},
                      A{"rdoSlideStretch1", A::Click, 0, "", "slide_show/strech", "true"},
                      A{"btnSlideBackColor", A::Click, 0, "", "slide_show/backcolor", "1122867"},
                      A{"btnSlideFont", A::Click, 0, "", "slide_show/font/name", "Serif"},
                      A{"btnSlideFont", A::Click, 0, "", "slide_show/font/size", "20"},
                      A{"btnSlideFontColor", A::Click, 0, "", "slide_show/font/color", "1122867"},
                      A{"btnSlideTextBackColor", A::Click, 0, "", "slide_show/textbackcolor", "1122867"},
                      A{"cbxPenetration", A::Click, 0, "", "slide_show/penetration", "true"},
                      A{"cbxEnableText", A::Click, 0, "", "slide_show/enabletext", "true"},
                      A{"memText", A::Text, 0, "[$F]", "slide_show/textdir", "[$F]"},
                      A{"cmbTextPosition", A::Index, 2, "", "slide_show/textposi", "bottomleft"},
                      A{"rdoSlideMethod1", A::Click, 0, "", "slide_show/slidemethod", "auto"},
                      A{"edtSlideTime", A::Text, 0, "30", "slide_show/slidetime", "30"},
                      A{"cbxRandomSlide", A::Click, 0, "", "slide_show/sliderandom", "true"},
                      A{"cbxSlidePlayBgm", A::Click, 0, "", "slide_show/playbgm", "true"},
                      A{"rdoWheel1", A::Click, 0, "", "slide_show/wheel", "scroll"},
                      A{"cbxBgmFeedIn", A::Click, 0, "", "bgm/feedin", "true"},
                      A{"rdoBgmOrder1", A::Click, 0, "", "bgm/random", "true"},
                      A{"btnAlbumProgram", A::Click, 0, "", "make_album_file/sa_path", "/usr/bin/chosen"},
                      A{"cbxAlbumMakedOpenAlbum", A::Click, 0, "", "make_album_file/made_openalbum", "true"},
                      A{"cbxAlbumMakedOpenFolder", A::Click, 0, "", "make_album_file/made_openfolder", "true"},
                      A{"rdoThumbSizeMode2", A::Click, 0, "", "thumb_show/size_mode", "savesize"},
                      A{"cmbThumbWindowSize", A::Index, 2, "", "thumb_show/size", "1024 x 768 px"},
                      A{"cbxThumbFixationSize", A::Click, 0, "", "thumb_show/sizefixation", "true"},
                      A{"cbxThumbStatusBar", A::Click, 0, "", "thumb_show/show_statusbar", "false"},  // shipped on
                      A{"cmbThumbSize", A::Index, 6, "", "thumbnail/size", "170"},
                      A{"cmbThumbMargin", A::Index, 4, "", "thumbnail/margin", "20"},
                      A{"cmbThumbEffect", A::Index, 3, "", "thumbnail/effect", "mozaic"},
                      A{"rdoWallpaperPos1", A::Click, 0, "", "thumbnail/imageposi", "arrangle"},
                      A{"cbxStrech", A::Click, 0, "", "thumbnail/streach", "false"},
                      A{"rdoExpSizeMode1", A::Click, 0, "", "exp_show/size_mode", "savesize"},
                      A{"cmbExpWindowSize", A::Index, 1, "", "exp_show/size", "800 x 600 px"},
                      A{"cbxExpFixationSize", A::Click, 0, "", "exp_show/sizefixation", "true"},
                      A{"cbxExpTitleArea", A::Click, 0, "", "exp_show/show_titlearea", "true"},
                      A{"cmbIconSize", A::Index, 0, "", "exp_show/icon_size", "50 x 50 px"},
                      A{"cmbIconMargin", A::Index, 2, "", "exp_show/icon_margin", "21 x 44 px"},
                      A{"cbxExpIconFrame", A::Click, 0, "", "exp_show/draw_frame", "true"},
                      A{"cbxShowExpIcon", A::Click, 0, "", "exp_show/exp_icon", "true"},
                      A{"cbxThumbLoadScroll", A::Click, 0, "", "exp_show/thumbload_scroll", "true"},
                      A{"cbxArchiveLzh", A::Click, 0, "", "explorer/showarchive", "lzh"},
                      A{"btnArchiveFolder", A::Click, 0, "", "explorer/archivetmp", "/chosen/folder"},
                      A{"cbxUseCacheSystem", A::Click, 0, "", "cachesystem/enable", "false"},
                      A{"btnCacheFolder", A::Click, 0, "", "cachesystem/file_dir", "/chosen/folder"},
                      A{"cbxNotHddDelete", A::Click, 0, "", "cachesystem/no_autodelete", "false"},
                      A{"edtMinDriveSpace", A::Text, 0, "500", "cachesystem/min_drivespace", "500"}),
    [](const auto &info) { return std::string(info.param.control) + "_" + std::to_string(info.index); });

// Several list pages are changed in one dialog and written by one OK, so this also shows that the
// lists do not disturb each other.
TEST_F(DialogFixture, ListPagesWriteTheirLists) {
    loadSettings();
    open();
    // Name, path and the short-name box are filled in before btnSoftAdd, which makes the new entry
    // from what the fields hold at that moment. The path is not typed but comes from the chooser
    // behind btnSoftPath.
    control<QLineEdit>("edtSoftName")->setText(QStringLiteral("GIMP"));
    click("btnSoftPath");
    click("cbxShortFile");
    click("btnSoftAdd");
    // The 200 bytes are no MP3 stream, so the list takes a.mp3 without decoding it. b.txt is never
    // written to disk; it is left out and no message box is expected for it.
    chosenMusic = {box.write(QStringLiteral("m/a.mp3"), QByteArray(200, 'x')), box.path(QStringLiteral("m/b.txt"))};
    click("btnMusicAdd");
    control<QLineEdit>("edtNoCacheFolder")->setText(QStringLiteral("/no/cache"));
    click("btnNoCacheAdd");
    // The key search_direct holds the chosen folder itself, not true or false, so the box and the
    // button together produce one stored value.
    click("cbxSearchDirect");
    click("btnSearchDirect");
    auto *plugins = control<QTreeWidget>("lstPlugins");
    // OK reads the tick from the tree item. A plugin is stored as one quoted pair of file name and
    // state, and clearing the tick makes that state 不使用.
    plugins->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
    dialog->btnOkClick();
    EXPECT_EQ(stored(QStringLiteral("exec_soft_1/name")), QStringLiteral("GIMP"));
    EXPECT_EQ(stored(QStringLiteral("exec_soft_1/path")), QStringLiteral("/usr/bin/chosen"));
    EXPECT_EQ(stored(QStringLiteral("exec_soft_1/short")), QStringLiteral("true"));
    EXPECT_EQ(stored(QStringLiteral("bgm/filelist")), box.path(QStringLiteral("m/a.mp3")));  // MP3 files only
    EXPECT_EQ(stored(QStringLiteral("cachesystem/nocache_folder")), QStringLiteral("/no/cache"));
    EXPECT_EQ(stored(QStringLiteral("susie_plugin/search_direct")), QStringLiteral("/chosen/folder"));
    EXPECT_EQ(stored(QStringLiteral("susie_plugin/use_plugin")), QStringLiteral("\"mag.spi,不使用\""));
    EXPECT_EQ(askedProgramName, QString());  // programs: any executable file
    // The dialog object is still usable after OK. The click comes last because the chooser request
    // replaces the name recorded by the earlier program button.
    click("btnAlbumProgram");
    EXPECT_EQ(askedProgramName, QStringLiteral("Quillmere_Album"));
}

TEST_F(DialogFixture, CancelWritesNothing) {
    loadSettings();
    // Read before open(), so a write made while merely opening the dialog would show up as a
    // difference too.
    const QByteArray before = qm::test::readFile(config.settingsFileName());
    open();
    // A check box, a button that fills a whole list and a typed value are changed, so that Cancel
    // has different kinds of pending change to drop.
    click("cbxFitWindow");
    click("btnSelectAll");
    control<QLineEdit>("edtSlideTime")->setText(QStringLiteral("5"));
    click("btnCancel");
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_EQ(qm::test::readFile(config.settingsFileName()), before);
    // The store in memory is checked apart from the file, since it could change while the file
    // stays the same. The typed 5 must not have reached it.
    EXPECT_EQ(config.store().GetValue(QStringLiteral("/system_config/slide_show/slidetime")), QStringLiteral("9999"));
}

TEST_F(DialogFixture, HistoryIsClearedAtOnceWhateverCloses) {
    loadSettings();
    // A history that was not saved would let the checks for an empty one pass for no reason, hence
    // the assertion.
    ASSERT_TRUE(config.SaveOpenHistory({QStringLiteral("/a"), QStringLiteral("/b")}));
    open();
    QString asked;
    // The answer has to be arranged before the click, because the click returns only once the box
    // has been answered.
    acceptNextBox(&asked);
    click("btnClearHistory");
    EXPECT_EQ(asked, message::kClearHistory);
    // The file is read while the dialog is still open: this button does not wait for OK.
    EXPECT_TRUE(stored(QStringLiteral("open_history")).isEmpty());
    // Cancel drops pending changes but must not bring the history back, neither in the file nor in
    // memory.
    click("btnCancel");
    EXPECT_TRUE(stored(QStringLiteral("open_history")).isEmpty());
    EXPECT_TRUE(config.readOpenHistory().isEmpty());
}

TEST_F(DialogFixture, SixProgramsAreTheMostAndEveryMessageShows) {
    // Fills the entries exec_soft_1 to exec_soft_6, as many as the list accepts, so that the next
    // addition is refused.
    QByteArray six;
    for (int i = 1; i <= 6; ++i)
        six += QStringLiteral("<exec_soft_%1><name>P%1</name><path>/bin/p%1</path></exec_soft_%1>").arg(i).toUtf8();
    writeSettings(six);
    open();
    EXPECT_EQ(valueOf("lstPrograms"), QStringLiteral("6"));
    EXPECT_EQ(valueOf("edtSoftName"), QStringLiteral("P1"));  // the first entry is selected
    // Clicks a button and returns the text of the box it raised. The box is accepted, so for a
    // question such as the one before deleting, the action is carried out.
    const auto messageOf = [this](const char *button) {
        QString text;
        acceptNextBox(&text);
        click(button);
        return text;
    };
    control<QLineEdit>("edtSoftName")->setText(QStringLiteral("P7"));
    // The name is new and the path of P1 is still in its field, so the full list is the only
    // reason left for refusing.
    EXPECT_EQ(messageOf("btnSoftAdd"), message::kTooManyPrograms);
    control<QLineEdit>("edtSoftName")->clear();
    // The list is still full, yet the missing name is reported: the fields are checked before the
    // number of entries. The missing path below shows the same.
    EXPECT_EQ(messageOf("btnSoftAdd"), message::kNoProgramName);
    control<QLineEdit>("edtSoftName")->setText(QStringLiteral("P7"));
    control<QLineEdit>("edtSoftPath")->clear();
    EXPECT_EQ(messageOf("btnSoftAdd"), message::kNoProgram);
    // The fields are unchanged, with a name but no path, and the change button answers with a
    // message of its own.
    EXPECT_EQ(messageOf("btnSoftChange"), message::kNoProgramToChange);
    EXPECT_EQ(messageOf("btnSoftDelete"), message::kDeleteProgram);  // confirmed: P1 goes
    EXPECT_EQ(valueOf("lstPrograms"), QStringLiteral("5"));
    EXPECT_EQ(messageOf("btnMusicDelete"), message::kNoFileSelected);
    EXPECT_EQ(messageOf("btnNoCacheDelete"), message::kNoFolderSelected);
    control<QLineEdit>("edtNoCacheFolder")->setText(QStringLiteral("/x"));
    // The first addition is accepted without a box; repeating the same folder is what raises the
    // message.
    click("btnNoCacheAdd");
    EXPECT_EQ(messageOf("btnNoCacheAdd"), message::kFolderListed);
    EXPECT_EQ(messageOf("btnCacheDelete"), message::kNoFileSelected);
    // This file is never written, so it has the right ending but cannot be read. The message names
    // the file without its folder.
    chosenMusic = {box.path(QStringLiteral("missing.mp3"))};
    EXPECT_EQ(messageOf("btnMusicAdd"), message::unreadableMusic(QStringLiteral("missing.mp3")));
    dialog->btnOkClick();
    // Deleting P1 moves the rest up on saving: P2 becomes exec_soft_1 and P6 becomes exec_soft_5.
    // The old sixth entry has to leave the file, or P6 would be listed twice.
    EXPECT_EQ(stored(QStringLiteral("exec_soft_1/name")), QStringLiteral("P2"));
    EXPECT_EQ(stored(QStringLiteral("exec_soft_5/name")), QStringLiteral("P6"));
    EXPECT_TRUE(stored(QStringLiteral("exec_soft_6/name")).isEmpty());
}

TEST_F(DialogFixture, ThumbnailAndIconSizeListsFollowEachOther) {
    loadSettings();
    open();
    auto *thumb = control<QComboBox>("cmbThumbSize");
    auto *icon = control<QComboBox>("cmbIconSize");
    thumb->setCurrentIndex(5);
    // setCurrentIndex() does not emit activated(), which Qt sends only for a user's choice, so the
    // test emits it itself after setting the index.
    emit thumb->activated(5);
    // The lists are matched by size: entry 5 of the thumbnail list gives 150 x 150, and entry 1 of
    // the icon list gives 70 x 70 on the way back.
    EXPECT_EQ(icon->currentText(), QStringLiteral("150 x 150 px"));
    icon->setCurrentIndex(1);
    emit icon->activated(1);
    EXPECT_EQ(thumb->currentText(), QStringLiteral("70 x 70 px"));
}

TEST_F(DialogFixture, WallpaperSizeModeWritesThePicturesSize) {
    loadSettings();
    // A real file is needed because the size is taken from the picture. 300 x 200 is a size that
    // cannot be mistaken for a window size from the list.
    QImage picture(300, 200, QImage::Format_RGB32);
    picture.fill(Qt::red);
    // The picture chooser answers with this path, so it must be set before btnWallpaper is
    // clicked.
    chosenPicture = box.path(QStringLiteral("wall.png"));
    ASSERT_TRUE(picture.save(chosenPicture));
    open();
    click("btnWallpaper");
    EXPECT_EQ(valueOf("edtWallpaper"), chosenPicture);
    click("rdoThumbSizeMode1");
    dialog->btnOkClick();
    // A size taken from the picture is stored without the "px" ending that sizes chosen from the
    // list carry, as in "1024 x 768 px".
    EXPECT_EQ(stored(QStringLiteral("thumb_show/size")), QStringLiteral("300 x 200"));
    EXPECT_EQ(stored(QStringLiteral("thumb_show/size_mode")), QStringLiteral("fitback"));
    EXPECT_EQ(stored(QStringLiteral("thumbnail/backimage")), chosenPicture);
}

TEST_F(DialogFixture, ASettingsFileThatCannotBeWrittenKeepsTheDialogOpen) {
    loadSettings();
    open();
    click("cbxFitWindow");
    // The settings folder becomes a file: nothing can be written below it, whoever runs the test.
    QFile::rename(config.settingsFileName(), box.path(QStringLiteral("kept.dat")));
    // The folder must go before a file can take its name. The settings file was moved out
    // beforehand and is not moved back, so the later OK has to create it anew.
    QDir(folder + QStringLiteral("/config")).removeRecursively();
    // In the sandbox, program/config is the same path as folder + "/config", which the removal
    // further down relies on.
    box.write(QStringLiteral("program/config"), "in the way");
    QString said;
    acceptNextBox(&said);
    dialog->btnOkClick();
    // Only the beginning is compared, which leaves room for details after the first sentence.
    EXPECT_TRUE(said.startsWith(QStringLiteral("設定ファイルを保存できませんでした。")));
    EXPECT_NE(dialog->result(), QDialog::Accepted);
    // The store still holds the loaded true, although OK tried to save false. After a failed save,
    // memory must not be ahead of the file.
    EXPECT_EQ(config.store().GetValue(QStringLiteral("/system_config/image_show/fit_window")), QStringLiteral("true"));
    // The choice is still on screen: a second OK, once the file can be written, keeps it.
    QFile::remove(folder + QStringLiteral("/config"));
    QDir().mkpath(folder + QStringLiteral("/config"));
    // Since the store went back to true, the false written now can only come from the check box,
    // which kept the user's choice.
    dialog->btnOkClick();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(stored(QStringLiteral("image_show/fit_window")), QStringLiteral("false"));
}

}  // namespace
}  // namespace qm::settingsdialog::test

// The settings dialog's values: initial values, reading damaged keys, every
// key written back as the settings readers take it, and the list rules.

#include "settingsdialog/setting_values.h"
#include "settings/configuration.h"
#include "settings/xml_manager.h"
#include "settingsdialog/list_rules.h"

#include <gtest/gtest.h>

namespace qm::settingsdialog {
namespace {

// A settings document with the root alone.
struct EmptyStore : TZekXmlManager {
    // Each test builds its own store, so keys set by one are never seen by another.
    EmptyStore() { ResetToRoot(QStringLiteral("system_config")); }
};

// Takes the path below the root: "exp_relation/ext" is looked up as
// "/system_config/exp_relation/ext".
QString key(const TZekXmlManager &store, const char *path) {
    return store.GetValue(QStringLiteral("/system_config/") + QString::fromUtf8(path));
}

// A missing key is not a damaged one: it gives the initial value and leaves the damaged list
// empty.
TEST(SettingValues, SettingsWithoutKeysGiveTheInitialControlValues) {
    QStringList damaged;
    const SettingValues v = ReadSettingValues(EmptyStore(), &damaged);
    EXPECT_TRUE(damaged.isEmpty());
    EXPECT_EQ(v.startMode, 0);  // サムネイルモード
    EXPECT_TRUE(v.searchSv);
    EXPECT_TRUE(v.fitWindow && v.imageDrawCenter);
    EXPECT_TRUE(v.imageBars.menuBar && v.imageBars.menuArea && v.imageBars.statusBar);
    EXPECT_FALSE(v.imageBars.titleArea);
    EXPECT_EQ(v.imageBackColor, kWhite);
    EXPECT_FALSE(v.desktopCenter);
    EXPECT_TRUE(v.albumBars.menuBar && v.albumBars.menuArea && v.albumBars.titleArea && v.albumBars.statusBar);
    // Alpha, slide time and drive space are held as text, although the settings readers return
    // them as numbers.
    EXPECT_EQ(v.frameAlpha, QStringLiteral("70"));
    // List choices are held as indexes; KeyAt turns the index into the text that is stored.
    EXPECT_EQ(KeyAt(kFontDecorations, v.fontDecoration), QStringLiteral("none"));
    EXPECT_EQ(v.decorationColor, kWhite);
    EXPECT_EQ(v.frameColor, kWhite);
    EXPECT_FALSE(v.slideStretch);
    EXPECT_EQ(v.slideBackColor, kBlack);
    EXPECT_EQ(v.textDir, QStringLiteral("[$D][$F] ([$P]/[$M])"));
    EXPECT_EQ(v.textPosition, 0);
    EXPECT_FALSE(v.autoSlide);
    EXPECT_EQ(v.slideTime, QStringLiteral("9999"));
    EXPECT_TRUE(v.wheelMoves);
    EXPECT_FALSE(v.bgmRandom);
    EXPECT_EQ(v.thumbSizeMode, QStringLiteral("select"));
    EXPECT_EQ(v.thumbWindowSize, 0);
    EXPECT_EQ(v.expWindowSize, 0);
    EXPECT_FALSE(v.expSaveSize);
    EXPECT_EQ(v.thumbMargin, 0);
    EXPECT_EQ(v.iconSize, 0);
    EXPECT_EQ(v.iconMargin, 0);
    // Thumbnail size and effect start without a selection, unlike the other lists here, which
    // start at entry 0. Writing has its own rule for that state, tested further down.
    EXPECT_EQ(v.thumbSize, kNoSelection);
    EXPECT_EQ(v.thumbEffect, kNoSelection);
    EXPECT_TRUE(v.wallpaperCenter && v.wallpaperStretch);
    EXPECT_EQ(v.brightness, 20);
    EXPECT_TRUE(v.useCacheSystem && v.notHddDelete);
    EXPECT_EQ(v.minDriveSpace, QStringLiteral("10"));
    EXPECT_TRUE(v.programs.isEmpty() && v.musicFiles.isEmpty() && v.noCacheFolders.isEmpty());
    EXPECT_TRUE(v.themeFile.isEmpty() && v.wallpaper.isEmpty() && v.cacheFolder.isEmpty());
}

// The stored text and the caption shown may differ: "120" selects "120 x 120 px" and "mozaic"
// selects "モザイク".
TEST(SettingValues, StoredTextsSelectTheirEntries) {
    EmptyStore store;
    // SetValue takes the group's path and the leaf name apart, while GetValue takes them joined in
    // one path.
    const auto set = [&](const char *group, const char *leaf, const QString &value) {
        store.SetValue(QStringLiteral("/system_config/") + QLatin1String(group), QLatin1String(leaf), value);
    };
    set("slide_show", "textposi", QStringLiteral("topright"));
    set("thumbnail", "size", QStringLiteral("120"));
    set("thumbnail", "margin", QStringLiteral("10"));
    set("thumbnail", "effect", QStringLiteral("mozaic"));
    set("exp_show", "icon_size", QStringLiteral("150 x 150 px"));
    set("thumb_show", "size", QStringLiteral("1234 x 567 px"));  // not listed: the first entry
    set("cachesystem", "enable", QStringLiteral("False"));       // ticked unless "false"
    set("image_show", "fit_window", QStringLiteral("True"));     // ticked only for "true"
    set("susie_plugin", "use_plugin", QStringLiteral("\"a.spi,使用\",\"b.spi,不使用\""));
    // The list of damaged keys is optional and left out here.
    const SettingValues v = ReadSettingValues(store);
    EXPECT_EQ(Captions(kTextPositions).value(v.textPosition), QStringLiteral("右上"));
    EXPECT_EQ(Captions(kThumbSizes).value(v.thumbSize), QStringLiteral("120 x 120 px"));
    EXPECT_EQ(Captions(kMargins).value(v.thumbMargin), QStringLiteral("10 x 10"));
    EXPECT_EQ(Captions(kEffects).value(v.thumbEffect), QStringLiteral("モザイク"));
    // Shares its list with the thumbnail size but is stored as the whole caption, where the
    // thumbnail size is stored as the bare number.
    EXPECT_EQ(Captions(kThumbSizes).value(v.iconSize), QStringLiteral("150 x 150 px"));
    EXPECT_EQ(v.thumbWindowSize, 0);
    // The comparison minds case: "False" is not "false", so the cache stays on.
    EXPECT_TRUE(v.useCacheSystem);
    // The initial value is true, so this false can only come from the stored "True", which is not
    // the exact text "true".
    EXPECT_FALSE(v.fitWindow);
    // Each quoted item of the stored list is one plug-in, file name and choice parted by a comma.
    EXPECT_EQ(PluginChoiceOf(v.plugins, QStringLiteral("a.spi")), QStringLiteral("使用"));
    EXPECT_EQ(PluginChoiceOf(v.plugins, QStringLiteral("b.spi")), QStringLiteral("不使用"));
    EXPECT_EQ(PluginChoiceOf(v.plugins, QStringLiteral("c.spi")), QStringLiteral("優先"));  // not mentioned
}

// One key, named by group and leaf, with a text that its reading must refuse.
struct DamagedCase {
    const char *group;
    const char *leaf;
    const char *text;
};

class DamagedValue : public ::testing::TestWithParam<DamagedCase> {};

// The damaged list must hold this one key as "group/leaf" and nothing else. All eight fields are
// compared in every case, so a bad key must not disturb the others either.
TEST_P(DamagedValue, KeepsTheInitialValueAndIsNamed) {
    const DamagedCase c = GetParam();
    EmptyStore store;
    store.SetValue(QStringLiteral("/system_config/") + QLatin1String(c.group), QLatin1String(c.leaf),
                   QString::fromUtf8(c.text));
    QStringList damaged;
    const SettingValues v = ReadSettingValues(store, &damaged);
    // A default-constructed SettingValues carries the initial values, so the expectations need no
    // numbers of their own.
    const SettingValues initial;
    EXPECT_EQ(damaged, QStringList{QStringLiteral("%1/%2").arg(QLatin1String(c.group), QLatin1String(c.leaf))});
    EXPECT_EQ(v.frameAlpha, initial.frameAlpha);
    EXPECT_EQ(v.slideTime, initial.slideTime);
    EXPECT_EQ(v.imageBackColor, initial.imageBackColor);
    EXPECT_EQ(v.brightness, initial.brightness);
    EXPECT_EQ(v.thumbSize, initial.thumbSize);
    EXPECT_EQ(v.thumbMargin, initial.thumbMargin);
    EXPECT_EQ(v.textPosition, initial.textPosition);
    EXPECT_EQ(v.minDriveSpace, initial.minDriveSpace);
}

// The texts fail in different ways: "7x" and "abc" are not numbers, "white" is no colour number,
// 999 is a number but no listed size, "middle" is no known position, and 99999, 41 and -5 are
// numbers outside what the key takes.
INSTANTIATE_TEST_SUITE_P(
    Keys, DamagedValue,
    ::testing::Values(DamagedCase{"albam_commnet", "frame_alpha", "7x"},
                      DamagedCase{"slide_show", "slidetime", "99999"}, DamagedCase{"image_show", "backcolor", "white"},
                      DamagedCase{"thumbnail", "brightness", "41"}, DamagedCase{"thumbnail", "size", "999"},
                      DamagedCase{"thumbnail", "margin", "abc"}, DamagedCase{"slide_show", "textposi", "middle"},
                      DamagedCase{"cachesystem", "min_drivespace", "-5"}));

// Values unlike the initial ones on every page.
SettingValues changedValues() {
    SettingValues v;
    v.themeFile = QStringLiteral("dark.dat");
    v.startMode = 1;
    v.startFolder = QStringLiteral("/home/u/写真");
    // Given against the page's order on purpose; the key must come out as "ALBM,PNG".
    v.fileTypes = {QStringLiteral("PNG"), QStringLiteral("ALBM")};
    v.sendTo = v.reference = true;
    v.fitWindow = v.imageDrawCenter = false;
    v.imageBackColor = 0x123456;
    v.desktopCenter = true;
    // The flags go by position: the first is the menu bar and the third the title area, so this
    // set shows the title area alone.
    v.imageBars = {false, false, true, false};
    // The second file name holds a space, which makes the writer quote it inside its item.
    v.plugins = {{QStringLiteral("mag.spi"), QStringLiteral("不使用")},
                 {QStringLiteral("x y.spi"), QStringLiteral("優先")}};
    v.searchSv = false;
    v.searchDirectOn = true;
    v.searchDirect = QStringLiteral("/opt/spi");
    v.loadBgmPlay = true;
    v.albumBars = {false, true, false, true};
    v.commentFontName = QStringLiteral("IPAPGothic");
    v.commentFontSize = 18;
    v.commentFontColor = 255;
    v.fontDecoration = 1;
    // The colours are all different, here and below, so one written under another's key would show
    // up when read.
    v.decorationColor = 7;
    v.frameColor = 8;
    // Above the limit on purpose: the writer must bring it down to 100.
    v.frameAlpha = QStringLiteral("250");
    v.commentTextJustify = true;
    v.slideStretch = true;
    v.slideBackColor = 9;
    v.slideFontName = QStringLiteral("Serif");
    v.slideFontSize = 20;
    v.slideFontColor = 10;
    v.slideTextBackColor = 11;
    v.penetration = v.enableText = true;
    v.textDir = QStringLiteral("[$F]");
    v.textAlbum = QStringLiteral("[$A] [$P]");
    // Entry 3 of the positions, stored as "bottomright".
    v.textPosition = 3;
    v.autoSlide = true;
    v.slideTime = QStringLiteral("15");
    v.randomSlide = v.slidePlayBgm = true;
    v.wheelMoves = false;
    v.musicFiles = {QStringLiteral("/m/a.mp3"), QStringLiteral("/m/b c.mp3")};
    v.bgmFeedIn = v.bgmRandom = true;
    v.albumProgram = QStringLiteral("/usr/bin/Quillmere_Album");
    v.albumMadeOpenAlbum = v.albumMadeOpenFolder = true;
    v.programs = {{QStringLiteral("GIMP"), QStringLiteral("/usr/bin/gimp"), true},
                  {QStringLiteral("Krita"), QStringLiteral("/usr/bin/krita"), false}};
    v.thumbSizeMode = QStringLiteral("select");
    // Entry 2 of the window sizes, 1024 x 768; the explorer window below uses entry 1, 800 x 600.
    v.thumbWindowSize = 2;
    v.thumbFixationSize = true;
    v.thumbBars = {true, false, true, false};
    // Entry 5 is 150 pixels, and entry 4 of the margins is 20.
    v.thumbSize = 5;
    v.thumbMargin = 4;
    v.thumbEffect = 1;
    v.wallpaper = QStringLiteral("/w/paper.png");
    v.wallpaperCenter = v.wallpaperStretch = false;
    v.brightness = 33;
    v.expSaveSize = false;
    v.expWindowSize = 1;
    v.expFixationSize = true;
    v.expBars = {false, true, true, true};
    v.iconSize = 5;
    v.expIconFrame = v.showExpIcon = v.thumbLoadScroll = true;
    v.iconMargin = 2;
    // Also in reverse: the explorer settings must give zip before rar.
    v.archiveKinds = {QStringLiteral("rar"), QStringLiteral("zip")};
    v.archiveFolder = QStringLiteral("/tmp/x");
    v.useCacheSystem = v.notHddDelete = false;
    v.cacheFolder = QStringLiteral("/var/cache/q");
    v.minDriveSpace = QStringLiteral("250");
    v.noCacheFolders = {QStringLiteral("/a"), QStringLiteral("/b b")};
    return v;
}

// Writes the changed values and reads them with the configuration's own readers rather than
// ReadSettingValues, so a mistake shared by the dialog's reading and writing cannot hide. Raw keys
// are compared where the exact stored text matters.
TEST(SettingValues, EveryKeyIsWrittenAsTheSettingsReadersTakeIt) {
    // Nothing is loaded, so the folder need not exist; the store is used in memory and gets its
    // root from the next line.
    TQuillmereViewerConfigration config(QStringLiteral("/nonexistent"));
    config.store().ResetToRoot(QStringLiteral("system_config"));
    // The empty last argument stands where a function measuring the wallpaper would go. The size
    // mode is "select", so the window size comes from the list and no picture has to be measured.
    WriteSettingValues(config.store(), changedValues(), {});
    const TZekXmlManager &s = config.store();
    EXPECT_EQ(config.readGeneral().theme, QStringLiteral("dark.dat"));
    EXPECT_EQ(config.readGeneral().defaultMode, QStringLiteral("エクスプローラモード"));
    EXPECT_EQ(config.readGeneral().defaultFolder, QStringLiteral("/home/u/写真"));
    EXPECT_EQ(key(s, "exp_relation/ext"), QStringLiteral("ALBM,PNG"));  // in the page's order
    EXPECT_TRUE(config.readExpRelation().sendTo && config.readExpRelation().reference);
    const ImageShowSettings image = config.readImageShow();
    EXPECT_FALSE(image.fitWindow || image.showCenter);
    EXPECT_EQ(image.backColor, 0x123456);
    EXPECT_TRUE(image.desktopCenter);
    EXPECT_TRUE(image.layout.TitleArea && !image.layout.MenuBar && !image.layout.MenuArea && !image.layout.StatusBar);
    const SusiePluginSettings susie = config.readSusiePlugin();
    EXPECT_FALSE(susie.searchProgramFolder);
    EXPECT_EQ(susie.searchFolder, QStringLiteral("/opt/spi"));
    // Fatal, because the next lines index both entries.
    ASSERT_EQ(susie.usePlugin.size(), 2);
    EXPECT_EQ(susie.usePlugin[0], (QStringList{QStringLiteral("mag.spi"), QStringLiteral("不使用")}));
    EXPECT_EQ(susie.usePlugin[1], (QStringList{QStringLiteral("x y.spi"), QStringLiteral("優先")}));
    // Quoted on two levels. The name with a space is quoted first, giving "x y.spi",優先, and then
    // the whole item is quoted with its inner quotes doubled. mag.spi needs only the outer pair.
    EXPECT_EQ(key(s, "susie_plugin/use_plugin"), QStringLiteral("\"mag.spi,不使用\",\"\"\"x y.spi\"\",優先\""));
    const AlbumShowSettings album = config.readAlbumShow();
    EXPECT_TRUE(album.playBgm && album.layout.MenuArea && album.layout.StatusBar);
    EXPECT_FALSE(album.layout.MenuBar || album.layout.TitleArea);
    const TRecCommnetSetting comment = config.readAlbumComment();
    EXPECT_EQ(comment.FontName, QStringLiteral("IPAPGothic"));
    EXPECT_EQ(comment.FontSize, 18);
    EXPECT_EQ(comment.FontColor, 255);
    EXPECT_EQ(comment.FontDec, QStringLiteral("shadow"));
    EXPECT_EQ(comment.FontDecColor, 7);
    EXPECT_EQ(comment.FrameColor, 8);
    EXPECT_EQ(comment.FrameAlpha, 100);  // above 100 is stored as 100
    EXPECT_TRUE(comment.FrameJustify);
    const SlideShowSettings slide = config.readSlideShow();
    EXPECT_TRUE(slide.stretch && slide.penetration && slide.enableText && slide.random && slide.playBgm);
    EXPECT_EQ(slide.backColor, 9);
    EXPECT_EQ(slide.fontName, QStringLiteral("Serif"));
    EXPECT_EQ(slide.fontSize, 20);
    EXPECT_EQ(slide.fontColor, 10);
    EXPECT_EQ(slide.textBackColor, 11);
    EXPECT_EQ(slide.textDir, QStringLiteral("[$F]"));
    EXPECT_EQ(slide.textAlbum, QStringLiteral("[$A] [$P]"));
    EXPECT_EQ(slide.textPosition, QStringLiteral("bottomright"));
    EXPECT_EQ(slide.slideMethod, QStringLiteral("auto"));
    EXPECT_EQ(slide.slideTime, 15);
    EXPECT_FALSE(slide.wheelMoves);
    // wheelMoves is a flag in the dialog but a word in the file: off is stored as "scroll".
    EXPECT_EQ(key(s, "slide_show/wheel"), QStringLiteral("scroll"));
    const BgmSettings bgm = config.readBgm();
    EXPECT_EQ(bgm.fileList, (QStringList{QStringLiteral("/m/a.mp3"), QStringLiteral("/m/b c.mp3")}));
    EXPECT_TRUE(bgm.feedIn && bgm.random);
    const MakeAlbumSettings make = config.readMakeAlbum();
    EXPECT_EQ(make.programPath, QStringLiteral("/usr/bin/Quillmere_Album"));
    EXPECT_EQ(make.madeOpenAlbum, QStringLiteral("true"));
    EXPECT_EQ(make.madeOpenFolder, QStringLiteral("true"));
    EXPECT_EQ(config.readExecSoft(1).name, QStringLiteral("GIMP"));
    EXPECT_EQ(config.readExecSoft(1).path, QStringLiteral("/usr/bin/gimp"));
    EXPECT_TRUE(config.readExecSoft(1).shortName);
    EXPECT_EQ(config.readExecSoft(2).name, QStringLiteral("Krita"));
    EXPECT_FALSE(config.readExecSoft(2).shortName);
    // Only two programs were given, so the third slot reads as empty.
    EXPECT_TRUE(config.readExecSoft(3).name.isEmpty());
    const ThumbShowSettings thumbShow = config.readThumbShow();
    EXPECT_EQ(thumbShow.size, QSize(1024, 768));
    EXPECT_EQ(thumbShow.sizeMode, QStringLiteral("select"));
    EXPECT_TRUE(thumbShow.layout.SizeFixed && thumbShow.layout.MenuBar && thumbShow.layout.TitleArea);
    EXPECT_FALSE(thumbShow.layout.MenuArea || thumbShow.layout.StatusBar);
    const ThumbnailSettings thumbnail = config.readThumbnail();
    EXPECT_EQ(thumbnail.size, 150);
    EXPECT_EQ(thumbnail.margin, 20);
    EXPECT_EQ(thumbnail.effectKind, zekAlpha);
    EXPECT_EQ(thumbnail.backImage, QStringLiteral("/w/paper.png"));
    EXPECT_FALSE(thumbnail.centerImage || thumbnail.stretch);
    // The text for a wallpaper neither centred nor stretched. The spelling is part of the stored
    // format and has to match exactly.
    EXPECT_EQ(key(s, "thumbnail/imageposi"), QStringLiteral("arrangle"));
    // The slider's 33 divided by 20.
    EXPECT_DOUBLE_EQ(thumbnail.brightness, 1.65);
    const ExpShowSettings exp = config.readExpShow();
    EXPECT_EQ(exp.size, QSize(800, 600));
    EXPECT_EQ(exp.sizeMode, QStringLiteral("select"));
    EXPECT_EQ(exp.iconSize, QSize(150, 150));
    // Entry 2 of the icon margins reads back as a width and a height that differ.
    EXPECT_EQ(exp.iconMargin, QSize(21, 44));
    EXPECT_TRUE(exp.drawFrame && exp.expIcon && exp.thumbLoadScroll && exp.layout.SizeFixed);
    EXPECT_TRUE(exp.layout.MenuArea && exp.layout.TitleArea && exp.layout.StatusBar && !exp.layout.MenuBar);
    EXPECT_EQ(config.readExplorer().showArchive, (QStringList{QStringLiteral("zip"), QStringLiteral("rar")}));
    EXPECT_EQ(config.readExplorer().archiveTmp, QStringLiteral("/tmp/x"));
    const CacheSystemSettings cache = config.readCacheSystem();
    EXPECT_FALSE(cache.enable || cache.noAutoDelete);
    EXPECT_EQ(cache.fileDir, QStringLiteral("/var/cache/q"));
    EXPECT_EQ(cache.minDriveSpaceMB, 250);
    EXPECT_EQ(cache.noCacheFolders, (QStringList{QStringLiteral("/a"), QStringLiteral("/b b")}));
    // None of the readers called above met a text it had to report.
    EXPECT_TRUE(config.takeProblems().isEmpty());
}

// Writes, reads and writes again into a second store. Equal documents cover every written key at
// once, and they allow for lists such as the file types, which are stored in another order than
// they were given.
TEST(SettingValues, WrittenValuesReadBackUnchanged) {
    EmptyStore store;
    SettingValues written = changedValues();
    // The 250 of changedValues would be stored as 100 and could not read back equal; 55 is within
    // the limit.
    written.frameAlpha = QStringLiteral("55");
    WriteSettingValues(store, written, {});
    const SettingValues read = ReadSettingValues(store);
    EmptyStore again;
    WriteSettingValues(again, read, {});
    EXPECT_EQ(again.SaveToText(), store.SaveToText());
    EXPECT_EQ(read.programs, written.programs);
    EXPECT_EQ(read.frameAlpha, written.frameAlpha);
}

// All six slots hold old programs and the new list has one. Slot 1 is overwritten, and the others
// must go, or the old programs would come back at the next read.
TEST(SettingValues, ProgramSlotsAreRewrittenFromTheFirst) {
    EmptyStore store;
    for (int slot = 1; slot <= 6; ++slot)
        store.SetValue(QStringLiteral("/system_config/exec_soft_%1").arg(slot), QStringLiteral("name"),
                       QStringLiteral("old %1").arg(slot));
    SettingValues v;
    v.programs = {{QStringLiteral("only"), QStringLiteral("/bin/only"), false}};
    WriteSettingValues(store, v, {});
    EXPECT_EQ(key(store, "exec_soft_1/name"), QStringLiteral("only"));
    // Looks for the node itself, so a slot left behind with an empty name would fail too.
    for (int slot = 2; slot <= 6; ++slot)
        EXPECT_FALSE(store.FindNode(QStringLiteral("/system_config/exec_soft_%1").arg(slot))) << slot;
}

// With no thumbnail size chosen, the size of the icon entry is written: entry 3 is 100 pixels.
TEST(SettingValues, ThumbnailSizeWithoutSelectionFollowsTheIconSize) {
    EmptyStore store;
    SettingValues v;
    v.thumbSize = kNoSelection;
    v.iconSize = 3;
    WriteSettingValues(store, v, {});
    EXPECT_EQ(key(store, "thumbnail/size"), QStringLiteral("100"));
    // The effect is left at its initial state, without a selection, and has no other list to
    // follow.
    EXPECT_EQ(key(store, "thumbnail/effect"), QString());  // no selection: the empty text
}

// pictureSize is what the measuring function answers; a default QSize is invalid and means that
// the picture could not be read.
struct WallpaperCase {
    const char *mode;
    const char *wallpaper;
    QSize pictureSize;
    const char *written;  // null: thumb_show/size not written
};

class WallpaperSizeRule : public ::testing::TestWithParam<WallpaperCase> {};

TEST_P(WallpaperSizeRule, WritesTheWindowSize) {
    const WallpaperCase c = GetParam();
    EmptyStore store;
    // A text that no mode writes, so a size left alone can be told from one written.
    store.SetValue(QStringLiteral("/system_config/thumb_show"), QStringLiteral("size"), QStringLiteral("kept"));
    SettingValues v;
    v.thumbSizeMode = QString::fromUtf8(c.mode);
    // Entry 1, "800 x 600 px", is the size taken from the list when the wallpaper's own is not
    // used.
    v.thumbWindowSize = 1;
    v.wallpaper = QString::fromUtf8(c.wallpaper);
    QStringList measured;
    WriteSettingValues(store, v, [&](const QString &path) {
        measured.append(path);
        return c.pictureSize;
    });
    EXPECT_EQ(key(store, "thumb_show/size_mode"), QString::fromUtf8(c.mode));
    EXPECT_EQ(key(store, "thumb_show/size"), c.written ? QString::fromUtf8(c.written) : QStringLiteral("kept"));
}

// "fitback" takes the picture's size, 300 x 200, written without "px", and falls back to the list
// entry when there is no wallpaper or it cannot be measured. "select" uses the entry even with a
// readable picture, and "savesize" leaves the stored size as it was.
INSTANTIATE_TEST_SUITE_P(Modes, WallpaperSizeRule,
                         ::testing::Values(WallpaperCase{"select", "/w.png", {300, 200}, "800 x 600 px"},
                                           WallpaperCase{"fitback", "/w.png", {300, 200}, "300 x 200"},
                                           WallpaperCase{"fitback", "", {300, 200}, "800 x 600 px"},     // no wallpaper
                                           WallpaperCase{"fitback", "/broken.png", {}, "800 x 600 px"},  // unreadable
                                           WallpaperCase{"savesize", "/w.png", {300, 200}, nullptr}));

// listed is how many programs are there already; an empty message means that the new one is
// accepted.
struct ProgramCase {
    int listed;
    const char *name;
    const char *path;
    QString message;
    ProgramField focus;
};

class AddProgram : public ::testing::TestWithParam<ProgramCase> {};

// Also covers the accepted case, where both the message and the field to focus are empty.
TEST_P(AddProgram, RefusesWithItsMessage) {
    const ProgramCase c = GetParam();
    QList<ProgramEntry> list;
    for (int i = 0; i < c.listed; ++i) list.append({QStringLiteral("p%1").arg(i), QStringLiteral("/bin/p"), false});
    const Refusal refusal = CheckAddProgram(list, {QString::fromUtf8(c.name), QString::fromUtf8(c.path), false});
    EXPECT_EQ(refusal.message, c.message);
    EXPECT_EQ(refusal.focus, c.focus);
}

// With five listed, a sixth is accepted; with six the next is refused. That refusal names no
// field, since neither the name nor the path is the cause.
INSTANTIATE_TEST_SUITE_P(Cases, AddProgram,
                         ::testing::Values(ProgramCase{0, "", "/bin/a", message::kNoProgramName, ProgramField::Name},
                                           ProgramCase{0, "A", "", message::kNoProgram, ProgramField::Program},
                                           ProgramCase{5, "A", "/bin/a", QString(), ProgramField::None},
                                           ProgramCase{6, "A", "/bin/a", message::kTooManyPrograms,
                                                       ProgramField::None}));

TEST(ListRules, ChangeNoCacheFoldersAndMoves) {
    EXPECT_EQ(CheckChangeProgram({QStringLiteral("a"), QString(), false}).message, message::kNoProgramToChange);
    // A Refusal converts to false when nothing is refused.
    EXPECT_FALSE(CheckChangeProgram({QStringLiteral("a"), QStringLiteral("/bin/a"), false}));
    // The same folder may not be listed twice.
    EXPECT_EQ(CheckAddNoCacheFolder({QStringLiteral("/a")}, QStringLiteral("/a")).message, message::kFolderListed);
    EXPECT_FALSE(CheckAddNoCacheFolder({QStringLiteral("/a")}, QStringLiteral("/b")));
    // Arguments are row, row count and step. A move past either end keeps the row: 0 stays 0 going
    // up, and 2 of 3 rows stays 2 going down. Row -1, no selection, stays -1 rather than becoming
    // 0.
    EXPECT_EQ(MovedRow(0, 3, -1), 0);
    EXPECT_EQ(MovedRow(1, 3, -1), 0);
    EXPECT_EQ(MovedRow(2, 3, +1), 2);
    EXPECT_EQ(MovedRow(-1, 3, +1), -1);
    EXPECT_EQ(message::unreadableMusic(QStringLiteral("a.mp3")),
              QStringLiteral("このファイルは正しく読み込みできません。\r\n「a.mp3」"));
}

}  // namespace
}  // namespace qm::settingsdialog

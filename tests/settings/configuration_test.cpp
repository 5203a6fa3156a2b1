/*
 * Checks the settings from the text of a single value up to the file on disk. Many tests build a
 * ProgramFolder, which writes the shipped settings into a temporary folder and loads them, then
 * change a key in the store and compare what the typed read methods return. The readers look at
 * the store when called, so a changed key shows without a save, and a required key that falls back
 * leaves its name for takeProblems. The save tests open a second configuration on the same folder,
 * because reading through the first would not prove that the file changed.
 */
#include "settings/configuration.h"
#include "base/scramble.h"
#include "settings/config_values.h"
#include "support/test_support.h"

#include <QDebug>
#include <QDir>
#include <QVariant>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace qm {
namespace {

// The trailing slash lets set() append a group path directly. Keys that lie right below the root
// have no group and cannot be reached through it.
const QString kKeyRoot = QStringLiteral("/system_config/");

// A program folder holding a settings file made from the shipped settings.
struct ProgramFolder {
    // box has to stay above config: members are built in the order they are declared, and config
    // takes its path from box.
    test::Sandbox box;
    TQuillmereViewerConfigration config{box.path(QStringLiteral("program"))};

    ProgramFolder() {
        QDir().mkpath(box.path(QStringLiteral("program/config")));
        TZekXmlManager shipped;
        // The key must be set before the save, since Load reads the file with the same one.
        // Otherwise the file would count as damaged.
        shipped.SetProtectKey(kSettingsKeyText);
        EXPECT_TRUE(shipped.LoadFromText(TQuillmereViewerConfigration::builtinSettingsXml()));
        EXPECT_FALSE(shipped.SaveToFile(config.settingsFileName()).isEmpty());
        // These checks sit in a constructor, where the ASSERT macros cannot be used because they
        // return a value-less result. A failure is recorded and the test goes on.
        EXPECT_EQ(config.Load(), TQuillmereViewerConfigration::LoadResult::Loaded);
    }
    // Changes the store in memory and not the file. The readers see the value at once, and another
    // Load brings the shipped one back.
    void set(const QString &groupPath, const QString &leaf, const QString &value) {
        config.store().SetValue(kKeyRoot + groupPath, leaf, value);
    }
};

TEST(ConfigValues, SizePairsReadTheirFixedWidthHeight) {
    using config::parseIconSize;
    using config::parseWindowSize;
    EXPECT_EQ(parseWindowSize(QStringLiteral("1024 x 768 px")), QSize(1024, 768));
    EXPECT_EQ(parseWindowSize(QStringLiteral("800x600")), QSize(800, 600));
    // The height takes at most four digits, so 12000 loses its last one and reads as 1200 instead
    // of being refused.
    EXPECT_EQ(parseWindowSize(QStringLiteral("800 x 12000")), QSize(800, 1200));
    // The two halves are read separately: the unreadable width becomes 0 while the height of 480
    // is kept.
    EXPECT_EQ(parseWindowSize(QStringLiteral("wide x 480 px")), QSize(0, 480));
    EXPECT_EQ(parseWindowSize(QString()), QSize(0, 0));
    EXPECT_EQ(parseIconSize(QStringLiteral("100 x 100 px")), QSize(100, 100));
    // Numbers of one, two and three digits must all be read whole, although the sign between them
    // then stands at a different place.
    EXPECT_EQ(parseIconSize(QStringLiteral("8 x 18 px")), QSize(8, 18));
    EXPECT_EQ(parseIconSize(QStringLiteral("120 x 120 px")), QSize(120, 120));
}

TEST(ConfigValues, FlagsAndIntegers) {
    EXPECT_TRUE(config::parseFlag(QStringLiteral("true")));
    // The comparison is exact, capitals included, so a file edited by hand with True switches the
    // option off.
    EXPECT_FALSE(config::parseFlag(QStringLiteral("True")));
    EXPECT_FALSE(config::parseFlag(QString()));
    EXPECT_EQ(config::parseInteger(QStringLiteral("-16777216")), -16777216);
    // Spaces around the number are ignored.
    EXPECT_EQ(config::parseInteger(QStringLiteral(" 42 ")), 42);
    // The whole text has to be a number. Reading 4x as 4 would hide a damaged value behind a
    // plausible one; the last text is refused because it does not fit in 32 bits.
    EXPECT_FALSE(config::parseInteger(QStringLiteral("4x")));
    EXPECT_FALSE(config::parseInteger(QStringLiteral("--1")));
    EXPECT_FALSE(config::parseInteger(QStringLiteral("99999999999")));
}

TEST(Configuration, ShippedSettingsGiveTheDialogsInitialValues) {
    ProgramFolder program;
    // Read through a const reference: the read methods are const, even though they note problems.
    const auto &c = program.config;
    EXPECT_EQ(c.readGeneral().theme, QStringLiteral("standard.dat"));
    EXPECT_EQ(c.readGeneral().defaultMode, QStringLiteral("サムネイルモード"));
    const ThumbnailSettings thumbs = c.readThumbnail();
    EXPECT_EQ(thumbs.size, 100);
    EXPECT_EQ(thumbs.margin, 3);
    // A plain picture at rest that brightens under the mouse: a veil at rest reads as washed out.
    EXPECT_EQ(thumbs.effectKind, zekBright);
    EXPECT_EQ(thumbs.effectValue, 100);
    // A factor and not the stored number; another test below stores 30 and gets 1.5.
    EXPECT_DOUBLE_EQ(thumbs.brightness, 1.0);
    const TRecCommnetSetting comment = c.readAlbumComment();
    EXPECT_EQ(comment.FontSize, 12);
    EXPECT_EQ(comment.FontName, QStringLiteral("ＭＳ Ｐゴシック"));
    EXPECT_EQ(comment.FrameAlpha, 70);
    const SlideShowSettings slide = c.readSlideShow();
    EXPECT_EQ(slide.fontColor, 16777215);
    EXPECT_EQ(slide.slideTime, 9999);
    EXPECT_EQ(slide.textDir, QStringLiteral("[$D][$F] ([$P]/[$M])"));
    EXPECT_TRUE(slide.wheelMoves);
    EXPECT_TRUE(c.readImageShow().fitWindow);
    EXPECT_EQ(c.readThumbShow().size, QSize(640, 480));
    EXPECT_EQ(c.readExpShow().iconMargin, QSize(8, 18));
    EXPECT_TRUE(c.readCacheSystem().enable);
    EXPECT_EQ(c.readEffect().blur, 5);
    // This has to come after the reads, because it is the readers that report a key. An empty list
    // means that no required key read above had to fall back.
    EXPECT_TRUE(c.takeProblems().isEmpty());
}

// A first start shows what there is to hold on to in every mode: the menus, the buttons with the
// page number, and the status bar (the image mode's values are the settings dialog's own).
TEST(Configuration, ShippedSettingsShowTheBarsInEveryMode) {
    ProgramFolder program;
    const auto &c = program.config;
    const struct {
        const char *mode;
        TModeLayout layout;
    } modes[] = {{"image_show", c.readImageShow().layout},
                 {"thumb_show", c.readThumbShow().layout},
                 {"exp_show", c.readExpShow().layout},
                 {"albam_show", c.readAlbumShow().layout}};
    for (const auto &mode : modes) {
        EXPECT_TRUE(mode.layout.MenuBar) << mode.mode;
        EXPECT_TRUE(mode.layout.MenuArea) << mode.mode;
        EXPECT_TRUE(mode.layout.StatusBar) << mode.mode;
    }
}

TEST(Configuration, ValuesFollowTheirReadingRules) {
    ProgramFolder program;
    // Capital letters matter in these words. True and Move differ from the accepted spelling by
    // one letter and must both read as false below.
    program.set(QStringLiteral("image_show"), QStringLiteral("fit_window"), QStringLiteral("True"));
    program.set(QStringLiteral("image_show"), QStringLiteral("position"), QStringLiteral("elsewhere"));
    program.set(QStringLiteral("thumbnail"), QStringLiteral("brightness"), QStringLiteral("30"));
    program.set(QStringLiteral("thumbnail"), QStringLiteral("effect"), QStringLiteral("sparkle"));
    program.set(QStringLiteral("thumbnail"), QStringLiteral("imageposi"), QStringLiteral("arrangle"));
    program.set(QStringLiteral("slide_show"), QStringLiteral("wheel"), QStringLiteral("Move"));
    program.set(QStringLiteral("thumb_show"), QStringLiteral("size"), QStringLiteral("800 x 12000"));
    program.set(QStringLiteral("effect/sepia"), QStringLiteral("value"), QStringLiteral("strong"));
    // Quotes enclose one plugin and its state. The comma between the quoted parts separates
    // plugins, the one inside them separates name and state, so this text holds two entries of two
    // parts.
    program.set(QStringLiteral("susie_plugin"), QStringLiteral("use_plugin"),
                QStringLiteral("\"mag.spi,優先\",\"pi.spi,使用\""));
    const auto &c = program.config;
    // The shipped value is true, so false here comes from the text True being refused and not from
    // a value left unchanged.
    EXPECT_FALSE(c.readImageShow().fitWindow);
    EXPECT_FALSE(c.readImageShow().desktopCenter);
    EXPECT_DOUBLE_EQ(c.readThumbnail().brightness, 1.5);
    EXPECT_EQ(c.readThumbnail().effectKind, zekNone);
    // An unknown effect name takes its strength along: the shipped 100 becomes 0 and is not kept
    // beside zekNone.
    EXPECT_EQ(c.readThumbnail().effectValue, 0);
    EXPECT_FALSE(c.readThumbnail().centerImage);
    EXPECT_FALSE(c.readSlideShow().wheelMoves);
    EXPECT_EQ(c.readThumbShow().size, QSize(800, 1200));
    // An unreadable number falls back to 30 here, without affecting the other filters.
    EXPECT_EQ(c.readEffect().sepia, 30);
    const SusiePluginSettings plugins = c.readSusiePlugin();
    ASSERT_EQ(plugins.usePlugin.size(), 2);
    // The state stays text at this level; the reader splits the entry but does not translate it.
    EXPECT_EQ(plugins.usePlugin[0], (QStringList{"mag.spi", "優先"}));
}

// Only the thumbnail and explorer windows can be fixed in size: the image mode's record never
// takes the flag (its window follows the picture), and the album mode's is always false.
TEST(Configuration, SizeFixedFlagOnlyInTheThumbnailAndExplorerRecords) {
    ProgramFolder program;
    // The flag is stored as true in all four groups, so any difference below comes from the
    // readers and not from the stored values.
    for (const char *group : {"image_show", "albam_show", "thumb_show", "exp_show"})
        program.set(QLatin1String(group), QStringLiteral("sizefixation"), QStringLiteral("true"));
    const auto &c = program.config;
    EXPECT_FALSE(c.readImageShow().layout.SizeFixed);
    EXPECT_FALSE(c.readAlbumShow().layout.SizeFixed);
    EXPECT_TRUE(c.readThumbShow().layout.SizeFixed);
    EXPECT_TRUE(c.readExpShow().layout.SizeFixed);
}

TEST(Configuration, MissingRequiredKeysGiveBuiltInValuesAndAreReported) {
    ProgramFolder program;
    // A deleted node and an unreadable text are two ways for a required key to fail. Both must end
    // in the built-in value and in a report.
    program.config.store().DeleteNode(QStringLiteral("/system_config/thumbnail/size"));
    program.set(QStringLiteral("albam_commnet"), QStringLiteral("frame_alpha"), QStringLiteral("lots"));
    program.config.store().DeleteNode(QStringLiteral("/system_config/theme"));
    EXPECT_EQ(program.config.readThumbnail().size, 100);
    EXPECT_EQ(program.config.readThumbnail().margin, 3);  // the keys after it still apply
    EXPECT_EQ(program.config.readAlbumComment().FrameAlpha, 70);
    EXPECT_EQ(program.config.readGeneral().theme, QStringLiteral("standard.dat"));
    const QStringList problems = program.config.takeProblems();
    // Problems are named by their path below the root, so theme, which has no group, stands alone.
    EXPECT_TRUE(problems.contains(QStringLiteral("thumbnail/size")));
    EXPECT_TRUE(problems.contains(QStringLiteral("albam_commnet/frame_alpha")));
    EXPECT_TRUE(problems.contains(QStringLiteral("theme")));
    // Taking the list empties it, so a caller that shows the problems does not show the same ones
    // twice.
    EXPECT_TRUE(program.config.takeProblems().isEmpty());
}

// One bad stored value per case and what the reader gives for it.
struct BadValueCase {
    const char *key;  // below "/system_config/"
    const char *stored;
    // Kept as a QVariant, so that numbers, flags, texts and sizes fit one table. Its type counts
    // in the comparison: an int 0 does not match false.
    QVariant expected;
    // A plain function pointer is enough because the lambdas in the tables capture nothing. Each
    // must call its reader once, since a second call could add to the problem list, which is
    // compared as a whole.
    QVariant (*read)(const TQuillmereViewerConfigration &);
};

// Required keys give the shipped value and are reported.
const BadValueCase kReportedCases[] = {
    {"albam_commnet/font_size", "big", 12, [](auto &c) { return QVariant(c.readAlbumComment().FontSize); }},
    {"albam_commnet/font_color", "", 0, [](auto &c) { return QVariant(c.readAlbumComment().FontColor); }},
    {"albam_commnet/font_dec_color", "white", 16777215,
     [](auto &c) { return QVariant(c.readAlbumComment().FontDecColor); }},
    {"albam_commnet/frame_color", "0x10", 16777215, [](auto &c) { return QVariant(c.readAlbumComment().FrameColor); }},
    {"albam_commnet/frame_alpha", "70%", 70, [](auto &c) { return QVariant(c.readAlbumComment().FrameAlpha); }},
    {"thumbnail/margin", "wide", 3, [](auto &c) { return QVariant(c.readThumbnail().margin); }},
    {"thumbnail/size", "1e2", 100, [](auto &c) { return QVariant(c.readThumbnail().size); }},
    {"thumbnail/brightness", "-", 1.0, [](auto &c) { return QVariant(c.readThumbnail().brightness); }},
    {"slide_show/backcolor", "black", 0, [](auto &c) { return QVariant(c.readSlideShow().backColor); }},
    {"slide_show/font/size", "12pt", 12, [](auto &c) { return QVariant(c.readSlideShow().fontSize); }},
    {"slide_show/font/color", "", 16777215, [](auto &c) { return QVariant(c.readSlideShow().fontColor); }},
    {"slide_show/slidetime", "9.5", 9999, [](auto &c) { return QVariant(c.readSlideShow().slideTime); }},
    {"theme", "", QStringLiteral("standard.dat"), [](auto &c) { return QVariant(c.readGeneral().theme); }},
};

// The other keys give a fallback of their own, silently. Most fallbacks differ
// from the shipped value, so a wrong one shows.
const BadValueCase kSilentCases[] = {
    {"image_show/backcolor", "white", 0, [](auto &c) { return QVariant(c.readImageShow().backColor); }},
    {"slide_show/textbackcolor", "x", 0, [](auto &c) { return QVariant(c.readSlideShow().textBackColor); }},
    {"bgm/lastplay", "x", 0, [](auto &c) { return QVariant(c.readBgm().lastPlay); }},
    {"cachesystem/min_drivespace", "x", 10, [](auto &c) { return QVariant(c.readCacheSystem().minDriveSpaceMB); }},
    {"effect/blur/value", "x", 5, [](auto &c) { return QVariant(c.readEffect().blur); }},
    {"effect/sepia/value", "x", 30, [](auto &c) { return QVariant(c.readEffect().sepia); }},
    {"effect/mozaic/value", "x", 10, [](auto &c) { return QVariant(c.readEffect().mozaic); }},
    {"effect/giza/value", "x", 3, [](auto &c) { return QVariant(c.readEffect().giza); }},
    {"effect/bright/value", "x", 30, [](auto &c) { return QVariant(c.readEffect().bright); }},
    {"effect/mono/value", "x", 0, [](auto &c) { return QVariant(c.readEffect().mono); }},
    {"effect/nega/value", "x", 0, [](auto &c) { return QVariant(c.readEffect().nega); }},
    {"make_album_file/sa_path", "", QStringLiteral("Quillmere_Album"),
     [](auto &c) { return QVariant(c.readMakeAlbum().programPath); }},
    // Only "true" is true, except for no_autodelete, where only "false" is false.
    {"image_show/show_center", "yes", false, [](auto &c) { return QVariant(c.readImageShow().showCenter); }},
    {"thumb_show/show_statusbar", "TRUE", false, [](auto &c) { return QVariant(c.readThumbShow().layout.StatusBar); }},
    {"cachesystem/no_autodelete", "no", true, [](auto &c) { return QVariant(c.readCacheSystem().noAutoDelete); }},
    {"cachesystem/no_autodelete", "false", false, [](auto &c) { return QVariant(c.readCacheSystem().noAutoDelete); }},
    {"exp_show/icon_size", "large", QSize(0, 0), [](auto &c) { return QVariant(c.readExpShow().iconSize); }},
};

// Type and value, for comparing and for failure messages.
std::string shown(const QVariant &value) {
    QString text;
    // QDebug writes the type in front of the value, for example QVariant(int, 12), which makes a
    // wrong type visible in the message as well.
    QDebug(&text).nospace() << value;
    return text.toStdString();
}

TEST(Configuration, BadValuesFallBackAndRequiredOnesAreReported) {
    ProgramFolder program;
    // Runs one row: load the shipped values, store the bad text, read once, then compare both the
    // value and the report. As a lambda returning nothing it may use ASSERT_EQ, which leaves the
    // current row and not the whole test.
    const auto check = [&program](const BadValueCase &bad, bool reported) {
        const QString key = QString::fromUtf8(bad.key);
        SCOPED_TRACE(QStringLiteral("%1 = \"%2\"").arg(key, bad.stored).toStdString());
        ASSERT_EQ(program.config.Load(), TQuillmereViewerConfigration::LoadResult::Loaded);  // the shipped values again
        // Splits the key at its last slash: slide_show/font/size gives the group slide_show/font
        // and the leaf size. For theme the result is -1, so the group is the root alone and mid(0)
        // returns the whole key.
        const qsizetype slash = key.lastIndexOf(QLatin1Char('/'));
        const QString group = QStringLiteral("/system_config") + (slash < 0 ? QString() : "/" + key.left(slash));
        program.config.store().SetValue(group, key.mid(slash + 1), QString::fromUtf8(bad.stored));
        EXPECT_EQ(shown(bad.read(program.config)), shown(bad.expected));
        // The joined list has to equal the key exactly, so an extra problem fails as surely as a
        // missing one. For silent keys it must be empty, which also leaves a clean list for the
        // next row.
        EXPECT_EQ(program.config.takeProblems().join(", ").toStdString(), reported ? key.toStdString() : "");
    };
    for (const BadValueCase &bad : kReportedCases) check(bad, true);
    for (const BadValueCase &bad : kSilentCases) check(bad, false);
}

// The leaf elements of the shipped settings, as "group/key".
QStringList shippedKeys() {
    QXmlStreamReader xml(TQuillmereViewerConfigration::builtinSettingsXml());
    QStringList path;   // below the root
    bool leaf = false;  // no element started since the last start
    QStringList keys;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            // The root is left off the stack, so the paths match the form used in the key tables.
            // At its closing tag the stack is empty, and the check on path.isEmpty() keeps
            // removeLast from running on an empty list.
            if (xml.name() != QLatin1String("system_config")) path.append(xml.name().toString());
            leaf = true;
        } else if (xml.isEndElement() && !path.isEmpty()) {
            if (leaf) keys.append(path.join(QLatin1Char('/')));
            path.removeLast();
            leaf = false;
        }
    }
    // The reader also reports its end after an error, so without this check a broken document
    // would pass as a short list of keys.
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return keys;
}

// A misspelt key in a table reads as absent and falls back without a sound;
// a row lost from a table leaves its member at the struct's default.
TEST(Configuration, KeyTablesMatchTheShippedSettings) {
    const QStringList shipped = shippedKeys();
    // Makes sure the walk really found keys before the lists are compared.
    ASSERT_TRUE(shipped.contains(QStringLiteral("exec_soft_6/short")));
    QStringList tableKeys = config::groupTableKeys();
    // removeDuplicates returns how many entries it removed, so 0 means that no key stands in the
    // tables twice.
    EXPECT_EQ(tableKeys.removeDuplicates(), 0);
    for (const QString &key : tableKeys) EXPECT_TRUE(shipped.contains(key)) << key.toStdString();
    // Shipped keys that fill no single member, and one that nothing reads.
    const QStringList readElsewhere = {QStringLiteral("open_history"),
                                       QStringLiteral("web_page"),
                                       QStringLiteral("thumbnail/effect"),
                                       QStringLiteral("thumbnail/brightness"),
                                       QStringLiteral("susie_plugin/use_plugin"),
                                       QStringLiteral("explorer/erasetmp")};
    // EXPECT_NE on two flags means exactly one of them is true. A shipped key must be either in a
    // table or in the list above; one found in neither fails, and so does one found in both. A new
    // shipped key therefore needs an entry in one of the two places.
    for (const QString &key : shipped)
        EXPECT_NE(tableKeys.contains(key), readElsewhere.contains(key)) << key.toStdString();
}

TEST(Configuration, SaveOperationsReachTheFile) {
    ProgramFolder program;
    program.config.SaveLastPlay(7);
    program.config.SaveOpenHistory({QStringLiteral("/home/u/My Pictures"), QStringLiteral("/tmp")});
    // A fresh object on the same folder has no memory of the saved values, so what it returns must
    // have come from the file.
    TQuillmereViewerConfigration reread(program.config.programFolder());
    ASSERT_EQ(reread.Load(), TQuillmereViewerConfigration::LoadResult::Loaded);
    EXPECT_EQ(reread.readBgm().lastPlay, 7);
    EXPECT_EQ(reread.readOpenHistory(), (QStringList{"/home/u/My Pictures", "/tmp"}));

    reread.ClearOpenHistory();
    TQuillmereViewerConfigration cleared(program.config.programFolder());
    ASSERT_EQ(cleared.Load(), TQuillmereViewerConfigration::LoadResult::Loaded);
    // Clearing removes the entries but keeps the node itself, so the document retains its shape.
    EXPECT_TRUE(cleared.store().FindNode(QStringLiteral("/system_config/open_history")));
    EXPECT_TRUE(cleared.readOpenHistory().isEmpty());

    // Starts from the stored values and changes two of them, because SaveEffect takes the whole
    // record.
    EffectSettings effect = cleared.readEffect();
    effect.blur = 7;
    effect.mozaic = 500;
    ASSERT_TRUE(cleared.SaveEffect(effect));
    TQuillmereViewerConfigration filters(program.config.programFolder());
    ASSERT_EQ(filters.Load(), TQuillmereViewerConfigration::LoadResult::Loaded);
    EXPECT_EQ(filters.readEffect().blur, 7);
    // 500 comes back as it was written: neither saving nor reading limits it.
    EXPECT_EQ(filters.readEffect().mozaic, 500);
    // The filter that was not changed must survive the save with its earlier value.
    EXPECT_EQ(filters.readEffect().sepia, effect.sepia);
}

// Load alone must leave the disk as it is. The built-in values are already usable at that point,
// and the file first appears with a save.
TEST(Configuration, MissingFileGivesBuiltInSettingsAndWritesNothing) {
    test::Sandbox box;
    TQuillmereViewerConfigration config(box.path(QStringLiteral("program")));
    EXPECT_EQ(config.Load(), TQuillmereViewerConfigration::LoadResult::Missing);
    EXPECT_FALSE(config.loadMessage().isEmpty());
    EXPECT_EQ(config.readThumbnail().size, 100);
    EXPECT_FALSE(QFileInfo::exists(config.settingsFileName()));
    config.SaveLastPlay(2);
    EXPECT_TRUE(QFileInfo::exists(config.settingsFileName()));
}

TEST(Configuration, DamagedFileIsKeptAsideBeforeItIsOverwritten) {
    test::Sandbox box;
    TQuillmereViewerConfigration config(box.path(QStringLiteral("program")));
    // Sixty-four equal bytes do not turn into a settings document under the key, so this is damage
    // to the content and not a missing file.
    const QByteArray damaged(64, '\x01');
    box.write(QStringLiteral("program/config/config_quillmere_viewer.dat"), damaged);
    EXPECT_EQ(config.Load(), TQuillmereViewerConfigration::LoadResult::Damaged);
    EXPECT_EQ(config.readSlideShow().slideTime, 9999);
    // Compared byte for byte, because loading must not repair or replace the file.
    EXPECT_EQ(test::readFile(config.settingsFileName()), damaged);  // untouched until a save
    config.SaveLastPlay(3);
    // The first save moves the old content to a name ending in .damaged before it writes, so
    // whatever the user had can still be recovered.
    EXPECT_EQ(test::readFile(config.settingsFileName() + QStringLiteral(".damaged")), damaged);
    TQuillmereViewerConfigration reread(config.programFolder());
    // The new file is a complete settings document and not just the one saved value, so it loads
    // normally.
    EXPECT_EQ(reread.Load(), TQuillmereViewerConfigration::LoadResult::Loaded);
    EXPECT_EQ(reread.readBgm().lastPlay, 3);
}

TEST(Configuration, ForeignDocumentCountsAsDamaged) {
    test::Sandbox box;
    TQuillmereViewerConfigration config(box.path(QStringLiteral("program")));
    QByteArray bytes("<?xml version=\"1.0\"?><other><theme>x</theme></other>");
    // Scrambled in place with the settings key, so that the file can be read back as well-formed
    // XML and only its root name is wrong. This has to happen before the write below.
    ScrambleMemoryStream(bytes, kSettingsKeyText);
    box.write(QStringLiteral("program/config/config_quillmere_viewer.dat"), bytes);
    EXPECT_EQ(config.Load(), TQuillmereViewerConfigration::LoadResult::Damaged);
    // The foreign document has a theme element of its own. Getting standard.dat and not x shows
    // that none of its content was taken over.
    EXPECT_EQ(config.readGeneral().theme, QStringLiteral("standard.dat"));
}

TEST(Configuration, EmptyDefaultFolderMeansPicturesOrHome) {
    // A path that is given comes back unchanged, without a test whether the folder exists on this
    // machine.
    EXPECT_EQ(TQuillmereViewerConfigration::resolveDefaultFolder(QStringLiteral("/srv/photos")),
              QStringLiteral("/srv/photos"));
    const QString resolved = TQuillmereViewerConfigration::resolveDefaultFolder(QString());
    EXPECT_FALSE(resolved.isEmpty());
    // Which folder it is depends on the machine, so the test asks for no more than an existing
    // one.
    EXPECT_TRUE(QFileInfo(resolved).isDir());
}

}  // namespace
}  // namespace qm

/*
 * Loads, saves and interprets the viewer's settings, which live in one XML store. Load fills the
 * store from the settings file or, failing that, from the built-in document; the read methods then
 * copy groups of keys into plain structs through the key tables. The Save methods change the store
 * first and then write the whole of it back. Keys with bad required values collect in problems_
 * until takeProblems hands them out. Load should come before the first read or save, since the
 * constructor reads no file.
 */
#include "settings/configuration.h"

#include "base/atomic_file_writer.h"
#include "base/regular_file.h"

#include "base/list_text.h"
#include "base/scramble.h"
#include "settings/config_table.h"
#include "settings/config_values.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace qm {

namespace {
constexpr const char kBuiltinResource[] = ":/quillmere/config_quillmere_viewer.xml";

using config::flagKey;
using config::iconSizeKey;
using config::intKey;
using config::KeyRow;
using config::listKey;
using config::requiredIntKey;
using config::requiredTextKey;
using config::textIsKey;
using config::textKey;
using config::windowSizeKey;

// Each group: its name as the prefix of its keys, then its key table. Rows are
// read in order, so bad required keys are reported in that order; keys that fill
// no single member are read by the group's reader.

constexpr KeyRow<GeneralSettings> kGeneralKeys[] = {
    requiredTextKey("theme", &GeneralSettings::theme),
    textKey("default_mode", &GeneralSettings::defaultMode),
    textKey("default_folder", &GeneralSettings::defaultFolder),
};

// The bar flags of the four show groups.
constexpr KeyRow<TModeLayout> kLayoutKeys[] = {
    flagKey("show_titlebar", &TModeLayout::TitleBar),   flagKey("show_menubar", &TModeLayout::MenuBar),
    flagKey("show_menuarea", &TModeLayout::MenuArea),   flagKey("show_titlearea", &TModeLayout::TitleArea),
    flagKey("show_statusbar", &TModeLayout::StatusBar),
};
// Only the thumbnail and explorer windows can be fixed in size: the image window follows its
// picture and the album window its page, so their records never take the flag.
constexpr KeyRow<TModeLayout> kSizeFixedKeys[] = {
    flagKey("sizefixation", &TModeLayout::SizeFixed),
};

constexpr QLatin1String kImageShow("image_show/");
// Here a bad colour quietly becomes 0, while the slide show's backcolor is a required key and gets
// reported.
constexpr KeyRow<ImageShowSettings> kImageShowKeys[] = {
    textIsKey("position", &ImageShowSettings::desktopCenter, "desktop_center"),  // anything else is "fixation"
    intKey("backcolor", &ImageShowSettings::backColor, 0),
    flagKey("fit_window", &ImageShowSettings::fitWindow),
    flagKey("show_center", &ImageShowSettings::showCenter),
};

constexpr QLatin1String kAlbumShow("albam_show/");
constexpr KeyRow<AlbumShowSettings> kAlbumShowKeys[] = {
    flagKey("playbgm", &AlbumShowSettings::playBgm),
};

// The odd spellings in these prefixes and keys are the stored names. Correcting one would make the
// reader miss the value in existing files.
constexpr QLatin1String kAlbumComment("albam_commnet/");
constexpr KeyRow<TRecCommnetSetting> kAlbumCommentKeys[] = {
    requiredIntKey("font_size", &TRecCommnetSetting::FontSize),
    requiredIntKey("font_color", &TRecCommnetSetting::FontColor),
    textKey("font_name", &TRecCommnetSetting::FontName),
    textKey("font_dec", &TRecCommnetSetting::FontDec),
    requiredIntKey("font_dec_color", &TRecCommnetSetting::FontDecColor),
    requiredIntKey("frame_color", &TRecCommnetSetting::FrameColor),
    requiredIntKey("frame_alpha", &TRecCommnetSetting::FrameAlpha),
    flagKey("frame_justify", &TRecCommnetSetting::FrameJustify),
};

constexpr QLatin1String kThumbShow("thumb_show/");
constexpr KeyRow<ThumbShowSettings> kThumbShowKeys[] = {
    windowSizeKey("size", &ThumbShowSettings::size),
    textKey("size_mode", &ThumbShowSettings::sizeMode),
};

// "effect" and "brightness" are derived values, read by readThumbnail.
constexpr QLatin1String kThumbnail("thumbnail/");
// A missing margin or size takes the shipped value and is reported; the texts and flags here fall
// back without a report.
constexpr KeyRow<ThumbnailSettings> kThumbnailKeys[] = {
    requiredIntKey("margin", &ThumbnailSettings::margin),
    requiredIntKey("size", &ThumbnailSettings::size),
    textKey("backimage", &ThumbnailSettings::backImage),
    textIsKey("imageposi", &ThumbnailSettings::centerImage, "center"),  // anything else tiles
    flagKey("streach", &ThumbnailSettings::stretch),
};

constexpr QLatin1String kCacheSystem("cachesystem/");
// no_autodelete falls back to true, so a missing or garbled value still counts as set and just the
// text "false" clears it. The enable flag works the other way round and needs an exact "true".
constexpr KeyRow<CacheSystemSettings> kCacheSystemKeys[] = {
    flagKey("enable", &CacheSystemSettings::enable),
    textKey("file_dir", &CacheSystemSettings::fileDir),
    listKey("nocache_folder", &CacheSystemSettings::noCacheFolders),
    flagKey("no_autodelete", &CacheSystemSettings::noAutoDelete, true),
    intKey("min_drivespace", &CacheSystemSettings::minDriveSpaceMB, 10),
};

constexpr QLatin1String kExpShow("exp_show/");
constexpr KeyRow<ExpShowSettings> kExpShowKeys[] = {
    windowSizeKey("size", &ExpShowSettings::size),
    textKey("size_mode", &ExpShowSettings::sizeMode),
    iconSizeKey("icon_size", &ExpShowSettings::iconSize),
    iconSizeKey("icon_margin", &ExpShowSettings::iconMargin),
    flagKey("draw_frame", &ExpShowSettings::drawFrame),
    flagKey("exp_icon", &ExpShowSettings::expIcon),
    flagKey("thumbload_scroll", &ExpShowSettings::thumbLoadScroll),
};

constexpr QLatin1String kExplorer("explorer/");
constexpr KeyRow<ExplorerSettings> kExplorerKeys[] = {
    listKey("showarchive", &ExplorerSettings::showArchive),
    textKey("archivetmp", &ExplorerSettings::archiveTmp),
};

constexpr QLatin1String kSlideShow("slide_show/");
// The keys below font/ sit one level deeper in the document; the slash in the row key is enough to
// reach them.
constexpr KeyRow<SlideShowSettings> kSlideShowKeys[] = {
    flagKey("strech", &SlideShowSettings::stretch),
    requiredIntKey("backcolor", &SlideShowSettings::backColor),
    textKey("font/name", &SlideShowSettings::fontName),
    requiredIntKey("font/size", &SlideShowSettings::fontSize),
    requiredIntKey("font/color", &SlideShowSettings::fontColor),
    intKey("textbackcolor", &SlideShowSettings::textBackColor, 0),
    flagKey("penetration", &SlideShowSettings::penetration),
    flagKey("enabletext", &SlideShowSettings::enableText),
    textKey("textdir", &SlideShowSettings::textDir),
    textKey("textalbam", &SlideShowSettings::textAlbum),
    textKey("textposi", &SlideShowSettings::textPosition),
    textKey("slidemethod", &SlideShowSettings::slideMethod),
    requiredIntKey("slidetime", &SlideShowSettings::slideTime),
    flagKey("sliderandom", &SlideShowSettings::random),
    flagKey("playbgm", &SlideShowSettings::playBgm),
    textIsKey("wheel", &SlideShowSettings::wheelMoves, "move"),  // anything else scrolls
};

constexpr QLatin1String kBgm("bgm/");
constexpr KeyRow<BgmSettings> kBgmKeys[] = {
    intKey("lastplay", &BgmSettings::lastPlay, 0),
    listKey("filelist", &BgmSettings::fileList),
    flagKey("random", &BgmSettings::random),
    flagKey("feedin", &BgmSettings::feedIn),
};

// "use_plugin" is a list of lists, read by readSusiePlugin.
constexpr QLatin1String kSusiePlugin("susie_plugin/");
constexpr KeyRow<SusiePluginSettings> kSusiePluginKeys[] = {
    flagKey("search_sv", &SusiePluginSettings::searchProgramFolder),
    textKey("search_direct", &SusiePluginSettings::searchFolder),
};

// One table serves each of the numbered program slots; the slot is chosen by the prefix from
// execSoftGroup.
constexpr KeyRow<ExecSoftSettings> kExecSoftKeys[] = {
    textKey("name", &ExecSoftSettings::name),
    textKey("path", &ExecSoftSettings::path),
    flagKey("short", &ExecSoftSettings::shortName),
};

constexpr QLatin1String kMakeAlbum("make_album_file/");
// An empty sa_path gets the name in its row, while the other two have no substitute and stay
// empty.
constexpr KeyRow<MakeAlbumSettings> kMakeAlbumKeys[] = {
    textKey("sa_path", &MakeAlbumSettings::programPath, "Quillmere_Album"),  // in the program folder
    textKey("made_openalbum", &MakeAlbumSettings::madeOpenAlbum),            // passed on unchanged
    textKey("made_openfolder", &MakeAlbumSettings::madeOpenFolder),
};

// One group per filter, each with its strength in "value".
constexpr QLatin1String kEffect("effect/");
constexpr KeyRow<EffectSettings> kEffectKeys[] = {
    intKey("blur/value", &EffectSettings::blur, 5),      intKey("sepia/value", &EffectSettings::sepia, 30),
    intKey("mozaic/value", &EffectSettings::mozaic, 10), intKey("giza/value", &EffectSettings::giza, 3),
    intKey("bright/value", &EffectSettings::bright, 30), intKey("mono/value", &EffectSettings::mono, 0),
    intKey("nega/value", &EffectSettings::nega, 0),
};

constexpr QLatin1String kExpRelation("exp_relation/");
constexpr KeyRow<ExpRelationSettings> kExpRelationKeys[] = {
    listKey("ext", &ExpRelationSettings::ext),
    flagKey("send", &ExpRelationSettings::sendTo),
    flagKey("reference", &ExpRelationSettings::reference),
};

// Slot 1 gives "exec_soft_1/". The closing slash is needed because row keys are appended directly
// to the prefix.
QString execSoftGroup(int slot) {
    return QStringLiteral("exec_soft_%1/").arg(slot);
}

}  // namespace

// Returns the keys of the tables as paths below the root, such as "thumb_show/size". Keys that a
// method reads by hand, such as "thumbnail/effect", "open_history" or "web_page", are not among
// them. A new table has to be added here as well as in its read method, or its keys will be absent
// from the list.
QStringList config::groupTableKeys() {
    QStringList keys;
    const auto add = [&keys](const QString &prefix, const auto &rows) {
        for (const auto &row : rows) keys.append(prefix + QLatin1String(row.spec.key));
    };
    add(QString(), kGeneralKeys);
    // Five bar flags for four groups give 20 keys. These loops must match the groups whose read
    // methods use the shared tables.
    for (const QLatin1String show : {kImageShow, kAlbumShow, kThumbShow, kExpShow}) add(show, kLayoutKeys);
    for (const QLatin1String show : {kThumbShow, kExpShow}) add(show, kSizeFixedKeys);
    add(kImageShow, kImageShowKeys);
    add(kAlbumShow, kAlbumShowKeys);
    add(kAlbumComment, kAlbumCommentKeys);
    add(kThumbShow, kThumbShowKeys);
    add(kThumbnail, kThumbnailKeys);
    add(kCacheSystem, kCacheSystemKeys);
    add(kExpShow, kExpShowKeys);
    add(kExplorer, kExplorerKeys);
    add(kSlideShow, kSlideShowKeys);
    add(kBgm, kBgmKeys);
    add(kSusiePlugin, kSusiePluginKeys);
    // Slots count from 1, so six slots of three rows add 18 keys, from "exec_soft_1/name" to
    // "exec_soft_6/short".
    for (int slot = 1; slot <= kExecSoftSlots; ++slot) add(execSoftGroup(slot), kExecSoftKeys);
    add(kMakeAlbum, kMakeAlbumKeys);
    add(kEffect, kEffectKeys);
    add(kExpRelation, kExpRelationKeys);
    return keys;
}

// The key is set here so that the store has it before Load or Save touches a file.
TQuillmereViewerConfigration::TQuillmereViewerConfigration(QString programFolder)
    : programFolder_(std::move(programFolder)) {
    store_.SetProtectKey(kSettingsKeyText);
}

// Load, Save and the damaged-file message take the path from here, so they agree on the file.
QString TQuillmereViewerConfigration::settingsFileName() const {
    return QDir(programFolder_).filePath(QStringLiteral("config/config_quillmere_viewer.dat"));
}

// Returns an empty array when the resource cannot be opened; both callers then fall back to a bare
// root element.
QByteArray TQuillmereViewerConfigration::builtinSettingsXml() {
    QFile file(QString::fromLatin1(kBuiltinResource));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Parsed on the first call and shared by all later ones, whichever configuration object asks. The
// store is kept apart from store_, so saved changes do not alter the shipped values that replace
// bad ones.
const TZekXmlManager &TQuillmereViewerConfigration::builtinSettings() {
    static const TZekXmlManager *const builtin = [] {
        auto *store = new TZekXmlManager;  // lives for the whole run
        if (!store->LoadFromText(builtinSettingsXml())) store->ResetToRoot(QStringLiteral("system_config"));
        return store;
    }();
    return *builtin;
}

// Succeeds just when the file can be read and has a system_config root. In the other cases the
// built-in settings go into the store, so the readers have something to work on, and the result
// tells the caller which case occurred.
TQuillmereViewerConfigration::LoadResult TQuillmereViewerConfigration::Load() {
    const QString file = settingsFileName();
    // Each load decides anew whether there is a damaged file to keep.
    keepDamagedCopy_ = false;
    if (!QFileInfo::exists(file)) {
        loadError_ = QStringLiteral("%1 does not exist").arg(file);
        loadResult_ = LoadResult::Missing;
    } else if (store_.LoadFromFile(file, &loadError_) && store_.FindNode(QStringLiteral("/system_config"))) {
        loadError_.clear();
        loadResult_ = LoadResult::Loaded;
        return loadResult_;
    } else {
        // The file may parse well and still lack the expected root; the store then has no error
        // text of its own to offer.
        if (loadError_.isEmpty()) loadError_ = QStringLiteral("the document has no system_config root");
        loadResult_ = LoadResult::Damaged;
        // Nothing is copied yet. The broken file stays in place until the first Save is about to
        // replace it.
        keepDamagedCopy_ = true;
    }
    store_.LoadFromText(builtinSettingsXml());
    // With no built-in document either, an empty root remains, and each key then reads as missing.
    if (!store_.hasDocument()) store_.ResetToRoot(QStringLiteral("system_config"));
    return loadResult_;
}

// Gives the text to show the user after Load, empty when all went well. The damaged case names the
// copy that Save will make, so its suffix must stay the same as the one used there.
QString TQuillmereViewerConfigration::loadMessage() const {
    switch (loadResult_) {
        case LoadResult::Loaded:
            return {};
        case LoadResult::Missing:
            return QStringLiteral("設定ファイルが見つかりません。標準の設定で起動します。");
        case LoadResult::Damaged:
            return QStringLiteral(
                       "設定ファイルが壊れているため読み込めませんでした。標準の設定で起動します。\r\n"
                       "設定を変更すると、壊れたファイルは \"%1\" として残されます。")
                .arg(QFileInfo(settingsFileName()).fileName() + QStringLiteral(".damaged"));
    }
    // Reached just for a value outside the cases above.
    return {};
}

// Writes the whole store, not single values. After a load that fell back to the built-in settings,
// the first save therefore creates a complete file. Returns false on failure with the reason in
// saveError_.
bool TQuillmereViewerConfigration::Save() {
    const QString file = settingsFileName();
    if (keepDamagedCopy_) {
        // The copy must be made before the new file is written, because writing replaces the
        // damaged content. If copying fails, nothing is saved and the flag stays set, so the next
        // Save tries again.
        const QString aside = file + QStringLiteral(".damaged");
        // Only a regular file holds anything to keep; a pipe or device under the name is simply replaced.
        if (IsRegularFile(file) && !CopyFileAtomically(file, aside, &saveError_)) return false;
        // Cleared after the first copy, so that later saves do not put the new, readable file over
        // the damaged one.
        keepDamagedCopy_ = false;
    }
    // The config folder may not exist yet when the settings file was missing.
    QDir().mkpath(QFileInfo(file).absolutePath());
    return !store_.SaveToFile(file, &saveError_).isEmpty();
}

// The value is in the store before the file is written. If writing fails it still applies to later
// reads, and a later Save writes it along with the rest; the other Save methods behave alike.
bool TQuillmereViewerConfigration::SaveLastPlay(int track) {
    store_.SetValue(QStringLiteral("/system_config/bgm"), QStringLiteral("lastplay"), QString::number(track));
    return Save();
}

// Replaces the whole history. The list text written here is what readOpenHistory parses.
bool TQuillmereViewerConfigration::SaveOpenHistory(const QStringList &folders) {
    store_.SetValue(QStringLiteral("/system_config"), QStringLiteral("open_history"), formatListText(folders));
    return Save();
}

// Must keep the form parseWindowSize expects: from "800 x 600 px" it takes "800 " and the five
// characters " 600 ", giving 800 and 600.
bool TQuillmereViewerConfigration::SaveThumbShowSize(const QSize &size) {
    store_.SetValue(QStringLiteral("/system_config/thumb_show"), QStringLiteral("size"),
                    QStringLiteral("%1 x %2 px").arg(size.width()).arg(size.height()));
    return Save();
}

bool TQuillmereViewerConfigration::SaveExpShowSize(const QSize &size) {
    store_.SetValue(QStringLiteral("/system_config/exp_show"), QStringLiteral("size"),
                    QStringLiteral("%1 x %2 px").arg(size.width()).arg(size.height()));
    return Save();
}

// A missing key reads as empty and so gives false, until SaveCacheHoldsUprightThumbnails has set
// the mark.
bool TQuillmereViewerConfigration::cacheHoldsUprightThumbnails() const {
    return keys().text(QStringLiteral("cachesystem/upright_thumbnails")) == QLatin1String("true");
}

bool TQuillmereViewerConfigration::SaveCacheHoldsUprightThumbnails() {
    store_.SetValue(QStringLiteral("/system_config/cachesystem"), QStringLiteral("upright_thumbnails"),
                    QStringLiteral("true"));
    return Save();
}

// Keeps the key and empties its value.
bool TQuillmereViewerConfigration::ClearOpenHistory() {
    store_.SetValue(QStringLiteral("/system_config"), QStringLiteral("open_history"), QString());
    return Save();
}

// Sets the seven strengths first and then writes the file once. The paths, such as effect/blur
// with the name value, must match the rows that readEffect uses.
bool TQuillmereViewerConfigration::SaveEffect(const EffectSettings &values) {
    const std::pair<const char *, int> entries[] = {
        {"blur", values.blur},     {"bright", values.bright}, {"mono", values.mono},  {"giza", values.giza},
        {"mozaic", values.mozaic}, {"nega", values.nega},     {"sepia", values.sepia}};
    for (const auto &[name, value] : entries)
        store_.SetValue(QStringLiteral("/system_config/effect/") + QLatin1String(name), QStringLiteral("value"),
                        QString::number(value));
    return Save();
}

int64_t TQuillmereViewerConfigration::readMemoryBudgetBytes() const {
    const int megabytes = keys().integer(QStringLiteral("imaging/memory_budget_mb"), 512);
    // Zero and negative numbers also give 512, which the integer fallback alone would let through.
    // The shift by 20 turns megabytes into bytes: 512 becomes 536870912. Widening to 64 bits comes
    // before the shift, since 2048 MB would already overflow an int.
    return int64_t(megabytes > 0 ? megabytes : 512) << 20;
}

QString TQuillmereViewerConfigration::readWebPage() const {
    const QString page = keys().text(QStringLiteral("web_page"));
    return page.isEmpty() ? QStringLiteral("help/QUILLMEREVIEWER.html") : page;
}

// Hands over the collected keys and leaves the list empty, so each problem is passed on once.
// Reading the same group again records its bad keys again, since nothing filters duplicates.
QStringList TQuillmereViewerConfigration::takeProblems() const {
    QStringList out;
    out.swap(problems_);
    return out;
}

// The reader refers to this object's store and problem list, so it must not outlive the object.
// Being handed builtinSettings as a function, it parses the shipped document at the first bad
// required value and not before.
config::KeyReader TQuillmereViewerConfigration::keys() const {
    return config::KeyReader(store_, &builtinSettings, problems_);
}

GeneralSettings TQuillmereViewerConfigration::readGeneral() const {
    GeneralSettings g;
    keys().read<kGeneralKeys>(g, QString());
    return g;
}

// A stored folder is returned as it is, even if it no longer exists. The Pictures folder is
// checked, because the platform may name one that was not created.
QString TQuillmereViewerConfigration::resolveDefaultFolder(const QString &stored) {
    if (!stored.isEmpty()) return stored;
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (!pictures.isEmpty() && QFileInfo(pictures).isDir()) return pictures;
    return QDir::homePath();
}

QStringList TQuillmereViewerConfigration::readOpenHistory() const {
    return parseListText(keys().text(QStringLiteral("open_history")));
}

ImageShowSettings TQuillmereViewerConfigration::readImageShow() const {
    // One reader serves both tables. The group's own rows go into the struct and the shared bar
    // flags into its layout part, under the same prefix.
    const config::KeyReader reader = keys();
    ImageShowSettings s;
    reader.read<kImageShowKeys>(s, kImageShow);
    reader.read<kLayoutKeys>(s.layout, kImageShow);
    return s;
}

AlbumShowSettings TQuillmereViewerConfigration::readAlbumShow() const {
    const config::KeyReader reader = keys();
    AlbumShowSettings s;
    reader.read<kAlbumShowKeys>(s, kAlbumShow);
    reader.read<kLayoutKeys>(s.layout, kAlbumShow);
    return s;
}

TRecCommnetSetting TQuillmereViewerConfigration::readAlbumComment() const {
    TRecCommnetSetting c;
    keys().read<kAlbumCommentKeys>(c, kAlbumComment);
    return c;
}

ThumbShowSettings TQuillmereViewerConfigration::readThumbShow() const {
    const config::KeyReader reader = keys();
    ThumbShowSettings s;
    reader.read<kThumbShowKeys>(s, kThumbShow);
    reader.read<kLayoutKeys>(s.layout, kThumbShow);
    // Fills the one layout member that kLayoutKeys leaves out; the image and album readers skip
    // this step and keep it false.
    reader.read<kSizeFixedKeys>(s.layout, kThumbShow);
    return s;
}

// Combines the plain table rows with two derived values. The file names just the kind of hover
// effect, and its strength comes from the list here: "bright" gives zekBright with 100. The
// brightness is read last, so its key follows margin and size in the problem list.
ThumbnailSettings TQuillmereViewerConfigration::readThumbnail() const {
    struct HoverEffect {
        const char *name;
        TZekEffectKind kind;
        int value;
    };
    static constexpr HoverEffect kHoverEffects[] = {
        {"alpha", zekAlpha, 120}, {"bright", zekBright, 100}, {"mozaic", zekMozaic, 10}};

    const config::KeyReader reader = keys();
    ThumbnailSettings s;
    reader.read<kThumbnailKeys>(s, kThumbnail);
    // "none" and anything unknown: no hover effect.
    s.effectKind = zekNone;
    s.effectValue = 0;
    const QString effect = reader.text(QStringLiteral("thumbnail/effect"));
    for (const HoverEffect &known : kHoverEffects) {
        // The comparison is case-sensitive, so "Alpha" matches nothing and leaves the effect off.
        if (effect == QLatin1String(known.name)) {
            s.effectKind = known.kind;
            s.effectValue = known.value;
            break;
        }
    }
    // Stored as 0 … 40 with 20 neutral; a factor of 0.0 … 2.0 for the wallpaper.
    const int brightness = reader.requiredInteger(QStringLiteral("thumbnail/brightness"));
    // A stored 30 gives 1.0 + 10 / 20.0 = 1.5. The divisor must stay a floating-point number, as
    // integer division would turn that step into 0.
    s.brightness = 1.0 + (brightness - 20) / 20.0;
    return s;
}

CacheSystemSettings TQuillmereViewerConfigration::readCacheSystem() const {
    CacheSystemSettings s;
    keys().read<kCacheSystemKeys>(s, kCacheSystem);
    return s;
}

ExpShowSettings TQuillmereViewerConfigration::readExpShow() const {
    const config::KeyReader reader = keys();
    ExpShowSettings s;
    reader.read<kExpShowKeys>(s, kExpShow);
    reader.read<kLayoutKeys>(s.layout, kExpShow);
    reader.read<kSizeFixedKeys>(s.layout, kExpShow);
    return s;
}

ExplorerSettings TQuillmereViewerConfigration::readExplorer() const {
    ExplorerSettings s;
    keys().read<kExplorerKeys>(s, kExplorer);
    return s;
}

// The defaults in the struct do not show through here. A missing slidetime takes the shipped
// number, or 0 if there is none, and not the 9999 of the declaration.
SlideShowSettings TQuillmereViewerConfigration::readSlideShow() const {
    SlideShowSettings s;
    keys().read<kSlideShowKeys>(s, kSlideShow);
    return s;
}

BgmSettings TQuillmereViewerConfigration::readBgm() const {
    BgmSettings s;
    keys().read<kBgmKeys>(s, kBgm);
    return s;
}

SusiePluginSettings TQuillmereViewerConfigration::readSusiePlugin() const {
    const config::KeyReader reader = keys();
    SusiePluginSettings s;
    reader.read<kSusiePluginKeys>(s, kSusiePlugin);
    // The text is a list whose items are lists themselves, so it is parsed twice: once into items,
    // then each item into its file name and choice.
    for (const QString &item : parseListText(reader.text(QStringLiteral("susie_plugin/use_plugin"))))
        s.usePlugin.append(parseListText(item));
    return s;
}

// Slots are numbered from 1. The number is not checked: one without a group in the document gives
// empty texts and a false flag.
ExecSoftSettings TQuillmereViewerConfigration::readExecSoft(int slot) const {
    ExecSoftSettings s;
    keys().read<kExecSoftKeys>(s, execSoftGroup(slot));
    return s;
}

MakeAlbumSettings TQuillmereViewerConfigration::readMakeAlbum() const {
    MakeAlbumSettings s;
    keys().read<kMakeAlbumKeys>(s, kMakeAlbum);
    return s;
}

// Each missing or malformed strength takes the fallback of its own row, for example 30 for sepia,
// without being reported.
EffectSettings TQuillmereViewerConfigration::readEffect() const {
    EffectSettings s;
    keys().read<kEffectKeys>(s, kEffect);
    return s;
}

ExpRelationSettings TQuillmereViewerConfigration::readExpRelation() const {
    ExpRelationSettings s;
    keys().read<kExpRelationKeys>(s, kExpRelation);
    return s;
}

}  // namespace qm

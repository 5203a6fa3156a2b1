#include "settings/configuration.h"

#include "base/atomic_file_writer.h"
#include "base/regular_file.h"

#include "settings/config_values.h"
#include "base/list_text.h"
#include "base/scramble.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace qm {
using config::parseFlag;
using config::parseInteger;

namespace {
const QString kRoot = QStringLiteral("/system_config/");
constexpr const char kBuiltinResource[] = ":/quillmere/config_quillmere_viewer.xml";
}  // namespace

TQuillmereViewerConfigration::TQuillmereViewerConfigration(QString programFolder)
    : programFolder_(std::move(programFolder)) {
    store_.SetProtectKey(kSettingsKeyText);
}

QString TQuillmereViewerConfigration::settingsFileName() const {
    return QDir(programFolder_).filePath(QStringLiteral("config/config_quillmere_viewer.dat"));
}

QByteArray TQuillmereViewerConfigration::builtinSettingsXml() {
    QFile file(QString::fromLatin1(kBuiltinResource));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

const TZekXmlManager &TQuillmereViewerConfigration::builtinSettings() {
    static const TZekXmlManager *const builtin = [] {
        auto *store = new TZekXmlManager;  // lives for the whole run
        if (!store->LoadFromText(builtinSettingsXml())) store->ResetToRoot(QStringLiteral("system_config"));
        return store;
    }();
    return *builtin;
}

TQuillmereViewerConfigration::LoadResult TQuillmereViewerConfigration::Load() {
    const QString file = settingsFileName();
    keepDamagedCopy_ = false;
    if (!QFileInfo::exists(file)) {
        loadError_ = QStringLiteral("%1 does not exist").arg(file);
        loadResult_ = LoadResult::Missing;
    } else if (store_.LoadFromFile(file, &loadError_) && store_.FindNode(QStringLiteral("/system_config"))) {
        loadError_.clear();
        loadResult_ = LoadResult::Loaded;
        return loadResult_;
    } else {
        if (loadError_.isEmpty()) loadError_ = QStringLiteral("the document has no system_config root");
        loadResult_ = LoadResult::Damaged;
        keepDamagedCopy_ = true;
    }
    store_.LoadFromText(builtinSettingsXml());
    if (!store_.hasDocument()) store_.ResetToRoot(QStringLiteral("system_config"));
    return loadResult_;
}

QString TQuillmereViewerConfigration::loadMessage() const {
    switch (loadResult_) {
    case LoadResult::Loaded:
        return {};
    case LoadResult::Missing:
        return QStringLiteral("設定ファイルが見つかりません。標準の設定で起動します。");
    case LoadResult::Damaged:
        return QStringLiteral("設定ファイルが壊れているため読み込めませんでした。標準の設定で起動します。\r\n"
                              "設定を変更すると、壊れたファイルは \"%1\" として残されます。")
            .arg(QFileInfo(settingsFileName()).fileName() + QStringLiteral(".damaged"));
    }
    return {};
}

bool TQuillmereViewerConfigration::Save() {
    const QString file = settingsFileName();
    if (keepDamagedCopy_) {
        const QString aside = file + QStringLiteral(".damaged");
        // Only a regular file holds anything to keep; a pipe or device under the name is simply replaced.
        if (IsRegularFile(file) && !CopyFileAtomically(file, aside, &saveError_)) return false;
        keepDamagedCopy_ = false;
    }
    QDir().mkpath(QFileInfo(file).absolutePath());
    return !store_.SaveToFile(file, &saveError_).isEmpty();
}

bool TQuillmereViewerConfigration::SaveLastPlay(int track) {
    store_.SetValue(QStringLiteral("/system_config/bgm"), QStringLiteral("lastplay"), QString::number(track));
    return Save();
}

bool TQuillmereViewerConfigration::SaveOpenHistory(const QStringList &folders) {
    store_.SetValue(QStringLiteral("/system_config"), QStringLiteral("open_history"), formatListText(folders));
    return Save();
}

bool TQuillmereViewerConfigration::SaveThumbShowSize(const QSize &size) {
    store_.SetValue(QStringLiteral("/system_config/thumb_show"), QStringLiteral("size"),
                    QStringLiteral("%1 x %2 px").arg(size.width()).arg(size.height()));
    return Save();
}

bool TQuillmereViewerConfigration::cacheHoldsUprightThumbnails() const {
    return text(QStringLiteral("cachesystem/upright_thumbnails")) == QLatin1String("true");
}

bool TQuillmereViewerConfigration::SaveCacheHoldsUprightThumbnails() {
    store_.SetValue(QStringLiteral("/system_config/cachesystem"), QStringLiteral("upright_thumbnails"),
                    QStringLiteral("true"));
    return Save();
}

bool TQuillmereViewerConfigration::ClearOpenHistory() {
    store_.SetValue(QStringLiteral("/system_config"), QStringLiteral("open_history"), QString());
    return Save();
}

bool TQuillmereViewerConfigration::SaveEffect(const EffectSettings &values) {
    const std::pair<const char *, int> entries[] = {{"blur", values.blur},   {"bright", values.bright},
                                                     {"mono", values.mono},   {"giza", values.giza},
                                                     {"mozaic", values.mozaic}, {"nega", values.nega},
                                                     {"sepia", values.sepia}};
    for (const auto &[name, value] : entries)
        store_.SetValue(QStringLiteral("/system_config/effect/") + QLatin1String(name), QStringLiteral("value"),
                        QString::number(value));
    return Save();
}

int64_t TQuillmereViewerConfigration::readMemoryBudgetBytes() const {
    const int megabytes = integer(QStringLiteral("imaging/memory_budget_mb"), 512);
    return int64_t(megabytes > 0 ? megabytes : 512) << 20;
}

QString TQuillmereViewerConfigration::readWebPage() const {
    const QString page = text(QStringLiteral("web_page"));
    return page.isEmpty() ? QStringLiteral("help/QUILLMEREVIEWER.html") : page;
}

QStringList TQuillmereViewerConfigration::takeProblems() const {
    QStringList out;
    out.swap(problems_);
    return out;
}

QString TQuillmereViewerConfigration::text(const QString &key) const { return store_.GetValue(kRoot + key); }
bool TQuillmereViewerConfigration::flag(const QString &key) const { return parseFlag(text(key)); }

int TQuillmereViewerConfigration::integer(const QString &key, int fallback) const {
    return parseInteger(text(key)).value_or(fallback);
}

int TQuillmereViewerConfigration::requiredInteger(const QString &key) const {
    if (const auto value = parseInteger(text(key))) return *value;
    problems_.append(key);
    return parseInteger(builtinSettings().GetValue(kRoot + key)).value_or(0);
}

TModeLayout TQuillmereViewerConfigration::layout(const QString &group) const {
    TModeLayout l;
    l.SizeFixed = flag(group + QStringLiteral("/sizefixation"));
    l.TitleBar = flag(group + QStringLiteral("/show_titlebar"));
    l.MenuBar = flag(group + QStringLiteral("/show_menubar"));
    l.MenuArea = flag(group + QStringLiteral("/show_menuarea"));
    l.TitleArea = flag(group + QStringLiteral("/show_titlearea"));
    l.StatusBar = flag(group + QStringLiteral("/show_statusbar"));
    return l;
}

GeneralSettings TQuillmereViewerConfigration::readGeneral() const {
    GeneralSettings g;
    g.theme = text(QStringLiteral("theme"));
    if (g.theme.isEmpty()) {
        problems_.append(QStringLiteral("theme"));
        g.theme = builtinSettings().GetValue(kRoot + QStringLiteral("theme"));
    }
    g.defaultMode = text(QStringLiteral("default_mode"));
    g.defaultFolder = text(QStringLiteral("default_folder"));
    return g;
}

QString TQuillmereViewerConfigration::resolveDefaultFolder(const QString &stored) {
    if (!stored.isEmpty()) return stored;
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (!pictures.isEmpty() && QFileInfo(pictures).isDir()) return pictures;
    return QDir::homePath();
}

QStringList TQuillmereViewerConfigration::readOpenHistory() const {
    return parseListText(text(QStringLiteral("open_history")));
}

ImageShowSettings TQuillmereViewerConfigration::readImageShow() const {
    ImageShowSettings s;
    s.desktopCenter = text(QStringLiteral("image_show/position")) == QLatin1String("desktop_center");
    s.backColor = integer(QStringLiteral("image_show/backcolor"), 0);
    s.fitWindow = flag(QStringLiteral("image_show/fit_window"));
    s.showCenter = flag(QStringLiteral("image_show/show_center"));
    s.layout = layout(QStringLiteral("image_show"));
    return s;
}

AlbumShowSettings TQuillmereViewerConfigration::readAlbumShow() const {
    AlbumShowSettings s;
    s.playBgm = flag(QStringLiteral("albam_show/playbgm"));
    s.layout = layout(QStringLiteral("albam_show"));
    s.layout.SizeFixed = false;
    return s;
}

TRecCommnetSetting TQuillmereViewerConfigration::readAlbumComment() const {
    TRecCommnetSetting c;
    c.FontSize = requiredInteger(QStringLiteral("albam_commnet/font_size"));
    c.FontColor = requiredInteger(QStringLiteral("albam_commnet/font_color"));
    c.FontName = text(QStringLiteral("albam_commnet/font_name"));
    c.FontDec = text(QStringLiteral("albam_commnet/font_dec"));
    c.FontDecColor = requiredInteger(QStringLiteral("albam_commnet/font_dec_color"));
    c.FrameColor = requiredInteger(QStringLiteral("albam_commnet/frame_color"));
    c.FrameAlpha = requiredInteger(QStringLiteral("albam_commnet/frame_alpha"));
    c.FrameJustify = flag(QStringLiteral("albam_commnet/frame_justify"));
    return c;
}

ThumbShowSettings TQuillmereViewerConfigration::readThumbShow() const {
    ThumbShowSettings s;
    s.size = config::parseWindowSize(text(QStringLiteral("thumb_show/size")));
    s.sizeMode = text(QStringLiteral("thumb_show/size_mode"));
    s.layout = layout(QStringLiteral("thumb_show"));
    return s;
}

ThumbnailSettings TQuillmereViewerConfigration::readThumbnail() const {
    ThumbnailSettings s;
    s.margin = requiredInteger(QStringLiteral("thumbnail/margin"));
    s.size = requiredInteger(QStringLiteral("thumbnail/size"));
    const QString effect = text(QStringLiteral("thumbnail/effect"));
    if (effect == QLatin1String("alpha")) {
        s.effectKind = zekAlpha;
        s.effectValue = 120;
    } else if (effect == QLatin1String("bright")) {
        s.effectKind = zekBright;
        s.effectValue = 100;
    } else if (effect == QLatin1String("mozaic")) {
        s.effectKind = zekMozaic;
        s.effectValue = 10;
    } else {  // "none" and anything unknown: no hover effect
        s.effectKind = zekNone;
        s.effectValue = 0;
    }
    s.backImage = text(QStringLiteral("thumbnail/backimage"));
    s.centerImage = text(QStringLiteral("thumbnail/imageposi")) == QLatin1String("center");
    s.stretch = flag(QStringLiteral("thumbnail/streach"));
    const int brightness = requiredInteger(QStringLiteral("thumbnail/brightness"));
    s.brightness = 1.0 + (brightness - 20) / 20.0;
    return s;
}

CacheSystemSettings TQuillmereViewerConfigration::readCacheSystem() const {
    CacheSystemSettings s;
    s.enable = flag(QStringLiteral("cachesystem/enable"));
    s.fileDir = text(QStringLiteral("cachesystem/file_dir"));
    s.noCacheFolders = parseListText(text(QStringLiteral("cachesystem/nocache_folder")));
    s.noAutoDelete = text(QStringLiteral("cachesystem/no_autodelete")) != QLatin1String("false");
    s.minDriveSpaceMB = integer(QStringLiteral("cachesystem/min_drivespace"), 10);
    return s;
}

ExpShowSettings TQuillmereViewerConfigration::readExpShow() const {
    ExpShowSettings s;
    s.size = config::parseWindowSize(text(QStringLiteral("exp_show/size")));
    s.sizeMode = text(QStringLiteral("exp_show/size_mode"));
    s.iconSize = config::parseIconSize(text(QStringLiteral("exp_show/icon_size")));
    s.iconMargin = config::parseIconSize(text(QStringLiteral("exp_show/icon_margin")));
    s.drawFrame = flag(QStringLiteral("exp_show/draw_frame"));
    s.expIcon = flag(QStringLiteral("exp_show/exp_icon"));
    s.thumbLoadScroll = flag(QStringLiteral("exp_show/thumbload_scroll"));
    s.layout = layout(QStringLiteral("exp_show"));
    return s;
}

ExplorerSettings TQuillmereViewerConfigration::readExplorer() const {
    ExplorerSettings s;
    s.showArchive = parseListText(text(QStringLiteral("explorer/showarchive")));
    s.archiveTmp = text(QStringLiteral("explorer/archivetmp"));
    return s;
}

SlideShowSettings TQuillmereViewerConfigration::readSlideShow() const {
    SlideShowSettings s;
    s.stretch = flag(QStringLiteral("slide_show/strech"));
    s.backColor = requiredInteger(QStringLiteral("slide_show/backcolor"));
    s.fontName = text(QStringLiteral("slide_show/font/name"));
    s.fontSize = requiredInteger(QStringLiteral("slide_show/font/size"));
    s.fontColor = requiredInteger(QStringLiteral("slide_show/font/color"));
    s.textBackColor = integer(QStringLiteral("slide_show/textbackcolor"), 0);
    s.penetration = flag(QStringLiteral("slide_show/penetration"));
    s.enableText = flag(QStringLiteral("slide_show/enabletext"));
    s.textDir = text(QStringLiteral("slide_show/textdir"));
    s.textAlbum = text(QStringLiteral("slide_show/textalbam"));
    s.textPosition = text(QStringLiteral("slide_show/textposi"));
    s.slideMethod = text(QStringLiteral("slide_show/slidemethod"));
    s.slideTime = requiredInteger(QStringLiteral("slide_show/slidetime"));
    s.random = flag(QStringLiteral("slide_show/sliderandom"));
    s.playBgm = flag(QStringLiteral("slide_show/playbgm"));
    s.wheelMoves = text(QStringLiteral("slide_show/wheel")) == QLatin1String("move");
    return s;
}

BgmSettings TQuillmereViewerConfigration::readBgm() const {
    BgmSettings s;
    s.lastPlay = integer(QStringLiteral("bgm/lastplay"), 0);
    s.fileList = parseListText(text(QStringLiteral("bgm/filelist")));
    s.random = flag(QStringLiteral("bgm/random"));
    s.feedIn = flag(QStringLiteral("bgm/feedin"));
    return s;
}

SusiePluginSettings TQuillmereViewerConfigration::readSusiePlugin() const {
    SusiePluginSettings s;
    s.searchProgramFolder = flag(QStringLiteral("susie_plugin/search_sv"));
    s.searchFolder = text(QStringLiteral("susie_plugin/search_direct"));
    for (const QString &item : parseListText(text(QStringLiteral("susie_plugin/use_plugin"))))
        s.usePlugin.append(parseListText(item));
    return s;
}

ExecSoftSettings TQuillmereViewerConfigration::readExecSoft(int slot) const {
    const QString group = QStringLiteral("exec_soft_%1/").arg(slot);
    return {text(group + QStringLiteral("name")), text(group + QStringLiteral("path")),
            flag(group + QStringLiteral("short"))};
}

MakeAlbumSettings TQuillmereViewerConfigration::readMakeAlbum() const {
    MakeAlbumSettings s;
    s.programPath = text(QStringLiteral("make_album_file/sa_path"));
    if (s.programPath.isEmpty()) s.programPath = QStringLiteral("/usr/local/bin/Quillmere_Album");
    s.madeOpenAlbum = text(QStringLiteral("make_album_file/made_openalbum"));
    s.madeOpenFolder = text(QStringLiteral("make_album_file/made_openfolder"));
    return s;
}

EffectSettings TQuillmereViewerConfigration::readEffect() const {
    EffectSettings s;
    s.blur = integer(QStringLiteral("effect/blur/value"), 5);
    s.sepia = integer(QStringLiteral("effect/sepia/value"), 30);
    s.mozaic = integer(QStringLiteral("effect/mozaic/value"), 10);
    s.giza = integer(QStringLiteral("effect/giza/value"), 3);
    s.bright = integer(QStringLiteral("effect/bright/value"), 30);
    s.mono = integer(QStringLiteral("effect/mono/value"), 0);
    s.nega = integer(QStringLiteral("effect/nega/value"), 0);
    return s;
}

ExpRelationSettings TQuillmereViewerConfigration::readExpRelation() const {
    ExpRelationSettings s;
    s.ext = parseListText(text(QStringLiteral("exp_relation/ext")));
    s.sendTo = flag(QStringLiteral("exp_relation/send"));
    s.reference = flag(QStringLiteral("exp_relation/reference"));
    return s;
}

}  // namespace qm

// Writing the dialog's values back into the settings store, key by key, in
// the forms the readers take.

#include "base/list_text.h"
#include "settings/config_values.h"
#include "settings/xml_manager.h"
#include "settingsdialog/setting_values.h"

#include <algorithm>

namespace qm::settingsdialog {

namespace {

// Puts a SettingValues into the store under /system_config, as the counterpart of the reading.
// WriteSettingValues sends one Writer through the four page functions; flags, numbers and bars all
// end in text(), the one place that sets a value. List positions are turned back into the stored
// texts here. Keys and words have to agree with the reading side, where an empty text counts as
// missing and brings back the initial value. Most keys are simply overwritten, but program slots
// are deleted first, and a window size can be left as it is.
class Writer {
public:
    explicit Writer(TZekXmlManager &store) : store_(store) {}

    // `key` is "group/…/leaf" below the root.
    void text(const QString &key, const QString &value) const {
        // The store takes the parent path and the leaf apart, so the key is cut at its last slash:
        // "slide_show/font/name" becomes "/system_config/slide_show/font" and "name".
        const qsizetype slash = key.lastIndexOf(QLatin1Char('/'));
        // A key without a slash, such as "theme", gives -1: the group stays empty, mid(0) below is
        // the whole key, and the value lands directly under the root.
        const QString group = slash < 0 ? QString() : QLatin1Char('/') + key.left(slash);
        store_.SetValue(QStringLiteral("/system_config") + group, key.mid(slash + 1), value);
    }
    void flag(const QString &key, bool value) const { text(key, config::flagText(value)); }
    void integer(const QString &key, int value) const { text(key, QString::number(value)); }
    void bars(const QString &group, const Bars &bars) const {
        flag(group + QStringLiteral("/show_menubar"), bars.menuBar);
        flag(group + QStringLiteral("/show_menuarea"), bars.menuArea);
        flag(group + QStringLiteral("/show_titlearea"), bars.titleArea);
        flag(group + QStringLiteral("/show_statusbar"), bars.statusBar);
    }
    // Takes a path below the root like text(), but addresses the whole node instead of a leaf.
    void remove(const QString &group) const { store_.DeleteNode(QStringLiteral("/system_config/") + group); }

private:
    // Borrowed: the store has to outlive the Writer.
    TZekXmlManager &store_;
};

void writeGeneralPages(const Writer &w, const SettingValues &v) {
    w.text(QStringLiteral("theme"), v.themeFile);
    // KeyAt gives an empty text for a position outside the list, which the next reading takes as
    // missing.
    w.text(QStringLiteral("default_mode"), KeyAt(kStartModes, v.startMode));
    w.text(QStringLiteral("default_folder"), v.startFolder);
    QStringList ticked;  // in the page's order
    // Walking the fixed table instead of the ticked names gives a stable order and drops names the
    // table does not know.
    for (const FileType &type : kFileTypes)
        if (v.fileTypes.contains(QString::fromUtf16(type.name))) ticked.append(QString::fromUtf16(type.name));
    // A plain join is enough because the names in kFileTypes hold neither commas nor blanks.
    w.text(QStringLiteral("exp_relation/ext"), ticked.join(QLatin1Char(',')));
    w.flag(QStringLiteral("exp_relation/send"), v.sendTo);
    w.flag(QStringLiteral("exp_relation/reference"), v.reference);
    w.flag(QStringLiteral("image_show/fit_window"), v.fitWindow);
    w.flag(QStringLiteral("image_show/show_center"), v.imageDrawCenter);
    w.integer(QStringLiteral("image_show/backcolor"), v.imageBackColor);
    // The reading tests for "desktop_center" alone; the other word only has to be different and
    // not empty.
    w.text(QStringLiteral("image_show/position"),
           v.desktopCenter ? QStringLiteral("desktop_center") : QStringLiteral("fixation"));
    w.bars(QStringLiteral("image_show"), v.imageBars);
    // Every listed plug-in with its choice: one left out would read as "優先" again. Each pair is a
    // list text itself ("mag.spi,優先"), so a name with a blank keeps its quotes inside.
    QStringList items;
    for (const PluginChoice &plugin : v.plugins) items.append(formatListText({plugin.fileName, plugin.choice}));
    w.text(QStringLiteral("susie_plugin/use_plugin"), formatListText(items));
    w.flag(QStringLiteral("susie_plugin/search_sv"), v.searchSv);
    // Unticking the box discards the path, because an empty path is how the off state is stored.
    w.text(QStringLiteral("susie_plugin/search_direct"), v.searchDirectOn ? v.searchDirect : QString());
}

void writeAlbumPages(const Writer &w, const SettingValues &v) {
    w.flag(QStringLiteral("albam_show/playbgm"), v.loadBgmPlay);
    w.bars(QStringLiteral("albam_show"), v.albumBars);
    const QString c = QStringLiteral("albam_commnet/");
    w.text(c + QStringLiteral("font_name"), v.commentFontName);
    w.integer(c + QStringLiteral("font_size"), v.commentFontSize);
    w.integer(c + QStringLiteral("font_color"), v.commentFontColor);
    w.text(c + QStringLiteral("font_dec"), KeyAt(kFontDecorations, v.fontDecoration));
    w.integer(c + QStringLiteral("font_dec_color"), v.decorationColor);
    w.integer(c + QStringLiteral("frame_color"), v.frameColor);
    // A transparency in percent: anything above 100 is 100; an empty box is 0.
    const int alpha = config::parseInteger(v.frameAlpha).value_or(0);
    // "250" is stored as 100, so the three digits the reading allows cannot carry a value above
    // the percent range back into the store.
    w.integer(c + QStringLiteral("frame_alpha"), std::clamp(alpha, 0, 100));
    w.flag(c + QStringLiteral("frame_justify"), v.commentTextJustify);
    w.text(QStringLiteral("make_album_file/sa_path"), v.albumProgram);
    w.flag(QStringLiteral("make_album_file/made_openalbum"), v.albumMadeOpenAlbum);
    w.flag(QStringLiteral("make_album_file/made_openfolder"), v.albumMadeOpenFolder);
}

void writeSlidePages(const Writer &w, const SettingValues &v) {
    const QString s = QStringLiteral("slide_show/");
    w.flag(s + QStringLiteral("strech"), v.slideStretch);
    w.integer(s + QStringLiteral("backcolor"), v.slideBackColor);
    w.text(s + QStringLiteral("font/name"), v.slideFontName);
    w.integer(s + QStringLiteral("font/size"), v.slideFontSize);
    w.integer(s + QStringLiteral("font/color"), v.slideFontColor);
    w.integer(s + QStringLiteral("textbackcolor"), v.slideTextBackColor);
    w.flag(s + QStringLiteral("penetration"), v.penetration);
    w.flag(s + QStringLiteral("enabletext"), v.enableText);
    w.text(s + QStringLiteral("textdir"), v.textDir);
    w.text(s + QStringLiteral("textalbam"), v.textAlbum);
    w.text(s + QStringLiteral("textposi"), KeyAt(kTextPositions, v.textPosition));
    w.text(s + QStringLiteral("slidemethod"), v.autoSlide ? QStringLiteral("auto") : QStringLiteral("key"));
    // The slide show needs a number: an emptied box keeps the longest interval.
    w.text(s + QStringLiteral("slidetime"), v.slideTime.isEmpty() ? QStringLiteral("9999") : v.slideTime);
    w.flag(s + QStringLiteral("sliderandom"), v.randomSlide);
    w.flag(s + QStringLiteral("playbgm"), v.slidePlayBgm);
    w.text(s + QStringLiteral("wheel"), v.wheelMoves ? QStringLiteral("move") : QStringLiteral("scroll"));
    // Unlike the file types, these are free texts, so formatListText does the quoting that
    // parseListText undoes.
    w.text(QStringLiteral("bgm/filelist"), formatListText(v.musicFiles));
    w.flag(QStringLiteral("bgm/feedin"), v.bgmFeedIn);
    w.flag(QStringLiteral("bgm/random"), v.bgmRandom);
    // All slots go before any is written: with two programs left of five, old slots 3 to 5 would
    // otherwise be read back as programs.
    for (int slot = 1; slot <= kMaxPrograms; ++slot) w.remove(QStringLiteral("exec_soft_%1").arg(slot));
    // Slots count from 1 and the list from 0; entries beyond kMaxPrograms are not stored.
    for (int i = 0; i < v.programs.size() && i < kMaxPrograms; ++i) {
        const QString g = QStringLiteral("exec_soft_%1/").arg(i + 1);
        w.text(g + QStringLiteral("name"), v.programs[i].name);
        w.text(g + QStringLiteral("path"), v.programs[i].path);
        w.flag(g + QStringLiteral("short"), v.programs[i].shortName);
    }
}

void writeFolderPages(const Writer &w, const SettingValues &v, const PictureSizer &pictureSize) {
    const QString t = QStringLiteral("thumb_show/");
    w.text(t + QStringLiteral("size_mode"), v.thumbSizeMode);
    // An empty text means "savesize": the key is skipped, so the size already in the store
    // survives.
    if (const QString size = ThumbWindowSizeText(v, pictureSize); !size.isEmpty())
        w.text(t + QStringLiteral("size"), size);
    w.flag(t + QStringLiteral("sizefixation"), v.thumbFixationSize);
    w.bars(QStringLiteral("thumb_show"), v.thumbBars);
    // Without a selection the size follows the explorer's icon size, which it mirrors:
    // a size of 0 would give empty thumbnails.
    const int thumbSize = v.thumbSize == kNoSelection ? v.iconSize : v.thumbSize;
    // The icon position can stand in directly because both index kThumbSizes: without a thumbnail
    // selection, icon position 4 stores "120". "0" is left for the case where neither list has a
    // selection.
    w.text(QStringLiteral("thumbnail/size"),
           thumbSize == kNoSelection ? QStringLiteral("0") : KeyAt(kThumbSizes, thumbSize));
    w.text(QStringLiteral("thumbnail/margin"),
           v.thumbMargin == kNoSelection ? QStringLiteral("0") : KeyAt(kMargins, v.thumbMargin));
    // No selection is stored as an empty text, which reads back as no selection, the initial
    // value.
    w.text(QStringLiteral("thumbnail/effect"), KeyAt(kEffects, v.thumbEffect));
    w.text(QStringLiteral("thumbnail/backimage"), v.wallpaper);
    w.text(QStringLiteral("thumbnail/imageposi"),
           v.wallpaperCenter ? QStringLiteral("center") : QStringLiteral("arrangle"));
    w.flag(QStringLiteral("thumbnail/streach"), v.wallpaperStretch);
    // Written without a limit, while the reading accepts only 0 to 40, so the value has to be in
    // that range already.
    w.integer(QStringLiteral("thumbnail/brightness"), v.brightness);

    const QString e = QStringLiteral("exp_show/");
    w.text(e + QStringLiteral("size_mode"), v.expSaveSize ? QStringLiteral("savesize") : QStringLiteral("select"));
    // With "savesize" the key is not touched, so the list's position does not overwrite the stored
    // size.
    if (!v.expSaveSize) w.text(e + QStringLiteral("size"), KeyAt(kWindowSizes, v.expWindowSize));
    w.flag(e + QStringLiteral("sizefixation"), v.expFixationSize);
    w.bars(QStringLiteral("exp_show"), v.expBars);
    // The icon keys hold captions, not the numbers KeyAt would give: position 4 is stored as "120
    // x 120 px". value() returns an empty text for a position outside the list, so kNoSelection is
    // harmless here.
    w.text(e + QStringLiteral("icon_size"), Captions(kThumbSizes).value(v.iconSize));
    w.text(e + QStringLiteral("icon_margin"), Captions(kIconMargins).value(v.iconMargin));
    w.flag(e + QStringLiteral("draw_frame"), v.expIconFrame);
    w.flag(e + QStringLiteral("exp_icon"), v.showExpIcon);
    w.flag(e + QStringLiteral("thumbload_scroll"), v.thumbLoadScroll);
    QStringList kinds;
    // As with the file types, the order comes from the table and unknown kinds are dropped.
    for (const Choice &kind : kArchiveKinds)
        if (v.archiveKinds.contains(QString::fromUtf16(kind.key))) kinds.append(QString::fromUtf16(kind.key));
    w.text(QStringLiteral("explorer/showarchive"), kinds.join(QLatin1Char(',')));
    w.text(QStringLiteral("explorer/archivetmp"), v.archiveFolder);

    const QString c = QStringLiteral("cachesystem/");
    w.flag(c + QStringLiteral("enable"), v.useCacheSystem);
    w.text(c + QStringLiteral("file_dir"), v.cacheFolder);
    w.flag(c + QStringLiteral("no_autodelete"), v.notHddDelete);
    // An empty text would read back as missing and bring the initial "10" again; "0" keeps the
    // emptied box from doing so.
    w.text(c + QStringLiteral("min_drivespace"), v.minDriveSpace.isEmpty() ? QStringLiteral("0") : v.minDriveSpace);
    w.text(c + QStringLiteral("nocache_folder"), formatListText(v.noCacheFolders));
}

}  // namespace

QString ThumbWindowSizeText(const SettingValues &v, const PictureSizer &pictureSize) {
    if (v.thumbSizeMode == QLatin1String("savesize")) return {};
    const QString listed = KeyAt(kWindowSizes, v.thumbWindowSize);
    // The sizer is tested as well, since calling an empty std::function throws.
    if (v.thumbSizeMode != QLatin1String("fitback") || v.wallpaper.isEmpty() || !pictureSize) return listed;
    const QSize size = pictureSize(v.wallpaper);
    // QSize counts as empty when either side is zero or less, so a half-valid size falls back to
    // the list too.
    if (size.isEmpty()) return listed;
    // Uses the same form as the list, but without "px": a wallpaper of 1920 by 1200 gives "1920 x
    // 1200". On the next reading such a size matches no entry, and the list shows its first one.
    return QStringLiteral("%1 x %2").arg(size.width()).arg(size.height());
}

// `pictureSize` is needed for the folder pages alone and may be empty; "fitback" then stores the
// list's size.
void WriteSettingValues(TZekXmlManager &store, const SettingValues &values, const PictureSizer &pictureSize) {
    const Writer w(store);
    writeGeneralPages(w, values);
    writeAlbumPages(w, values);
    writeSlidePages(w, values);
    writeFolderPages(w, values, pictureSize);
}

}  // namespace qm::settingsdialog

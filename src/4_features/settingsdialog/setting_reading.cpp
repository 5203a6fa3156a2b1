// Reading the settings into the dialog's values: a key that is missing keeps
// the control's initial value, one that fits no value of its control keeps
// it too and is named, so the dialog can say that it showed initial values.

#include "base/list_text.h"
#include "settings/config_values.h"
#include "settings/xml_manager.h"
#include "settingsdialog/setting_values.h"

#include <climits>

namespace qm::settingsdialog {

namespace {

// Turns the store's texts under /system_config into a SettingValues. ReadSettingValues starts from
// default-made values and hands one Reader to the four page functions, which pair each key with
// the member it fills. The Reader's typed methods convert the text and leave the member alone when
// they cannot, which works only because the member already holds its initial value when it is
// passed in. Keys refused this way gather in the caller's list. List settings are different: they
// have no initial entries to fall back on, and unknown file types or archive kinds are dropped
// without being named.
class Reader {
public:
    Reader(const TZekXmlManager &store, QStringList *damaged) : store_(store), damaged_(damaged) {}

    QString text(const QString &key) const { return store_.GetValue(QStringLiteral("/system_config/") + key); }
    // An empty text counts as missing, so a key stored without a value brings back the initial
    // value just like an absent one.
    bool present(const QString &key) const { return !text(key).isEmpty(); }

    void textInto(const QString &key, QString &out) const {
        if (present(key)) out = text(key);
    }
    // Ticked exactly when the key is "true"; a missing key keeps the initial tick.
    void flag(const QString &key, bool &out) const {
        // Any other text, "TRUE" or "1" included, unticks the box and is not reported as damaged.
        if (present(key)) out = text(key) == QLatin1String("true");
    }
    // Ticked unless the key is "false".
    void flagUnlessFalse(const QString &key, bool &out) const {
        // An unknown word ticks the box here, where flag() would untick it.
        if (present(key)) out = text(key) != QLatin1String("false");
    }
    // For settings stored as one of two words: `out` becomes false for any present text other than
    // `whenTrue`, so the second word is not checked.
    void textIs(const QString &key, const char *whenTrue, bool &out) const {
        if (present(key)) out = text(key) == QLatin1String(whenTrue);
    }
    // Both limits are inclusive. With 0 and 40, "40" is taken, while "41" leaves `out` as it was
    // and names the key.
    void integer(const QString &key, int &out, int min = INT_MIN, int max = INT_MAX) const {
        if (!present(key)) return;
        if (const auto value = config::parseInteger(text(key)); value && *value >= min && *value <= max)
            out = *value;
        else
            note(key);
    }
    // Digits only, as the boxes take them.
    void digits(const QString &key, QString &out, int maxDigits) const {
        if (!present(key)) return;
        const QString value = text(key).trimmed();
        // The length is judged after trimming and the number's size not at all: with three digits
        // " 70 " becomes "70", "999" passes and "1000" is refused.
        bool ok = !value.isEmpty() && value.size() <= maxDigits;
        for (QChar c : value) ok = ok && c.isDigit();
        if (ok)
            out = value;
        else
            note(key);
    }
    // Compares the whole text with the entries' keys and yields the position: "topright" gives 1
    // in kTextPositions.
    template <std::size_t N>
    void choice(const QString &key, const std::array<Choice, N> &choices, int &out) const {
        if (!present(key)) return;
        if (const int index = IndexOfKey(choices, text(key)); index != kNoSelection)
            out = index;
        else
            note(key);
    }
    // For keys that hold just the number a caption begins with: "100" gives 3 in kThumbSizes.
    template <std::size_t N>
    void number(const QString &key, const std::array<Choice, N> &choices, int &out) const {
        if (!present(key)) return;
        if (const int index = IndexOfNumber(choices, text(key)); index != kNoSelection)
            out = index;
        else
            note(key);
    }
    // For keys that hold the caption although the entry's key differs: "120 x 120 px" gives 4 in
    // kThumbSizes, where choice() would look for "120" and refuse it.
    template <std::size_t N>
    void caption(const QString &key, const std::array<Choice, N> &choices, int &out) const {
        if (!present(key)) return;
        if (const int index = Captions(choices).indexOf(text(key)); index >= 0)
            out = index;
        else
            note(key);
    }
    // A window size not in its list selects the first entry.
    void windowSize(const QString &key, int &out) const {
        if (!present(key)) return;
        const int index = IndexOfKey(kWindowSizes, text(key));
        // Not named as damaged, because an unlisted size is a normal value: in "fitback" mode the
        // writer stores the wallpaper's own size, such as "1920 x 1200".
        out = index == kNoSelection ? 0 : index;
    }
    // A box whose key is missing keeps the value `out` came with, and that differs by mode: the
    // title area starts ticked for albums but not for images.
    void bars(const QString &group, Bars &out) const {
        flag(group + QStringLiteral("/show_menubar"), out.menuBar);
        flag(group + QStringLiteral("/show_menuarea"), out.menuArea);
        flag(group + QStringLiteral("/show_titlearea"), out.titleArea);
        flag(group + QStringLiteral("/show_statusbar"), out.statusBar);
    }
    // Does not ask present() first, so the result replaces or extends the member even when the key
    // is missing.
    QStringList list(const QString &key) const { return parseListText(text(key)); }

private:
    // Records the key as the page functions write it, without the root; a null list means that the
    // caller does not want the names.
    void note(const QString &key) const {
        if (damaged_) damaged_->append(key);
    }
    // Borrowed: the store has to outlive the Reader.
    const TZekXmlManager &store_;
    // Not owned and may be null. The const methods can still append, since the list itself is not
    // const.
    QStringList *damaged_;
};

// File types keep the order in which they are stored; unknown and repeated names are left out.
void readGeneralPages(const Reader &r, SettingValues &v) {
    r.textInto(QStringLiteral("theme"), v.themeFile);
    r.choice(QStringLiteral("default_mode"), kStartModes, v.startMode);
    r.textInto(QStringLiteral("default_folder"), v.startFolder);
    // The stored types; the dialog asks the desktop instead when it is handed the desktop's registration.
    for (const QString &name : r.list(QStringLiteral("exp_relation/ext")))
        for (const FileType &type : kFileTypes)
            if (name == QString::fromUtf16(type.name) && !v.fileTypes.contains(name)) v.fileTypes.append(name);
    r.flag(QStringLiteral("exp_relation/send"), v.sendTo);
    r.flag(QStringLiteral("exp_relation/reference"), v.reference);
    r.flag(QStringLiteral("image_show/fit_window"), v.fitWindow);
    r.flag(QStringLiteral("image_show/show_center"), v.imageDrawCenter);
    r.integer(QStringLiteral("image_show/backcolor"), v.imageBackColor);
    r.textIs(QStringLiteral("image_show/position"), "desktop_center", v.desktopCenter);
    r.bars(QStringLiteral("image_show"), v.imageBars);
    // Each item is a list text of its own, holding file name and choice, so it is parsed a second
    // time.
    for (const QString &item : r.list(QStringLiteral("susie_plugin/use_plugin"))) {
        const QStringList pair = parseListText(item);
        // A pair without a second part or without a file name is skipped. The choice is taken
        // unchecked; PluginChoiceOf passes over unknown words later.
        if (pair.size() >= 2 && !pair.at(0).isEmpty()) v.plugins.append({pair.at(0), pair.at(1)});
    }
    r.flag(QStringLiteral("susie_plugin/search_sv"), v.searchSv);
    r.textInto(QStringLiteral("susie_plugin/search_direct"), v.searchDirect);
    // The tick has no key of its own: it follows from the path, which the writer stores empty when
    // the box is off.
    v.searchDirectOn = !v.searchDirect.isEmpty();
}

// The spelling of the keys, "albam_commnet" included, has to match the writer's letter for letter,
// or saved values would not be found again.
void readAlbumPages(const Reader &r, SettingValues &v) {
    r.flag(QStringLiteral("albam_show/playbgm"), v.loadBgmPlay);
    r.bars(QStringLiteral("albam_show"), v.albumBars);
    const QString c = QStringLiteral("albam_commnet/");
    r.textInto(c + QStringLiteral("font_name"), v.commentFontName);
    r.integer(c + QStringLiteral("font_size"), v.commentFontSize);
    r.integer(c + QStringLiteral("font_color"), v.commentFontColor);
    r.choice(c + QStringLiteral("font_dec"), kFontDecorations, v.fontDecoration);
    r.integer(c + QStringLiteral("font_dec_color"), v.decorationColor);
    r.integer(c + QStringLiteral("frame_color"), v.frameColor);
    // Values up to 999 can come in here; the limit of 100 is applied on writing.
    r.digits(c + QStringLiteral("frame_alpha"), v.frameAlpha, 3);
    r.flag(c + QStringLiteral("frame_justify"), v.commentTextJustify);
    r.textInto(QStringLiteral("make_album_file/sa_path"), v.albumProgram);
    r.flag(QStringLiteral("make_album_file/made_openalbum"), v.albumMadeOpenAlbum);
    r.flag(QStringLiteral("make_album_file/made_openfolder"), v.albumMadeOpenFolder);
}

void readSlidePages(const Reader &r, SettingValues &v) {
    const QString s = QStringLiteral("slide_show/");
    r.flag(s + QStringLiteral("strech"), v.slideStretch);
    r.integer(s + QStringLiteral("backcolor"), v.slideBackColor);
    r.textInto(s + QStringLiteral("font/name"), v.slideFontName);
    r.integer(s + QStringLiteral("font/size"), v.slideFontSize);
    r.integer(s + QStringLiteral("font/color"), v.slideFontColor);
    r.integer(s + QStringLiteral("textbackcolor"), v.slideTextBackColor);
    r.flag(s + QStringLiteral("penetration"), v.penetration);
    r.flag(s + QStringLiteral("enabletext"), v.enableText);
    r.textInto(s + QStringLiteral("textdir"), v.textDir);
    r.textInto(s + QStringLiteral("textalbam"), v.textAlbum);
    r.choice(s + QStringLiteral("textposi"), kTextPositions, v.textPosition);
    r.textIs(s + QStringLiteral("slidemethod"), "auto", v.autoSlide);
    r.digits(s + QStringLiteral("slidetime"), v.slideTime, 4);
    r.flag(s + QStringLiteral("sliderandom"), v.randomSlide);
    r.flag(s + QStringLiteral("playbgm"), v.slidePlayBgm);
    r.textIs(s + QStringLiteral("wheel"), "move", v.wheelMoves);
    v.musicFiles = r.list(QStringLiteral("bgm/filelist"));
    r.flag(QStringLiteral("bgm/feedin"), v.bgmFeedIn);
    r.flag(QStringLiteral("bgm/random"), v.bgmRandom);
    for (int slot = 1; slot <= kMaxPrograms; ++slot) {
        const QString g = QStringLiteral("exec_soft_%1/").arg(slot);
        ProgramEntry entry{r.text(g + QStringLiteral("name")), r.text(g + QStringLiteral("path")), false};
        r.flag(g + QStringLiteral("short"), entry.shortName);
        // Slots without a name are skipped, so gaps close: with slots 1 and 3 filled, the list has
        // two entries, and the next writing puts them into slots 1 and 2.
        if (!entry.name.isEmpty()) v.programs.append(entry);
    }
}

void readFolderPages(const Reader &r, SettingValues &v) {
    const QString t = QStringLiteral("thumb_show/");
    const QString mode = r.text(t + QStringLiteral("size_mode"));
    // "select" needs no case because it is the initial value; an unknown word leaves it standing
    // too, without being named.
    if (mode == QLatin1String("fitback") || mode == QLatin1String("savesize")) v.thumbSizeMode = mode;
    r.windowSize(t + QStringLiteral("size"), v.thumbWindowSize);
    r.flag(t + QStringLiteral("sizefixation"), v.thumbFixationSize);
    r.bars(QStringLiteral("thumb_show"), v.thumbBars);
    // Thumbnail and icon size both index kThumbSizes but are stored differently, hence number()
    // here and caption() for the icons.
    r.number(QStringLiteral("thumbnail/size"), kThumbSizes, v.thumbSize);
    r.number(QStringLiteral("thumbnail/margin"), kMargins, v.thumbMargin);
    r.choice(QStringLiteral("thumbnail/effect"), kEffects, v.thumbEffect);
    r.textInto(QStringLiteral("thumbnail/backimage"), v.wallpaper);
    r.textIs(QStringLiteral("thumbnail/imageposi"), "center", v.wallpaperCenter);
    r.flag(QStringLiteral("thumbnail/streach"), v.wallpaperStretch);
    r.integer(QStringLiteral("thumbnail/brightness"), v.brightness, 0, 40);

    const QString e = QStringLiteral("exp_show/");
    r.textIs(e + QStringLiteral("size_mode"), "savesize", v.expSaveSize);
    r.windowSize(e + QStringLiteral("size"), v.expWindowSize);
    r.flag(e + QStringLiteral("sizefixation"), v.expFixationSize);
    r.bars(QStringLiteral("exp_show"), v.expBars);
    r.caption(e + QStringLiteral("icon_size"), kThumbSizes, v.iconSize);
    r.caption(e + QStringLiteral("icon_margin"), kIconMargins, v.iconMargin);
    r.flag(e + QStringLiteral("draw_frame"), v.expIconFrame);
    r.flag(e + QStringLiteral("exp_icon"), v.showExpIcon);
    r.flag(e + QStringLiteral("thumbload_scroll"), v.thumbLoadScroll);
    // Unknown and repeated kinds are dropped here, so the member holds each known key at most
    // once.
    for (const QString &kind : r.list(QStringLiteral("explorer/showarchive")))
        if (IndexOfKey(kArchiveKinds, kind) != kNoSelection && !v.archiveKinds.contains(kind))
            v.archiveKinds.append(kind);
    r.textInto(QStringLiteral("explorer/archivetmp"), v.archiveFolder);

    const QString c = QStringLiteral("cachesystem/");
    r.flagUnlessFalse(c + QStringLiteral("enable"), v.useCacheSystem);
    r.textInto(c + QStringLiteral("file_dir"), v.cacheFolder);
    r.flagUnlessFalse(c + QStringLiteral("no_autodelete"), v.notHddDelete);
    r.digits(c + QStringLiteral("min_drivespace"), v.minDriveSpace, 4);
    v.noCacheFolders = r.list(c + QStringLiteral("nocache_folder"));
}

}  // namespace

// `damaged` is appended to and not cleared, so names from an earlier call stay in it; new ones
// follow in reading order.
SettingValues ReadSettingValues(const TZekXmlManager &store, QStringList *damaged) {
    const Reader r(store, damaged);
    SettingValues v;
    readGeneralPages(r, v);
    readAlbumPages(r, v);
    readSlidePages(r, v);
    readFolderPages(r, v);
    return v;
}

QString PluginChoiceOf(const QList<PluginChoice> &stored, const QString &fileName) {
    // An entry with an unknown choice is passed over instead of ending the search, so a later
    // entry for the same file can still answer.
    for (const PluginChoice &c : stored)
        if (c.fileName == fileName && IndexOfKey(kPluginChoices, c.choice) != kNoSelection) return c.choice;
    return QString::fromUtf16(kPluginChoices[0].key);
}

}  // namespace qm::settingsdialog

#pragma once
// What the settings dialog shows, one member per control, apart from the
// widgets: read from the settings store when the dialog opens, written back
// on OK. A default-made value holds the controls' initial values.

#include "settingsdialog/setting_choices.h"

#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>

namespace qm {
class TZekXmlManager;
}

namespace qm::settingsdialog {

inline constexpr int kWhite = 0xFFFFFF;
inline constexpr int kBlack = 0;
inline constexpr int kMaxPrograms = 6;

// The four bar boxes of a mode's page.
struct Bars {
    bool menuBar = true;
    bool menuArea = true;
    bool titleArea = false;
    bool statusBar = true;
};

struct ProgramEntry {
    QString name;
    QString path;
    bool shortName = false;
    bool operator==(const ProgramEntry &) const = default;
};

struct PluginChoice {
    QString fileName;
    QString choice;  // "優先", "使用" or "不使用"
};

struct SettingValues {
    // 基本設定
    QString themeFile;  // empty: the first theme listed
    int startMode = 0;
    QString startFolder;  // empty: the user's Pictures folder, as the viewer reads it

    // ファイルの関連付け
    QStringList fileTypes;  // the ticked type names
    bool sendTo = false;
    bool reference = false;

    // イメージの表示
    bool fitWindow = true;
    bool imageDrawCenter = true;
    int imageBackColor = kWhite;
    bool desktopCenter = false;
    Bars imageBars;

    // Susieプラグイン
    QList<PluginChoice> plugins;  // the stored choices, by file name
    bool searchSv = true;
    bool searchDirectOn = false;
    QString searchDirect;

    // アルバムの表示, コメントの表示
    bool loadBgmPlay = false;
    Bars albumBars{true, true, true, true};
    QString commentFontName;
    int commentFontSize = 12;
    int commentFontColor = kBlack;
    int fontDecoration = 2;  // 装飾をしない
    int decorationColor = kWhite;
    int frameColor = kWhite;
    QString frameAlpha = QStringLiteral("70");
    bool commentTextJustify = false;

    // スライドショー, スライド設定
    bool slideStretch = false;
    int slideBackColor = kBlack;
    QString slideFontName;
    int slideFontSize = 12;
    int slideFontColor = kWhite;
    int slideTextBackColor = kBlack;
    bool penetration = false;
    bool enableText = false;
    QString textDir = QStringLiteral("[$D][$F] ([$P]/[$M])");
    QString textAlbum;
    int textPosition = 0;
    bool autoSlide = false;
    QString slideTime = QStringLiteral("9999");
    bool randomSlide = false;
    bool slidePlayBgm = false;
    bool wheelMoves = true;

    // BGMの設定
    QStringList musicFiles;
    bool bgmFeedIn = false;
    bool bgmRandom = false;

    // アルバムファイルの作成
    QString albumProgram;
    bool albumMadeOpenAlbum = false;
    bool albumMadeOpenFolder = false;

    // 起動ソフトウェア登録
    QList<ProgramEntry> programs;

    // サムネイルモード, 壁紙の設定
    QString thumbSizeMode = QStringLiteral("select");  // "select", "fitback" or "savesize"
    int thumbWindowSize = 0;
    bool thumbFixationSize = false;
    Bars thumbBars{false, false, false, false};
    int thumbSize = kNoSelection;
    int thumbMargin = 0;
    int thumbEffect = kNoSelection;
    QString wallpaper;
    bool wallpaperCenter = true;
    bool wallpaperStretch = true;
    int brightness = 20;

    // エクスプローラモード, 圧縮・解凍
    bool expSaveSize = false;
    int expWindowSize = 0;
    bool expFixationSize = false;
    Bars expBars{false, false, false, false};
    int iconSize = 0;
    bool expIconFrame = false;
    int iconMargin = 0;
    bool showExpIcon = false;
    bool thumbLoadScroll = false;
    QStringList archiveKinds;  // "zip", "lzh", "cab", "rar"
    QString archiveFolder;

    // イメージキャッシュシステム, キャッシュ作成設定
    bool useCacheSystem = true;
    QString cacheFolder;
    bool notHddDelete = true;
    QString minDriveSpace = QStringLiteral("10");
    QStringList noCacheFolders;
};

// Reads every key the dialog shows. Keys that are missing leave the initial
// value; keys whose text fits no value of their control leave it too and are
// named in `damaged` ("group/key").
SettingValues ReadSettingValues(const TZekXmlManager &store, QStringList *damaged = nullptr);

// The picture's size, for "壁紙のサイズに合わせる"; empty when it cannot be read.
using PictureSizer = std::function<QSize(const QString &path)>;

// Writes every key of the dialog into the store (not to the file).
void WriteSettingValues(TZekXmlManager &store, const SettingValues &values, const PictureSizer &pictureSize);

// "thumb_show/size" for the chosen mode: the list's size, or for "fitback" the
// wallpaper's own size ("W x H"), the list's size when there is no wallpaper
// or it cannot be read; empty for "savesize" (the key is left as it is).
QString ThumbWindowSizeText(const SettingValues &values, const PictureSizer &pictureSize);

// The choice stored for a plug-in: "優先" when the settings do not mention it.
QString PluginChoiceOf(const QList<PluginChoice> &stored, const QString &fileName);

}  // namespace qm::settingsdialog

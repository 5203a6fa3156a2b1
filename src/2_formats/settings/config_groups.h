#pragma once
// Typed values of the settings groups, as the parts of the program use them.

#include "layout/layout_records.h"

#include <QSize>
#include <QString>
#include <QStringList>

#include <array>

namespace qm {

// The six bar flags of a display mode.
struct TModeLayout {
    bool SizeFixed = false;
    bool TitleBar = false;
    bool MenuBar = false;
    bool MenuArea = false;
    bool TitleArea = false;
    bool StatusBar = false;
};

// The look of the comment box on album pictures.
struct TRecCommnetSetting {
    int FontSize = 12;
    int FontColor = 0;
    QString FontName;
    QString FontDec;  // "framing", "shadow" or "none"
    int FontDecColor = 0;
    int FrameColor = 0;
    int FrameAlpha = 0;  // transparency in percent
    bool FrameJustify = false;
};

struct GeneralSettings {
    QString theme;
    QString defaultMode;    // "サムネイルモード" or "エクスプローラモード"
    QString defaultFolder;  // as stored; empty means the user's Pictures (or home) folder
};

struct ImageShowSettings {
    bool desktopCenter = false;  // position "desktop_center"; anything else is "fixation"
    int backColor = 0;
    bool fitWindow = false;
    bool showCenter = false;
    TModeLayout layout;  // SizeFixed is never set
};

struct AlbumShowSettings {
    bool playBgm = false;
    TModeLayout layout;  // SizeFixed is always false
};

struct ThumbShowSettings {
    QSize size;
    QString sizeMode;  // "select", "fitback" or "savesize"
    TModeLayout layout;
};

struct ThumbnailSettings {
    int margin = 5;
    int size = 100;
    TZekEffectKind effectKind = zekNone;
    int effectValue = 0;
    QString backImage;
    bool centerImage = false;  // imageposi "center"; anything else tiles
    bool stretch = false;
    double brightness = 1.0;
};

struct CacheSystemSettings {
    bool enable = false;
    QString fileDir;  // empty: keep the current cache folder
    QStringList noCacheFolders;
    bool noAutoDelete = true;
    int minDriveSpaceMB = 10;
};

struct ExpShowSettings {
    QSize size;
    QString sizeMode;
    QSize iconSize;
    QSize iconMargin;
    bool drawFrame = false;
    bool expIcon = false;
    bool thumbLoadScroll = false;
    TModeLayout layout;
};

struct ExplorerSettings {
    QStringList showArchive;
    QString archiveTmp;
};

struct SlideShowSettings {
    bool stretch = false;
    int backColor = 0;
    QString fontName;
    int fontSize = 12;
    int fontColor = 0;
    int textBackColor = 0;
    bool penetration = false;
    bool enableText = false;
    QString textDir;
    QString textAlbum;
    QString textPosition;  // "topleft", "topright", "bottomleft", "bottomright"
    QString slideMethod;   // "key" or "auto"
    int slideTime = 9999;
    bool random = false;
    bool playBgm = false;
    bool wheelMoves = false;  // wheel "move"; anything else scrolls
};

struct BgmSettings {
    int lastPlay = 0;
    QStringList fileList;
    bool random = false;
    bool feedIn = false;
};

struct SusiePluginSettings {
    bool searchProgramFolder = false;
    QString searchFolder;
    QList<QStringList> usePlugin;  // (file name, choice) pairs
};

struct ExecSoftSettings {
    QString name;
    QString path;
    bool shortName = false;
};
inline constexpr int kExecSoftSlots = 6;

struct MakeAlbumSettings {
    QString programPath;
    QString madeOpenAlbum;  // "true"/"false", passed on unchanged
    QString madeOpenFolder;
};

struct EffectSettings {
    int blur = 5;
    int sepia = 30;
    int mozaic = 10;
    int giza = 3;
    int bright = 30;
    int mono = 0;
    int nega = 0;
};

struct ExpRelationSettings {
    QStringList ext;
    bool sendTo = false;
    bool reference = false;
};

}  // namespace qm

#pragma once
// What a slide show is handed before it starts: where it starts, how it
// looks, how it advances and which music it plays; filled from the
// "slide_show" and "bgm" settings, which are checked first.

#include "settings/config_groups.h"

#include <QString>
#include <QStringList>

namespace qm {
class TQuillmereViewerConfigration;
}

namespace qm::slideshow {

struct SlideShowSetup {
    // Where the show starts: a folder or an album, and the first picture.
    QString FolderName;
    QString AlbumFileName;
    int StartIndex = 0;
    TRecCommnetSetting CommentSetting;
    bool CommentVisible = true;
    // The look.
    int BackColor = 0;
    bool Stretch = false;
    bool EnableText = false;
    QString TextTemplate;
    QString TextPosition;
    QString TextFontName;
    int TextFontSize = 12;
    int TextFontColor = 0;
    int TextBackColor = 0;
    bool Penetration = true;  // the text without a background of its own
    // How it advances.
    QString SlideMethod;  // "auto" advances by the timer
    int SlideTime = 0;    // seconds
    bool SlideRandom = false;
    bool WheelMoves = false;  // the wheel pages ("move"); else it scrolls
    // The music.
    bool PlayBgm = false;
    QStringList BgmList;
    int BgmPlayIndex = 0;  // "bgm/lastplay" + 1
    bool BgmRandom = false;
    bool BgmFeedIn = false;
    int BgmVolume = 1000;
    bool BgmBusy = false;  // the album panel already plays its music
    QString TempDir;
};

// The "slide_show" and "bgm" groups as read for a show.
struct SlideShowSettingsRead {
    SlideShowSettings show;
    BgmSettings bgm;
    // Empty when every number could be read; else a message naming each
    // setting that is not a number, and the show does not start.
    QString error;
};

SlideShowSettingsRead ReadSlideShowSettings(const TQuillmereViewerConfigration &config);

// Fills the look, the pace and the music of `setup` from the settings; the
// template is the album one when the show starts from an album mode.
void ApplySlideShowSettings(SlideShowSetup &setup, const SlideShowSettingsRead &settings, bool fromAlbum);

}  // namespace qm::slideshow
